// Opening the reference data at start: what opens, in which order, for which keys.

#include "tests/data/tst_dbdata_support.h"

#include <QtTest>

using namespace Qt::Literals::StringLiterals;
using dbdatatest::column;
using dbdatatest::Modules;
using dbdatatest::OpenLog;

// Opens the reference data of TfDBData over a seeded server and checks the order and keys of the
// opens, the number of statements sent and the rows each open dataset ends up with. Each test
// builds its own Modules from the standard seed, and where the order matters it attaches an
// OpenLog before calling OpenReferenceData, so that the log covers the whole call. The remaining
// tests change one condition first, an emptied catalog or a closed connection, and check which
// datasets then stay closed or open with null keys.
class tst_DBDataReference : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init() before each test function and before each data row, so the server
    // requirement is checked before a test builds its Modules.
    void init() { KORVANA_REQUIRE_SERVER(); }
    void opensCatalogsInOrder();
    void readsEverythingInOneCall();
    void emptyCatalogLeavesNormsWithNullKeys_data();
    void emptyCatalogLeavesNormsWithNullKeys();
    void withoutConnectionOpensNothing();
};

void tst_DBDataReference::opensCatalogsInOrder()
{
    Modules m(dbdatatest::standardSeed());
    TfDBData &d = *m.data;
    OpenLog log(d);

    QVERIFY(d.OpenReferenceData());

    // Each kind's first row pulls its details in right behind it; the material norms open
    // with the planning (its own place then finds it open) and again with the trades.
    const QStringList expected {
        u"qClient"_s,
        u"qOperationParamColor"_s,
        u"qSizePosition"_s,
        u"qOtlivGroup"_s,
        u"qOtlivGroupSizePosition(1)"_s,
        u"qOtliv"_s,
        u"qMaterial"_s,
        u"qWindowGroup"_s,
        u"qWindowGroupSizePosition(1)"_s,
        u"qApartmentPlanning"_s,
        u"qApartmentWindowMaterial(1,1)"_s,
        u"qWindow"_s,
        u"qWindowProfile"_s,
        u"qWindowType"_s,
        u"qMoneyOperation"_s,
        u"qWorkmanGroup"_s,
        u"qApartmentWindowMaterial(1,1)"_s,
        u"qApartmentWindowWorkmanSalary(1,1,1)"_s,
        u"qWorkman"_s,
        u"qWindowOption"_s,
        u"qReport"_s,
        u"qOffice"_s,
        u"qAdvertChannel"_s,
    };
    QCOMPARE(log.opened, expected);

    QCOMPARE(column(d.qApartmentWindowMaterial, "value"), QVariantList {1.5});
    QCOMPARE(column(d.qApartmentWindowWorkmanSalary, "value"), QVariantList {100.0});
    QCOMPARE(column(d.qWindowGroupSizePosition, "SizePositionName"),
             (QVariantList {u"S1"_s, u"S2"_s}));
    QCOMPARE(column(d.qOtlivGroupSizePosition, "SizePositionName"), QVariantList {u"S1"_s});

    // Contracts, their details and the staff money wait for their windows.
    for (db::Dataset *ds : {d.qAgreement, d.qAgreementWindow, d.qWorkmanSalary,
                            d.qWorkmanConsuption, d.qAdvertismentMoney})
        QVERIFY2(!ds->isActive(), qPrintable(ds->name()));
}

void tst_DBDataReference::readsEverythingInOneCall()
{
    Modules m(dbdatatest::standardSeed());
    TfDBData &d = *m.data;
    db::Connection &c = *d.connection();
    const int before = dbdatatest::statementsRun(c);
    QVERIFY(d.OpenReferenceData());
    QCOMPARE(dbdatatest::statementsRun(c) - before, 1 + 1); // the one call, and this query
    // Every open dataset holds what its own read gives, row for row.
    const QString difference = dbdatatest::differenceFromOwnReads(d);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    int open = 0;
    for (const TfDBData::DatasetEntry &e : d.Datasets())
        open += e.dataset->isActive() ? 1 : 0;
    QCOMPARE(open, 22);
}

void tst_DBDataReference::emptyCatalogLeavesNormsWithNullKeys_data()
{
    QTest::addColumn<QString>("emptied");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("otherCatalog");

    // Both norm keys are expected as null although only one of the two catalogs is empty: a window
    // kind alone does not give half a key.
    QTest::newRow("no plannings") << u"apartment_planning"_s
                                  << QStringList {u"qWindowGroup"_s,
                                                  u"qWindowGroupSizePosition(1)"_s,
                                                  u"qApartmentPlanning"_s,
                                                  u"qApartmentWindowMaterial(null,null)"_s}
                                  << u"qWindowGroup"_s;
    // Without window kinds the positions are never opened at start either.
    QTest::newRow("no window kinds") << u"window_group"_s
                                     << QStringList {u"qWindowGroup"_s, u"qApartmentPlanning"_s,
                                                     u"qApartmentWindowMaterial(null,null)"_s}
                                     << u"qApartmentPlanning"_s;
}

void tst_DBDataReference::emptyCatalogLeavesNormsWithNullKeys()
{
    QFETCH(QString, emptied);
    QFETCH(QStringList, expected);
    QFETCH(QString, otherCatalog);

    // The DELETE is appended to the seed script, so the catalog is already empty when the module
    // first reads it.
    Modules m(dbdatatest::standardSeed() + u"DELETE FROM "_s + emptied + u";"_s);
    TfDBData &d = *m.data;
    OpenLog log(d);

    QVERIFY(d.OpenReferenceData());
    QStringList seen;
    for (const QString &e : log.opened) {
        // The prefixes also let through the window kind positions and both norm datasets, in their
        // logged order; the other opens play no part here.
        if (e.startsWith(u"qWindowGroup"_s) || e.startsWith(u"qApartment"_s))
            seen << e;
    }
    QCOMPARE(seen, expected);
    QVERIFY(d.qApartmentWindowMaterial->isActive());
    QVERIFY(!d.qApartmentWindowWorkmanSalary->isActive());

    // Moving in the other catalog leaves the norms alone as well.
    log.opened.clear();
    db::Dataset *other = d.DatasetByName(otherCatalog);
    other->next();
    // The catalog must really have moved to its second row, otherwise the loop below would prove
    // nothing.
    QCOMPARE(other->recNo(), 1);
    for (const QString &e : log.opened)
        QVERIFY2(!e.startsWith(u"qApartmentWindow"_s), qPrintable(e));
    QVERIFY(d.qApartmentWindowMaterial->isActive());
}

void tst_DBDataReference::withoutConnectionOpensNothing()
{
    Modules m(dbdatatest::standardSeed());
    // The connection is closed only after the modules are built, so the failure falls on
    // OpenReferenceData, which reports it by returning false.
    m.custom.MyConnect.close();

    QVERIFY(!m.data->OpenReferenceData());
    for (const TfDBData::DatasetEntry &e : m.data->Datasets())
        QVERIFY2(!e.dataset->isActive(), qPrintable(e.name));
}

QTEST_MAIN(tst_DBDataReference)
#include "tst_dbdata_reference.moc"

// The rules of the dataset module: details following their masters, master keys given to
// posted rows, the shared row operations and the keys the server hands out.

#include "tests/data/tst_dbdata_support.h"

#include "platform/db/Error.h"

#include <QtTest>
#include <functional>
#include <vector>

using namespace Qt::Literals::StringLiterals;
using dbdatatest::column;
using dbdatatest::Modules;
using dbdatatest::OpenLog;
using dbdatatest::value;

namespace {

// The modules over the standard firm with the catalogs open, as after start-up.
struct Started : Modules
{
    // Modules is the base, so the data module exists before the body opens the catalogs. Contracts
    // and the salary summary stay closed until a test calls openMarch() or openSalary(). A log
    // attached after construction does not contain the catalog opens.
    Started()
        : Modules(dbdatatest::standardSeed())
    {
        data->OpenReferenceData();
    }

    // The contract register choosing March 2024.
    void openMarch()
    {
        // The dataset is closed before its parameters change, so that open() reads the list again
        // for the new period and moves to its first contract, which in turn opens the details.
        data->qAgreement->close();
        data->qAgreement->setParam(u"BeginDate"_s, QDate(2024, 3, 1));
        data->qAgreement->setParam(u"EndDate"_s, QDate(2024, 3, 31));
        data->qAgreement->open();
    }

    // Takes the period as arguments because one test needs a month without any salary rows;
    // otherwise it follows the same close, set, open order as openMarch().
    void openSalary(QDate begin, QDate end)
    {
        data->qWorkmanSalary->close();
        data->qWorkmanSalary->setParam(u"BeginDate"_s, begin);
        data->qWorkmanSalary->setParam(u"EndDate"_s, end);
        data->qWorkmanSalary->open();
    }
};

// Builds the expected side of a column() comparison for integer keys, so that a test can write
// ints({1, 2}) in row order.
QVariantList ints(std::initializer_list<int> v)
{
    QVariantList out;
    for (int i : v)
        out << i;
    return out;
}

// For columns compared as text. The dimension and material values of a contract window are strings
// such as "1200", while the norms' values are compared as doubles such as 2.0, so the helper has
// to match the column.
QVariantList texts(std::initializer_list<const char *> v)
{
    QVariantList out;
    for (const char *s : v)
        out << QString::fromUtf8(s);
    return out;
}

} // namespace

class tst_DBDataRules : public QObject
{
    Q_OBJECT

private slots:
    void init() { KORVANA_REQUIRE_SERVER(); }

    void contractOpensItsDetailsDepthFirst();
    void movingWindowAndDripEdgeReopensTheirDetails();
    void contractWithoutWindowsClosesWindowDetails();
    void everyMoveIsOneRoundTrip();
    void appendedContractClosesItsDetails();
    void windowKindPlanningAndTradeReopenNorms();
    void deletingLastWindowKind();
    void appendingWindowKind();
    void dripEdgeKindReopensItsPositions();
    void salarySummaryFollowsWorkman();
    void emptySalarySummaryKeepsDetails();

    void beforePostGivesMasterKeys_data();
    void beforePostGivesMasterKeys();
    void beforePostWithoutMasterRowIsRefused_data();
    void beforePostWithoutMasterRowIsRefused();
    void rowWithoutWhatItNeedsIsRefused_data();
    void rowWithoutWhatItNeedsIsRefused();
    void contractNeedsNumberDateAndCustomer_data();
    void contractNeedsNumberDateAndCustomer();
    void workmanGetsCurrentTrade();
    void storedWorkmanKeepsHisTrade();
    void newExpenseGetsSummaryWorkman();

    void storedMaterialRowIsEditable();
    void lastInsertIdOfContractWindowAndDripEdge();

    void addRecordOnClosedDatasetDoesNothing();
    void delRecordDiscardsNewRowWithoutServer();
    void delRecordOnEmptyDatasetDoesNothing();
    void delRecordDeletesStoredRowAndMovesOn();
    void lookupsResolveThroughCatalogs();
    void errorsNameTheListInTheStaffsWords();
};

void tst_DBDataRules::contractOpensItsDetailsDepthFirst()
{
    Started m;
    // Attached after the catalogs are open, so the log holds only what the contract register
    // causes.
    OpenLog log(*m.data);
    m.openMarch();

    // The first window's details (and its first drip edge's values) open before the
    // contract's payments, workmen and statuses.
    QCOMPARE(log.opened,
             (QStringList {u"qAgreement(2024-03-01,2024-03-31)"_s, u"qAgreementWindow(1)"_s,
                           u"qAgreementWindowSizePosition(1)"_s, u"qAgreementWindowMaterial(1)"_s,
                           u"qAgreementWindowOtliv(1)"_s, u"qAgreementWindowOtlivSizePosition(1)"_s,
                           u"qAgreementWindowOption(1)"_s,
                           u"qAgreementWindowOperationParamColor(1)"_s, u"qAgreementPayment(1)"_s,
                           u"qAgreementWorkman(1)"_s, u"qAgreementOperationParamColor(1)"_s}));

    TfDBData &d = *m.data;
    // Both windows of contract 1 are listed, but the details below belong to window 1 only, and
    // the drip edge values to drip edge 1 only, because each detail follows the current row of its
    // master.
    QCOMPARE(column(d.qAgreementWindow, "AgreementWindowId"), ints({1, 2}));
    QCOMPARE(column(d.qAgreementWindowSizePosition, "value"), texts({"1200", "800"}));
    QCOMPARE(column(d.qAgreementWindowMaterial, "value"), texts({"2"}));
    QCOMPARE(column(d.qAgreementWindowOtliv, "AgreementWindowOtlivId"), ints({1, 2}));
    QCOMPARE(column(d.qAgreementWindowOtlivSizePosition, "value"), texts({"100"}));
    QCOMPARE(column(d.qAgreementWindowOption, "xpos"), ints({10}));
    QCOMPARE(column(d.qAgreementWindowOperationParamColor, "IsFinished"), QVariantList {true});
    QCOMPARE(column(d.qAgreementPayment, "summa"), QVariantList {100.0});
    QCOMPARE(column(d.qAgreementWorkman, "WorkmanId"), ints({1}));
    QCOMPARE(column(d.qAgreementOperationParamColor, "IsFinished"), QVariantList {true});
}

void tst_DBDataRules::movingWindowAndDripEdgeReopensTheirDetails()
{
    Started m;
    TfDBData &d = *m.data;
    m.openMarch();

    OpenLog log(d);
    // Drip edge 1 to 2 within the same window: only the values below it are read again, and the
    // sibling details of the window stay as they are.
    d.qAgreementWindowOtliv->next();
    QCOMPARE(log.opened, QStringList {u"qAgreementWindowOtlivSizePosition(2)"_s});
    QCOMPARE(column(d.qAgreementWindowOtlivSizePosition, "value"), texts({"200", "210"}));

    log.opened.clear();
    d.qAgreementWindow->next();
    // The new window's drip edge list starts on drip edge 3, so its values open with key 3 and not
    // with the 2 that was current before the move.
    QCOMPARE(log.opened,
             (QStringList {u"qAgreementWindowSizePosition(2)"_s, u"qAgreementWindowMaterial(2)"_s,
                           u"qAgreementWindowOtliv(2)"_s, u"qAgreementWindowOtlivSizePosition(3)"_s,
                           u"qAgreementWindowOption(2)"_s,
                           u"qAgreementWindowOperationParamColor(2)"_s}));
    QCOMPARE(column(d.qAgreementWindowSizePosition, "value"), texts({"600"}));
    QCOMPARE(column(d.qAgreementWindowOtlivSizePosition, "value"), texts({"300"}));
    // Window 2 has no such rows. The dataset is still reopened and comes out empty, so the row of
    // window 1 does not remain on show.
    QCOMPARE(d.qAgreementWindowOperationParamColor->recordCount(), 0);
    // The contract-level details are not touched by a window move.
    QVERIFY(d.qAgreementPayment->isActive());
    QCOMPARE(column(d.qAgreementPayment, "summa"), QVariantList {100.0});
}

void tst_DBDataRules::everyMoveIsOneRoundTrip()
{
    Started m;
    TfDBData &d = *m.data;
    db::Connection &c = *d.connection();
    // Returns how many statements a move sends. The second reading counts itself, hence the extra
    // 1: with 40 before, a move of one statement gives 42, and 42 - 40 - 1 is 1.
    const auto callsOf = [&c](const std::function<void()> &move) {
        const int before = dbdatatest::statementsRun(c);
        move();
        return dbdatatest::statementsRun(c) - before - 1; // less the count itself
    };
    // The list and everything the move to its first contract reopens, in one call.
    QCOMPARE(callsOf([&] { m.openMarch(); }), 1);
    QCOMPARE(column(d.qAgreementWindowOtlivSizePosition, "value"), texts({"100"}));
    // A single call must not change the result: each open dataset is compared with what its own
    // separate read would give. This runs outside callsOf, so it does not disturb the counts.
    QString difference = dbdatatest::differenceFromOwnReads(d);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));

    // To a contract without windows, to one with a window, to another window and back.
    for (auto move : std::vector<std::function<void()>> {
             [&] { d.qAgreement->next(); }, [&] { d.qAgreement->next(); },
             [&] { d.qAgreement->first(); }, [&] { d.qAgreementWindow->next(); },
             [&] { d.qAgreementWindow->first(); }}) {
        QCOMPARE(callsOf(move), 1);
        difference = dbdatatest::differenceFromOwnReads(d);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    // A filter that leaves the first window out: its details are read for the window the
    // grid shows, one by one, never the server's first window.
    d.qAgreementWindow->setFilterText(u"AgreementWindowId=2"_s);
    d.qAgreementWindow->setFiltered(true);
    // Leaving A1 and coming back makes its details open again with the filter already on. The
    // server's first window is 1, but the first one the filter lets through is 2.
    d.qAgreement->next();
    d.qAgreement->first();
    QCOMPARE(d.qAgreementWindowSizePosition->param(u"IDAgreementWindow"_s).toInt(), 2);
    QCOMPARE(column(d.qAgreementWindowSizePosition, "value"), texts({"600"}));
    difference = dbdatatest::differenceFromOwnReads(d);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));

    // The salary summary's workman: his expenses and contracts in one call.
    QCOMPARE(callsOf([&] { m.openSalary(QDate(2024, 3, 1), QDate(2024, 3, 31)); }), 2);
    // With fewer than two workmen next() would have nowhere to go, and the count after it would
    // say nothing about a move.
    QVERIFY(d.qWorkmanSalary->recordCount() >= 2);
    QCOMPARE(callsOf([&] { d.qWorkmanSalary->next(); }), 1);
    difference = dbdatatest::differenceFromOwnReads(d);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void tst_DBDataRules::contractWithoutWindowsClosesWindowDetails()
{
    Started m;
    TfDBData &d = *m.data;
    m.openMarch();

    OpenLog log(d);
    d.qAgreement->next(); // A2: no windows
    QCOMPARE(log.opened,
             (QStringList {u"qAgreementWindow(2)"_s, u"qAgreementPayment(2)"_s,
                           u"qAgreementWorkman(2)"_s, u"qAgreementOperationParamColor(2)"_s}));
    QVERIFY(d.qAgreementWindow->isEmpty());
    // No window, so nothing of a window: the first contract's window rows are not shown
    // (nor deleted) under a contract they do not belong to.
    for (db::Dataset *ds :
         {d.qAgreementWindowSizePosition, d.qAgreementWindowMaterial, d.qAgreementWindowOtliv,
          d.qAgreementWindowOption, d.qAgreementWindowOperationParamColor,
          d.qAgreementWindowOtlivSizePosition})
        QVERIFY2(!ds->isActive(), qPrintable(ds->name()));
    QCOMPARE(column(d.qAgreementPayment, "summa"), QVariantList {50.0});

    d.qAgreement->next(); // A3: its window 3
    QCOMPARE(column(d.qAgreementWindowSizePosition, "value"), texts({"900"}));
    QCOMPARE(column(d.qAgreementWindowOtlivSizePosition, "value"), texts({"400"}));
}

void tst_DBDataRules::appendedContractClosesItsDetails()
{
    Started m;
    TfDBData &d = *m.data;
    m.openMarch();

    OpenLog log(d);
    // An unsaved contract has no key, and its details are closed, not read for a null key. New
    // window kinds and drip edge kinds behave differently, as their own tests show.
    d.AddRecord(d.dAgreement);
    QCOMPARE(d.qAgreement->state(), db::Dataset::State::Insert);
    QVERIFY(log.opened.isEmpty());
    for (db::Dataset *ds : {d.qAgreementWindow, d.qAgreementPayment, d.qAgreementWorkman,
                            d.qAgreementOperationParamColor})
        QVERIFY2(!ds->isActive(), qPrintable(ds->name()));
    // Nothing can be added to a closed panel.
    d.AddRecord(d.dAgreementPayment);
    QVERIFY(!d.qAgreementPayment->isActive());

    // Back on a stored contract the details open again.
    d.qAgreement->cancel();
    QVERIFY(!log.opened.isEmpty());
    // The expected key is read from the row itself, so the check holds whichever stored contract
    // cancel() lands on.
    QCOMPARE(log.opened.first(),
             u"qAgreementWindow(%1)"_s.arg(value(d.qAgreement, "AgreementId").toInt()));
    QVERIFY(d.qAgreementPayment->isActive());
}

// Material norms are keyed by planning and window kind, salary norms by trade, planning and window
// kind. Starting at (1,1) and (1,1,1), the three moves lead to (1,2) and (1,1,2), then (2,2) and
// (1,2,2), then (2,2) and (2,2,2), so each step shows which master supplies which position.
void tst_DBDataRules::windowKindPlanningAndTradeReopenNorms()
{
    Started m;
    TfDBData &d = *m.data;
    OpenLog log(d);

    // The window kind has a detail of its own besides the norms. The norms reopen first and the
    // positions after them.
    d.qWindowGroup->next(); // K2
    QCOMPARE(
        log.opened,
        (QStringList {u"qApartmentWindowMaterial(1,2)"_s, u"qApartmentWindowWorkmanSalary(1,1,2)"_s,
                      u"qWindowGroupSizePosition(2)"_s}));
    QCOMPARE(column(d.qApartmentWindowMaterial, "value"), QVariantList {2.0});
    QCOMPARE(column(d.qApartmentWindowWorkmanSalary, "value"), QVariantList {300.0});
    QCOMPARE(column(d.qWindowGroupSizePosition, "SizePositionName"), QVariantList {u"S3"_s});

    log.opened.clear();
    d.qApartmentPlanning->next(); // P2
    QCOMPARE(log.opened,
             (QStringList {u"qApartmentWindowMaterial(2,2)"_s,
                           u"qApartmentWindowWorkmanSalary(1,2,2)"_s}));
    QCOMPARE(column(d.qApartmentWindowMaterial, "value"), QVariantList {4.0});
    // The seed has no salary norm for trade 1 with planning 2 and kind 2, so the dataset is open
    // with no rows and does not keep the 300 of the previous planning.
    QCOMPARE(d.qApartmentWindowWorkmanSalary->recordCount(), 0);

    log.opened.clear();
    d.qWorkmanGroup->next(); // T2
    // The material norms do not depend on the trade, yet a trade move reopens them too, with the
    // unchanged key (2,2).
    QCOMPARE(log.opened,
             (QStringList {u"qApartmentWindowMaterial(2,2)"_s,
                           u"qApartmentWindowWorkmanSalary(2,2,2)"_s}));
    QCOMPARE(column(d.qApartmentWindowWorkmanSalary, "value"), QVariantList {400.0});
}

void tst_DBDataRules::deletingLastWindowKind()
{
    Started m;
    TfDBData &d = *m.data;

    // Deleting the current kind makes the next one current, which is a move like any other: the
    // norms change to the 2.0 of K2.
    d.DelRecord(d.dWindowGroup); // K1 goes, K2 becomes current
    QCOMPARE(value(d.qWindowGroup, "name"), QVariant(u"K2"_s));
    QCOMPARE(column(d.qApartmentWindowMaterial, "value"), QVariantList {2.0});

    OpenLog log(d);
    d.DelRecord(d.dWindowGroup);
    QVERIFY(d.qWindowGroup->isEmpty());
    // With no kind left the positions are read for key 0, which matches nothing and empties them.
    // The norms are not reopened, so they are missing from the log.
    QCOMPARE(log.opened, QStringList {u"qWindowGroupSizePosition(0)"_s});
    QCOMPARE(d.qWindowGroupSizePosition->recordCount(), 0);
    // The norms still show the last kind's rows.
    QVERIFY(d.qApartmentWindowMaterial->isActive());
    QCOMPARE(column(d.qApartmentWindowMaterial, "value"), QVariantList {2.0});
    // Deleted kinds are counted through IsDeleted: this expects no kind without the mark, and not
    // an empty table.
    QCOMPARE(m.scalar(u"SELECT COUNT(*) FROM window_group WHERE IsDeleted = 0"_s).toInt(), 0);
}

void tst_DBDataRules::appendingWindowKind()
{
    Started m;
    TfDBData &d = *m.data;
    OpenLog log(d);

    // The new kind has no key yet. The norms receive it as null and the positions as 0; in both
    // cases no stored row matches, so the panels show nothing until the kind is posted.
    d.AddRecord(d.dWindowGroup);
    QCOMPARE(d.qWindowGroup->state(), db::Dataset::State::Insert);
    QCOMPARE(log.opened,
             (QStringList {u"qApartmentWindowMaterial(1,null)"_s,
                           u"qApartmentWindowWorkmanSalary(1,1,null)"_s,
                           u"qWindowGroupSizePosition(0)"_s}));
    QCOMPARE(d.qApartmentWindowMaterial->recordCount(), 0);
    QCOMPARE(d.qWindowGroupSizePosition->recordCount(), 0);
}

void tst_DBDataRules::dripEdgeKindReopensItsPositions()
{
    Started m;
    TfDBData &d = *m.data;
    OpenLog log(d);

    // The second drip edge kind has two positions, and only this one detail follows the catalog;
    // neither norm is keyed by drip edge kind.
    d.qOtlivGroup->next();
    QCOMPARE(log.opened, QStringList {u"qOtlivGroupSizePosition(2)"_s});
    QCOMPARE(column(d.qOtlivGroupSizePosition, "SizePositionName"),
             (QVariantList {u"S2"_s, u"S3"_s}));

    // A new kind has no key yet: its positions are read for it and show nothing.
    log.opened.clear();
    d.AddRecord(d.dOtlivGroup);
    // The key passed here is null, whereas the positions of a new window kind are read with 0.
    // Both come out empty, but the logs differ.
    QCOMPARE(log.opened, QStringList {u"qOtlivGroupSizePosition(null)"_s});
    QCOMPARE(d.qOtlivGroupSizePosition->recordCount(), 0);
}

void tst_DBDataRules::salarySummaryFollowsWorkman()
{
    Started m;
    TfDBData &d = *m.data;
    OpenLog log(d);

    // Opening the summary lands on workman 1, whose key goes to the expenses and to the contract
    // list, in that order.
    m.openSalary(QDate(2024, 3, 1), QDate(2024, 3, 31));
    QCOMPARE(log.opened,
             (QStringList {u"qWorkmanSalary(2024-03-01,2024-03-31)"_s, u"qWorkmanConsuption(1)"_s,
                           u"qWorkmanSalaryDetail(1)"_s}));
    QCOMPARE(column(d.qWorkmanConsuption, "summa"), QVariantList {10.0});
    QCOMPARE(column(d.qWorkmanSalaryDetail, "Number"), QVariantList {u"A1"_s});

    log.opened.clear();
    // Workman 2 has two expenses and one contract, so both details change completely with a single
    // step in the summary.
    d.qWorkmanSalary->next();
    QCOMPARE(log.opened, (QStringList {u"qWorkmanConsuption(2)"_s, u"qWorkmanSalaryDetail(2)"_s}));
    QCOMPARE(column(d.qWorkmanConsuption, "summa"), (QVariantList {20.0, 30.0}));
    QCOMPARE(column(d.qWorkmanSalaryDetail, "Number"), QVariantList {u"A2"_s});
}

void tst_DBDataRules::emptySalarySummaryKeepsDetails()
{
    Started m;
    TfDBData &d = *m.data;
    m.openSalary(QDate(2024, 3, 1), QDate(2024, 3, 31));
    // Moves to workman 2 first, so that the rows left behind can be told apart from those of the
    // first workman.
    d.qWorkmanSalary->next();

    OpenLog log(d);
    m.openSalary(QDate(2020, 1, 1), QDate(2020, 1, 31));
    QVERIFY(d.qWorkmanSalary->isEmpty());
    // Only the summary is read for the empty month. Without a current workman the two details are
    // not reopened and keep the rows of workman 2 from March.
    QCOMPARE(log.opened, QStringList {u"qWorkmanSalary(2020-01-01,2020-01-31)"_s});
    QCOMPARE(column(d.qWorkmanConsuption, "summa"), (QVariantList {20.0, 30.0}));
    QCOMPARE(column(d.qWorkmanSalaryDetail, "Number"), QVariantList {u"A2"_s});
}

// Every rule that fills a posted row's master keys, masters standing on rows other than
// their first so that a wrong source shows. The row is checked as the server stored it.
void tst_DBDataRules::beforePostGivesMasterKeys_data()
{
    // The row names double as dataset names: the test looks its dataset up by the current data
    // tag, so a tag must match a name that DatasetByName knows.
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("keys"); // "field<-qMaster"

    QTest::newRow("qAgreementPayment")
        << u"agreement_payment"_s << QStringList {u"AgreementId<-qAgreement"_s};
    QTest::newRow("qAgreementWorkman")
        << u"agreement_workman"_s << QStringList {u"AgreementId<-qAgreement"_s};
    QTest::newRow("qAgreementOperationParamColor")
        << u"agreement_operation_param_color"_s << QStringList {u"AgreementId<-qAgreement"_s};
    QTest::newRow("qAgreementWindowMaterial")
        << u"agreement_window_material"_s << QStringList {u"AgreementWindowId<-qAgreementWindow"_s};
    QTest::newRow("qAgreementWindowOperationParamColor")
        << u"agreement_window_operation_param_color"_s
        << QStringList {u"AgreementWindowId<-qAgreementWindow"_s};
    // Dimension values appended by hand belong to the current window or drip edge.
    QTest::newRow("qAgreementWindowSizePosition")
        << u"agreement_window_size_position"_s
        << QStringList {u"AgreementWindowId<-qAgreementWindow"_s};
    QTest::newRow("qAgreementWindowOtlivSizePosition")
        << u"agreement_window_otliv_size_position"_s
        << QStringList {u"AgreementWindowOtlivId<-qAgreementWindowOtliv"_s};
    QTest::newRow("qWindowGroupSizePosition")
        << u"window_group_size_position"_s << QStringList {u"WindowGroupId<-qWindowGroup"_s};
    QTest::newRow("qOtlivGroupSizePosition")
        << u"otliv_group_size_position"_s << QStringList {u"OtlivGroupId<-qOtlivGroup"_s};
    QTest::newRow("qApartmentWindowMaterial")
        << u"apartment_window_material"_s
        << QStringList {u"ApartmentPlanningId<-qApartmentPlanning"_s,
                        u"WindowGroupId<-qWindowGroup"_s};
    // The longest case: three keys from three masters. The test stores one row and checks each key
    // separately.
    QTest::newRow("qApartmentWindowWorkmanSalary")
        << u"apartment_window_workman_salary"_s
        << QStringList {u"ApartmentPlanningId<-qApartmentPlanning"_s,
                        u"WorkmanGroupId<-qWorkmanGroup"_s, u"WindowGroupId<-qWindowGroup"_s};
    // The expense belongs to the workman chosen in the salary summary, and not to the one current
    // in the workmen catalog.
    QTest::newRow("qWorkmanConsuption")
        << u"workman_consuption"_s << QStringList {u"WorkmanId<-qWorkmanSalary"_s};
    QTest::newRow("qWorkman") << u"workman"_s << QStringList {u"WorkmanGroupId<-qWorkmanGroup"_s};
}

// Puts each master on a row with a key above 1, appends and posts one row in the dataset named by
// the tag, then compares the keys the server stored with the masters' current keys.
void tst_DBDataRules::beforePostGivesMasterKeys()
{
    QFETCH(QString, table);
    QFETCH(QStringList, keys);

    Started m;
    TfDBData &d = *m.data;
    m.openMarch();
    d.qAgreement->last(); // A3, its window 3, that window's drip edge 4
    d.qWindowGroup->next();
    d.qApartmentPlanning->next();
    d.qWorkmanGroup->next();
    d.qOtlivGroup->next();
    m.openSalary(QDate(2024, 3, 1), QDate(2024, 3, 31));
    d.qWorkmanSalary->next();

    db::Dataset *ds = d.DatasetByName(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(ds);
    // AddRecord does nothing on a closed dataset, so without this check a closed detail would only
    // show up later, as a wrong state.
    QVERIFY2(ds->isActive(), "the detail is open for its master");
    d.AddRecord(dbdatatest::sourceOf(d, ds));
    QCOMPARE(ds->state(), db::Dataset::State::Insert);
    if (ds == d.qWorkmanConsuption) // a payment takes a date
        ds->fieldByName(u"AData"_s).setValue(QDate(2024, 3, 5));
    if (ds == d.qApartmentWindowMaterial) // a norm takes a material
        ds->fieldByName(u"MaterialId"_s).setValue(1);
    ds->post();
    QCOMPARE(ds->state(), db::Dataset::State::Browse);

    const QString keyField = ds->keyFieldName();
    // The key the server gave the new row. It is used below to find exactly this row in the table.
    const QVariant id = ds->lastInsertId();
    QVERIFY(!id.isNull());
    for (const QString &k : keys) {
        // "AgreementId<-qAgreement" splits into the field to read, AgreementId, and the dataset
        // expected to supply it, qAgreement.
        const QStringList parts = k.split(u"<-"_s);
        db::Dataset *master = d.DatasetByName(parts[1]);
        const QVariant expected = master->fieldByName(master->keyFieldName()).value();
        // Guards the test itself: if a master stood on key 1, a rule that took its key from the
        // wrong dataset could still store the expected number.
        QVERIFY2(!expected.isNull() && expected.toInt() > 1, qPrintable(k));
        // The value is read from the server by primary key, so a key that is right in the dataset
        // but was not sent with the insert would fail.
        const QVariant stored = m.scalar(u"SELECT `%1` FROM `%2` WHERE `%3` = %4"_s.arg(
            parts[0], table, keyField, QString::number(id.toLongLong())));
        QVERIFY2(stored.toInt() == expected.toInt(),
                 qPrintable(k + u": stored "_s + stored.toString() + u", expected "_s
                            + expected.toString()));
    }
}

// A master without a current row, or on a row not stored yet, has no key to give: the post
// is refused in the staff's words, the row stays pending and nothing reaches the server.
void tst_DBDataRules::beforePostWithoutMasterRowIsRefused_data()
{
    QTest::addColumn<QString>("dataset");
    QTest::addColumn<QString>("master");
    QTest::addColumn<bool>("inserting"); // the master is on a new row; otherwise closed
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("message");

    // The first four rows close the master and the last four leave it on an unsaved row. The
    // expected message names the master that is lacking, so the material norm has one text for the
    // window kind and another for the planning.
    QTest::newRow("qAgreementPayment") << u"qAgreementPayment"_s << u"qAgreement"_s << false
                                       << u"agreement_payment"_s << u"Сначала выберите договор"_s;
    QTest::newRow("qAgreementWindowSizePosition")
        << u"qAgreementWindowSizePosition"_s << u"qAgreementWindow"_s << false
        << u"agreement_window_size_position"_s << u"Сначала выберите окно договора"_s;
    QTest::newRow("qWorkman") << u"qWorkman"_s << u"qWorkmanGroup"_s << false << u"workman"_s
                              << u"Сначала выберите профессию"_s;
    QTest::newRow("qApartmentWindowMaterial")
        << u"qApartmentWindowMaterial"_s << u"qWindowGroup"_s << false
        << u"apartment_window_material"_s << u"Сначала выберите вид окна"_s;
    // A row stored with no master could never be seen again.
    QTest::newRow("qWindowGroupSizePosition, new kind")
        << u"qWindowGroupSizePosition"_s << u"qWindowGroup"_s << true
        << u"window_group_size_position"_s << u"Сначала выберите вид окна"_s;
    QTest::newRow("qOtlivGroupSizePosition, new kind")
        << u"qOtlivGroupSizePosition"_s << u"qOtlivGroup"_s << true
        << u"otliv_group_size_position"_s << u"Сначала выберите вид отлива"_s;
    QTest::newRow("qApartmentWindowMaterial, new planning")
        << u"qApartmentWindowMaterial"_s << u"qApartmentPlanning"_s << true
        << u"apartment_window_material"_s << u"Сначала выберите планировку"_s;
    QTest::newRow("qWorkman, new trade") << u"qWorkman"_s << u"qWorkmanGroup"_s << true
                                         << u"workman"_s << u"Сначала выберите профессию"_s;
}

void tst_DBDataRules::beforePostWithoutMasterRowIsRefused()
{
    QFETCH(QString, dataset);
    QFETCH(QString, master);
    QFETCH(bool, inserting);
    QFETCH(QString, table);
    QFETCH(QString, message);

    Started m;
    TfDBData &d = *m.data;
    m.openMarch();
    db::Dataset *ds = d.DatasetByName(dataset);
    db::Dataset *masterSet = d.DatasetByName(master);
    if (inserting)
        d.AddRecord(dbdatatest::sourceOf(d, masterSet));
    else
        masterSet->close();
    const int before = m.scalar(u"SELECT COUNT(*) FROM `%1`"_s.arg(table)).toInt();
    if (!ds->isActive()) {
        // Closed with its master (the contract chain): no row can even be begun.
        QVERIFY(!dbdatatest::sourceOf(d, masterSet)->dataset()->isActive());
        d.AddRecord(dbdatatest::sourceOf(d, ds));
        QVERIFY(!ds->isEditing());
        QCOMPARE(m.scalar(u"SELECT COUNT(*) FROM `%1`"_s.arg(table)).toInt(), before);
        return;
    }

    ds->append();
    bool refused = false;
    try {
        ds->post();
    } catch (const db::Error &e) {
        refused = true;
        QCOMPARE(e.message(), message);
    }
    QVERIFY(refused);
    QCOMPARE(ds->state(), db::Dataset::State::Insert);
    QCOMPARE(m.scalar(u"SELECT COUNT(*) FROM `%1`"_s.arg(table)).toInt(), before);
}

void tst_DBDataRules::workmanGetsCurrentTrade()
{
    Started m;
    TfDBData &d = *m.data;
    d.qWorkmanGroup->next(); // T2

    d.AddRecord(d.dWorkman);
    d.qWorkman->fieldByName(u"FirstName"_s).setValue(u"Петров"_s);
    d.qWorkman->fieldByName(u"WorkmanGroupId"_s).setValue(1); // what a grid may have shown
    // For a new workman the current trade wins over what is in the field: 1 was typed, T2 is
    // current, and 2 is stored.
    d.qWorkman->post();

    QCOMPARE(value(d.qWorkman, "WorkmanGroupId").toInt(), 2);
    // The displayed trade name follows the corrected key without a reread by the test.
    QCOMPARE(value(d.qWorkman, "WorkmanGroupName"), QVariant(u"T2"_s));
    QCOMPARE(m.scalar(u"SELECT WorkmanGroupId FROM workman WHERE FirstName = 'Петров'"_s).toInt(),
             2);
}

// Editing a stored workman keeps his trade, whichever trade is current; choosing another
// one in the drop-down (which moves the trades dataset) changes it.
void tst_DBDataRules::storedWorkmanKeepsHisTrade()
{
    Started m;
    TfDBData &d = *m.data;
    d.qWorkmanGroup->next(); // T2 current; W1 is of T1
    QCOMPARE(value(d.qWorkman, "WorkmanGroupId").toInt(), 1);

    // An edit of an unrelated field. If the rule for new workmen ran here too, saving the name
    // would move him from trade 1 to trade 2.
    d.qWorkman->edit();
    d.qWorkman->fieldByName(u"LastName"_s).setValue(u"Иванович"_s);
    d.qWorkman->post();
    QCOMPARE(value(d.qWorkman, "WorkmanGroupId").toInt(), 1);
    QCOMPARE(m.scalar(u"SELECT WorkmanGroupId FROM workman WHERE WorkmanId = 1"_s).toInt(), 1);

    d.qWorkman->edit();
    // Sets the displayed name and not the key. The name resolves to trade 2, which the server must
    // then hold.
    d.qWorkman->fieldByName(u"WorkmanGroupName"_s).setValue(u"T2"_s);
    d.qWorkman->post();
    QCOMPARE(m.scalar(u"SELECT WorkmanGroupId FROM workman WHERE WorkmanId = 1"_s).toInt(), 2);
}

// A payment or an advertising sum typed without a date would count in no period and show
// under none, a norm without a material would put a nameless material into contract
// windows: the post is refused in the staff's words, the row stays as typed and nothing
// reaches the server; with what was missing it is stored.
void tst_DBDataRules::rowWithoutWhatItNeedsIsRefused_data()
{
    QTest::addColumn<QString>("dataset");
    QTest::addColumn<QString>("table");
    // The field that is filled in both attempts. It is named in the data because the money tables
    // call it "summa" and the norm calls it "value".
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("missing");
    // A QVariant column, because the missing value is a date in two rows and a material key in the
    // third.
    QTest::addColumn<QVariant>("given");
    QTest::addColumn<QString>("message");
    const QString noDate = u"Укажите дату: сумма без даты не войдет ни в один период."_s;
    QTest::newRow("payment without a date") << u"qWorkmanConsuption"_s << u"workman_consuption"_s
                                            << u"summa"_s << u"AData"_s
                                            << QVariant(QDate(2024, 3, 5)) << noDate;
    QTest::newRow("advertising without a date")
        << u"qAdvertismentMoney"_s << u"advertisment_money"_s << u"summa"_s << u"AData"_s
        << QVariant(QDate(2024, 3, 5)) << noDate;
    QTest::newRow("norm without a material")
        << u"qApartmentWindowMaterial"_s << u"apartment_window_material"_s << u"value"_s
        << u"MaterialId"_s << QVariant(1)
        << u"Выберите материал: норма без материала попала бы в окна договоров без названия."_s;
}

void tst_DBDataRules::rowWithoutWhatItNeedsIsRefused()
{
    QFETCH(QString, dataset);
    QFETCH(QString, table);
    QFETCH(QString, amount);
    QFETCH(QString, missing);
    QFETCH(QVariant, given);
    QFETCH(QString, message);
    Started m;
    TfDBData &d = *m.data;
    m.openSalary(QDate(2024, 3, 1), QDate(2024, 3, 31));
    db::Dataset *ds = d.DatasetByName(dataset);
    // The expenses are open through openSalary() and the norms through the catalogs, but the
    // advertising money is opened by neither.
    if (!ds->isActive())
        ds->open();
    const int before = m.scalar(u"SELECT COUNT(*) FROM `%1`"_s.arg(table)).toInt();
    d.AddRecord(dbdatatest::sourceOf(d, ds));
    // Only the amount is entered, so the date or material is the one thing the post can object to.
    ds->fieldByName(amount).setValue(1250.5);
    bool refused = false;
    try {
        ds->post();
    } catch (const db::Error &e) {
        refused = true;
        QCOMPARE(e.message(), message);
    }
    QVERIFY(refused);
    QCOMPARE(ds->state(), db::Dataset::State::Insert);
    // The refused row keeps its amount, so the user only has to add what is missing.
    QCOMPARE(ds->fieldByName(amount).value().toDouble(), 1250.5);
    QCOMPARE(m.scalar(u"SELECT COUNT(*) FROM `%1`"_s.arg(table)).toInt(), before);

    // Completes the same pending row and posts it again, which shows that a refusal does not spoil
    // the row for a second attempt.
    ds->fieldByName(missing).setValue(given);
    ds->post();
    // The amount serves as the mark to find the row by. 1250.5 has an exact binary form, so the
    // equality also holds for a floating-point column.
    QCOMPARE(m.scalar(u"SELECT COUNT(*) FROM `%1` WHERE `%2` = 1250.5"_s.arg(table, amount)).toInt(),
             1);
}

// A contract is found by its number, listed by its date and belongs to its customer: one
// posted without any of them is refused, naming what to fill in, and nothing is stored. A
// new contract and a new payment start with today's date, which counts as not typed.
void tst_DBDataRules::contractNeedsNumberDateAndCustomer_data()
{
    QTest::addColumn<QStringList>("cleared");
    QTest::addColumn<QString>("named");
    QTest::newRow("nothing missing") << QStringList {} << QString();
    QTest::newRow("number") << QStringList {u"Number"_s} << u"укажите #договора."_s;
    QTest::newRow("blank number") << QStringList {u"blank"_s} << u"укажите #договора."_s;
    QTest::newRow("date") << QStringList {u"AData"_s} << u"укажите дату."_s;
    QTest::newRow("customer") << QStringList {u"ClientId"_s} << u"укажите клиента."_s;
    QTest::newRow("all three") << QStringList {u"Number"_s, u"AData"_s, u"ClientId"_s}
                               << u"укажите #договора, дату, клиента."_s;
}

void tst_DBDataRules::contractNeedsNumberDateAndCustomer()
{
    QFETCH(QStringList, cleared);
    QFETCH(QString, named);
    Started m;
    TfDBData &d = *m.data;
    d.Today = [] { return QDate(2024, 3, 20); };
    m.openMarch();
    const int before = m.scalar(u"SELECT COUNT(*) FROM agreement"_s).toInt();

    d.AddRecord(d.dAgreement);
    QCOMPARE(value(d.qAgreement, "AData"), QVariant(QDate(2024, 3, 20)));
    QVERIFY(!d.qAgreement->isModified());
    d.qAgreement->fieldByName(u"Number"_s).setValue(u"N1"_s);
    d.qAgreement->fieldByName(u"ClientId"_s).setValue(1);
    for (const QString &field : cleared) {
        if (field == u"blank"_s)
            d.qAgreement->fieldByName(u"Number"_s).setValue(u"  "_s);
        else
            d.qAgreement->fieldByName(field).setValue(QVariant());
    }
    QString refusal;
    try {
        d.qAgreement->post();
    } catch (const db::Error &e) {
        refusal = e.message();
    }
    QVERIFY2(named.isEmpty() ? refusal.isEmpty() : refusal.startsWith(u"Договор не записан: "_s + named),
             qPrintable(refusal));
    QCOMPARE(m.scalar(u"SELECT COUNT(*) FROM agreement"_s).toInt(),
             before + (named.isEmpty() ? 1 : 0));
    if (!named.isEmpty()) {
        QCOMPARE(d.qAgreement->state(), db::Dataset::State::Insert);
        return;
    }
    QCOMPARE(m.scalar(u"SELECT AData FROM agreement WHERE Number = 'N1'"_s).toDate(),
             QDate(2024, 3, 20));

    // Its payment: dated today as it comes, refused once the date is taken away.
    d.qAgreement->first();
    d.qAgreement->last();
    d.AddRecord(d.dAgreementPayment);
    QCOMPARE(value(d.qAgreementPayment, "AData"), QVariant(QDate(2024, 3, 20)));
    d.qAgreementPayment->fieldByName(u"summa"_s).setValue(75);
    d.qAgreementPayment->fieldByName(u"AData"_s).setValue(QVariant());
    QVERIFY_THROWS_EXCEPTION(db::Error, d.qAgreementPayment->post());
    QCOMPARE(m.scalar(u"SELECT COUNT(*) FROM agreement_payment WHERE summa = 75"_s).toInt(), 0);
    d.qAgreementPayment->cancel();
    // Untouched, the new payment goes when the row is left, its date with it.
    d.AddRecord(d.dAgreementPayment);
    d.qAgreement->first();
    QCOMPARE(m.scalar(u"SELECT COUNT(*) FROM agreement_payment WHERE AData = '2024-03-20'"_s).toInt(),
             0);
}

void tst_DBDataRules::newExpenseGetsSummaryWorkman()
{
    Started m;
    TfDBData &d = *m.data;
    m.openSalary(QDate(2024, 3, 1), QDate(2024, 3, 31));
    d.qWorkmanSalary->next(); // W2 in the summary, W1 current in the workmen catalog
    QCOMPARE(value(d.qWorkman, "WorkmanId").toInt(), 1);

    // The two datasets stand on different workmen, so the stored key shows its source: 2 comes
    // from the summary, 1 would have come from the catalog.
    d.AddRecord(d.dWorkmanConsuption);
    d.qWorkmanConsuption->fieldByName(u"summa"_s).setValue(77.5);
    d.qWorkmanConsuption->fieldByName(u"AData"_s).setValue(QDate(2024, 3, 5));
    d.qWorkmanConsuption->post();
    QCOMPARE(m.scalar(u"SELECT WorkmanId FROM workman_consuption WHERE summa = 77.5"_s).toInt(), 2);
}

void tst_DBDataRules::storedMaterialRowIsEditable()
{
    Started m;
    TfDBData &d = *m.data;
    m.openMarch();
    QStringList posted;
    // Notes the dataset name and the value seen when the hook runs, so one entry shows both that
    // it was called and that the new value was already in place.
    d.qAgreementWindowMaterialAfterPostHook = [&posted](db::Dataset &ds) {
        posted << ds.name() + u':' + ds.fieldByName(u"value"_s).asString();
    };

    db::Dataset *mat = d.qAgreementWindowMaterial;
    mat->edit();
    QCOMPARE(mat->state(), db::Dataset::State::Edit); // the edit is not cut short
    // Entering the edit state must not count as a post; the hook runs only once the row is posted.
    QVERIFY(posted.isEmpty());
    mat->fieldByName(u"value"_s).setValue(u"7"_s);
    mat->post();
    QCOMPARE(posted, QStringList {u"qAgreementWindowMaterial:7"_s});
    QCOMPARE(
        m.scalar(
            u"SELECT value FROM agreement_window_material WHERE AgreementWindowMaterialId = 1"_s),
        QVariant(u"7"_s));

    // A new row goes through the same after-post rule.
    d.AddRecord(d.dAgreementWindowMaterial);
    mat->fieldByName(u"MaterialId"_s).setValue(2);
    mat->fieldByName(u"value"_s).setValue(u"3"_s);
    mat->post();
    // One entry from the edit and one from the insert: both kinds of post reach the hook exactly
    // once.
    QCOMPARE(posted.size(), 2);
    // The test never sets the window key. It comes from the rule that gives a new row the key of
    // its current window, here window 1.
    QCOMPARE(
        m.scalar(u"SELECT AgreementWindowId FROM agreement_window_material WHERE value = '3'"_s)
            .toInt(),
        1);
}

void tst_DBDataRules::lastInsertIdOfContractWindowAndDripEdge()
{
    Started m;
    TfDBData &d = *m.data;
    m.openMarch();

    d.AddRecord(d.dAgreement);
    d.qAgreement->fieldByName(u"Number"_s).setValue(u"A4"_s);
    d.qAgreement->fieldByName(u"AData"_s).setValue(QDate(2024, 3, 4));
    d.qAgreement->fieldByName(u"ClientId"_s).setValue(1);
    d.qAgreement->post();
    const int agreement = d.qAgreement->lastInsertId().toInt();
    QCOMPARE(agreement,
             m.scalar(u"SELECT AgreementId FROM agreement WHERE Number = 'A4'"_s).toInt());
    QCOMPARE(value(d.qAgreement, "AgreementId").toInt(), agreement);

    // The register's move to the new contract opens its (empty) details.
    d.qAgreement->first();
    d.qAgreement->last();
    QCOMPARE(value(d.qAgreement, "AgreementId").toInt(), agreement);
    QVERIFY(d.qAgreementWindow->isActive());

    d.AddRecord(d.dAgreementWindow);
    d.qAgreementWindow->fieldByName(u"AgreementId"_s).setValue(agreement);
    d.qAgreementWindow->fieldByName(u"WindowId"_s).setValue(2);
    d.qAgreementWindow->post();
    const int window = d.qAgreementWindow->lastInsertId().toInt();
    QCOMPARE(
        window,
        m.scalar(u"SELECT AgreementWindowId FROM agreement_window WHERE AgreementId = %1"_s.arg(
                     agreement))
            .toInt());

    // The window editor reopens the window list on its new key.
    d.qAgreementWindow->close();
    d.qAgreementWindow->setParam(u"IDAgreement"_s, agreement);
    d.qAgreementWindow->open();
    QCOMPARE(value(d.qAgreementWindow, "AgreementWindowId").toInt(), window);
    QVERIFY(d.qAgreementWindowOtliv->isActive());

    d.AddRecord(d.dAgreementWindowOtliv);
    d.qAgreementWindowOtliv->fieldByName(u"AgreementWindowId"_s).setValue(window);
    d.qAgreementWindowOtliv->fieldByName(u"OtlivId"_s).setValue(1);
    d.qAgreementWindowOtliv->fieldByName(u"amount"_s).setValue(2);
    d.qAgreementWindowOtliv->post();
    const int otliv = d.qAgreementWindowOtliv->lastInsertId().toInt();
    QCOMPARE(otliv,
             m.scalar(u"SELECT AgreementWindowOtlivId FROM agreement_window_otliv "
                      "WHERE AgreementWindowId = %1"_s.arg(window))
                 .toInt());
    QVERIFY(agreement > 3 && window > 3 && otliv > 4);
}

void tst_DBDataRules::addRecordOnClosedDatasetDoesNothing()
{
    Started m;
    TfDBData &d = *m.data;
    // The contract register has not been opened, so the payments are still closed. Both AddRecord
    // and DelRecord must then return without opening the dataset or throwing.
    QVERIFY(!d.qAgreementPayment->isActive());
    d.AddRecord(d.dAgreementPayment);
    QVERIFY(!d.qAgreementPayment->isActive());
    d.DelRecord(d.dAgreementPayment);
    QVERIFY(!d.qAgreementPayment->isActive());
}

void tst_DBDataRules::delRecordDiscardsNewRowWithoutServer()
{
    Started m;
    TfDBData &d = *m.data;
    m.openMarch();
    d.AddRecord(d.dAgreementPayment);
    // The stored payment plus the unsaved one.
    QCOMPARE(d.qAgreementPayment->recordCount(), 2);
    // Without a connection any server call would fail.
    m.custom.MyConnect.close();
    // On an unsaved row DelRecord only drops the row, so it works with the connection closed and
    // leaves the stored payment in place.
    d.DelRecord(d.dAgreementPayment);
    QCOMPARE(d.qAgreementPayment->state(), db::Dataset::State::Browse);
    QCOMPARE(d.qAgreementPayment->recordCount(), 1);
}

void tst_DBDataRules::delRecordOnEmptyDatasetDoesNothing()
{
    Started m;
    TfDBData &d = *m.data;
    m.openMarch();
    d.qAgreement->next(); // A2: no windows
    QVERIFY(d.qAgreementWindow->isActive() && d.qAgreementWindow->isEmpty());
    // Rows are counted by IsDeleted, since a deletion only sets that mark; a plain count would
    // stay the same even if a window had been deleted.
    const int live
        = m.scalar(u"SELECT COUNT(*) FROM agreement_window WHERE IsDeleted = 0"_s).toInt();
    d.DelRecord(d.dAgreementWindow);
    QCOMPARE(m.scalar(u"SELECT COUNT(*) FROM agreement_window WHERE IsDeleted = 0"_s).toInt(),
             live);
    QVERIFY(d.qAgreementWindow->isEmpty());
}

void tst_DBDataRules::delRecordDeletesStoredRowAndMovesOn()
{
    Started m;
    TfDBData &d = *m.data;
    m.openMarch();
    OpenLog log(d);

    // The deletion makes window 2 current, which runs the same rule as a normal move: its details
    // are opened for key 2 and show 600.
    d.DelRecord(d.dAgreementWindow); // window 1 of A1
    QCOMPARE(column(d.qAgreementWindow, "AgreementWindowId"), ints({2}));
    QCOMPARE(log.opened.first(), u"qAgreementWindowSizePosition(2)"_s);
    QCOMPARE(column(d.qAgreementWindowSizePosition, "value"), texts({"600"}));
    // The deleted window stays in the table with its mark set and is no longer listed by the
    // dataset.
    QCOMPARE(
        m.scalar(u"SELECT IsDeleted FROM agreement_window WHERE AgreementWindowId = 1"_s).toInt(),
        1);
}

void tst_DBDataRules::lookupsResolveThroughCatalogs()
{
    Started m;
    TfDBData &d = *m.data;
    m.openMarch();
    // The contract holds keys, and the names shown beside them come from the catalogs. Started has
    // opened those beforehand, so a closed catalog would show here as a missing name.
    QCOMPARE(value(d.qAgreement, "OfficeName"), QVariant(u"Office1"_s));
    QCOMPARE(value(d.qAgreement, "ApartmentPlanningName"), QVariant(u"P1"_s));
    QCOMPARE(value(d.qAgreementWindow, "WindowTypeName"), QVariant(u"WT"_s));
    QCOMPARE(value(d.qAgreementWindowMaterial, "MaterialName"), QVariant(u"M1"_s));
    // The contract's workman shows his trade through the workmen's own trade lookup.
    QCOMPARE(value(d.qAgreementWorkman, "WorkmanFirstName"), QVariant(u"W1"_s));
    // This goes through two lookups: the contract's workman leads to W1 in the catalog, and his
    // trade key leads to T1.
    QCOMPARE(value(d.qAgreementWorkman, "WorkmanGroupName"), QVariant(u"T1"_s));
    QCOMPARE(value(d.qWindow, "WindowGroupName"), QVariant(u"K1"_s));

    // A workman without a trade shows an empty trade.
    d.qWorkman->edit();
    // Clearing the key inside an edit is enough to change the displayed name, with no post needed.
    // The cancel afterwards leaves the stored trade as it was.
    d.qWorkman->fieldByName(u"WorkmanGroupId"_s).clear();
    QVERIFY(value(d.qWorkman, "WorkmanGroupName").toString().isEmpty());
    d.qWorkman->cancel();
}

// A row deleted at another workstation, a filter that cannot be read: the messages name
// the list as the staff know it.
void tst_DBDataRules::errorsNameTheListInTheStaffsWords()
{
    Started m;
    TfDBData &d = *m.data;
    m.openMarch();
    // Returns the message of the db::Error an action throws, or an empty string when nothing is
    // thrown. An action that wrongly succeeds therefore fails the check for the list's name.
    auto errorOf = [](const std::function<void()> &action) {
        try {
            action();
        } catch (const db::Error &e) {
            return e.message();
        }
        return QString();
    };

    // scalar() runs this straight on the server, past the dataset, which still shows workman 1 as
    // a live row. The conflict appears only when the edit is posted.
    m.scalar(u"UPDATE workman SET IsDeleted = 1 WHERE WorkmanId = 1"_s);
    d.qWorkman->edit();
    d.qWorkman->fieldByName(u"LastName"_s).setValue(u"Иванович"_s);
    const QString gone = errorOf([&] { d.qWorkman->post(); });
    QVERIFY2(gone.contains(u"\"Сотрудники\""_s), qPrintable(gone));
    // The failed post leaves the row in editing, so what was typed is still there.
    QVERIFY(d.qWorkman->isEditing());

    // Filtering is switched on first, so the new text takes effect as soon as it is set. The quote
    // before A1 is never closed, and setFilterText() itself reports it.
    d.qAgreement->setFiltered(true);
    const QString filter = errorOf([&] { d.qAgreement->setFilterText(u"number='A1"_s); });
    QVERIFY2(filter.contains(u"\"Договора\""_s), qPrintable(filter));
}

QTEST_MAIN(tst_DBDataRules)
#include "tst_dbdata_rules.moc"

// The demo generator, run as scripts/local-server runs it, on a database of its own; what
// it leaves is read back through the program's datasets.

#include "data/uDBCustom.h"
#include "data/uDBData.h"
#include "drawings/ImageTools/Bitmap.h"
#include "drawings/ImageTools/BitmapFile.h"
#include "tests/support/TestServer.h"

#include <QApplication>
#include <QProcess>
#include <QRect>
#include <QUuid>
#include <QtTest>
#include <memory>

namespace {

// Handed to the generator as --contracts and expected back as the exact number of contracts in the
// register.
constexpr int Contracts = 7;

// Read back with the program's own picture reader.
QRgb cornerPixel(const QByteArray &blob, QSize *size)
{
    const Bitmap bitmap = ReadBitmapBlob(blob);
    *size = bitmap.size();
    // Drops the top eight bits, so the comparison is on the 24-bit colour alone, whatever the
    // alpha byte holds.
    return bitmap.pixel(0, 0) & 0xffffff;
}

// A closed dataset counts as empty, so a check for at least one row fails both when the detail
// list was not opened and when it has no rows.
int rows(db::Dataset *ds)
{
    return ds->isActive() ? ds->recordCount() : 0;
}

} // namespace

class TestDemo : public QObject
{
    Q_OBJECT

    std::unique_ptr<testsupport::TestDatabase> m_db;
    // A server account made for this run alone. An empty m_user tells cleanupTestCase that no
    // account was ever named.
    QString m_user, m_password;
    std::unique_ptr<TfDBCustom> m_custom;
    std::unique_ptr<TfDBData> m_data;

    // Gives the program's exit code, or -1 if it did not start, crashed or ran longer than five
    // minutes. `errors` is filled only once the process has finished, so after a timeout it keeps
    // what the caller had in it.
    int runDemo(const QStringList &extra, QString *errors = nullptr)
    {
        const db::ConnectionSettings s = m_db->settings();
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Added to a copy of this process's environment, so the child still finds its libraries
        // and settings.
        env.insert(QStringLiteral("KORVANA_DEMO_PASSWORD"), m_password);
        p.setProcessEnvironment(env);
        // Host and port come from the test server's settings, but the login is the account made in
        // initTestCase and not the one the test server was configured with.
        p.start(QStringLiteral(KORVANA_DEMO_EXE),
                QStringList {QStringLiteral("--host"), s.host, QStringLiteral("--port"),
                             QString::number(s.port), QStringLiteral("--user"), m_user,
                             QStringLiteral("--database"), m_db->name()}
                    + extra);
        if (!p.waitForFinished(300000))
            return -1;
        if (errors)
            *errors = QString::fromUtf8(p.readAllStandardError());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    // Goes past the datasets straight to the table, so no filter or date range can hide rows. A
    // table name cannot be bound as a parameter, hence the quoting.
    int count(const QString &table)
    {
        return m_custom->MyConnect
            .execute(QStringLiteral("SELECT COUNT(*) FROM %1")
                         .arg(db::Connection::quoteIdentifier(table)))
            .rows.at(0)
            .at(0)
            .toInt();
    }

private slots:
    // The order matters: the database must exist before rights are granted on it, the account
    // before the generator logs in, and the rows before the reference datasets are opened, as
    // those read the catalogs when they open.
    void initTestCase()
    {
        KORVANA_REQUIRE_SERVER();
        m_db = std::make_unique<testsupport::TestDatabase>();
        // The generator logs in with a password, which it takes from the environment only.
        const QString tag = QUuid::createUuid().toString(QUuid::Id128).left(8);
        // Accounts belong to the whole server and not to one database, so the name needs its own
        // unique part. The tag is eight hexadecimal digits, which need no escaping inside the SQL
        // text below.
        m_user = QStringLiteral("kdemo_") + tag;
        m_password = QStringLiteral("Demo-") + tag;
        // Run with an empty database name, since creating an account needs none.
        testsupport::runScript(QString(),
                               QStringLiteral("CREATE USER '%1'@'%' IDENTIFIED BY '%2';"
                                              "GRANT ALL PRIVILEGES ON `%3`.* TO '%1'@'%';")
                                   .arg(m_user, m_password, m_db->name()));
        QString errors;
        // Success needs exit code 0 and also no line with the program's own prefix on the error
        // output. Other text there, such as a warning from Qt, does not fail the test.
        QCOMPARE(runDemo({QStringLiteral("--contracts"), QString::number(Contracts)}, &errors), 0);
        QVERIFY2(errors.isEmpty() || !errors.contains(QStringLiteral("korvana-demo:")),
                 qPrintable(errors));

        m_custom = std::make_unique<TfDBCustom>();
        m_custom->LoginPrompt = false;
        // Must be set before OpenConnection, so that the connection goes to the database just
        // filled.
        m_custom->MyConnect.settings() = m_db->settings();
        QVERIFY(m_custom->OpenConnection());
        m_data = std::make_unique<TfDBData>(&m_custom->MyConnect);
        QVERIFY(m_data->OpenReferenceData());
    }

    // QtTest calls this even when initTestCase was skipped or failed, so each step has to cope
    // with members that were never set; reset() on an empty pointer does nothing.
    void cleanupTestCase()
    {
        m_data.reset();
        m_custom.reset();
        // Dropping the database would leave the account behind on the server. IF EXISTS covers a
        // failure between choosing the name and creating the user.
        if (!m_user.isEmpty())
            testsupport::runScript(QString(),
                                   QStringLiteral("DROP USER IF EXISTS '%1'@'%';").arg(m_user));
        m_db.reset();
    }

    // Even the right password must end the run with a failure when it is given as an argument.
    void passwordNeverOnTheCommandLine()
    {
        QString errors;
        QVERIFY(runDemo({QStringLiteral("--password"), m_password}, &errors) != 0);
    }

    // The generator looks for catalog rows before it writes, so a second run has to stop with exit
    // code 1 and its message, and the number of contracts must be what it was.
    void refusesAFilledDatabase()
    {
        const int before = count(QStringLiteral("agreement"));
        QString errors;
        QCOMPARE(runDemo({QStringLiteral("--contracts"), QStringLiteral("2")}, &errors), 1);
        QVERIFY2(errors.contains(QStringLiteral("already holds")), qPrintable(errors));
        QCOMPARE(count(QStringLiteral("agreement")), before);
    }

    void catalogs()
    {
        for (db::Dataset *ds :
             {m_data->qOffice, m_data->qApartmentPlanning, m_data->qWindowType,
              m_data->qWindowProfile, m_data->qWorkmanGroup, m_data->qWorkman,
              m_data->qMoneyOperation, m_data->qMaterial, m_data->qWindowOption,
              m_data->qOtlivGroup, m_data->qOtliv, m_data->qSizePosition,
              m_data->qApartmentWindowMaterial, m_data->qApartmentWindowWorkmanSalary})
            QVERIFY2(rows(ds) > 0, qPrintable(ds->name()));
        // The generator makes four window kinds and adds one picture to each.
        QCOMPARE(rows(m_data->qWindowGroup), 4);
        QCOMPARE(rows(m_data->qWindow), 4);

        // Window sills, drip edges and plain materials are all there.
        db::Dataset *m = m_data->qMaterial;
        // Each toBool() adds 0 or 1, so these count the marked rows. The two flags are checked
        // apart because a material list with rows could still lack one sort.
        int sills = 0, otlivs = 0;
        for (int r = 0; r < m->recordCount(); ++r) {
            sills += m->valueAt(r, m->fieldIndex(QStringLiteral("IsPodokonnik"))).toBool();
            otlivs += m->valueAt(r, m->fieldIndex(QStringLiteral("IsOtliv"))).toBool();
        }
        QVERIFY(sills > 0 && otlivs > 0);
    }

    void statusColourRows()
    {
        db::Dataset *ops = m_data->qOperationParamColor;
        for (const QString &name : {QStringLiteral("TRUE"), QStringLiteral("FALSE")}) {
            // findRow gives a raw row number, which goes with rowValue; valueAt takes a visible
            // one. The raw pair is used because these two rows are posted with IsVisibled false.
            const int raw = ops->findRow(QStringLiteral("Name"), name);
            QVERIFY2(raw >= 0, qPrintable(name));
            for (const char *colour : {"FontColor", "BGColor"}) {
                bool ok = false;
                // Colours are stored as decimal text, so `ok` catches text that is no number. The
                // upper bound is three full bytes; 0 is refused, which none of the generator's
                // colours for these rows give.
                const uint value = ops->rowValue(raw, ops->fieldIndex(QString::fromLatin1(colour)))
                                       .toString()
                                       .toUInt(&ok);
                QVERIFY(ok && value > 0 && value <= 0xffffff);
            }
        }
        // Beyond the two colour rows there must be operations to track.
        QVERIFY(ops->recordCount() > 2);
    }

    void picturesAndTheirPositions()
    {
        // Window pictures on white; option and drip-edge pictures on the transparent colour.
        const struct
        {
            db::Dataset *ds;
            const char *blob;
            // The colour expected in the top left pixel, where no picture may have drawn anything.
            QRgb background;
        } catalogs[] = {{m_data->qWindow, "WindowImage", 0xffffff},
                        {m_data->qWindowOption, "OptionImage", 0xff00ff},
                        {m_data->qOtliv, "OtlivImage", 0xff00ff}};
        for (const auto &c : catalogs) {
            for (int r = 0; r < c.ds->recordCount(); ++r) {
                QSize size;
                const QByteArray blob
                    = c.ds->valueAt(r, c.ds->fieldIndex(QString::fromLatin1(c.blob))).toByteArray();
                // A Windows bitmap file begins with these two letters, so the column holds a whole
                // file and not bare pixels.
                QVERIFY(blob.startsWith("BM"));
                QCOMPARE(cornerPixel(blob, &size), c.background);
                QVERIFY(size.width() > 10 && size.height() > 10);
            }
        }

        // Every dimension label of a window kind, four digits, falls inside the annotated
        // drawing of that kind's picture (picture plus the 13-pixel margin).
        db::Dataset *kinds = m_data->qWindowGroup;
        db::Dataset *windows = m_data->qWindow;
        db::Dataset *positions = m_data->qSizePosition;
        for (int k = 0; k < kinds->recordCount(); ++k) {
            kinds->moveTo(k); // reopens the kind's position list
            const QVariant kind
                = kinds->valueAt(k, kinds->fieldIndex(QStringLiteral("WindowGroupId")));
            // One picture per kind, so the first window found with this kind is the one its labels
            // must fit.
            const int w = windows->findRow(QStringLiteral("WindowGroupId"), kind);
            QVERIFY(w >= 0);
            QSize size;
            cornerPixel(windows->rowValue(w, windows->fieldIndex(QStringLiteral("WindowImage")))
                            .toByteArray(),
                        &size);
            // The margin lies on both sides, hence 26: a picture 100 wide gives a drawing 126
            // wide.
            const QRect drawing(0, 0, size.width() + 26, size.height() + 26);
            db::Dataset *assigned = m_data->qWindowGroupSizePosition;
            QVERIFY(assigned->recordCount() >= 2);
            for (int a = 0; a < assigned->recordCount(); ++a) {
                const int p = positions->findRow(
                    QStringLiteral("SizePositionId"),
                    assigned->valueAt(a, assigned->fieldIndex(QStringLiteral("SizePositionId"))));
                QVERIFY(p >= 0);
                // `p` is a raw row from findRow, so the values are read with rowValue.
                auto at = [&](const char *f) {
                    return positions->rowValue(p, positions->fieldIndex(QString::fromLatin1(f)))
                        .toInt();
                };
                const int angle = at("angle");
                QVERIFY(angle == 0 || angle == 90 || angle == 270);
                // A label takes 24 by 11 pixels, turned to 11 by 24 when it stands upright, with
                // its position as the top left corner. In a drawing 126 wide a level label may
                // start at 102 at the furthest, since it then covers 102 to 125.
                const QRect label = angle == 0 ? QRect(at("xpos"), at("ypos"), 24, 11)
                                               : QRect(at("xpos"), at("ypos"), 11, 24);
                QVERIFY2(drawing.contains(label), qPrintable(kinds->name()));
            }
        }
    }

    void contractsOfTheLastSixMonthsAndAYearBefore()
    {
        // Some contracts are moved a year back, so the summary has last year to compare with.
        db::Dataset *a = m_data->qAgreement;
        a->close();
        a->setParam(QStringLiteral("BeginDate"), QDate::currentDate().addMonths(-6).addDays(-1));
        a->setParam(QStringLiteral("EndDate"), QDate::currentDate());
        a->open();
        const int recent = a->recordCount();
        QVERIFY(recent > 0 && recent < Contracts);
        a->close();
        a->setParam(QStringLiteral("BeginDate"), QDate::currentDate().addMonths(-18).addDays(-1));
        a->setParam(QStringLiteral("EndDate"), QDate::currentDate().addYears(-1));
        a->open();
        QCOMPARE(a->recordCount(), Contracts - recent);
        QCOMPARE(count(QStringLiteral("advert_channel")), 5);
        QVERIFY(count(QStringLiteral("agreement")) > 0);
        a->close();
        a->setParam(QStringLiteral("BeginDate"), QDate::currentDate().addMonths(-18).addDays(-1));
        a->setParam(QStringLiteral("EndDate"), QDate::currentDate());
        a->open();
        QCOMPARE(a->recordCount(), Contracts);
        db::Dataset *ops = m_data->qOperationParamColor;
        int operations = 0;
        for (int r = 0; r < ops->recordCount(); ++r) {
            const QString name
                = ops->valueAt(r, ops->fieldIndex(QStringLiteral("Name"))).toString();
            operations += name != QStringLiteral("TRUE") && name != QStringLiteral("FALSE");
        }
        int optionsPlaced = 0, otlivs = 0;
        for (a->first(); !a->eof(); a->next()) {
            const double summa = a->fieldByName(QStringLiteral("summa")).asFloat();
            QVERIFY(summa > 0);
            QVERIFY(!a->fieldByName(QStringLiteral("FirstName")).asString().isEmpty());
            QVERIFY(!a->fieldByName(QStringLiteral("OfficeName")).asString().isEmpty());
            QVERIFY(!a->fieldByName(QStringLiteral("ApartmentPlanningName")).asString().isEmpty());

            // The cascade has opened this contract's details.
            QVERIFY(rows(m_data->qAgreementWindow) >= 1);
            QVERIFY(rows(m_data->qAgreementPayment) >= 1);
            QVERIFY(rows(m_data->qAgreementWorkman) >= 2);
            QVERIFY(rows(m_data->qAgreementOperationParamColor) > 0);
            QVERIFY(rows(m_data->qAgreementOperationParamColor) < operations);
            double paid = 0;
            for (int p = 0; p < m_data->qAgreementPayment->recordCount(); ++p)
                paid += m_data->qAgreementPayment
                            ->valueAt(
                                p, m_data->qAgreementPayment->fieldIndex(QStringLiteral("summa")))
                            .toDouble();
            QVERIFY(paid > 0 && paid <= summa + 0.01);

            db::Dataset *w = m_data->qAgreementWindow;
            for (w->first(); !w->eof(); w->next()) {
                // One measured value per position of the window's kind.
                const int picture = m_data->qWindow->findRow(
                    QStringLiteral("WindowId"), w->fieldByName(QStringLiteral("WindowId")).value());
                QVERIFY(picture >= 0);
                QVERIFY(!w->fieldByName(QStringLiteral("WindowTypeName")).asString().isEmpty());
                QVERIFY(!w->fieldByName(QStringLiteral("WindowProfileName")).asString().isEmpty());
                db::Dataset *sizes = m_data->qAgreementWindowSizePosition;
                QVERIFY(rows(sizes) >= 2);
                for (int s = 0; s < sizes->recordCount(); ++s)
                    QVERIFY(sizes->valueAt(s, sizes->fieldIndex(QStringLiteral("value"))).toInt()
                            >= 500);
                QVERIFY(rows(m_data->qAgreementWindowMaterial) >= 5);
                QVERIFY(rows(m_data->qAgreementWindowOperationParamColor) > 0);
                optionsPlaced += rows(m_data->qAgreementWindowOption);
                otlivs += rows(m_data->qAgreementWindowOtliv);
                if (rows(m_data->qAgreementWindowOtliv) > 0)
                    QVERIFY(rows(m_data->qAgreementWindowOtlivSizePosition) > 0);
            }
        }
        QVERIFY(otlivs > 0);
        Q_UNUSED(optionsPlaced); // a small run may place none
    }

    // Both tables are filled last by the generator, so rows here also show that its run went
    // through to the money step.
    void staffMoney()
    {
        QVERIFY(count(QStringLiteral("workman_consuption")) > 0);
        QVERIFY(count(QStringLiteral("advertisment_money")) > 0);
    }
};

// The application object comes first, so it exists before the test builds its datasets and is
// destroyed after them.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestDemo test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_demo.moc"

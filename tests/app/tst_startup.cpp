// Start-up as the program runs it: the login dialog, the reference data, the windows.

#include "AppFixture.h"
#include "app/uAbout.h"
#include "app/uBasicChild.h"
#include "data/MyConnectDialog.h"
#include "data/uDBData.h"
#include "tests/support/ScriptedDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// allWidgets() also holds hidden and parentless widgets, so this finds a main window that was
// created but not shown, without relying on the fMainForm pointer.
bool anyMainForm()
{
    for (QWidget *w : QApplication::allWidgets()) {
        if (qobject_cast<TfMainForm *>(w))
            return true;
    }
    return false;
}

} // namespace

// Covers the ways a start can go: login cancelled, login accepted, reference data failing, and the
// reads a good start makes. The tests share one temporary configuration directory, and init()
// clears the remembered login in it before each of them.
class tst_Startup : public QObject
{
    Q_OBJECT

    QTemporaryDir config;

    // The login the dialog is pre-filled with, as a earlier successful start leaves it.
    void remember(const testsupport::SharedDatabase &database)
    {
        const db::ConnectionSettings s = database.settings();
        // Writes to the very file the program reads. The values reach the disk at the latest when
        // ini is destroyed at the end of this function, before the login dialog opens.
        QSettings ini(TfDBCustom::settingsFileName(), QSettings::IniFormat);
        ini.beginGroup(QStringLiteral("Login"));
        ini.setValue(QStringLiteral("UserName"), s.user);
        ini.setValue(QStringLiteral("Servers"), QStringList {s.host});
        ini.setValue(QStringLiteral("Port"), s.port);
        ini.setValue(QStringLiteral("Database"), s.database);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The remembered login lives in the user's configuration: keep it to ourselves.
        QVERIFY(config.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        // Must hold before any other test step: init() deletes this file, which without the
        // redirection would be the user's own. If the check fails, QtTest does not run the tests.
        QVERIFY(TfDBCustom::settingsFileName().startsWith(config.path()));
    }

    // A successful login may leave its own settings behind, so each test starts without them. If
    // there is no file, remove() just returns false.
    void init() { QFile::remove(TfDBCustom::settingsFileName()); }

    void cancelledLoginEndsWithoutAWindow()
    {
        const auto cancel = [](QDialog &d) {
            auto *login = qobject_cast<MyConnectDialog *>(&d);
            QVERIFY(login);
            QTest::mouseClick(login->CancelButton, Qt::LeftButton);
        };
        testsupport::ScriptedDialogs dialogs; // the login dialog and nothing else
        dialogs.window(QStringLiteral("MyConnectDialog1"), cancel);

        TKorvana program;
        bool started = program.Initialize();
        QVERIFY(!started);
        QVERIFY(dialogs.allAnswered());
        QCOMPARE(dialogs.count(), 1);
        // A cancelled login stops the start before any window is made, so both the program's
        // pointer and the global ones stay null.
        QVERIFY(!program.MainForm && !fMainForm && !fBasicChild && !fAbout);
        QVERIFY(!anyMainForm());
        QVERIFY(!program.DBCustom->MyConnect.isConnected());
        QVERIFY(TfDBCustom::loadRememberedLogin().isEmpty());

        // The whole entry ends quietly, with success.
        int rc = -1;
        dialogs.window(QStringLiteral("MyConnectDialog1"), cancel);
        rc = KorvanaMain(*qApp);
        QCOMPARE(rc, 0);
        QVERIFY(dialogs.allAnswered());
        // The same script serves both starts and its count adds up: one dialog from Initialize()
        // and one from KorvanaMain().
        QCOMPARE(dialogs.count(), 2);
        QVERIFY(!anyMainForm());
    }

    void loginThroughTheDialogCreatesTheWindows()
    {
        KORVANA_REQUIRE_SERVER();
        testsupport::SharedDatabase database;
        // Seeded before the start, because Initialize() already reads the reference data.
        database.runSql(apptest::catalogSeed());
        remember(database);

        QString prefilled;
        testsupport::ScriptedDialogs dialogs;
        dialogs.window(QStringLiteral("MyConnectDialog1"), [&](QDialog &d) {
            auto *login = qobject_cast<MyConnectDialog *>(&d);
            QVERIFY(login);
            // Joined as user@host:port, so one comparison below covers three fields. The text is
            // taken before the click, while the dialog is still open.
            prefilled = login->UserName->text() + QLatin1Char('@') + login->Server->currentText()
                + QLatin1Char(':') + QString::number(login->Port->value());
            // The password is not among the remembered values, so it is entered here from the
            // environment.
            login->Password->setText(qEnvironmentVariable("KORVANA_TEST_PASSWORD"));
            QTest::mouseClick(login->ConnectButton, Qt::LeftButton);
        });

        TKorvana program;
        bool started = false;
        started = program.Initialize();
        QVERIFY(started);
        QVERIFY(dialogs.allAnswered());
        QCOMPARE(dialogs.count(), 1);
        const db::ConnectionSettings s = database.settings();
        QCOMPARE(prefilled,
                 s.user + QLatin1Char('@') + s.host + QLatin1Char(':') + QString::number(s.port));
        // The database name is not part of the compared text, so this checks that the remembered
        // one reached the connection.
        QCOMPARE(program.DBCustom->MyConnect.settings().database, database.name());

        // The reference data is open; the windows exist, owned by the main window, hidden
        // until the message loop shows the main window.
        QVERIFY(fDBData->qOffice->isActive());
        QVERIFY(fDBData->qWorkman->isActive());
        // The contract register opened its list for the start-up period when it was made.
        QVERIFY(fDBData->qAgreement->isActive());
        QCOMPARE(fMainForm, program.MainForm.get());
        QCOMPARE(fBasicChild, program.Windows.find<TfBasicChild>(QStringLiteral("fBasicChild")));
        QCOMPARE(fAbout, program.Windows.find<TfAbout>(QStringLiteral("fAbout")));
        QCOMPARE(fBasicChild->parent(), fMainForm);
        QCOMPARE(fAbout->parent(), fMainForm);
        QVERIFY(!fMainForm->isVisible() && !fBasicChild->isVisible() && !fAbout->isVisible());
    }

    void referenceDataErrorStopsBeforeTheMainWindow()
    {
        KORVANA_REQUIRE_SERVER();
        testsupport::SharedDatabase database;
        // The connection itself still succeeds; the start fails later, when the reference data
        // calls this procedure.
        database.runSql(QStringLiteral("DROP PROCEDURE GetWorkman;"));
        TKorvana::Options options;
        const db::ConnectionSettings settings = database.settings();
        // Skips the login dialog and points the connection at the test database. The settings are
        // captured by value, so the hook can be used for both starts below.
        options.beforeConnect = [settings](TfDBCustom &custom) {
            custom.LoginPrompt = false;
            custom.MyConnect.settings() = settings;
        };

        {
            TKorvana program(options);
            // Initialize() lets the error through to its caller. KorvanaMain() below turns the
            // same error into one message box and exit code 1.
            QVERIFY_THROWS_EXCEPTION(std::exception, program.Initialize());
            QVERIFY(!program.MainForm);
            QVERIFY(!anyMainForm());
        }

        int rc = 0;
        testsupport::ScriptedDialogs dialogs;
        dialogs.error(QStringLiteral("GetWorkman"));
        rc = KorvanaMain(*qApp, options);
        QVERIFY(dialogs.allAnswered());
        const QList<testsupport::DialogSeen> shown = dialogs.seen();
        QCOMPARE(rc, 1);
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.at(0).icon, QMessageBox::Critical);
        QCOMPARE(shown.at(0).title, QStringLiteral("Корвана"));
        QVERIFY2(shown.at(0).text.contains(QLatin1String("GetWorkman")),
                 qPrintable(shown.at(0).text));
        QVERIFY(!anyMainForm());
    }
    // What the windows open for the start-up period comes with the reference data in one
    // call, and each dataset holds what its own read gives; when the workman the call read
    // ahead is not the summary's first, the window reads the right one's details itself.
    void startupReadsWhatTheWindowsOpen_data()
    {
        QTest::addColumn<QString>("firstTrade"); // of Алексеев, listed first by name
        QTest::addColumn<QString>("shown"); // the summary's first workman
        QTest::addColumn<int>("calls");
        QTest::newRow("read ahead for the summary's first workman") << "1"
                                                                    << "Алексеев" << 1;
        // Without a trade Алексеев matches no pay rate, so the summary begins with Борисов. The
        // data read ahead is for the wrong workman, and two further reads, his details and his
        // payments, make 1 + 2 = 3 calls.
        QTest::newRow("the first listed earned nothing") << "NULL"
                                                         << "Борисов" << 3;
    }

    void startupReadsWhatTheWindowsOpen()
    {
        KORVANA_REQUIRE_SERVER();
        QFETCH(QString, firstTrade);
        QFETCH(QString, shown);
        QFETCH(int, calls);
        // The trade is inserted as SQL text, not as a quoted value, so "NULL" becomes a real null
        // and "1" a number. Dates use CURDATE() so that the rows fall within the start-up period.
        const QString seed = QStringLiteral(R"sql(
INSERT INTO workman_group(name) VALUES ('Монтажник');
INSERT INTO apartment_planning(name) VALUES ('Хрущёвка');
INSERT INTO window_group(name) VALUES ('Одностворчатое');
INSERT INTO `window`(WindowGroupId) VALUES (1);
INSERT INTO apartment_window_workman_salary(WorkmanGroupId, ApartmentPlanningId, WindowGroupId, value)
  VALUES (1, 1, 1, 150);
INSERT INTO workman(WorkmanGroupId, FirstName) VALUES (%1, 'Алексеев'), (1, 'Борисов');
INSERT INTO agreement(Number, ApartmentPlanningId, AData) VALUES ('7', 1, CURDATE());
INSERT INTO agreement_window(AgreementId, WindowId) VALUES (1, 1), (1, 1);
INSERT INTO agreement_workman(AgreementId, WorkmanId) VALUES (1, 1), (1, 2);
INSERT INTO workman_consuption(WorkmanId, summa, AData) VALUES (2, 40, CURDATE());
)sql")
                                 .arg(firstTrade);
        apptest::StartedProgram run(seed);
        QVERIFY(run.started);
        TfDBData &d = *fDBData;
        // The counter belongs to one session, so it has to be read over the program's own
        // connection.
        const db::Result executed = run.program->DBCustom->MyConnect.execute(
            QStringLiteral("SHOW SESSION STATUS LIKE 'Com_stmt_execute'"));
        // This status query is counted too, so one is taken off: a reading of 2 means a single
        // call at start-up.
        QCOMPARE(executed.rows.at(0).at(1).toInt() - 1, calls);

        QCOMPARE(d.qAgreement->recordCount(), 1);
        QCOMPARE(d.qAgreementWindow->recordCount(), 2);
        QCOMPARE(d.qAgreementWorkman->recordCount(), 2);
        QCOMPARE(d.qWorkmanSalary->fieldByName(QStringLiteral("FirstName")).value().toString(),
                 shown);
        const QVariant workman = d.qWorkmanSalary->fieldByName(QStringLiteral("WorkmanId")).value();
        // The detail datasets must be set to the workman the summary shows, whichever one was read
        // ahead.
        QCOMPARE(d.qWorkmanSalaryDetail->param(QStringLiteral("IDWorkman")), workman);
        QCOMPARE(d.qWorkmanSalaryDetail->recordCount(), 1);
        // The agreement has two windows at a rate of 150 each: 2 × 150 = 300.
        QCOMPARE(d.qWorkmanSalaryDetail->fieldByName(QStringLiteral("Summa")).value().toDouble(),
                 300.0);
        QCOMPARE(d.qWorkmanConsuption->param(QStringLiteral("IDWorkman")), workman);
        // The one payment, 40, belongs to Борисов, so the list is empty when Алексеев is shown.
        // The total for the period below takes no workman and is 40 in both cases.
        QCOMPARE(d.qWorkmanConsuption->recordCount(), shown == QStringLiteral("Борисов") ? 1 : 0);
        QCOMPARE(
            d.WorkmanPaidInPeriod(d.qWorkmanSalary->param(QStringLiteral("BeginDate")).toDate(),
                                  d.qWorkmanSalary->param(QStringLiteral("EndDate")).toDate()),
            40.0);
    }
};

QTEST_MAIN(tst_Startup)
#include "tst_startup.moc"

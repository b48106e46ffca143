// The login dialog of the connection module, driven as a user would: OpenConnection runs
// the dialog modally, and a timer answers it and the error boxes it raises.

#include "data/MyConnectDialog.h"
#include "data/uDBCustom.h"
#include "tests/support/TestServer.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>
#include <QtTest>
#include <memory>
#include <sys/stat.h>

namespace {

// One scripted answer to the login dialog. A Connect attempt types the password, and the server
// when one is given, then presses Return; a Cancel attempt clicks the cancel button and ignores
// both strings. User name and port are not part of the script, so they stay as the dialog
// pre-filled them. A test hands a list of these to LoginDriver before it calls OpenConnection,
// then compares what the driver recorded with what the module reports.
struct Attempt
{
    enum Kind { Connect, Cancel } kind = Connect;
    QString password;
    QString server; // empty: leave the server field as it was pre-filled
};

// What the dialog looked like when it opened.
struct OpenedState
{
    QString userName, password, server;
    int port = 0;
    QStringList serverItems;
    QString focus;
};

// Names the focused field so that tests can compare it as text. Server is an editable combo box
// whose inner line edit may hold the focus, so the box and its descendants both count as "Server".
// Other widgets answer with their objectName, and no focus gives an empty string.
QString focusName(MyConnectDialog *dialog)
{
    // QWidget::focusWidget() remembers the child that last received setFocus, so the answer does
    // not depend on the window being active on the desktop.
    QWidget *w = dialog->focusWidget();
    if (w && (w == dialog->Server || dialog->Server->isAncestorOf(w)))
        return QStringLiteral("Server");
    return w ? w->objectName() : QString();
}

// Plays a list of attempts into the dialog while it runs modally and answers every error
// box it shows, recording what it saw.
class LoginDriver : public QObject
{
public:
    // Must be constructed before OpenConnection is called: that call blocks in the dialog's event
    // loop, and the timer started here is what gets control inside it.
    explicit LoginDriver(QList<Attempt> attempts)
        : m_attempts(std::move(attempts))
    {
        connect(&m_timer, &QTimer::timeout, this, &LoginDriver::tick);
        m_timer.start(10);
    }

    // Snapshot taken on the first tick that finds the dialog, before any attempt has changed a
    // field.
    OpenedState opened;
    QStringList errors;
    // One entry for each error after which the dialog came back. An error that ends the dialog
    // adds a text to errors but nothing here, so the two lists can differ in length.
    QStringList focusAfterError;
    int played = 0;
    bool ranOut = false;

private:
    // Each timeout does at most one thing, chosen by the active modal widget: answer an error box,
    // start the next attempt in the dialog, or nothing when neither is showing.
    void tick()
    {
        QWidget *modal = QApplication::activeModalWidget();
        // The box is looked for before m_busy is tested. It opens while the attempt that caused it
        // is still running and m_busy is still true, so testing the flag first would leave the box
        // unanswered and the modal loop stuck.
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            errors << box->text();
            QCOMPARE(box->icon(), QMessageBox::Critical);
            m_afterError = true;
            box->accept();
            return;
        }
        auto *dialog = qobject_cast<MyConnectDialog *>(modal);
        // An attempt counts as busy from being queued until its click or key press returns;
        // without this test a later tick could start the next attempt in the middle of it.
        if (!dialog || m_busy)
            return;
        if (!m_seen) {
            m_seen = true;
            // Initialised in member order. The empty braces hold the place of serverItems, which
            // the loop below fills, so that the focus lands in the last member.
            opened = {dialog->UserName->text(),
                      dialog->Password->text(),
                      dialog->Server->currentText(),
                      dialog->Port->value(),
                      {},
                      focusName(dialog)};
            for (int i = 0; i < dialog->Server->count(); ++i)
                opened.serverItems << dialog->Server->itemText(i);
        }
        // Reached once the box is gone and the failed attempt has returned, so this is the focus
        // the dialog itself chose. It is read before the next attempt is played.
        if (m_afterError) {
            m_afterError = false;
            focusAfterError << focusName(dialog);
        }
        // Rejecting ends the modal loop, so a dialog that outlives its script shows up as ranOut
        // in the test instead of blocking it. With an empty script this happens on the first tick
        // that sees a dialog.
        if (played == m_attempts.size()) {
            ranOut = true; // the dialog stayed open longer than the script: close it
            dialog->reject();
            return;
        }
        const Attempt a = m_attempts.at(played++);
        // Played from the event queue, not from the timer: an error box the attempt opens
        // runs a nested loop in which this timer must fire again.
        m_busy = true;
        QMetaObject::invokeMethod(
            this,
            [this, dialog, a] {
                if (a.kind == Attempt::Cancel) {
                    QTest::mouseClick(dialog->CancelButton, Qt::LeftButton);
                } else {
                    dialog->Password->setText(a.password);
                    if (!a.server.isEmpty())
                        dialog->Server->setEditText(a.server);
                    // Enter in the password field presses the default button, "Соединить".
                    QTest::keyClick(dialog->Password, Qt::Key_Return);
                }
                // Runs only after the click or key press has returned, which for a failed login is
                // after its error box was answered.
                m_busy = false;
            },
            Qt::QueuedConnection);
    }

    QList<Attempt> m_attempts;
    QTimer m_timer;
    bool m_seen = false;
    bool m_busy = false;
    bool m_afterError = false;
};

// Permission bits of a file, with the file type masked off: a regular file of mode 0100600 gives
// 0600. A failed stat gives 0, so a missing file cannot pass a comparison with 0600.
unsigned fileMode(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? unsigned(st.st_mode & 0777) : 0u;
}

} // namespace

// Lets the attempt lists travel through addColumn and QFETCH. The macro has to stand at global
// scope, outside the unnamed namespace that holds Attempt.
Q_DECLARE_METATYPE(QList<Attempt>)

class TestLogin : public QObject
{
    Q_OBJECT

    std::unique_ptr<testsupport::TestDatabase> m_db;
    // Empty until initTestCase picks the name; cleanupTestCase uses that to tell whether there may
    // be an account to drop.
    QString m_user;
    QString m_password;
    QString m_host;
    unsigned m_port = 0;

    // A module configured as start-up leaves it, the remembered login aside.
    std::unique_ptr<TfDBCustom> makeModule() { return std::make_unique<TfDBCustom>(); }

    // Stores a login as an earlier run would have, without going through the module. The
    // organisation and application names must lead to the file that settingsFileName() names, or
    // the dialog would find nothing to offer. QSettings writes its changes out when it is
    // destroyed at the end of this method.
    void writeRemembered(const QString &user, const QStringList &servers, unsigned port,
                         const QString &database)
    {
        QSettings s(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Korvana"),
                    QStringLiteral("Korvana"));
        s.beginGroup(QStringLiteral("Login"));
        s.setValue(QStringLiteral("UserName"), user);
        s.setValue(QStringLiteral("Servers"), servers);
        s.setValue(QStringLiteral("Port"), port);
        s.setValue(QStringLiteral("Database"), database);
    }

private slots:
    void initTestCase()
    {
        KORVANA_REQUIRE_SERVER();
        // The script creates no tables; these tests need a database to log in to, not its
        // contents.
        m_db = std::make_unique<testsupport::TestDatabase>(QStringLiteral("SELECT 1;"));
        // Eight hexadecimal digits of a fresh UUID keep the account names of parallel or
        // interrupted runs apart.
        const QString tag = QUuid::createUuid().toString(QUuid::Id128).left(8);
        m_user = QStringLiteral("klogin_") + tag;
        m_password = QStringLiteral("Pw-") + tag + QStringLiteral("-ok");
        // The account may come from any host but has rights on the test database alone, so a login
        // that selected another database, such as the default Korvana, would be refused.
        testsupport::runScript(QString(),
                               QStringLiteral("CREATE USER '%1'@'%' IDENTIFIED BY '%2';"
                                              "GRANT ALL PRIVILEGES ON `%3`.* TO '%1'@'%';")
                                   .arg(m_user, m_password, m_db->name()));
        m_host = testsupport::serverSettings().host;
        m_port = testsupport::serverSettings().port;
    }

    void cleanupTestCase()
    {
        // Accounts belong to the server, not to a database, so removing the test database would
        // leave this one behind.
        if (!m_user.isEmpty())
            testsupport::runScript(QString(),
                                   QStringLiteral("DROP USER IF EXISTS '%1'@'%';").arg(m_user));
        m_db.reset();
    }

    // Runs before every test and every data row, so a login remembered by one cannot pre-fill the
    // dialog of the next.
    void init() { QFile::remove(TfDBCustom::settingsFileName()); }

    void constructionDoesNotConnect()
    {
        auto module = makeModule();
        QVERIFY(!module->MyConnect.isConnected());
        QVERIFY(!module->MyConnectDialog1);
        const db::ConnectionSettings &s = module->MyConnect.settings();
        QCOMPARE(s.host, QStringLiteral("127.0.0.1"));
        QCOMPARE(s.port, 3306u);
        QCOMPARE(s.database, QStringLiteral("Korvana"));
        QCOMPARE(s.user, QStringLiteral("root"));
        QVERIFY(s.password.isEmpty());
        QCOMPARE(s.compression, db::ConnectionSettings::Compression::Auto);
        QCOMPARE(s.connectTimeoutSeconds, 15u);
    }

    // Works on a connection that is never opened. Labels and field widgets are read from the form
    // layout row by row, so their order is checked along with the texts.
    void dialogTextsAndOrder()
    {
        db::Connection connection;
        MyConnectDialog dialog(connection);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Соединение"));
        auto *form = dialog.findChild<QFormLayout *>();
        QVERIFY(form);
        QStringList labels;
        QList<QWidget *> fields;
        for (int row = 0; row < form->rowCount(); ++row) {
            labels << qobject_cast<QLabel *>(form->itemAt(row, QFormLayout::LabelRole)->widget())
                          ->text();
            fields << form->itemAt(row, QFormLayout::FieldRole)->widget();
        }
        QCOMPARE(labels,
                 (QStringList {QStringLiteral("Имя"), QStringLiteral("Пароль"),
                               QStringLiteral("Сервер"), QStringLiteral("Порт")}));
        QCOMPARE(fields,
                 (QList<QWidget *> {dialog.UserName, dialog.Password, dialog.Server, dialog.Port}));
        QCOMPARE(dialog.Password->echoMode(), QLineEdit::Password);
        QCOMPARE(dialog.ConnectButton->text(), QStringLiteral("Соединить"));
        QVERIFY(dialog.ConnectButton->isDefault());
        QCOMPARE(dialog.CancelButton->text(), QStringLiteral("Отмена"));
        QVERIFY(dialog.Server->isEditable());
        // The database is never asked for.
        for (const QLabel *label : dialog.findChildren<QLabel *>())
            QVERIFY(!label->text().contains(QStringLiteral("База данных")));
        QCOMPARE(dialog.findChildren<QLineEdit *>().size(),
                 2 + 1 + 1); // incl. combo and spin editors
    }

    // The rows use m_password and m_host, which initTestCase has set by the time Qt Test asks for
    // the data.
    void attempts_data()
    {
        QTest::addColumn<QList<Attempt>>("attempts");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<QStringList>("focusAfterErrors");

        const Attempt right {Attempt::Connect, m_password, {}};
        const Attempt wrong {Attempt::Connect, QStringLiteral("not-the-password"), {}};
        // The .invalid top-level domain is reserved and never resolves, so this attempt fails at
        // the host name.
        const Attempt unknownHost {Attempt::Connect, m_password,
                                   QStringLiteral("no-such-host.invalid")};
        const Attempt cancel {Attempt::Cancel, {}, {}};
        const QString user = QStringLiteral("UserName");

        QTest::newRow("right at once") << QList<Attempt> {right} << true << QStringList {};
        QTest::newRow("cancel") << QList<Attempt> {cancel} << false << QStringList {};
        QTest::newRow("wrong then right")
            << QList<Attempt> {wrong, right} << true << QStringList {user};
        QTest::newRow("wrong then cancel")
            << QList<Attempt> {wrong, cancel} << false << QStringList {user};
        // Three errors but two focus entries: the third failure closes the dialog, so there is no
        // field left to return to.
        QTest::newRow("three wrong")
            << QList<Attempt> {wrong, wrong, wrong} << false << QStringList {user, user};
        // The second attempt has to type the real host, because an empty server would leave the
        // bad name in the field.
        QTest::newRow("unknown host then right")
            << QList<Attempt> {unknownHost, Attempt {Attempt::Connect, m_password, m_host}} << true
            << QStringList {QStringLiteral("Server")};
    }

    void attempts()
    {
        QFETCH(QList<Attempt>, attempts);
        QFETCH(bool, connected);
        QFETCH(QStringList, focusAfterErrors);
        const QString settingsFile = TfDBCustom::settingsFileName();
        QFile::remove(settingsFile);
        // Nothing remembered yet: the dialog starts from the module's settings.
        auto module = makeModule();
        module->MyConnect.settings().host = m_host;
        module->MyConnect.settings().port = m_port;
        module->MyConnect.settings().user = m_user;
        module->MyConnect.settings().database = m_db->name();

        LoginDriver driver(attempts);
        const bool result = module->OpenConnection();

        QVERIFY(!driver.ranOut);
        QCOMPARE(driver.played, attempts.size());
        QCOMPARE(result, connected);
        QCOMPARE(module->MyConnect.isConnected(), connected);
        QVERIFY(!module->MyConnectDialog1->isVisible());
        QCOMPARE(driver.opened.password, QString());
        QCOMPARE(driver.opened.focus, QStringLiteral("UserName"));

        // One standard error box per failed attempt: what went wrong in plain words, then
        // the server's own message.
        const int failed = int(attempts.size()) - (connected ? 1 : 0)
            - (attempts.last().kind == Attempt::Cancel ? 1 : 0);
        // Worked through: "three wrong" gives 3 - 0 - 0 = 3 boxes, "wrong then cancel" 2 - 0 - 1 =
        // 1, and "wrong then right" 2 - 1 - 0 = 1.
        QCOMPARE(driver.errors.size(), failed);
        for (int i = 0; i < failed; ++i) {
            // Only attempts against the pre-filled server must be refused by the server itself;
            // the text for an unknown host is not checked.
            if (attempts.at(i).server.isEmpty())
                QVERIFY2(driver.errors.at(i).startsWith(QStringLiteral(
                             "The server did not accept the user name or password.\n"))
                             && driver.errors.at(i).contains(QStringLiteral("Access denied")),
                         qPrintable(driver.errors.at(i)));
        }
        QCOMPARE(driver.focusAfterError, focusAfterErrors);

        if (!connected) {
            QVERIFY(!QFile::exists(settingsFile)); // nothing is remembered
            return;
        }
        // CURRENT_USER() returns the matched account as name@host, here with the host %, so the
        // part before the @ is compared.
        const db::Result who = module->MyConnect.execute(
            QStringLiteral("SELECT SUBSTRING_INDEX(CURRENT_USER(), '@', 1), DATABASE()"));
        QCOMPARE(who.rows.at(0).at(0).toString(), m_user);
        QCOMPARE(who.rows.at(0).at(1).toString(), m_db->name());

        const RememberedLogin r = TfDBCustom::loadRememberedLogin();
        QCOMPARE(r.userName, m_user);
        // Only the server that accepted the login is remembered; in the unknown-host row the
        // mistyped name must not appear.
        QCOMPARE(r.servers, QStringList {m_host});
        QCOMPARE(r.port, m_port);
        QCOMPARE(r.database, m_db->name());
        QCOMPARE(fileMode(settingsFile), 0600u);
        QFile file(settingsFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains(m_password.toUtf8()));
    }

    void rememberedLoginIsPrefilled()
    {
        // An earlier run knew two servers (one listed twice, in another case); the
        // last login went to another machine.
        writeRemembered(m_user,
                        {QStringLiteral("db2.example"), m_host, QStringLiteral("DB2.example")},
                        m_port, m_db->name());
        {
            auto module = makeModule();
            LoginDriver driver({Attempt {Attempt::Connect, m_password, m_host}});
            QVERIFY(module->OpenConnection());
            QCOMPARE(driver.opened.userName, m_user);
            QCOMPARE(driver.opened.server, QStringLiteral("db2.example"));
            QCOMPARE(driver.opened.port, int(m_port));
            // Three stored entries become two: names differing only in case are merged, and the
            // first spelling and position are kept.
            QCOMPARE(driver.opened.serverItems,
                     (QStringList {QStringLiteral("db2.example"), m_host}));
        }
        // The server that was just used moves to the front, which is why the next dialog offers it
        // first.
        QCOMPARE(TfDBCustom::loadRememberedLogin().servers,
                 (QStringList {m_host, QStringLiteral("db2.example")}));
        QCOMPARE(fileMode(TfDBCustom::settingsFileName()), 0600u);

        // The next start offers this login again, with an empty password, and connects
        // to the remembered database although the module was configured otherwise.
        auto module = makeModule();
        // Construction leaves the configured database alone; the remembered one takes effect in
        // OpenConnection, as the SELECT DATABASE() below shows.
        QCOMPARE(module->MyConnect.settings().database, QStringLiteral("Korvana"));
        LoginDriver driver({Attempt {Attempt::Connect, m_password, {}}});
        QVERIFY(module->OpenConnection());
        QCOMPARE(driver.opened.userName, m_user);
        QCOMPARE(driver.opened.password, QString());
        QCOMPARE(driver.opened.server, m_host);
        QCOMPARE(driver.opened.port, int(m_port));
        QCOMPARE(driver.opened.serverItems, (QStringList {m_host, QStringLiteral("db2.example")}));
        QCOMPARE(module->MyConnect.execute(QStringLiteral("SELECT DATABASE()"))
                     .rows.at(0)
                     .at(0)
                     .toString(),
                 m_db->name());
        QCOMPARE(module->MyConnectDialog1->Password->text(), QString());

        // Connected once, the module never asks again; closing disconnects.
        LoginDriver none({});
        // The empty script acts as a detector: a dialog opened here would be rejected on the first
        // tick and set ranOut.
        QVERIFY(module->OpenConnection());
        QVERIFY(!none.ranOut);
        // False is the expected answer even though the connection does close, so it must not be
        // read as a failure.
        QCOMPARE(module->CloseConnection(), false);
        QVERIFY(!module->MyConnect.isConnected());
    }

    // A bare Servers=host line is read by QSettings as a single string rather than a list, and
    // must still become a list of one server.
    void loginPrefilledByTheServerScript()
    {
        // scripts/local-server writes a single server as plain text.
        QFile::remove(TfDBCustom::settingsFileName());
        {
            QFile f(TfDBCustom::settingsFileName());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QStringLiteral("[Login]\nUserName=%1\nServers=%2\nPort=%3\nDatabase=%4\n")
                        .arg(m_user, m_host, QString::number(m_port), m_db->name())
                        .toUtf8());
        }
        auto module = makeModule();
        LoginDriver driver({Attempt {Attempt::Connect, m_password, {}}});
        QVERIFY(module->OpenConnection());
        QCOMPARE(driver.opened.server, m_host);
        QCOMPARE(driver.opened.port, int(m_port));
        QCOMPARE(driver.opened.serverItems, QStringList {m_host});
        // The file was created above with default permissions; a successful login has to leave it
        // readable and writable by its owner alone.
        QCOMPARE(fileMode(TfDBCustom::settingsFileName()), 0600u);
    }
};

int main(int argc, char **argv)
{
    // The remembered login goes to a settings folder of the test's own.
    QTemporaryDir config;
    // Has to precede the first use of QSettings, which looks up the user's settings folder once
    // and keeps it. The temporary folder is declared first so that it outlives the application and
    // the test object.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QApplication app(argc, argv);
    TestLogin test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_login.moc"

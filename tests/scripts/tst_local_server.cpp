// The private server of scripts/run, started by its own script in a folder of the test's
// own: only its owner gets in, through its socket; nobody logs in over TCP without a
// password.
#include "platform/db/Connection.h"
#include "platform/db/Error.h"
#include "tests/support/TestServer.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>
#include <unistd.h>

using db::Connection;
using db::ConnectionSettings;

// One server serves the whole run: initTestCase starts it in m_dir and learns its port, the tests
// only read from it, and cleanupTestCase stops it before the folder goes away with this object.
class tst_LocalServer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void whoGetsIn_data();
    void whoGetsIn();
    void anotherSystemUserIsRefusedOnTheSocket();
    void noAccountWithoutPassword();

private:
    bool server(const QString &command, QByteArray *output);
    QString socketPath() const { return m_dir.path() + QStringLiteral("/mysqld.sock"); }
    static QString owner();

    QTemporaryDir m_dir;
    // Stays 0 until initTestCase has read the port file, so the TCP rows of whoGetsIn depend on
    // that step.
    unsigned m_port = 0;
};

// Takes the name from "id -un", the user this process runs as. The server is started by the same
// user, so this is the account expected to get in.
QString tst_LocalServer::owner()
{
    QProcess p;
    p.start(QStringLiteral("id"), {QStringLiteral("-un")});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput().trimmed());
}

// Runs scripts/local-server with one command and returns true only if it ended in time with exit
// code 0. The output holds stdout and stderr together, so a failed start can show its reason.
bool tst_LocalServer::server(const QString &command, QByteArray *output)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KORVANA_SERVER_DIR"), m_dir.path());
    env.insert(QStringLiteral("KORVANA_SERVER_BUFFER_POOL"), QStringLiteral("32M"));
    // A new number from 20000 to 39999 is drawn at each call, also for "stop", and is not kept
    // here. That is why initTestCase reads the port back from the server's folder.
    env.insert(QStringLiteral("KORVANA_SERVER_PORT"),
               QString::number(20000 + QRandomGenerator::global()->bounded(20000)));
    env.remove(QStringLiteral("KORVANA_DEMO"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("bash"),
            {QStringLiteral(KORVANA_SOURCE_DIR) + QStringLiteral("/scripts/local-server"),
             command});
    // Three minutes instead of the 30 seconds Qt waits by default.
    const bool finished = p.waitForFinished(180000);
    *output = p.readAll();
    return finished && p.exitCode() == 0;
}

void tst_LocalServer::initTestCase()
{
    KORVANA_REQUIRE_SERVER();
    QVERIFY(m_dir.isValid());
    QByteArray out;
    QVERIFY2(server(QStringLiteral("start"), &out), out.constData());
    QFile portFile(m_dir.path() + QStringLiteral("/port"));
    QVERIFY(portFile.open(QIODevice::ReadOnly));
    // Text that is not a number gives 0, which the next check rejects.
    m_port = portFile.readAll().trimmed().toUInt();
    QVERIFY(m_port != 0);
}

// Qt Test calls this even when initTestCase failed, so a half-started server is also told to stop.
// The result is ignored.
void tst_LocalServer::cleanupTestCase()
{
    QByteArray out;
    server(QStringLiteral("stop"), &out);
}

void tst_LocalServer::whoGetsIn_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("getsIn");
    const QString me = owner();
    QTest::newRow("owner, socket path") << socketPath() << me << true;
    QTest::newRow("owner, localhost") << QStringLiteral("localhost") << me << true;
    QTest::newRow("owner over TCP") << QStringLiteral("127.0.0.1") << me << false;
    QTest::newRow("root over TCP") << QStringLiteral("127.0.0.1") << QStringLiteral("root")
                                   << false;
    QTest::newRow("anonymous over TCP") << QStringLiteral("127.0.0.1") << QString() << false;
    QTest::newRow("other name, socket") << socketPath() << QStringLiteral("office") << false;
}

void tst_LocalServer::whoGetsIn()
{
    QFETCH(QString, host);
    QFETCH(QString, user);
    QFETCH(bool, getsIn);
    Connection c;
    ConnectionSettings &s = c.settings();
    s.host = host;
    s.port = m_port;
    s.socket = socketPath();
    s.user = user;
    s.database = QStringLiteral("Korvana");
    s.connectTimeoutSeconds = 5;
    // QFAIL returns from the function and is not caught below. A refusal must carry one of three
    // server codes: 1045 access denied, 1130 host not allowed, 1698 access denied without a
    // password.
    if (!getsIn) {
        try {
            c.open();
            QFAIL("the login was let in");
        } catch (const db::Error &e) {
            // Refused (no such account here, wrong password, not this system user), not
            // merely out of reach.
            QVERIFY2(e.code() == 1045 || e.code() == 1130 || e.code() == 1698,
                     qPrintable(QString::number(e.code()) + u' ' + e.message()));
        }
        return;
    }
    c.open();
    // CURRENT_USER() gives the account the server matched, not the name that was sent, so an
    // anonymous or wildcard account would show up here.
    const db::Result r = c.execute(QStringLiteral("SELECT CURRENT_USER(), COUNT(*) FROM "
                                                  "information_schema.ROUTINES WHERE "
                                                  "ROUTINE_SCHEMA = 'Korvana'"),
                                   {}, Connection::Access::Read);
    QCOMPARE(r.rows.at(0).at(0).toString(), user + QStringLiteral("@localhost"));
    QVERIFY(r.rows.at(0).at(1).toInt() > 0); // the program's database is installed
}

void tst_LocalServer::anotherSystemUserIsRefusedOnTheSocket()
{
    if (::geteuid() != 0)
        QSKIP("switching to another system user needs root");
    // "nobody" tries the owner's name and its own over the socket, with the server's client.
    for (const QString &name : {owner(), QStringLiteral("nobody")}) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        // setpriv drops the user, the group and the extra groups before it runs the client.
        // --no-defaults has to be the client's first option; it keeps option files from supplying
        // another user or password.
        p.start(QStringLiteral("setpriv"),
                {QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                 QStringLiteral("--clear-groups"), QStringLiteral("mariadb"),
                 QStringLiteral("--no-defaults"), QStringLiteral("--protocol=socket"),
                 QStringLiteral("-S"), socketPath(), QStringLiteral("-u") + name,
                 QStringLiteral("-e"), QStringLiteral("SELECT 1")});
        QVERIFY(p.waitForFinished(30000));
        const QByteArray out = p.readAll();
        QVERIFY2(p.exitCode() != 0, out.constData());
        // The exit code alone would also be nonzero if setpriv could not run the client; ERROR is
        // the client's own message.
        QVERIFY2(out.contains("ERROR"), out.constData());
    }
}

void tst_LocalServer::noAccountWithoutPassword()
{
    Connection c;
    c.settings().host = socketPath();
    c.settings().user = owner();
    c.open();
    // Accounts with unix_socket are left out because they keep no password string and check the
    // system user instead; mariadb.sys is an internal account that MariaDB creates locked. The
    // names left over go into the failure message.
    const db::Result r = c.execute(
        QStringLiteral("SELECT CONCAT(User, '@', Host) FROM mysql.user WHERE plugin <> "
                       "'unix_socket' AND authentication_string = '' AND "
                       "User <> 'mariadb.sys'"),
        {}, Connection::Access::Read);
    QStringList open;
    for (const auto &row : r.rows)
        open << row.at(0).toString();
    QVERIFY2(open.isEmpty(), qPrintable(open.join(QStringLiteral(", "))));
}

QTEST_GUILESS_MAIN(tst_LocalServer)
#include "tst_local_server.moc"

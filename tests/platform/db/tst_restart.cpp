#include "Schema.h"

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Error.h"
#include "tests/support/TestServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <memory>

using db::Connection;
using db::Dataset;
using db::Error;
using State = db::Dataset::State;

// A server of this test's own (scripts/local-server in a temporary folder), restarted and
// frozen under a running client: the shared test server must stay up for the others.
class tst_DbRestart : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void clientCarriesOnAcrossARestart();
    void frozenServerWaitIsBounded();

private:
    void server(const QString &command);
    qint64 serverPid() const;

    QTemporaryDir m_dir;
    unsigned m_port = 0;
    db::ConnectionSettings m_settings;
};

void tst_DbRestart::server(const QString &command)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KORVANA_SERVER_DIR"), m_dir.path());
    // A small server starts fast, also on a busy machine.
    env.insert(QStringLiteral("KORVANA_SERVER_BUFFER_POOL"), QStringLiteral("32M"));
    if (m_port != 0)
        env.insert(QStringLiteral("KORVANA_SERVER_PORT"), QString::number(m_port));
    else
        env.insert(QStringLiteral("KORVANA_SERVER_PORT"),
                   QString::number(20000 + QRandomGenerator::global()->bounded(20000)));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    const QString script = qEnvironmentVariable("KORVANA_SOURCE_DIR", QStringLiteral(KORVANA_SOURCE_DIR))
        + QStringLiteral("/scripts/local-server");
    QStringList args {script, command};
    if (command == QLatin1String("start"))
        args << QStringLiteral("--bare");
    p.start(QStringLiteral("bash"), args);
    QVERIFY(p.waitForFinished(120000));
    QVERIFY2(p.exitCode() == 0, p.readAll().constData());
    QFile portFile(m_dir.path() + QStringLiteral("/port"));
    QVERIFY(portFile.open(QIODevice::ReadOnly));
    // The script takes the next free port when the one asked for is taken meanwhile: the
    // settings follow the server to wherever it listens now.
    m_port = portFile.readAll().trimmed().toUInt();
    m_settings.port = m_port;
}

// True when every thread of the process is stopped (state T in /proc).
static bool processStopped(qint64 pid)
{
    QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    const QStringList ids = tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    if (ids.isEmpty())
        return false;
    for (const QString &id : ids) {
        QFile stat(tasks.filePath(id + QStringLiteral("/stat")));
        if (!stat.open(QIODevice::ReadOnly))
            return false;
        const QByteArray line = stat.readAll();
        const qsizetype close = line.lastIndexOf(')');
        if (close < 0 || close + 2 >= line.size() || line.at(close + 2) != 'T')
            return false;
    }
    return true;
}

qint64 tst_DbRestart::serverPid() const
{
    QFile f(m_dir.path() + QStringLiteral("/mysqld.pid"));
    return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toLongLong() : 0;
}

void tst_DbRestart::initTestCase()
{
    KORVANA_REQUIRE_SERVER();
    QVERIFY(m_dir.isValid());
    server(QStringLiteral("start"));
    if (QTest::currentTestFailed())
        return;
    m_settings = testsupport::serverSettings();
    m_settings.port = m_port;
    // The server's own test account, with the password it was given at start.
    QFile password(m_dir.path() + QStringLiteral("/password"));
    QVERIFY(password.open(QIODevice::ReadOnly));
    m_settings.password = QString::fromUtf8(password.readAll().trimmed());
    Connection admin;
    admin.settings() = m_settings;
    admin.open();
    admin.execute(QStringLiteral("CREATE DATABASE shop"));
    m_settings.database = QStringLiteral("shop");
    QProcess load;
    QProcessEnvironment loadEnv = QProcessEnvironment::systemEnvironment();
    loadEnv.insert(QStringLiteral("MYSQL_PWD"), m_settings.password);
    load.setProcessEnvironment(loadEnv);
    load.start(QStringLiteral("mariadb"),
               {QStringLiteral("--no-defaults"), QStringLiteral("--protocol=tcp"),
                QStringLiteral("-h"), m_settings.host, QStringLiteral("-P"),
                QString::number(m_port), QStringLiteral("-u") + m_settings.user,
                QStringLiteral("shop")});
    QVERIFY(load.waitForStarted());
    load.write(testSchema().toUtf8());
    load.closeWriteChannel();
    QVERIFY(load.waitForFinished(60000));
    QCOMPARE(load.exitCode(), 0);
    Connection seed;
    seed.settings() = m_settings;
    seed.open();
    seedTestData(seed);
}

void tst_DbRestart::cleanupTestCase()
{
    if (serverPid() > 0) {
        ::kill(pid_t(serverPid()), SIGCONT);
        server(QStringLiteral("stop"));
    }
}

void tst_DbRestart::clientCarriesOnAcrossARestart()
{
    KORVANA_REQUIRE_SERVER();
    Connection c;
    c.settings() = m_settings;
    c.open();
    Dataset items(&c, QStringLiteral("qItem"));
    testschema::defineItem(items, nullptr);
    items.open();
    items.edit();
    items.fieldByName("Title").setValue(QStringLiteral("через перезапуск"));

    server(QStringLiteral("stop"));
    // The server is away: the post fails with the row kept as typed.
    try {
        items.post();
        QFAIL("posted to a stopped server");
    } catch (const Error &e) {
        QCOMPARE(e.link(), Error::Link::Down);
    }
    QCOMPARE(items.state(), State::Edit);

    server(QStringLiteral("start"));
    c.settings().port = m_port;
    // Back again: the next Enter reconnects, prepares its statements anew and saves.
    QElapsedTimer t;
    t.start();
    items.post();
    const qint64 firstPost = t.elapsed();
    QCOMPARE(items.state(), State::Browse);
    t.restart();
    items.close();
    items.open();
    const qint64 reopen = t.elapsed();
    qInfo("after a server restart: the first post took %lld ms (reconnect included), "
          "reopening the list %lld ms",
          firstPost, reopen);

    // Restarted under an idle connection: the next read just works.
    server(QStringLiteral("stop"));
    server(QStringLiteral("start"));
    c.settings().port = m_port;
    t.restart();
    items.close();
    items.open();
    qInfo("a read on a connection whose server restarted meanwhile: %lld ms", t.elapsed());
    QCOMPARE(items.fieldByName("Title").asString(), QStringLiteral("через перезапуск"));
    QCOMPARE(c.reconnectCount(), 2);
}

void tst_DbRestart::frozenServerWaitIsBounded()
{
    KORVANA_REQUIRE_SERVER();
    Connection c;
    c.settings() = m_settings;
    c.settings().readTimeoutSeconds = 2;
    c.settings().writeTimeoutSeconds = 2;
    c.settings().connectTimeoutSeconds = 2;
    c.open();
    Dataset items(&c, QStringLiteral("qItem"));
    testschema::defineItem(items, nullptr);
    items.open();

    // A stopped (not dead) server process: the operating system keeps its sockets open,
    // so only the client's own timeouts end the wait.
    const qint64 pid = serverPid();
    QVERIFY(pid > 0);
    QCOMPARE(::kill(pid_t(pid), SIGSTOP), 0);
    // The stop reaches the server's threads a moment later: wait until it stands still, or a
    // quick read could still be answered.
    QTRY_VERIFY_WITH_TIMEOUT(processStopped(pid), 5000);
    QElapsedTimer t;
    t.start();
    items.close();
    QVERIFY_THROWS_EXCEPTION(Error, items.open());
    const qint64 waited = t.elapsed();
    QCOMPARE(::kill(pid_t(pid), SIGCONT), 0);
    qInfo("a read on a frozen server gave up after %lld ms (timeouts of 2 s)", waited);
    QVERIFY2(waited < 15000, qPrintable(QString::number(waited)));
    items.open();
    QVERIFY(items.recordCount() > 0);
}

QTEST_GUILESS_MAIN(tst_DbRestart)
#include "tst_restart.moc"

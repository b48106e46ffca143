#include "tests/support/TestServer.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QUuid>
#include <stdexcept>

namespace testsupport {

bool serverConfigured()
{
    return !qEnvironmentVariable("KORVANA_TEST_HOST").isEmpty()
        && !qEnvironmentVariable("KORVANA_TEST_PORT").isEmpty();
}

db::ConnectionSettings serverSettings()
{
    db::ConnectionSettings s;
    s.host = qEnvironmentVariable("KORVANA_TEST_HOST", QStringLiteral("127.0.0.1"));
    s.port = qEnvironmentVariable("KORVANA_TEST_PORT", QStringLiteral("3306")).toUInt();
    s.user = qEnvironmentVariable("KORVANA_TEST_USER", QStringLiteral("root"));
    s.password = qEnvironmentVariable("KORVANA_TEST_PASSWORD");
    return s;
}

QString korvanaScript()
{
    const QString dir = qEnvironmentVariable("KORVANA_SOURCE_DIR", QStringLiteral(KORVANA_SOURCE_DIR));
    QFile f(dir + QStringLiteral("/server/korvana.sql"));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read server/korvana.sql under " + dir.toStdString());
    return QString::fromUtf8(f.readAll());
}

void runScript(const QString &database, const QString &script)
{
    const db::ConnectionSettings s = serverSettings();
    QStringList args{QStringLiteral("--no-defaults"), QStringLiteral("--protocol=tcp"),
                     QStringLiteral("-h"), s.host, QStringLiteral("-P"), QString::number(s.port),
                     QStringLiteral("-u"), s.user, QStringLiteral("--default-character-set=utf8mb4")};
    if (!database.isEmpty())
        args << database;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!s.password.isEmpty())
        env.insert(QStringLiteral("MYSQL_PWD"), s.password);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("mariadb"), args);
    if (!p.waitForStarted(10000))
        throw std::runtime_error("cannot start the mariadb client");
    p.write(script.toUtf8());
    p.closeWriteChannel();
    p.waitForFinished(300000);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error("mariadb client failed: " + p.readAllStandardError().toStdString());
}

TestDatabase::TestDatabase(const QString &script)
{
    m_name = QStringLiteral("korvana_test_")
        + QUuid::createUuid().toString(QUuid::Id128).left(16);
    runScript(QString(), QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4 "
                                        "COLLATE utf8mb4_unicode_ci;").arg(m_name));
    runScript(m_name, script);
}

TestDatabase::~TestDatabase()
{
    try {
        runScript(QString(), QStringLiteral("DROP DATABASE IF EXISTS `%1`;").arg(m_name));
    } catch (...) {
    }
}

db::ConnectionSettings TestDatabase::settings() const
{
    db::ConnectionSettings s = serverSettings();
    s.database = m_name;
    return s;
}

void TestDatabase::runSql(const QString &sql) const
{
    runScript(m_name, sql);
}

} // namespace testsupport

/*
 * Gives a benchmark run its own database and the ways to reach it. BenchDatabase builds the schema
 * by piping SQL into the mariadb command line client, and its destructor drops the database the
 * same way. fillDemo then connects through the program's own data classes and generates the
 * contents. For each entry of links(), settings(link) supplies the same database with another
 * port, so the object must outlive every measurement.
 */
#include "bench/support/BenchServer.h"

#include "data/uDBCommand.h"
#include "data/uDBCustom.h"
#include "data/uDBData.h"
#include "tools/demo/DemoData.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <cstdio>
#include <stdexcept>

namespace bench {

db::ConnectionSettings serverSettings()
{
    db::ConnectionSettings s;
    s.host = qEnvironmentVariable("KORVANA_TEST_HOST", QStringLiteral("127.0.0.1"));
    s.port = qEnvironmentVariable("KORVANA_TEST_PORT", QStringLiteral("3306")).toUInt();
    s.user = qEnvironmentVariable("KORVANA_TEST_USER", QStringLiteral("root"));
    s.password = qEnvironmentVariable("KORVANA_TEST_PASSWORD");
    return s;
}

std::vector<Link> links()
{
    // The direct way adds 0 ms and uses the server's own port.
    std::vector<Link> result {{0, serverSettings().port}};
    if (!qEnvironmentVariableIsEmpty("KORVANA_LINK_PORT"))
        result.push_back({qEnvironmentVariableIntValue("KORVANA_LINK_MS"),
                          qEnvironmentVariable("KORVANA_LINK_PORT").toUInt()});
    return result;
}

BenchDatabase::BenchDatabase(const QString &name)
    : m_settings(serverSettings())
{
    // The process id keeps simultaneous runs apart: process 4711 with the name
    // korvana_bench_salary gets korvana_bench_salary_4711.
    m_settings.database = QStringLiteral("%1_%2").arg(name).arg(QCoreApplication::applicationPid());
    // No database is selected here because it does not exist yet. Dropping first clears one left
    // under the same name, and both `%1` places take that name.
    client(QString(), QStringLiteral("DROP DATABASE IF EXISTS `%1`; CREATE DATABASE `%1` CHARACTER "
                                     "SET utf8mb4 COLLATE utf8mb4_unicode_ci;")
                          .arg(m_settings.database)
                          .toUtf8());
    QFile script(QStringLiteral(KORVANA_SOURCE_DIR "/server/korvana.sql"));
    if (!script.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read server/korvana.sql");
    client(m_settings.database, script.readAll());
}

BenchDatabase::~BenchDatabase()
{
    // An exception leaving a destructor would end the program, so a failed drop is ignored and the
    // database stays on the server.
    try {
        client(QString(),
               QStringLiteral("DROP DATABASE IF EXISTS `%1`;").arg(m_settings.database).toUtf8());
    } catch (...) {
    }
}

db::ConnectionSettings BenchDatabase::settings(const Link &link) const
{
    // Only the port changes, so the link has to listen on the same host as the server.
    db::ConnectionSettings s = m_settings;
    s.port = link.port;
    return s;
}

// Scripts with procedures need the mariadb client (its delimiter handling).
void BenchDatabase::client(const QString &database, const QByteArray &input) const
{
    // The client accepts --no-defaults only as its first argument; it keeps option files from
    // altering the run. TCP is forced because the host name localhost would otherwise select a
    // Unix socket and disregard the port.
    QStringList args {QStringLiteral("--no-defaults"),
                      QStringLiteral("--protocol=tcp"),
                      QStringLiteral("-h"),
                      m_settings.host,
                      QStringLiteral("-P"),
                      QString::number(m_settings.port),
                      QStringLiteral("-u"),
                      m_settings.user,
                      QStringLiteral("--default-character-set=utf8mb4")};
    if (!database.isEmpty())
        args << database;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Passed in the environment, the password does not appear among the command's arguments.
    if (!m_settings.password.isEmpty())
        env.insert(QStringLiteral("MYSQL_PWD"), m_settings.password);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("mariadb"), args);
    if (!p.waitForStarted(10000))
        throw std::runtime_error("cannot start the mariadb client");
    p.write(input);
    // The client reads its script until end of input; without this it would keep waiting for more.
    p.closeWriteChannel();
    p.waitForFinished(300000);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error("mariadb client: " + p.readAllStandardError().toStdString());
}

void fillDemo(const db::ConnectionSettings &settings, int contracts, int windowsPerContract)
{
    TfDBCustom custom;
    custom.LoginPrompt = false;
    custom.MyConnect.settings() = settings;
    custom.OpenConnection();
    TfDBData data(&custom.MyConnect);
    TfDBCommand commands(&custom.MyConnect);
    demo::Options options;
    options.contracts = contracts;
    options.windowsPerContract = windowsPerContract;
    QElapsedTimer timer;
    timer.start();
    // The timer starts after the connection is open, so the printed seconds cover the generator
    // alone.
    const demo::Summary s = demo::fill(data, commands, options);
    std::printf("demo data: %d contracts, %d windows, %d dimension values, %d materials in %.1f s\n",
                s.contracts, s.windows, s.dimensionValues, s.materials,
                double(timer.elapsed()) / 1000.0);
    std::fflush(stdout);
}

} // namespace bench

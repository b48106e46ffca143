/*
 * Provides database tests with scratch databases on a MariaDB server described by environment
 * variables. Scripts are fed to the mariadb command-line client. One fixture creates a database
 * for itself and drops it when it goes; the other keeps one installation per script text for the
 * whole process and resets it each time a fixture is built on it. A reset compares the schema with
 * the one recorded after installation, then either installs anew or empties the tables that may
 * have changed and restores the script's own rows.
 */
#include "tests/support/TestServer.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QUuid>
#include <map>
#include <memory>
#include <stdexcept>

namespace testsupport {

// Host and port must both be set and non-empty, even though serverSettings() has defaults for
// them. The defaults alone do not count as a configured server.
bool serverConfigured()
{
    return !qEnvironmentVariable("KORVANA_TEST_HOST").isEmpty()
        && !qEnvironmentVariable("KORVANA_TEST_PORT").isEmpty();
}

// A default applies when its variable is unset; one set to an empty string stays empty. A port
// that is not a number becomes 0.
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
    // The environment variable takes precedence over the build-time macro of the same name.
    const QString dir = qEnvironmentVariable("KORVANA_SOURCE_DIR", QStringLiteral(KORVANA_SOURCE_DIR));
    QFile f(dir + QStringLiteral("/server/korvana.sql"));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read server/korvana.sql under " + dir.toStdString());
    return QString::fromUtf8(f.readAll());
}

// Runs the script in a client process of its own, so session variables and temporary tables do not
// carry over between calls. An empty `database` selects none, which is needed while the database
// does not exist yet.
void runScript(const QString &database, const QString &script)
{
    const db::ConnectionSettings s = serverSettings();
    // The client accepts --no-defaults as its first argument only; it keeps option files on the
    // machine from altering the run. Forcing TCP matters for "localhost", which the client would
    // otherwise reach through a Unix socket.
    QStringList args{QStringLiteral("--no-defaults"), QStringLiteral("--protocol=tcp"),
                     QStringLiteral("-h"), s.host, QStringLiteral("-P"), QString::number(s.port),
                     QStringLiteral("-u"), s.user, QStringLiteral("--default-character-set=utf8mb4")};
    if (!database.isEmpty())
        args << database;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Handed over in the environment, which keeps the password out of the argument list.
    if (!s.password.isEmpty())
        env.insert(QStringLiteral("MYSQL_PWD"), s.password);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("mariadb"), args);
    if (!p.waitForStarted(10000))
        throw std::runtime_error("cannot start the mariadb client");
    p.write(script.toUtf8());
    // Closing standard input marks the end of the script; without it the client would wait for
    // more.
    p.closeWriteChannel();
    p.waitForFinished(300000);
    // In batch mode the client stops at the first SQL error and exits with a non-zero code, so its
    // error output becomes the exception text.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error("mariadb client failed: " + p.readAllStandardError().toStdString());
}

TestDatabase::TestDatabase(const QString &script)
{
    // Id128 gives 32 hexadecimal digits without braces or dashes. The first 16 keep the name short
    // and make a clash between parallel runs very unlikely.
    m_name = QStringLiteral("korvana_test_")
        + QUuid::createUuid().toString(QUuid::Id128).left(16);
    runScript(QString(), QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4 "
                                        "COLLATE utf8mb4_unicode_ci;").arg(m_name));
    runScript(m_name, script);
}

TestDatabase::~TestDatabase()
{
    // An exception leaving a destructor would end the test program, so a failed drop is swallowed.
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

// ---------------------------------------------------------------------- shared database

namespace testsupport {

namespace {

QString quoted(const QString &name)
{
    return db::Connection::quoteIdentifier(name);
}

} // namespace

// One installed script: its database, a second database with copies of the script's rows, and the
// state recorded for comparison. Its connection stays open between resets and selects no database,
// so statements give full table names.
struct SharedDatabase::Installed
{
    explicit Installed(const QString &installScript)
        : script(installScript)
    {
        connection.settings() = serverSettings();
        connection.open();
        // Big enough for the schema's fingerprint; a lock left by a test fails the next
        // reset within seconds instead of stalling the run.
        connection.execute(QStringLiteral("SET SESSION group_concat_max_len = 67108864"));
        // TRUNCATE and DROP wait for metadata locks, which is the wait this limit, in seconds,
        // applies to.
        connection.execute(QStringLiteral("SET SESSION lock_wait_timeout = 10"));
        install();
    }

    ~Installed()
    {
        try {
            drop();
        } catch (...) {
        }
    }

    // Also called by reset(), and picks a new name each time. Settings copied before a reinstall
    // therefore name a database that has been dropped.
    void install()
    {
        const QString tag = QUuid::createUuid().toString(QUuid::Id128).left(16);
        name = QStringLiteral("korvana_test_") + tag;
        rowsName = name + QStringLiteral("_rows");
        connection.execute(QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4 "
                                          "COLLATE utf8mb4_unicode_ci")
                               .arg(quoted(name)));
        runScript(name, script);

        // The rows the script itself stores (a schema version, say) are kept aside so every
        // reset can put them back.
        connection.execute(QStringLiteral("CREATE DATABASE %1").arg(quoted(rowsName)));
        // A reinstall reuses this object, so the tables noted for the previous database must go.
        seeded.clear();
        for (const QString &table : tables()) {
            const QString source = quoted(name) + QLatin1Char('.') + quoted(table);
            // A table the script left empty needs no copy, as truncating it is enough. EXISTS can
            // stop at the first row.
            if (connection.execute(QStringLiteral("SELECT EXISTS(SELECT 1 FROM %1)").arg(source))
                    .rows.front()
                    .front()
                    .toInt()
                == 0)
                continue;
            const QString copy = quoted(rowsName) + QLatin1Char('.') + quoted(table);
            // LIKE copies columns and indexes but not foreign keys, so the copies can be filled in
            // any order.
            connection.execute(QStringLiteral("CREATE TABLE %1 LIKE %2").arg(copy, source));
            connection.execute(QStringLiteral("INSERT INTO %1 SELECT * FROM %2").arg(copy, source));
            seeded.insert(table);
        }
        // Recorded last, after the script has stored its rows, so later comparisons start from the
        // finished installation.
        installedCounters = counters();
        installedSchema = schema();
    }

    // IF EXISTS lets this succeed when a test has already dropped the database itself.
    void drop()
    {
        connection.execute(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(quoted(name)));
        connection.execute(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(quoted(rowsName)));
    }

    // Back to the state the script left. A table whose key counter has not moved since the
    // last reset has had no row inserted, so it is still empty and is left alone; that
    // keeps a reset to the few tables a test touched.
    void reset()
    {
        // Truncating tables cannot undo a changed column or procedure, so any difference in the
        // schema leads to a new installation.
        if (schema() != installedSchema) {
            drop();
            install();
            return;
        }
        const std::map<QString, QVariant> now = counters();
        for (const auto &[table, counter] : now) {
            // A table is skipped if the script stored no rows in it and its counter is known and
            // unchanged. If the counter was 1 and a test inserted a row, it is now 2 and the table
            // is emptied, even if the row was deleted again. Without a counter there is no such
            // evidence, so the table is always emptied.
            const auto installed = installedCounters.find(table);
            const bool untouched = !seeded.contains(table) && !counter.isNull()
                && installed != installedCounters.end() && installed->second == counter;
            if (untouched)
                continue;
            const QString target = quoted(name) + QLatin1Char('.') + quoted(table);
            // TRUNCATE also sets the key counter back, so the next reset can compare it with the
            // recorded value again.
            connection.execute(QStringLiteral("TRUNCATE TABLE %1").arg(target));
            // Comes after the truncation, so the stored keys cannot collide with rows a test left
            // behind.
            if (seeded.contains(table))
                connection.execute(
                    QStringLiteral("INSERT INTO %1 SELECT * FROM %2")
                        .arg(target, quoted(rowsName) + QLatin1Char('.') + quoted(table)));
        }
    }

    // Takes the names from counters(), which leaves out views; the map yields them in sorted
    // order.
    QStringList tables()
    {
        QStringList out;
        for (const auto &[table, counter] : counters())
            out << table;
        return out;
    }

    // Each base table's next key (null for a table without a counting key).
    std::map<QString, QVariant> counters()
    {
        const db::Result r = connection.execute(
            QStringLiteral("SELECT TABLE_NAME, AUTO_INCREMENT FROM information_schema.TABLES "
                           "WHERE TABLE_SCHEMA = :db AND TABLE_TYPE = 'BASE TABLE'"),
            {{QStringLiteral("db"), name}});
        std::map<QString, QVariant> out;
        for (const auto &row : r.rows)
            out[row.at(0).toString()] = row.at(1);
        return out;
    }

    // Tables, columns, keys, procedures and their parameters, triggers, as one text: a
    // test that alters or drops any of them gets the next test a fresh install.
    QString schema()
    {
        // Each of the six subqueries hashes one sorted list, so the same schema gives the same
        // text whatever order the server returns rows in. GROUP_CONCAT cuts off at the session
        // limit, which is why the constructor raises it: changes past the cut would go unnoticed.
        // CONCAT_WS skips nulls, so IFNULL keeps a place for a missing column default.
        const db::Result r = connection.execute(QStringLiteral(R"sql(
SELECT
 (SELECT MD5(GROUP_CONCAT(CONCAT_WS(' ', TABLE_NAME, TABLE_TYPE)
         ORDER BY TABLE_NAME SEPARATOR ';'))
    FROM information_schema.TABLES WHERE TABLE_SCHEMA = :db),
 (SELECT MD5(GROUP_CONCAT(CONCAT_WS(' ', TABLE_NAME, COLUMN_NAME, COLUMN_TYPE, IS_NULLABLE,
                                    IFNULL(COLUMN_DEFAULT, '-'), EXTRA, COLLATION_NAME)
         ORDER BY TABLE_NAME, ORDINAL_POSITION SEPARATOR ';'))
    FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = :db),
 (SELECT MD5(GROUP_CONCAT(CONCAT_WS(' ', TABLE_NAME, INDEX_NAME, SEQ_IN_INDEX, COLUMN_NAME,
                                    NON_UNIQUE)
         ORDER BY TABLE_NAME, INDEX_NAME, SEQ_IN_INDEX SEPARATOR ';'))
    FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = :db),
 (SELECT MD5(GROUP_CONCAT(CONCAT_WS(' ', ROUTINE_TYPE, ROUTINE_NAME, MD5(ROUTINE_DEFINITION))
         ORDER BY ROUTINE_NAME SEPARATOR ';'))
    FROM information_schema.ROUTINES WHERE ROUTINE_SCHEMA = :db),
 (SELECT MD5(GROUP_CONCAT(CONCAT_WS(' ', SPECIFIC_NAME, ORDINAL_POSITION, PARAMETER_MODE,
                                    PARAMETER_NAME, DTD_IDENTIFIER)
         ORDER BY SPECIFIC_NAME, ORDINAL_POSITION SEPARATOR ';'))
    FROM information_schema.PARAMETERS WHERE SPECIFIC_SCHEMA = :db),
 (SELECT MD5(GROUP_CONCAT(CONCAT_WS(' ', TRIGGER_NAME, MD5(ACTION_STATEMENT))
         ORDER BY TRIGGER_NAME SEPARATOR ';'))
    FROM information_schema.TRIGGERS WHERE TRIGGER_SCHEMA = :db)
)sql"),
                                                 {{QStringLiteral("db"), name}});
        QStringList parts;
        // A list with no entries, such as a schema without triggers, comes back as null and
        // becomes an empty part, so the positions of the others hold.
        for (const QVariant &v : r.rows.front())
            parts << v.toString();
        return parts.join(QLatin1Char('/'));
    }

    // Kept because reset() may have to install it again.
    QString script;
    QString name;
    QString rowsName; // the database holding the rows the script stored
    db::Connection connection;
    // Tables that held rows after the script ran; a reset refills these whatever their counters
    // say.
    QSet<QString> seeded;
    std::map<QString, QVariant> installedCounters;
    QString installedSchema;
};

namespace {

// Keyed by the full script text, so fixtures with the same script share one database. Building a
// second one resets it, which also wipes what a first, still living fixture has stored. What a
// test leaves therefore stays until the next fixture for that script.
SharedDatabase::Installed &installedFor(const QString &script)
{
    // Lives until the program exits normally; its entries then drop their databases.
    static std::map<QString, std::unique_ptr<SharedDatabase::Installed>> installed;
    auto it = installed.find(script);
    if (it != installed.end()) {
        it->second->reset();
        return *it->second;
    }
    // Stored after construction succeeds, so a failed installation leaves no entry and the next
    // call tries again.
    auto fresh = std::make_unique<SharedDatabase::Installed>(script);
    return *installed.emplace(script, std::move(fresh)).first->second;
}

} // namespace

// Holds a reference to the cached installation, so destroying the fixture drops nothing.
SharedDatabase::SharedDatabase(const QString &script)
    : m_installed(installedFor(script))
{
}

const QString &SharedDatabase::name() const
{
    return m_installed.name;
}

// Take the settings from the current fixture, as a reset that reinstalls changes the database
// name.
db::ConnectionSettings SharedDatabase::settings() const
{
    db::ConnectionSettings s = serverSettings();
    s.database = m_installed.name;
    return s;
}

// Runs in a separate client process. Changes to tables or procedures are allowed here: the next
// reset detects them and installs afresh.
void SharedDatabase::runSql(const QString &sql) const
{
    runScript(m_installed.name, sql);
}

} // namespace testsupport

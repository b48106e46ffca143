#pragma once

#include "platform/db/Connection.h"

#include <QString>
#include <QtTest>

namespace testsupport {

// The test server's address comes from KORVANA_TEST_HOST, KORVANA_TEST_PORT,
// KORVANA_TEST_USER and KORVANA_TEST_PASSWORD (scripts/test sets them).
bool serverConfigured();
db::ConnectionSettings serverSettings(); // no database chosen

// The text of server/korvana.sql of this source tree.
QString korvanaScript();

// A fresh database of its own (unique name) with `script` loaded through the mariadb
// client; dropped again in the destructor.
class TestDatabase
{
public:
    explicit TestDatabase(const QString &script = korvanaScript());
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    const QString &name() const { return m_name; }
    db::ConnectionSettings settings() const; // with this database
    void runSql(const QString &sql) const;   // through the mariadb client; throws on failure

private:
    QString m_name;
};

// Runs a script through the mariadb client against `database`; throws std::runtime_error
// with the client's error output on failure.
void runScript(const QString &database, const QString &script);

} // namespace testsupport

// Skips the test when no server is configured, or fails it under CI.
#define KORVANA_REQUIRE_SERVER()                                                                  \
    do {                                                                                           \
        if (!testsupport::serverConfigured()) {                                                    \
            if (qEnvironmentVariable("CI") == QLatin1String("true"))                               \
                QFAIL("no test server configured (KORVANA_TEST_HOST/PORT)");                       \
            QSKIP("no test server configured (KORVANA_TEST_HOST/PORT); run scripts/test");         \
        }                                                                                          \
    } while (false)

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

// The database of one test program: `script` (server/korvana.sql unless told) is installed
// once, on the first construction, and every construction after that brings it back to the
// state the script left: rows of earlier tests gone, keys counting from 1 again, and a
// schema a test changed installed afresh. So a test sees what a fresh database would show
// it, at the price of a few statements instead of a whole install. One per program and
// script; dropped when the program ends. A test that keeps a transaction open across its
// end makes the next construction fail after a few seconds instead of hanging.
class SharedDatabase
{
public:
    explicit SharedDatabase(const QString &script = korvanaScript());
    SharedDatabase(const SharedDatabase &) = delete;
    SharedDatabase &operator=(const SharedDatabase &) = delete;

    const QString &name() const;
    db::ConnectionSettings settings() const;
    void runSql(const QString &sql) const;

    struct Installed;

private:
    Installed &m_installed;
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

#pragma once

#include "bench/support/BenchRun.h"
#include "platform/db/Connection.h"

#include <QString>
#include <vector>

class TfDBData;

namespace bench {

// The server of the run, from KORVANA_TEST_HOST/PORT/USER and KORVANA_TEST_PASSWORD.
db::ConnectionSettings serverSettings();

// A way to the server: directly, or through the link proxy that scripts/bench --link-ms
// starts (KORVANA_LINK_PORT, KORVANA_LINK_MS).
struct Link
{
    int ms; // round trip the link adds
    unsigned port;
};
// Directly first, then through the link when there is one.
std::vector<Link> links();

// A database of the benchmark's own with the program's tables and procedures
// (server/korvana.sql), dropped again at the end.
class BenchDatabase
{
public:
    explicit BenchDatabase(const QString &name);
    ~BenchDatabase();
    BenchDatabase(const BenchDatabase &) = delete;
    BenchDatabase &operator=(const BenchDatabase &) = delete;

    const db::ConnectionSettings &settings() const { return m_settings; }
    // The same database reached over `link`.
    db::ConnectionSettings settings(const Link &link) const;

private:
    void client(const QString &database, const QByteArray &input) const;
    db::ConnectionSettings m_settings;
};

// Fills the database with the demo generator; prints what it made and how long it took.
void fillDemo(const db::ConnectionSettings &settings, int contracts, int windowsPerContract);

} // namespace bench

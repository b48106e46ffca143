// Start-up as the user meets it: from pressing "Соединить" (the connection, the reference
// data, every window of the program) to the main window shown and painted, each run on a
// fresh connection with nothing prepared. In the same run raw Connector/C connects and
// reads the same reference data call, every result set fetched: the least any client
// could wait for.
//
// The server comes from KORVANA_TEST_HOST/PORT/USER (and KORVANA_TEST_PASSWORD); the
// benchmark makes a database of its own, fills it with the demo generator (2,000
// contracts, KORVANA_BENCH_CONTRACTS overrides) and drops it. With KORVANA_LINK_PORT
// (scripts/bench --link-ms N) everything is measured directly and through the link; each
// ends with its RESULT line. The first start of the process (fonts, icons and styles met for
// the first time) is reported apart from the median of the starts after it
// (KORVANA_BENCH_RUNS starts in all, 7 unless set).

#include "app/Korvana.h"
#include "app/Translations.h"
#include "app/uMainForm.h"
#include "bench/support/BenchServer.h"
#include "data/uDBCustom.h"
#include "data/uDBData.h"
#include "platform/ui/Look.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <mysql.h>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

// The statements the session has executed (prepared and plain) and prepared, less the
// statement that asks.
std::pair<long long, long long> sessionCounts(db::Connection &c)
{
    const db::Result r = c.execute(QStringLiteral(
        "SHOW SESSION STATUS WHERE Variable_name IN ('Com_stmt_execute', 'Com_query', "
        "'Com_stmt_prepare')"));
    long long executed = -1, prepared = -1;
    for (const std::vector<QVariant> &row : r.rows) {
        const QString name = row.at(0).toString();
        const long long n = row.at(1).toLongLong();
        if (name.compare(QLatin1String("Com_stmt_prepare"), Qt::CaseInsensitive) == 0)
            prepared += n;
        else
            executed += n;
    }
    return {executed, prepared};
}

// Connects as the program does and reads the reference data call completely.
double rawStartMs(const db::ConnectionSettings &s)
{
    QElapsedTimer timer;
    timer.start();
    MYSQL *m = mysql_init(nullptr);
    mysql_options(m, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    if (s.compresses(s.servers().value(0)))
        mysql_options(m, MYSQL_OPT_COMPRESS, nullptr);
    if (!mysql_real_connect(m, s.host.toUtf8().constData(), s.user.toUtf8().constData(),
                            s.password.toUtf8().constData(), s.database.toUtf8().constData(),
                            s.port, nullptr, CLIENT_MULTI_RESULTS | CLIENT_FOUND_ROWS)) {
        const std::string error = mysql_error(m);
        mysql_close(m);
        throw std::runtime_error(error);
    }
    const char call[] = "CALL GetReferenceData()";
    if (mysql_real_query(m, call, sizeof call - 1)) {
        const std::string error = mysql_error(m);
        mysql_close(m);
        throw std::runtime_error(error);
    }
    do {
        if (MYSQL_RES *r = mysql_store_result(m))
            mysql_free_result(r);
    } while (mysql_next_result(m) == 0);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    mysql_close(m);
    return ms;
}

struct Start
{
    double wallMs;
    double cpuMs;
    long long calls;
    long long prepares;
};

Start startOnce(const db::ConnectionSettings &settings)
{
    TKorvana::Options options;
    options.beforeConnect = [&settings](TfDBCustom &custom) {
        custom.LoginPrompt = false;
        custom.MyConnect.settings() = settings;
    };
    TKorvana program(options);
    const double cpu = bench::threadCpuMs();
    QElapsedTimer timer;
    timer.start();
    if (!program.Initialize())
        throw std::runtime_error("the program did not start");
    program.MainForm->showMaximized();
    // Shown means painted: the pending show, layout and paint events are handled.
    QApplication::processEvents();
    program.MainForm->repaint();
    const double wallMs = double(timer.nsecsElapsed()) / 1e6, cpuMs = bench::threadCpuMs() - cpu;
    const auto [calls, prepares] = sessionCounts(program.DBCustom->MyConnect);
    const Start s {wallMs, cpuMs, calls, prepares};
    program.MainForm->hide();
    return s;
}

void measure(const bench::BenchDatabase &database, const bench::Link &link)
{
    const db::ConnectionSettings settings = database.settings(link);
    const int runs = bench::setting("KORVANA_BENCH_RUNS", 7, 2);
    std::vector<double> wall, cpu, raw;
    Start first {};
    long long calls = 0, prepares = 0;
    for (int i = 0; i < runs; ++i) {
        raw.push_back(rawStartMs(settings));
        const Start s = startOnce(settings);
        if (i == 0) {
            first = s;
            continue;
        }
        wall.push_back(s.wallMs);
        cpu.push_back(s.cpuMs);
        calls = s.calls;
        prepares = s.prepares;
    }
    const double ours = bench::median(wall), baseline = bench::median(raw);
    std::printf("link %d ms: first start %.1f ms (client cpu %.1f ms), then %.1f ms (client cpu "
                "%.1f ms), %lld calls and %lld prepares; raw connect and reference data %.1f ms\n",
                link.ms, first.wallMs, first.cpuMs, ours, bench::median(cpu), calls, prepares,
                baseline);
    std::printf("RESULT startup link_ms=%d ratio=%.3f startup_ms=%.1f first_startup_ms=%.1f "
                "client_cpu_ms=%.1f raw_ms=%.1f calls=%lld prepares=%lld peak_rss_kb=%ld\n",
                link.ms, ours / baseline, ours, first.wallMs, bench::median(cpu), baseline, calls,
                prepares, bench::peakRssKb());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    bench::drawOffscreen();
    QApplication app(argc, argv);
    // As the program is before its login dialog shows.
    ui::applyFlatLook(app);
    loadTranslations(app);
    if (!bench::serverGiven("bench_startup"))
        return 2;
    const int contracts = bench::setting("KORVANA_BENCH_CONTRACTS", 2000);
    return bench::guarded("bench_startup", [&] {
        bench::BenchDatabase database(QStringLiteral("korvana_bench_startup"));
        bench::fillDemo(database.settings(), contracts, 0);
        for (const bench::Link &link : bench::links())
            measure(database, link);
        return 0;
    });
}

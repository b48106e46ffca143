// Reopens the salary summary of the last twelve months in the expenses window (summary,
// the first workman's contracts and payments, what was paid in the period, the footers)
// and, in the same run, reads the summary procedure alone over raw Connector/C: the
// server's own time with nothing of ours around it. With KORVANA_LINK_PORT (scripts/bench
// --link-ms N) both are measured directly and through the link; each ends with its RESULT
// line.
//
// The server comes from KORVANA_TEST_HOST/PORT/USER (and KORVANA_TEST_PASSWORD); the
// benchmark makes a database of its own, fills it with the demo generator and drops it.
// KORVANA_BENCH_CONTRACTS overrides the 50,000 contracts for a quick look.

#include "agreements/uFilterPeriod.h"
#include "bench/support/BenchServer.h"
#include "data/uDBCustom.h"
#include "data/uDBData.h"
#include "platform/ui/DBGrid.h"
#include "staff/uWorkmanConsuption.h"

#include <QApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <mysql.h>
#include <stdexcept>
#include <vector>

namespace {

constexpr int Runs = 5;

// The summary procedure read completely over the text protocol; its rows.
long rawSummary(MYSQL *m, const QByteArray &call)
{
    if (mysql_real_query(m, call.constData(), call.size()))
        throw std::runtime_error(mysql_error(m));
    long rows = 0;
    do {
        if (MYSQL_RES *r = mysql_store_result(m)) {
            while (mysql_fetch_row(r))
                ++rows;
            mysql_free_result(r);
        }
    } while (mysql_next_result(m) == 0);
    return rows;
}

// One measurement over one way to the server: the procedure alone, then the window.
void measure(const db::ConnectionSettings &s, int linkMs, int contracts)
{
    const QDate end = QDate::currentDate();
    const QDate begin = end.addYears(-1).addDays(1);

    MYSQL *m = mysql_init(nullptr);
    mysql_options(m, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    if (!mysql_real_connect(m, s.host.toUtf8().constData(), s.user.toUtf8().constData(),
                            s.password.toUtf8().constData(), s.database.toUtf8().constData(),
                            s.port, nullptr, CLIENT_MULTI_RESULTS))
        throw std::runtime_error(mysql_error(m));
    const QByteArray call = "CALL GetWorkmanSalary('" + begin.toString(Qt::ISODate).toLatin1()
        + "', '" + end.toString(Qt::ISODate).toLatin1() + "')";

    TfDBCustom custom;
    custom.LoginPrompt = false;
    custom.MyConnect.settings() = s;
    custom.OpenConnection();
    TfDBData data(&custom.MyConnect);
    data.OpenReferenceData();
    TfFilterPeriod period;
    TfWorkmanConsuption window(data);
    period.DateTimePicker1->setDate(begin);
    period.DateTimePicker2->setDate(end);

    std::vector<double> raw, ours;
    long rows = 0;
    for (int i = 0; i < Runs; ++i) {
        QElapsedTimer t;
        t.start();
        rows = rawSummary(m, call);
        raw.push_back(double(t.nsecsElapsed()) / 1e6);
        t.restart();
        window.ReopenWorkmanSalary();
        ours.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    mysql_close(m);
    if (data.qWorkmanSalary->recordCount() != rows)
        throw std::runtime_error("the window and the procedure list different workmen");
    const double server = bench::median(raw), inWindow = bench::median(ours);
    std::printf("salary summary %s .. %s: %ld workmen, %s earned in the window\n",
                qPrintable(begin.toString(Qt::ISODate)), qPrintable(end.toString(Qt::ISODate)),
                rows, qPrintable(window.DBGridEh1->footerText(4, 0)));
    std::printf("RESULT salary link_ms=%d ratio=%.3f contracts=%d server_ms=%.1f window_ms=%.1f "
                "peak_rss_kb=%ld\n",
                linkMs, inWindow / server, contracts, server, inWindow, bench::peakRssKb());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    bench::drawOffscreen();
    QApplication app(argc, argv);
    if (!bench::serverGiven("bench_salary"))
        return 2;
    const int contracts = bench::setting("KORVANA_BENCH_CONTRACTS", 50000);
    return bench::guarded("bench_salary", [&] {
        bench::BenchDatabase database(QStringLiteral("korvana_bench_salary"));
        bench::fillDemo(database.settings(), contracts, 0);
        for (const bench::Link &link : bench::links())
            measure(database.settings(link), link.ms, contracts);
        return 0;
    });
}

// The summary of the last twelve months, every office, in its window: the figures read in
// one call and the window painted with its plots and tables; in the same run the summary
// procedure alone over raw Connector/C, the server's own time with nothing of ours around
// it, and the salary summary's procedure the summary calls for the workmen's pay (its share
// of the server's time). With KORVANA_LINK_PORT (scripts/bench --link-ms N) all are
// measured directly and through the link: the window's time over the link less the
// server's, divided by the link's round trip, is the number of round trips it costs.
//
// The server comes from KORVANA_TEST_HOST/PORT/USER (and KORVANA_TEST_PASSWORD); the
// benchmark makes a database of its own, fills it with the demo generator and drops it.
// KORVANA_BENCH_CONTRACTS overrides the 50,000 contracts for a quick look.

#include "bench/support/BenchServer.h"
#include "data/SummaryFigures.h"
#include "data/uDBCustom.h"
#include "data/uDBData.h"
#include "summary/uSummary.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QImage>
#include <cstdio>
#include <mysql.h>
#include <stdexcept>
#include <vector>

namespace {

constexpr int Runs = 5;

// The procedure read completely over the text protocol; its rows.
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
    const QByteArray days = "'" + begin.toString(Qt::ISODate).toLatin1() + "', '"
        + end.toString(Qt::ISODate).toLatin1() + "'";
    const QByteArray call = "CALL GetSummary(" + days + ", NULL)";
    // The workmen's pay is the salary summary's own rule, called by the summary: its share
    // of the server's time.
    const QByteArray salary = "CALL GetWorkmanSalary(" + days + ")";

    TfDBCustom custom;
    custom.LoginPrompt = false;
    custom.MyConnect.settings() = s;
    custom.OpenConnection();
    TfDBData data(&custom.MyConnect);
    data.OpenReferenceData();
    TfSummary window(data);
    window.resize(1400, 1000);
    window.cbPeriodKind->setCurrentIndex(TfSummary::Chosen);
    window.dtFirst->setDate(begin);
    window.dtLast->setDate(end);

    std::vector<double> raw, pay, read, painted;
    long rows = 0;
    QImage picture;
    for (int i = 0; i < Runs; ++i) {
        QElapsedTimer t;
        t.start();
        rows = rawSummary(m, call);
        raw.push_back(double(t.nsecsElapsed()) / 1e6);
        t.restart();
        rawSummary(m, salary);
        pay.push_back(double(t.nsecsElapsed()) / 1e6);
        t.restart();
        window.Refresh();
        read.push_back(double(t.nsecsElapsed()) / 1e6);
        picture = window.grab().toImage();
        painted.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    mysql_close(m);
    const TSummaryFigures &f = window.Figures();
    int counted = 0;
    for (const TSummaryFigures::Month &month : f.months)
        counted += month.contracts;
    if (picture.isNull() || counted == 0)
        throw std::runtime_error("the summary shows no contracts");
    const double server = bench::median(raw), inWindow = bench::median(painted);
    std::printf("summary %s .. %s: %d contracts, %zu channels, %zu workmen, %ld rows read\n",
                qPrintable(begin.toString(Qt::ISODate)), qPrintable(end.toString(Qt::ISODate)),
                counted, f.channels.size(), f.workmen.size(), rows);
    std::printf("RESULT summary link_ms=%d ratio=%.3f contracts=%d server_ms=%.1f "
                "salary_ms=%.1f read_ms=%.1f window_ms=%.1f peak_rss_kb=%ld\n",
                linkMs, inWindow / server, contracts, server, bench::median(pay),
                bench::median(read), inWindow, bench::peakRssKb());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    bench::drawOffscreen();
    QApplication app(argc, argv);
    if (!bench::serverGiven("bench_summary"))
        return 2;
    const int contracts = bench::setting("KORVANA_BENCH_CONTRACTS", 50000);
    return bench::guarded("bench_summary", [&] {
        bench::BenchDatabase database(QStringLiteral("korvana_bench_summary"));
        bench::fillDemo(database.settings(), contracts, 0);
        for (const bench::Link &link : bench::links())
            measure(database.settings(link), link.ms, contracts);
        return 0;
    });
}

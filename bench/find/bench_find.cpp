// After the contract is signed, on a large firm: what the find box lists for a surname, a
// phone fragment and a street with its house, the debtors older than 30 days, and the
// installation week, each opened through the data module as the windows open it. Baseline,
// in the same run: raw Connector/C calling the same procedure and reading every row.
//
// The server comes from KORVANA_TEST_HOST/PORT/USER (and KORVANA_TEST_PASSWORD); the
// benchmark makes a database of its own, fills it with the demo generator and drops it.
// KORVANA_BENCH_CONTRACTS overrides the 50,000 contracts. With KORVANA_LINK_PORT (scripts/bench
// --link-ms N) everything is measured directly and through the link.

#include "bench/support/BenchServer.h"
#include "bench/support/RawClient.h"
#include "data/FollowupData.h"
#include "data/uDBCustom.h"
#include "data/uDBData.h"
#include "platform/db/Dataset.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <stdexcept>

namespace {

// Statements the connection has run, this query included.
int statementsRun(db::Connection &c)
{
    return c.execute(QStringLiteral("SHOW SESSION STATUS LIKE 'Com_stmt_execute'"))
        .rows[0][1]
        .toInt();
}

// The best of five, in ms.
double best(const std::function<void()> &step)
{
    double out = 1e300;
    for (int round = 0; round < 5; ++round) {
        QElapsedTimer timer;
        timer.start();
        step();
        out = std::min(out, double(timer.nsecsElapsed()) / 1e6);
    }
    return out;
}

struct Case
{
    const char *name;
    std::function<void(TFollowupData &)> ours;
    QString raw;
    std::function<int(TFollowupData &)> rows;
};

void measure(const db::ConnectionSettings &settings, int linkMs)
{
    TfDBCustom custom;
    custom.LoginPrompt = false;
    custom.MyConnect.settings() = settings;
    custom.OpenConnection();
    TfDBData data(&custom.MyConnect);
    TFollowupData &f = TFollowupData::of(data);
    bench::RawClient raw(settings);
    const auto found = [](db::Dataset *ds) {
        return [ds](TFollowupData &) { return ds->recordCount(); };
    };
    const QDate today = QDate::currentDate();
    const QDate week = today.addDays(1 - today.dayOfWeek());
    const QDate month(today.year(), today.month(), 1);
    std::vector<Case> cases = {
        {"surname", [](TFollowupData &d) { d.FindAgreements(QStringLiteral("Гончаров")); },
         QStringLiteral("call FindAgreements('Гончаров')"), found(f.qFindAgreement)},
        {"phone", [](TFollowupData &d) { d.FindAgreements(QStringLiteral("8 (915) 12")); },
         QStringLiteral("call FindAgreements('8 (915) 12')"), found(f.qFindAgreement)},
        {"street", [](TFollowupData &d) { d.FindAgreements(QStringLiteral("Ленина 15")); },
         QStringLiteral("call FindAgreements('Ленина 15')"), found(f.qFindAgreement)},
        {"nothing", [](TFollowupData &d) { d.FindAgreements(QStringLiteral("Ъъъ")); },
         QStringLiteral("call FindAgreements('Ъъъ')"), found(f.qFindAgreement)},
        {"debtors", [](TFollowupData &d) { d.OpenDebtors(30); },
         QStringLiteral("call GetDebtors(30)"), found(f.qDebtor)},
        // This week's bookings, and the month's contracts without a day.
        {"week",
         [week, month](TFollowupData &d) {
             d.OpenInstallations(week, week.addDays(6), month, month.addMonths(1).addDays(-1));
         },
         QStringLiteral("call GetInstallations('%1', '%2', '%3', '%4')")
             .arg(week.toString(Qt::ISODate), week.addDays(6).toString(Qt::ISODate),
                  month.toString(Qt::ISODate),
                  month.addMonths(1).addDays(-1).toString(Qt::ISODate)),
         found(f.qInstallation)},
    };
    double worst = 0, worstRatio = 0;
    QString line;
    for (const Case &c : cases) {
        const int before = statementsRun(custom.MyConnect);
        c.ours(f);
        const int trips = statementsRun(custom.MyConnect) - before - 1; // less the count itself
        const double ours = best([&] { c.ours(f); });
        const double rawMs = best([&] { raw.run(c.raw); });
        const int rows = c.rows(f);
        std::printf("%-8s %5d rows in %7.2f ms, %d statement(s) (raw call %7.2f ms)\n", c.name,
                    rows, ours, trips, rawMs);
        worst = std::max(worst, ours);
        worstRatio = std::max(worstRatio, rawMs > 0 ? ours / rawMs : 0.0);
        line += QStringLiteral(" %1_ms=%2 %1_rows=%3 %1_statements=%4")
                    .arg(QLatin1String(c.name))
                    .arg(ours, 0, 'f', 2)
                    .arg(rows)
                    .arg(trips);
    }
    std::printf("RESULT find link_ms=%d ratio=%.2f worst_ms=%.2f%s peak_rss_mb=%.1f\n", linkMs,
                worstRatio, worst, qPrintable(line), bench::peakRssMb());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    bench::drawOffscreen();
    QApplication app(argc, argv);
    if (!bench::serverGiven("bench_find"))
        return 2;
    const int contracts = bench::setting("KORVANA_BENCH_CONTRACTS", 50000);
    return bench::guarded("bench_find", [&] {
        bench::BenchDatabase database(QStringLiteral("find"));
        bench::fillDemo(database.settings(), contracts, 0);
        for (const bench::Link &link : bench::links())
            measure(database.settings(link), link.ms);
        return 0;
    });
}

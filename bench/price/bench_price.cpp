// Prices on the server: the itemised price of a contract of 20 windows (live, as it is
// entered; agreed, as it is shown later; agreed anew under today's lists) and what each
// contract of a month of the large demo comes to (the register's column), each through
// the data module; baseline, in the same run, raw Connector/C calling the same procedure
// and reading every row. Then the window editor's price as a size is typed: computed from
// the list's table held by the editor, no server call.
//
// The server comes from KORVANA_TEST_HOST/PORT/USER (and KORVANA_TEST_PASSWORD); the
// benchmark makes databases of its own, fills them with the demo generator and drops them.
// KORVANA_BENCH_CONTRACTS overrides the 50,000 contracts. With KORVANA_LINK_PORT (scripts/bench
// --link-ms N) everything is measured directly and through the link.

#include "bench/support/BenchServer.h"
#include "bench/support/RawClient.h"
#include "data/PriceData.h"
#include "data/uDBCustom.h"
#include "data/uDBData.h"
#include "prices/PriceTable.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <stdexcept>

namespace {

int statementsRun(db::Connection &c)
{
    return c.execute(QStringLiteral("SHOW SESSION STATUS LIKE 'Com_stmt_execute'"))
        .rows[0][1]
        .toInt();
}

double best(const std::function<void()> &step, int rounds = 5)
{
    double out = 1e300;
    for (int round = 0; round < rounds; ++round) {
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
    std::function<int()> ours; // rows it read
    QString raw;
    int rounds = 5;
};

QString line;
double worstRatio = 0;

void run(db::Connection &c, bench::RawClient &raw, const Case &k)
{
    const int before = statementsRun(c);
    const int rows = k.ours();
    const int trips = statementsRun(c) - before - 1;
    const double ours = best([&] { k.ours(); }, k.rounds);
    const double rawMs = best([&] { raw.run(k.raw); }, k.rounds);
    std::printf("%-16s %6d rows in %8.2f ms, %d statement(s) (raw call %8.2f ms)\n", k.name, rows,
                ours, trips, rawMs);
    worstRatio = std::max(worstRatio, rawMs > 0 ? ours / rawMs : 0.0);
    line += QStringLiteral(" %1_ms=%2 %1_statements=%3")
                .arg(QLatin1String(k.name))
                .arg(ours, 0, 'f', 2)
                .arg(trips);
}

void measureContract(const db::ConnectionSettings &settings)
{
    TfDBCustom custom;
    custom.LoginPrompt = false;
    custom.MyConnect.settings() = settings;
    custom.OpenConnection();
    TfDBData data(&custom.MyConnect);
    PriceData &prices = PriceData::of(data);
    bench::RawClient raw(settings);
    db::Connection &c = custom.MyConnect;
    c.execute(QStringLiteral("UPDATE agreement_window SET WindowProfileId = (SELECT MIN(l.WindowProfileId) "
                             "FROM price_list l WHERE l.Scheme = 1)"));
    // Every window on the profile of the table list, so that a whole contract prices. The
    // newest contract is then priced live; another one is agreed and read back.
    const QVariant live = c.execute(QStringLiteral(
                                        "SELECT AgreementId FROM agreement ORDER BY AData DESC, "
                                        "AgreementId DESC LIMIT 1"))
                              .rows[0][0];
    c.execute(QStringLiteral("UPDATE agreement_window_price SET IsDeleted = 1 WHERE AgreementId = :a"),
              {{QStringLiteral("a"), live}});
    // Another one agreed as it stands, to read it back the way the register's panels do.
    const QVariant agreed = c.execute(QStringLiteral(
                                          "SELECT AgreementId FROM agreement WHERE AgreementId <> :a "
                                          "ORDER BY AgreementId LIMIT 1"),
                                      {{QStringLiteral("a"), live}})
                                .rows[0][0];
    prices.PriceAgreement(agreed, true);
    const AgreementPrice p = prices.ReadAgreementPrice(live);
    std::printf("contract: %d windows, %d lines, %.2f (problems %d)\n", p.windows,
                int(p.lines.size()), p.total, p.problems);
    const QString id = live.toString();
    run(c, raw, {"contract_live", [&] { return int(prices.ReadAgreementPrice(live).lines.size()); },
                 QStringLiteral("call korvana_get_agreement_price(%1)").arg(id)});
    run(c, raw,
            {"contract_agreed",
             [&] { return int(prices.ReadAgreementPrice(agreed).lines.size()); },
             QStringLiteral("call korvana_get_agreement_price(%1)").arg(agreed.toString())});
    run(c, raw, {"contract_reprice",
                 [&] { return int(prices.PriceAgreement(live, true).lines.size()); },
                 QStringLiteral("call korvana_price_agreement(%1, 1)").arg(id)});

    // The window editor: a size typed, key by key, priced from the list's table.
    const QVariant window = c.execute(QStringLiteral(
                                          "SELECT AgreementWindowId FROM agreement_window "
                                          "WHERE AgreementId = :a ORDER BY 1 LIMIT 1"),
                                      {{QStringLiteral("a"), live}})
                                .rows[0][0];
    const WindowPriceBasis basis = prices.ReadWindowBasis(window);
    const QStringList typed = {QStringLiteral("1"),     QStringLiteral("14"),
                               QStringLiteral("145"),   QStringLiteral("1450"),
                               QStringLiteral("1450,"), QStringLiteral("1450,5")};
    QElapsedTimer timer;
    timer.start();
    constexpr int Rounds = 20000;
    double sink = 0;
    for (int i = 0; i < Rounds; ++i) {
        const ListPrice own = listPrice(basis, typed[i % typed.size()], QStringLiteral("1300"));
        sink += own.price.value_or(0);
    }
    const double perKeyUs = double(timer.nsecsElapsed()) / 1e3 / Rounds;
    std::printf("editor: %.2f us per key typed (%zu nodes in the table; checksum %.0f)\n",
                perKeyUs, basis.cells.size(), sink);
    line += QStringLiteral(" editor_key_us=%1").arg(perKeyUs, 0, 'f', 2);
}

void measureMonth(const db::ConnectionSettings &settings)
{
    TfDBCustom custom;
    custom.LoginPrompt = false;
    custom.MyConnect.settings() = settings;
    custom.OpenConnection();
    TfDBData data(&custom.MyConnect);
    PriceData &prices = PriceData::of(data);
    bench::RawClient raw(settings);
    const QDate last = QDate::currentDate().addDays(-QDate::currentDate().day());
    const QDate first(last.year(), last.month(), 1);
    const QString call = QStringLiteral("call korvana_get_period_price('%1', '%2')")
                             .arg(first.toString(Qt::ISODate), last.toString(Qt::ISODate));
    run(custom.MyConnect, raw,
        {"month",
         [&] {
             prices.ReadPeriodPrices(first, last);
             return prices.PeriodPriceCount();
         },
         call, 3});
}

} // namespace

int main(int argc, char **argv)
{
    bench::drawOffscreen();
    QApplication app(argc, argv);
    if (!bench::serverGiven("bench_price"))
        return 2;
    const int contracts = bench::setting("KORVANA_BENCH_CONTRACTS", 50000);
    return bench::guarded("bench_price", [&] {
        {
            bench::BenchDatabase small(QStringLiteral("price_contract"));
            bench::fillDemo(small.settings(), 40, 20);
            for (const bench::Link &link : bench::links()) {
                line.clear();
                worstRatio = 0;
                measureContract(small.settings(link));
                std::printf("RESULT price_contract link_ms=%d ratio=%.2f%s peak_rss_mb=%.1f\n",
                            link.ms, worstRatio, qPrintable(line), bench::peakRssMb());
                std::fflush(stdout);
            }
        }
        bench::BenchDatabase large(QStringLiteral("price_month"));
        bench::fillDemo(large.settings(), contracts, 0);
        for (const bench::Link &link : bench::links()) {
            line.clear();
            worstRatio = 0;
            measureMonth(large.settings(link));
            std::printf("RESULT price_month link_ms=%d ratio=%.2f%s peak_rss_mb=%.1f\n", link.ms,
                        worstRatio, qPrintable(line), bench::peakRssMb());
            std::fflush(stdout);
        }
        return 0;
    });
}

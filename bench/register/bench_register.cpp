// The contract register on a large firm. Opens the register's list for the last month and
// for a year (the window repainted after each), then moves from contract to contract with
// every panel repainted, the drawings included. Baseline, in the same run: raw Connector/C
// reading the same list, and replaying the reads one move makes.
//
// The server comes from KORVANA_TEST_HOST/PORT/USER (and KORVANA_TEST_PASSWORD); the
// benchmark makes a database of its own, fills it with the demo generator and drops it.
// KORVANA_BENCH_CONTRACTS overrides the 50,000 contracts; KORVANA_BENCH_MOVES the 300 moves.
// With KORVANA_LINK_PORT (scripts/bench --link-ms N) everything is measured directly and
// through the link; each ends with its RESULT line.

#include "agreements/uAgreement.h"
#include "agreements/uFilterPeriod.h"
#include "agreements/ucAgreementPayment.h"
#include "agreements/ucAgreementWindowMaterial.h"
#include "agreements/ucAgreementWorkman.h"
#include "bench/support/BenchServer.h"
#include "bench/support/RawClient.h"
#include "data/uDBCustom.h"
#include "data/uDBData.h"

#include <QApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace {

// The baseline: Connector/C's plain text protocol, every result set read and dropped.
struct Figures
{
    std::vector<double> ms;
    double mean() const
    {
        double sum = 0;
        for (double v : ms)
            sum += v;
        return ms.empty() ? 0 : sum / double(ms.size());
    }
    double percentile(double p) const
    {
        if (ms.empty())
            return 0;
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        return sorted[std::min(sorted.size() - 1, size_t(p * double(sorted.size())))];
    }
};

// One measurement over one way to the server.
void measure(const db::ConnectionSettings &settings, int linkMs, int moves)
{
    TfDBCustom custom;
    custom.LoginPrompt = false;
    custom.MyConnect.settings() = settings;
    custom.OpenConnection();

    QElapsedTimer timer;
    const QDate today = QDate::currentDate();
    TfDBData data(&custom.MyConnect);
    data.OpenReferenceData();
    TfFilterPeriod period;
    TfAgreement window(data); // opens this month's list, as at start-up
    window.resize(1280, 800);
    window.show();
    QApplication::processEvents();

    bench::RawClient raw(settings);
    const auto openFor = [&](const QDate &first, const QDate &last, int &rows) {
        period.DateTimePicker1->setDate(first);
        period.DateTimePicker2->setDate(last);
        double ours = 1e300, rawMs = 1e300;
        for (int round = 0; round < 3; ++round) {
            timer.start();
            window.ReopenAgreements(TfAgreement::KeepMode);
            window.repaint();
            ours = std::min(ours, double(timer.nsecsElapsed()) / 1e6);
            timer.start();
            raw.run(QStringLiteral("call GetAgreement('%1', '%2')")
                        .arg(first.toString(Qt::ISODate), last.toString(Qt::ISODate)));
            rawMs = std::min(rawMs, double(timer.nsecsElapsed()) / 1e6);
        }
        rows = data.qAgreement->recordCount();
        return std::pair {ours, rawMs};
    };
    // The last whole month, and the year up to today.
    const QDate monthStart = QDate(today.year(), today.month(), 1).addMonths(-1);
    int monthRows = 0, yearRows = 0;
    const auto [yearOurs, yearRaw] = openFor(today.addYears(-1), today, yearRows);
    const auto [monthOurs, monthRaw]
        = openFor(monthStart, monthStart.addMonths(1).addDays(-1), monthRows);
    std::printf("open month: %d contracts in %.1f ms (raw read %.1f ms)\n", monthRows, monthOurs,
                monthRaw);
    std::printf("open year: %d contracts in %.1f ms (raw read %.1f ms)\n", yearRows, yearOurs,
                yearRaw);

    // Moves through the month's contracts, each repainting every panel.
    db::Dataset &list = *data.qAgreement;
    const int keyField = list.fieldIndex(QStringLiteral("AgreementId"));
    Figures ours, rawMove, cascadeOnly;
    Figures paints, cpuMs;
    const QList<QWidget *> details {window.fcAgreementWorkman1, window.Panel1,
                                    window.fcAgreementWindowMaterial1, window.fcAgreementPayment1};
    const int n = std::min(moves, list.recordCount() - 1);
    for (int i = 1; i <= n; ++i) {
        const long long key = list.valueAt(i, keyField).toLongLong();
        const auto stepOurs = [&] {
            const double cpu = bench::threadCpuMs();
            timer.start();
            list.moveTo(i);
            cascadeOnly.ms.push_back(double(timer.nsecsElapsed()) / 1e6);
            // Every detail panel shows another contract: each is painted whole, the
            // contract list where the move changed it, all in one pass as on screen.
            for (QWidget *panel : details)
                panel->update();
            QApplication::processEvents();
            paints.ms.push_back(double(timer.nsecsElapsed()) / 1e6 - cascadeOnly.ms.back());
            cpuMs.ms.push_back(bench::threadCpuMs() - cpu);
            ours.ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        };
        const auto stepRaw = [&] {
            timer.start();
            raw.run(QStringLiteral("call GetAgreementDetails(%1)").arg(key));
            rawMove.ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        };
        if (i % 2) {
            stepOurs();
            stepRaw();
        } else {
            stepRaw();
            stepOurs();
        }
    }
    if (qEnvironmentVariableIsSet("KORVANA_BENCH_DETAIL")) {
        for (QWidget *panel : window.findChildren<QWidget *>(QRegularExpression("^fc.*1$"))) {
            timer.start();
            for (int k = 0; k < 10; ++k)
                panel->repaint();
            std::printf("  repaint %s: %.2f ms\n", qPrintable(panel->objectName()),
                        double(timer.nsecsElapsed()) / 1e7);
        }
        timer.start();
        for (int k = 0; k < 10; ++k)
            window.repaint();
        std::printf("  repaint all: %.2f ms\n", double(timer.nsecsElapsed()) / 1e7);
    }
    std::printf("move with every panel repainted: %d moves, mean %.2f ms, p95 %.2f ms, max "
                "%.2f ms (reopens %.2f ms, painting %.2f ms; client CPU %.2f ms; raw reads "
                "mean %.2f ms)\n",
                n, ours.mean(), ours.percentile(0.95), ours.percentile(1.0), cascadeOnly.mean(),
                paints.mean(), cpuMs.mean(), rawMove.mean());
    const long rss = bench::peakRssKb();
    std::printf(
        "RESULT register link_ms=%d ratio=%.2f move_ms=%.2f move_p95_ms=%.2f move_cpu_ms=%.2f "
        "open_month_ms=%.1f "
        "open_year_ms=%.1f month_contracts=%d year_contracts=%d peak_rss_mb=%.1f\n",
        linkMs, rawMove.mean() > 0 ? ours.mean() / rawMove.mean() : 0.0, ours.mean(),
        ours.percentile(0.95), cpuMs.mean(), monthOurs, yearOurs, monthRows, yearRows,
        double(rss) / 1024.0);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    bench::drawOffscreen();
    QApplication app(argc, argv);
    if (!bench::serverGiven("bench_register"))
        return 2;
    const int contracts = bench::setting("KORVANA_BENCH_CONTRACTS", 50000);
    const int moves = bench::setting("KORVANA_BENCH_MOVES", 300);
    return bench::guarded("bench_register", [&] {
        bench::BenchDatabase database(QStringLiteral("register"));
        bench::fillDemo(database.settings(), contracts, 0);
        for (const bench::Link &link : bench::links())
            measure(database.settings(link), link.ms, moves);
        return 0;
    });
}

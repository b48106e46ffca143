// The contract sheet the program ships, for the ticked contracts of a demo firm (500 of
// three windows each): built by the report engine over the data module's datasets and
// exported to PDF. Baseline, in the same run: the same walk of the same datasets without
// the engine: the list narrowed to the ticked contracts, for each contract its windows
// drawn, its drip edges drawn, its lists composed, its balance read and its windows walked
// field by field, as the template asks of the data module.
//
// The server comes from KORVANA_TEST_HOST/PORT/USER (and KORVANA_TEST_PASSWORD); the
// benchmark makes a database of its own, fills it with the demo generator and drops it.
// KORVANA_BENCH_CONTRACTS overrides the 500 contracts.

#include "bench/support/BenchServer.h"
#include "data/uDBCustom.h"
#include "data/uDBData.h"
#include "platform/report/Engine.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <stdexcept>

namespace {

// What the template reads of a window in its detail band.
const char *const WindowFields[] = {"WindowTypeName", "WindowProfileName"};
const char *const ContractFields[] = {"Number",  "AData",     "OfficeName", "FirstName",
                                      "SecondName", "LastName", "Street",   "Home",
                                      "Apartment", "Entrance", "Floor",     "PhoneMobile",
                                      "PhoneHome", "ApartmentPlanningName", "summa", "Debt"};

// The walk without the engine, over the objects of the template the engine holds; the
// number of contracts visited.
int walk(TfDBData &d)
{
    db::Dataset &list = *d.qAgreement;
    d.frxMainReportProgressStart();
    int contracts = 0;
    qint64 sink = 0;
    for (list.first(); !list.eof(); list.next()) {
        ++contracts;
        for (const char *f : ContractFields)
            sink += list.fieldByName(QLatin1String(f)).asString().size();
        // What the sheet's script asks for each contract.
        for (const char *f : {"GETALLWINDOWIMAGE", "GETALLOTLIVIMAGE", "GETALLPODOKONNIK",
                              "GETALLOTLIV", "GETWINDOWMATERIAL", "GETAGREEMENTPAYMENT"})
            d.frxMainReportUserFunction(QLatin1String(f));
        db::Dataset &windows = *d.qAgreementWindow;
        for (windows.first(); !windows.eof(); windows.next())
            for (const char *f : WindowFields)
                sink += windows.fieldByName(QLatin1String(f)).asString().size();
    }
    d.frxMainReportProgressStop();
    if (sink == 42)
        std::puts("");
    return contracts;
}

// The statements this connection has run so far.
long long statements(db::Connection &c)
{
    const db::Result r = c.execute(QStringLiteral("SHOW SESSION STATUS LIKE 'Com_stmt_execute'"));
    return r.rows.empty() ? 0 : r.rows.front().at(1).toLongLong();
}

} // namespace

int main(int argc, char **argv)
{
    bench::drawOffscreen();
    QApplication app(argc, argv);
    if (!bench::serverGiven("bench_report_db"))
        return 2;
    const int contracts = bench::setting("KORVANA_BENCH_CONTRACTS", 500);
    return bench::guarded("bench_report_db", [&] {
        bench::BenchDatabase database(QStringLiteral("report_db"));
        const db::ConnectionSettings settings = database.settings();
        bench::fillDemo(settings, contracts, 3);
        TfDBCustom custom;
        custom.LoginPrompt = false;
        custom.MyConnect.settings() = settings;
        custom.OpenConnection();
        custom.MyConnect.execute(QStringLiteral("UPDATE agreement SET IsSelected = 1"));

        TfDBData data(&custom.MyConnect);
        data.OpenReferenceData();
        db::Dataset &list = *data.qAgreement;
        list.setParam(QStringLiteral("BeginDate"), QDate::currentDate().addYears(-2));
        list.setParam(QStringLiteral("EndDate"), QDate::currentDate().addDays(1));
        list.open();

        report::Engine &engine = *data.frxMainReport;
        const report::LoadResult loaded
            = engine.loadFromFile(QStringLiteral(KORVANA_TEMPLATES "/contract.xml"));
        if (!loaded.ok())
            throw std::runtime_error(loaded.message.toStdString());
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("sheets.pdf"));

        // A first walk warms the server's and the client's caches for both.
        walk(data);

        QElapsedTimer timer;
        const long long before = statements(custom.MyConnect);
        timer.start();
        const int walked = walk(data);
        const double baseMs = double(timer.nsecsElapsed()) / 1e6;
        const long long walkCalls = statements(custom.MyConnect) - before - 1;

        timer.restart();
        if (!engine.prepare())
            throw std::runtime_error(engine.errorString().toStdString());
        const double buildMs = double(timer.nsecsElapsed()) / 1e6;
        const long long buildCalls = statements(custom.MyConnect) - before - walkCalls - 2;
        if (!engine.exportTo(report::ExportFormat::Pdf, pdf))
            throw std::runtime_error(engine.errorString().toStdString());
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        const int pages = engine.document().pageCount();

        std::printf("contracts %d (walked %d), build %.0f ms (%lld server calls), build+export "
                    "%.0f ms, walk %.0f ms (%lld server calls), PDF %lld kB\n",
                    contracts, walked, buildMs, buildCalls, ms, baseMs, walkCalls,
                    QFileInfo(pdf).size() / 1024);
        std::printf("RESULT report-db ratio=%.2f ms=%.0f pages=%d base_ms=%.0f build_ms=%.0f "
                    "rss_kb=%ld\n",
                    ms / baseMs, ms, pages, baseMs, buildMs, bench::peakRssKb());
        return 0;
    });
}

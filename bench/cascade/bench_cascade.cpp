// Start-up of the program (connecting, the reference data and every window, on a fresh
// connection with nothing prepared), then a walk over the contract list, every step
// reopening the contract's and its first window's details through the data module's rules,
// and a walk over the windows of contracts; raw Connector/C replays the same read calls
// (the one call of each move, every result set fetched) in the same run.
//
// The server comes from KORVANA_TEST_HOST/PORT/USER (and KORVANA_TEST_PASSWORD); the
// benchmark makes a database of its own, fills it with the demo generator and drops it.
// KORVANA_BENCH_CONTRACTS overrides the 2,000 contracts (3 windows each) for a quick look.
// With KORVANA_LINK_PORT (scripts/bench --link-ms N) everything is measured once directly
// and once through the link proxy; each ends with its RESULT line.

#include "app/Korvana.h"
#include "bench/support/BenchServer.h"
#include "data/uDBCustom.h"
#include "data/uDBData.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mysql.h>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// ---------------------------------------------------------------- raw Connector/C

class RawClient
{
public:
    explicit RawClient(const db::ConnectionSettings &s)
        : m(mysql_init(nullptr))
    {
        unsigned timeout = s.connectTimeoutSeconds;
        mysql_options(m, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
        mysql_options(m, MYSQL_SET_CHARSET_NAME, "utf8mb4");
        if (s.compresses(s.servers().value(0)))
            mysql_options(m, MYSQL_OPT_COMPRESS, nullptr);
        const QByteArray host = s.host.toUtf8(), user = s.user.toUtf8(),
                         password = s.password.toUtf8(), database = s.database.toUtf8();
        if (!mysql_real_connect(m, host.constData(), user.constData(), password.constData(),
                                database.constData(), s.port, nullptr,
                                CLIENT_MULTI_RESULTS | CLIENT_FOUND_ROWS))
            throw std::runtime_error(mysql_error(m));
    }
    ~RawClient()
    {
        for (auto &[sql, stmt] : statements)
            mysql_stmt_close(stmt);
        mysql_close(m);
    }
    RawClient(const RawClient &) = delete;
    RawClient &operator=(const RawClient &) = delete;

    // Runs "call Proc(?)" with one integer; fetches every row of every result set into
    // typed buffers. Returns the first column of the first row, or -1 without rows.
    long long call(const std::string &sql, long long key)
    {
        MYSQL_STMT *stmt = prepared(sql);
        MYSQL_BIND param;
        std::memset(&param, 0, sizeof param);
        param.buffer_type = MYSQL_TYPE_LONGLONG;
        param.buffer = &key;
        if (mysql_stmt_bind_param(stmt, &param) || mysql_stmt_execute(stmt))
            fail(stmt);
        long long first = -1;
        bool firstSet = true;
        do {
            const unsigned columns = mysql_stmt_field_count(stmt);
            if (columns == 0)
                continue;
            if (mysql_stmt_store_result(stmt))
                fail(stmt);
            MYSQL_RES *meta = mysql_stmt_result_metadata(stmt);
            std::vector<MYSQL_BIND> binds(columns);
            std::vector<Cell> cells(columns);
            for (unsigned i = 0; i < columns; ++i) {
                const MYSQL_FIELD *f = mysql_fetch_field_direct(meta, i);
                MYSQL_BIND &b = binds[i];
                std::memset(&b, 0, sizeof b);
                b.is_null = &cells[i].isNull;
                b.length = &cells[i].length;
                switch (f->type) {
                case MYSQL_TYPE_TINY:
                case MYSQL_TYPE_SHORT:
                case MYSQL_TYPE_INT24:
                case MYSQL_TYPE_LONG:
                case MYSQL_TYPE_LONGLONG:
                    b.buffer_type = MYSQL_TYPE_LONGLONG;
                    b.buffer = &cells[i].integer;
                    break;
                case MYSQL_TYPE_FLOAT:
                case MYSQL_TYPE_DOUBLE:
                    b.buffer_type = MYSQL_TYPE_DOUBLE;
                    b.buffer = &cells[i].real;
                    break;
                case MYSQL_TYPE_DATE:
                case MYSQL_TYPE_DATETIME:
                case MYSQL_TYPE_TIMESTAMP:
                    b.buffer_type = f->type;
                    b.buffer = &cells[i].time;
                    break;
                default:
                    cells[i].text.resize(4096);
                    b.buffer_type = MYSQL_TYPE_STRING;
                    b.buffer = cells[i].text.data();
                    b.buffer_length = cells[i].text.size();
                    break;
                }
            }
            if (mysql_stmt_bind_result(stmt, binds.data()))
                fail(stmt);
            int rc;
            while ((rc = mysql_stmt_fetch(stmt)) == 0 || rc == MYSQL_DATA_TRUNCATED) {
                if (firstSet) {
                    first = cells[0].isNull ? -1 : cells[0].integer;
                    firstSet = false;
                }
                ++rowsFetched;
            }
            if (rc == 1)
                fail(stmt);
            mysql_free_result(meta);
            mysql_stmt_free_result(stmt);
            firstSet = false; // only the first result set counts
        } while (mysql_stmt_next_result(stmt) == 0);
        return first;
    }

    long long rowsFetched = 0;

    long long statementsExecuted()
    {
        if (mysql_query(m, "SHOW SESSION STATUS LIKE 'Com_stmt_execute'"))
            throw std::runtime_error(mysql_error(m));
        MYSQL_RES *res = mysql_store_result(m);
        MYSQL_ROW row = res ? mysql_fetch_row(res) : nullptr;
        const long long value = row && row[1] ? std::atoll(row[1]) : 0;
        if (res)
            mysql_free_result(res);
        return value;
    }

private:
    struct Cell
    {
        long long integer = 0;
        double real = 0;
        MYSQL_TIME time {};
        std::string text;
        my_bool isNull = 0;
        unsigned long length = 0;
    };

    MYSQL_STMT *prepared(const std::string &sql)
    {
        auto it = statements.find(sql);
        if (it != statements.end())
            return it->second;
        MYSQL_STMT *stmt = mysql_stmt_init(m);
        if (mysql_stmt_prepare(stmt, sql.c_str(), sql.size()))
            fail(stmt);
        statements.emplace(sql, stmt);
        return stmt;
    }
    [[noreturn]] static void fail(MYSQL_STMT *stmt)
    {
        throw std::runtime_error(mysql_stmt_error(stmt));
    }

    MYSQL *m;
    std::unordered_map<std::string, MYSQL_STMT *> statements;
};

// The call the rules make when the current contract changes: the contract's windows, the
// five details of its first window and the dimension values of that window's first drip
// edge, its payments, workmen and statuses, every result set read.
void rawStep(RawClient &raw, long long agreementId)
{
    raw.call("call GetAgreementDetails(?)", agreementId);
}

long long sessionStatus(db::Connection &c, const char *name)
{
    const db::Result r = c.execute(
        QStringLiteral("SHOW SESSION STATUS LIKE '%1'").arg(QString::fromLatin1(name)));
    return r.rows.empty() ? 0 : r.rows.front().at(1).toLongLong();
}

long long statementsExecuted(db::Connection &c)
{
    return sessionStatus(c, "Com_stmt_execute");
}

// The call of a move to another window of the same contract: its five details and the
// dimension values of its first drip edge.
void rawWindowStep(RawClient &raw, long long windowId)
{
    raw.call("call GetAgreementWindowDetails(?)", windowId);
}


// One measurement over one link: start-up, the contract walk, the window walk.
void measure(const bench::BenchDatabase &database, const bench::Link &link, int contracts)
{
    const db::ConnectionSettings settings = database.settings(link);
    // Over a slow link a few hundred steps tell as much as thousands.
    const bool slow = link.ms > 0;
    const int rounds = slow ? 1 : 3;
    const int maxSteps = slow ? 150 : contracts;

    // Start-up as the user meets it: from "Соединить" to the main window.
    TKorvana::Options options;
    options.beforeConnect = [&settings](TfDBCustom &custom) {
        custom.LoginPrompt = false;
        custom.MyConnect.settings() = settings;
    };
    TKorvana program(options);
    QElapsedTimer timer;
    timer.start();
    if (!program.Initialize())
        throw std::runtime_error("the program did not start");
    const double startupMs = double(timer.nsecsElapsed()) / 1e6;
    db::Connection &programConnection = program.DBCustom->MyConnect;
    const long long startupCalls = statementsExecuted(programConnection);
    const long long startupPrepares = sessionStatus(programConnection, "Com_stmt_prepare");
    std::printf("link %d ms: start-up %.1f ms, %lld calls, %lld prepares\n", link.ms, startupMs,
                startupCalls, startupPrepares);

    db::Dataset *agreements = program.DBData->qAgreement;
    // A month of contracts as the register opens it, with the first contract's details.
    std::vector<double> month;
    for (int rep = 0; rep < 5; ++rep) {
        agreements->close();
        agreements->setParam(QStringLiteral("BeginDate"), QDate::currentDate().addMonths(-1));
        agreements->setParam(QStringLiteral("EndDate"), QDate::currentDate());
        timer.start();
        agreements->open();
        month.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(month.begin(), month.end());
    const double monthMs = month[month.size() / 2];
    const int monthRows = agreements->recordCount();
    agreements->close();

    // The walks measure the data layer: a module of their own, no window bound to it.
    db::Connection walkConnection;
    walkConnection.settings() = settings;
    walkConnection.open();
    TfDBData walkData(&walkConnection);
    walkData.OpenReferenceData();
    db::Connection &connection = walkConnection;
    TfDBData &data = walkData;
    agreements = data.qAgreement;
    agreements->setParam(QStringLiteral("BeginDate"), QDate::currentDate().addYears(-1));
    agreements->setParam(QStringLiteral("EndDate"), QDate::currentDate().addDays(1));
    agreements->open();
    const int n = agreements->recordCount();
    if (n != contracts)
        throw std::runtime_error("the contract list does not hold every generated contract");
    std::vector<long long> keys;
    const int keyField = agreements->fieldIndex(QStringLiteral("AgreementId"));
    for (int i = 0; i < n; ++i)
        keys.push_back(agreements->valueAt(i, keyField).toLongLong());
    const int steps = std::min(n - 1, maxSteps);

    RawClient raw(settings);
    // The two walks are interleaved contract by contract, in alternating order, so
    // that both meet the same server load; each side's time is summed over its steps.
    double oursNs = 0, rawNs = 0, oursCpuMs = 0, rawCpuMs = 0;
    long long oursCalls = 0, rawCalls = 0;
    for (int round = 0; round < rounds; ++round) {
        agreements->first(); // back to the first contract; its cascade runs
        const long long oursBefore = statementsExecuted(connection);
        const long long rawBefore = raw.statementsExecuted();
        for (int i = 1; i <= steps; ++i) {
            auto stepOurs = [&] {
                const double cpu = bench::threadCpuMs();
                timer.start();
                agreements->next();
                oursNs += double(timer.nsecsElapsed());
                oursCpuMs += bench::threadCpuMs() - cpu;
            };
            auto stepRaw = [&] {
                const double cpu = bench::threadCpuMs();
                timer.start();
                rawStep(raw, keys[std::size_t(i)]);
                rawNs += double(timer.nsecsElapsed());
                rawCpuMs += bench::threadCpuMs() - cpu;
            };
            if ((i + round) % 2 == 0) {
                stepOurs();
                stepRaw();
            } else {
                stepRaw();
                stepOurs();
            }
        }
        // The second status query counts itself.
        oursCalls = statementsExecuted(connection) - oursBefore - 1;
        rawCalls = raw.statementsExecuted() - rawBefore;
        if (agreements->recNo() != steps)
            throw std::runtime_error("the walk did not reach its last contract");
    }
    if (oursCalls != rawCalls)
        std::printf("warning: the walks differ: %lld calls ours, %lld raw\n", oursCalls, rawCalls);

    // Moving between the windows of a contract: to its second window and back to the first.
    db::Dataset *windows = data.qAgreementWindow;
    const int windowKey = windows->fieldIndex(QStringLiteral("AgreementWindowId"));
    double oursWindowNs = 0, rawWindowNs = 0;
    int windowMoves = 0;
    agreements->first();
    for (int i = 0; i < std::min(n, slow ? 40 : 500); ++i) {
        if (i > 0)
            agreements->next();
        if (windows->recordCount() < 2)
            continue;
        for (int target : {1, 0}) {
            const long long id = windows->valueAt(target, windowKey).toLongLong();
            timer.start();
            windows->moveTo(target);
            oursWindowNs += double(timer.nsecsElapsed());
            timer.start();
            rawWindowStep(raw, id);
            rawWindowNs += double(timer.nsecsElapsed());
            ++windowMoves;
        }
    }

    const double totalSteps = double(std::max(1, steps)) * rounds;
    std::printf("walk: %d contract changes x %d rounds, %lld server calls per walk on each "
                "side; %d window changes\n",
                steps, rounds, oursCalls, windowMoves);
    std::printf("client cpu per contract: ours %.4f ms, raw %.4f ms\n",
                oursCpuMs / totalSteps, rawCpuMs / totalSteps);
    const double perWindowOurs = windowMoves ? oursWindowNs / windowMoves / 1e6 : 0;
    const double perWindowRaw = windowMoves ? rawWindowNs / windowMoves / 1e6 : 0;
    std::printf("RESULT cascade link_ms=%d ratio=%.3f contracts=%d ours_ms_per_contract=%.4f "
                "raw_ms_per_contract=%.4f calls_per_contract=%.2f ours_ms_per_window=%.4f "
                "raw_ms_per_window=%.4f month_ms=%.1f month_rows=%d startup_ms=%.1f startup_calls=%lld "
                "startup_prepares=%lld peak_rss_kb=%ld\n",
                link.ms, oursNs / rawNs, n, oursNs / totalSteps / 1e6, rawNs / totalSteps / 1e6,
                double(oursCalls) / std::max(1, steps), perWindowOurs, perWindowRaw, monthMs, monthRows,
                startupMs,
                startupCalls, startupPrepares, bench::peakRssKb());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    bench::drawOffscreen();
    QApplication app(argc, argv);
    if (!bench::serverGiven("bench_cascade"))
        return 2;
    const int contracts = bench::setting("KORVANA_BENCH_CONTRACTS", 2000);
    return bench::guarded("bench_cascade", [&] {
        bench::BenchDatabase database(QStringLiteral("korvana_bench_cascade"));
        bench::fillDemo(database.settings(), contracts, 3);
        for (const bench::Link &link : bench::links())
            measure(database, link, contracts);
        return 0;
    });
}

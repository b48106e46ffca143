// Walks the contract list from the first contract to the last, every step reopening the
// contract's and its first window's details through the data module's rules, and replays
// the same read calls over raw Connector/C in the same run.
//
// The server comes from KORVANA_TEST_HOST/PORT/USER (and KORVANA_TEST_PASSWORD); the
// benchmark makes a database of its own, fills it with the demo generator and drops it.
// KORVANA_BENCH_CONTRACTS overrides the 2,000 contracts (3 windows each) for a quick look.

#include "data/uDBCommand.h"
#include "data/uDBCustom.h"
#include "data/uDBData.h"
#include "tools/demo/DemoData.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mysql.h>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <time.h>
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
        if (s.compression)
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

    // Runs "call Proc(?)" with one integer; fetches every row of the first result set into
    // typed buffers and drains the rest. Returns the first column of the first row (the
    // key the walk needs next), or -1 without rows.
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

// The calls the rules make when the current contract changes: the contract's windows and
// the five details of its first window (and the dimension values of that window's first
// drip edge), then its payments, workmen and statuses.
void rawStep(RawClient &raw, long long agreementId)
{
    const long long window = raw.call("call GetAgreementWindow(?)", agreementId);
    if (window >= 0) {
        raw.call("call GetAgreementWindowSizePosition(?)", window);
        raw.call("call GetAgreementWindowMaterial(?)", window);
        const long long otliv = raw.call("call GetAgreementWindowOtliv(?)", window);
        if (otliv >= 0)
            raw.call("call GetAgreementWindowOtlivSizePosition(?)", otliv);
        raw.call("call GetAgreementWindowOption(?)", window);
        raw.call("call GetAgreementWindowOperationParamColor(?)", window);
    }
    raw.call("call GetAgreementPayment(?)", agreementId);
    raw.call("call GetAgreementWorkman(?)", agreementId);
    raw.call("call GetAgreementOperationParamColor(?)", agreementId);
}

long long statementsExecuted(db::Connection &c)
{
    const db::Result r = c.execute(QStringLiteral("SHOW SESSION STATUS LIKE 'Com_stmt_execute'"));
    return r.rows.empty() ? 0 : r.rows.front().at(1).toLongLong();
}

db::ConnectionSettings serverSettings()
{
    db::ConnectionSettings s;
    s.host = qEnvironmentVariable("KORVANA_TEST_HOST");
    s.port = qEnvironmentVariable("KORVANA_TEST_PORT").toUInt();
    s.user = qEnvironmentVariable("KORVANA_TEST_USER", QStringLiteral("root"));
    s.password = qEnvironmentVariable("KORVANA_TEST_PASSWORD");
    return s;
}

// A database of the benchmark's own with the program's tables and procedures, dropped
// again at the end.
class BenchDatabase
{
public:
    BenchDatabase()
        : m_settings(serverSettings())
    {
        m_settings.database
            = QStringLiteral("korvana_bench_cascade_%1").arg(QCoreApplication::applicationPid());
        admin(QStringLiteral("DROP DATABASE IF EXISTS `%1`; CREATE DATABASE `%1` CHARACTER SET "
                             "utf8mb4 COLLATE utf8mb4_unicode_ci;")
                  .arg(m_settings.database));
        QFile script(QStringLiteral(KORVANA_SOURCE_DIR "/server/korvana.sql"));
        if (!script.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read server/korvana.sql");
        client(m_settings.database, script.readAll());
    }
    ~BenchDatabase()
    {
        try {
            admin(QStringLiteral("DROP DATABASE IF EXISTS `%1`;").arg(m_settings.database));
        } catch (...) {
        }
    }
    BenchDatabase(const BenchDatabase &) = delete;
    BenchDatabase &operator=(const BenchDatabase &) = delete;

    const db::ConnectionSettings &settings() const { return m_settings; }

private:
    void admin(const QString &sql) const { client(QString(), sql.toUtf8()); }

    // Scripts with procedures need the mariadb client (its delimiter handling).
    void client(const QString &database, const QByteArray &input) const
    {
        QStringList args {QStringLiteral("--no-defaults"),
                          QStringLiteral("--protocol=tcp"),
                          QStringLiteral("-h"),
                          m_settings.host,
                          QStringLiteral("-P"),
                          QString::number(m_settings.port),
                          QStringLiteral("-u"),
                          m_settings.user,
                          QStringLiteral("--default-character-set=utf8mb4")};
        if (!database.isEmpty())
            args << database;
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!m_settings.password.isEmpty())
            env.insert(QStringLiteral("MYSQL_PWD"), m_settings.password);
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("mariadb"), args);
        if (!p.waitForStarted(10000))
            throw std::runtime_error("cannot start the mariadb client");
        p.write(input);
        p.closeWriteChannel();
        p.waitForFinished(300000);
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            throw std::runtime_error("mariadb client: " + p.readAllStandardError().toStdString());
    }

    db::ConnectionSettings m_settings;
};

double threadCpuNs()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
}

long peakRssKb()
{
    rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("KORVANA_TEST_HOST")
        || qEnvironmentVariableIsEmpty("KORVANA_TEST_PORT")) {
        std::fprintf(stderr, "bench_cascade: set KORVANA_TEST_HOST and KORVANA_TEST_PORT\n");
        return 2;
    }
    const int contracts = qEnvironmentVariableIntValue("KORVANA_BENCH_CONTRACTS") > 0
        ? qEnvironmentVariableIntValue("KORVANA_BENCH_CONTRACTS")
        : 2000;
    constexpr int rounds = 3;

    try {
        BenchDatabase database;
        const db::ConnectionSettings settings = database.settings();

        TfDBCustom custom;
        custom.LoginPrompt = false;
        custom.MyConnect.settings() = settings;
        custom.OpenConnection();

        QElapsedTimer timer;
        {
            TfDBData data(&custom.MyConnect);
            TfDBCommand commands(&custom.MyConnect);
            demo::Options options;
            options.contracts = contracts;
            options.windowsPerContract = 3;
            timer.start();
            const demo::Summary s = demo::fill(data, commands, options);
            std::printf("demo data: %d contracts, %d windows, %d dimension values, %d materials "
                        "in %.1f s\n",
                        s.contracts, s.windows, s.dimensionValues, s.materials,
                        double(timer.elapsed()) / 1000.0);
        }

        // Start-up: the reference data of the filled database, on a module of its own.
        TfDBData data(&custom.MyConnect);
        timer.start();
        data.OpenReferenceData();
        const double startupMs = double(timer.nsecsElapsed()) / 1e6;
        std::printf("startup OpenReferenceData_ms=%.1f\n", startupMs);

        db::Dataset *agreements = data.qAgreement;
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

        RawClient raw(settings);
        // The two walks are interleaved contract by contract, in alternating order, so
        // that both meet the same server load; each side's time is summed over its steps.
        double oursNs = 0, rawNs = 0, oursCpuNs = 0, rawCpuNs = 0;
        long long oursCalls = 0, rawCalls = 0;
        for (int round = 0; round < rounds; ++round) {
            agreements->first(); // back to the first contract; its cascade runs
            const long long oursBefore = statementsExecuted(custom.MyConnect);
            const long long rawBefore = raw.statementsExecuted();
            for (int i = 1; i < n; ++i) {
                auto stepOurs = [&] {
                    const double cpu = threadCpuNs();
                    timer.start();
                    agreements->next();
                    oursNs += double(timer.nsecsElapsed());
                    oursCpuNs += threadCpuNs() - cpu;
                };
                auto stepRaw = [&] {
                    const double cpu = threadCpuNs();
                    timer.start();
                    rawStep(raw, keys[std::size_t(i)]);
                    rawNs += double(timer.nsecsElapsed());
                    rawCpuNs += threadCpuNs() - cpu;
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
            oursCalls = statementsExecuted(custom.MyConnect) - oursBefore - 1;
            rawCalls = raw.statementsExecuted() - rawBefore;
            if (agreements->recNo() != n - 1)
                throw std::runtime_error("the walk did not reach the last contract");
        }
        if (oursCalls != rawCalls)
            std::printf("warning: the walks differ: %lld calls ours, %lld raw\n", oursCalls,
                        rawCalls);

        const double steps = double(std::max(1, n - 1)) * rounds;
        std::printf("walk: %d contract changes x %d rounds, %lld server calls per walk on each "
                    "side\n",
                    n - 1, rounds, oursCalls);
        std::printf("client cpu per contract: ours %.4f ms, raw %.4f ms\n", oursCpuNs / steps / 1e6,
                    rawCpuNs / steps / 1e6);
        std::printf("RESULT cascade ratio=%.3f contracts=%d ours_ms_per_contract=%.4f "
                    "raw_ms_per_contract=%.4f startup_ms=%.1f peak_rss_kb=%ld\n",
                    oursNs / rawNs, n, oursNs / steps / 1e6, rawNs / steps / 1e6, startupMs,
                    peakRssKb());
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_cascade: %s\n", e.what());
        return 1;
    }
    return 0;
}

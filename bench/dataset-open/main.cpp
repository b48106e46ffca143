// Opening the contract list of a large period through the data module's qAgreement (its
// fields and lookups as the program has them, on the real server/korvana.sql) against the
// same CALL fetched with raw Connector/C prepared statements into plain vectors, in the
// same run; then what the user waits for: a month of contracts with the first contract's
// details, and the salary summary of a year with its first workman's details. The data
// come from the demo generator (KORVANA_BENCH_CONTRACTS, 50,000 by default). With
// KORVANA_LINK_PORT (scripts/bench --link-ms N) everything is measured once directly and
// once through the link proxy; each ends with its RESULT line.
#include "bench/support/BenchServer.h"
#include "data/uDBData.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Error.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <mysql.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <malloc.h>
#include <string>
#include <vector>

namespace {

// ---- the baseline: the same CALL with raw prepared statements into plain vectors

struct RawRow
{
    // The first five columns in result order; a NULL is stored as 0.
    int ids[5];
    bool selected;
    bool deleted;
    std::string texts[9]; // Number, FirstName .. Floor
    double summa;
    std::string phones[2];
    int adata; // days as yyyymmdd
    int folder;
};

// Ends the process with status 1 instead of returning an error, so callers carry on after a check
// without a branch of their own.
void fail(const char *what, const char *message)
{
    std::fprintf(stderr, "raw baseline: %s: %s\n", what, message);
    std::exit(1);
}

struct RawClient
{
    MYSQL *mysql = nullptr;
    MYSQL_STMT *stmt = nullptr;

    explicit RawClient(const db::ConnectionSettings &s)
    {
        const QByteArray database = s.database.toUtf8();
        mysql = mysql_init(nullptr);
        unsigned timeout = s.connectTimeoutSeconds;
        mysql_options(mysql, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
        mysql_options(mysql, MYSQL_SET_CHARSET_NAME, "utf8mb4");
        if (s.compresses(s.servers().value(0)))
            mysql_options(mysql, MYSQL_OPT_COMPRESS, nullptr);
        const QByteArray host = s.host.toUtf8(), user = s.user.toUtf8(),
                         password = s.password.toUtf8();
        if (!mysql_real_connect(mysql, host.constData(), user.constData(), password.constData(),
                                database.constData(), s.port, nullptr,
                                CLIENT_MULTI_RESULTS | CLIENT_FOUND_ROWS))
            fail("connect", mysql_error(mysql));
        stmt = mysql_stmt_init(mysql);
        my_bool update = 1;
        mysql_stmt_attr_set(stmt, STMT_ATTR_UPDATE_MAX_LENGTH, &update);
        const char *sql = "call GetAgreement(?, ?);";
        if (mysql_stmt_prepare(stmt, sql, std::strlen(sql)))
            fail("prepare", mysql_stmt_error(stmt));
    }
    ~RawClient()
    {
        mysql_stmt_close(stmt);
        mysql_close(mysql);
    }

    // Executes the prepared CALL for the period, stores the whole result on the client, binds one
    // set of column buffers by position and copies each row out of them. It leaves the statement
    // drained, ready for the next call.
    std::vector<RawRow> fetch(QDate begin, QDate end)
    {
        MYSQL_TIME params[2] {};
        MYSQL_BIND pb[2] {};
        const QDate dates[2] = {begin, end};
        for (int i = 0; i < 2; ++i) {
            params[i].year = unsigned(dates[i].year());
            params[i].month = unsigned(dates[i].month());
            params[i].day = unsigned(dates[i].day());
            params[i].time_type = MYSQL_TIMESTAMP_DATE;
            pb[i].buffer_type = MYSQL_TYPE_DATE;
            // The binding keeps only a pointer, so params has to stay alive until the execute
            // below.
            pb[i].buffer = &params[i];
        }
        mysql_stmt_bind_param(stmt, pb);
        if (mysql_stmt_execute(stmt))
            fail("execute", mysql_stmt_error(stmt));
        // Storing comes before the metadata is read: max_length and the row count are known only
        // once every row is on the client.
        if (mysql_stmt_store_result(stmt))
            fail("store", mysql_stmt_error(stmt));
        MYSQL_RES *meta = mysql_stmt_result_metadata(stmt);
        // At most 24 columns fit the fixed arrays below: 21 of the contract and up to three
        // computed ones, which go to computed[0] to computed[2].
        const unsigned n = mysql_num_fields(meta);
        // The contract's 21 columns, then what the list computes (the amount owed).
        if (n < 21 || n > 24)
            fail("columns", "unexpected column count");
        MYSQL_FIELD *fields = mysql_fetch_fields(meta);

        long long ints[7];
        double summa;
        MYSQL_TIME times[2];
        std::vector<std::vector<char>> text(11);
        MYSQL_BIND b[24] {};
        unsigned long length[24];
        my_bool null[24];
        double computed[3];
        // Positions of the text columns. Columns 0 to 6 are integers, 16 is the sum, 19 and 20 are
        // dates. The first nine entries here fill texts, the last two (17 and 18) fill phones.
        const int textColumns[11] = {7, 8, 9, 10, 11, 12, 13, 14, 15, 17, 18};
        for (unsigned i = 0; i < n; ++i) {
            b[i].length = &length[i];
            b[i].is_null = &null[i];
        }
        // The computed columns are fetched and converted like the others, but not copied into
        // RawRow.
        for (unsigned i = 21; i < n; ++i) {
            b[i].buffer_type = MYSQL_TYPE_DOUBLE;
            b[i].buffer = &computed[i - 21];
        }
        for (int i = 0; i < 7; ++i) {
            b[i].buffer_type = MYSQL_TYPE_LONGLONG;
            b[i].buffer = &ints[i];
        }
        for (int t = 0; t < 11; ++t) {
            const int c = textColumns[t];
            // A column whose values are all empty or NULL has max_length 0; one byte still gives
            // it a real buffer.
            text[size_t(t)].resize(std::max<unsigned long>(fields[c].max_length, 1));
            b[c].buffer_type = MYSQL_TYPE_STRING;
            b[c].buffer = text[size_t(t)].data();
            b[c].buffer_length = static_cast<unsigned long>(text[size_t(t)].size());
        }
        b[16].buffer_type = MYSQL_TYPE_DOUBLE;
        b[16].buffer = &summa;
        for (int i = 0; i < 2; ++i) {
            b[19 + i].buffer_type = MYSQL_TYPE_DATE;
            b[19 + i].buffer = &times[i];
        }
        mysql_stmt_bind_result(stmt, b);

        std::vector<RawRow> rows;
        // The row count is known from the stored result, so the vector does not regrow while it is
        // filled.
        rows.reserve(size_t(mysql_stmt_num_rows(stmt)));
        // Each fetch overwrites the same buffers, so a row has to be copied out before the next
        // one. Text fits whole, as its buffers are as long as the longest value.
        while (mysql_stmt_fetch(stmt) == 0) {
            RawRow r;
            for (int i = 0; i < 5; ++i)
                r.ids[i] = null[i] ? 0 : int(ints[i]);
            r.selected = ints[5] != 0;
            r.deleted = ints[6] != 0;
            for (int t = 0; t < 9; ++t) {
                const int c = textColumns[t];
                // The length comes from the fetch, because a value that fills its buffer has no
                // terminating zero.
                r.texts[t]
                    = null[c] ? std::string() : std::string(text[size_t(t)].data(), length[c]);
            }
            r.summa = summa;
            for (int t = 0; t < 2; ++t) {
                const int c = textColumns[9 + t];
                r.phones[t]
                    = null[c] ? std::string() : std::string(text[size_t(9 + t)].data(), length[c]);
            }
            // For example 7 March 2024 gives 20240000 + 300 + 7 = 20240307.
            r.adata = int(times[0].year * 10000 + times[0].month * 100 + times[0].day);
            r.folder = int(times[1].year * 10000 + times[1].month * 100 + times[1].day);
            rows.push_back(std::move(r));
        }
        mysql_free_result(meta);
        mysql_stmt_free_result(stmt);
        // Whatever follows the first result set has to be read off, or the connection refuses the
        // next execute as out of sync. The call returns 0 for another result, -1 for none and a
        // positive value for an error.
        while (mysql_stmt_more_results(stmt)) {
            if (mysql_stmt_next_result(stmt) > 0)
                fail("next result", mysql_stmt_error(stmt));
            // The closing status of a CALL has no columns, so there is nothing to store for it.
            if (mysql_stmt_field_count(stmt) > 0) {
                mysql_stmt_store_result(stmt);
                mysql_stmt_free_result(stmt);
            }
        }
        return rows;
    }
};

double msSince(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}


// Opens `ds` for the period; the time it took, in ms.
double openFor(db::Dataset &ds, QDate begin, QDate end)
{
    // Closing and setting the parameters stay outside the timing; only open() is measured.
    ds.close();
    ds.setParam(QStringLiteral("BeginDate"), begin);
    ds.setParam(QStringLiteral("EndDate"), end);
    const auto t0 = std::chrono::steady_clock::now();
    ds.open();
    return msSince(t0);
}

void measure(const bench::BenchDatabase &database, const bench::Link &link, int contracts)
{
    const db::ConnectionSettings settings = database.settings(link);
    const bool slow = link.ms > 0;
    // Fewer repetitions over a slow link; both counts are odd, so the median is a measured value.
    const int repetitions = slow ? 3 : 7;
    db::Connection connection;
    connection.settings() = settings;
    connection.open();
    TfDBData data(&connection);
    // Opened ahead of the list, so that loading them does not count in any of the times below.
    data.qOffice->open();
    data.qApartmentPlanning->open();
    RawClient raw(settings);

    const QDate today = QDate::currentDate();
    // The period has to take in every generated contract, since the row count is checked against
    // their number.
    const QDate yearBegin = today.addYears(-1), yearEnd = today.addDays(1);
    db::Dataset &agreement = *data.qAgreement;

    // The list alone, without the first contract's details: what the ratio compares.
    std::vector<double> ours, baseline;
    size_t rawBytes = 0, ourBytes = 0;
    QString lookup;
    {
        db::Dataset::Handler none;
        // With an empty handler, opening the list does not run qAgreementAfterScroll. The handler
        // is put back after the loop, before the month is measured.
        agreement.setAfterScroll(none);
        openFor(agreement, yearBegin, yearEnd); // warm both paths
        if (agreement.recordCount() != contracts) {
            std::fprintf(stderr, "expected %d rows, got %d\n", contracts, agreement.recordCount());
            std::exit(1);
        }
        // Has to be read while the list is open; it is printed with the memory figures.
        lookup = agreement.fieldByName(QStringLiteral("OfficeName")).asString();
        agreement.close();
        raw.fetch(yearBegin, yearEnd);
        for (int rep = 0; rep < repetitions; ++rep) {
            {
                const size_t before = mallinfo2().uordblks;
                const auto t0 = std::chrono::steady_clock::now();
                std::vector<RawRow> rows = raw.fetch(yearBegin, yearEnd);
                baseline.push_back(msSince(t0));
                // Read while rows is still alive, so the difference covers the fetched vectors.
                // They are freed at the end of this block, before the dataset takes its turn.
                rawBytes = mallinfo2().uordblks - before;
                if (rows.size() != size_t(contracts))
                    std::exit(1);
            }
            {
                const size_t before = mallinfo2().uordblks;
                ours.push_back(openFor(agreement, yearBegin, yearEnd));
                // Taken before the close, while the dataset still holds its rows.
                ourBytes = mallinfo2().uordblks - before;
                agreement.close();
            }
            std::printf("link %d ms, rep %d: ours %.1f ms, raw %.1f ms\n", link.ms, rep + 1,
                        ours.back(), baseline.back());
        }
        // From here on opening the list runs the data module's rule again, which the month's time
        // is meant to include.
        agreement.setAfterScroll(
            [&data](db::Dataset &ds) { data.qAgreementAfterScroll(ds); });
    }

    // A month of contracts as the register opens it: the list and the first contract's
    // details.
    std::vector<double> month;
    int monthRows = 0;
    for (int rep = 0; rep < repetitions; ++rep) {
        month.push_back(openFor(agreement, today.addMonths(-1), today));
        monthRows = agreement.recordCount();
    }
    agreement.close();

    // The salary summary of a year, with the first workman's contracts and expenses.
    std::vector<double> salary;
    int salaryRows = 0, detailRows = 0;
    // Half the repetitions, but at least one: 7 gives 3, and 3 gives 1.
    for (int rep = 0; rep < std::max(1, repetitions / 2); ++rep) {
        salary.push_back(openFor(*data.qWorkmanSalary, yearBegin, yearEnd));
        salaryRows = data.qWorkmanSalary->recordCount();
        detailRows = data.qWorkmanSalaryDetail->recordCount();
    }

    const double oursMs = bench::median(ours), rawMs = bench::median(baseline);
    // The computed columns are not counted: 50,000 contracts make 1,050,000 values.
    const double values = double(contracts) * 21; // data fields held per row
    std::printf("memory: ours %.1f bytes per value, raw vectors %.1f bytes per value "
                "(office of the first row: %s)\n",
                double(ourBytes) / values, double(rawBytes) / values, qPrintable(lookup));
    // A ratio below 1 means the dataset opened faster than the raw fetch; both sides are medians.
    std::printf("RESULT dataset-open link_ms=%d ratio=%.3f rows=%d ours_ms=%.1f raw_ms=%.1f "
                "month_ms=%.1f month_rows=%d salary_year_ms=%.1f salary_rows=%d "
                "salary_detail_rows=%d peak_rss_mb=%.1f\n",
                link.ms, oursMs / rawMs, contracts, oursMs, rawMs, bench::median(month), monthRows,
                bench::median(salary), salaryRows, detailRows, bench::peakRssMb());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    // Comes before QApplication, which chooses its platform plugin on construction.
    bench::drawOffscreen();
    QApplication app(argc, argv);
    if (!bench::serverGiven("bench_dataset_open"))
        return 2;
    const int contracts = bench::setting("KORVANA_BENCH_CONTRACTS", 50000);
    return bench::guarded("bench_dataset_open", [&] {
        // One database, filled once, serves every link, so the direct and the proxied figures
        // describe the same data.
        bench::BenchDatabase database(QStringLiteral("korvana_bench_dataset_open"));
        bench::fillDemo(database.settings(), contracts, 0);
        for (const bench::Link &link : bench::links())
            measure(database, link, contracts);
        return 0;
    });
}

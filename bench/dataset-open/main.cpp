// Opens 50,000 contract-shaped rows through db::Dataset (with the contract list's 23
// fields, two of them lookups) and, in the same run, fetches the same CALL with raw
// Connector/C prepared statements into plain vectors. Prints medians and the ratio.
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Error.h"

#include <QCoreApplication>
#include <QDate>
#include <mysql.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <malloc.h>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

constexpr int Rows = 50000;
constexpr int Repetitions = 7;
const char *const DatabaseName = "korvana_bench_dataset_open";
const char *const ReadSql = "call GetAgreement(:BeginDate, :EndDate);";

db::ConnectionSettings settingsFromEnvironment()
{
    db::ConnectionSettings s;
    s.host = qEnvironmentVariable("KORVANA_TEST_HOST", QStringLiteral("127.0.0.1"));
    s.port = qEnvironmentVariable("KORVANA_TEST_PORT", QStringLiteral("3306")).toUInt();
    s.user = qEnvironmentVariable("KORVANA_TEST_USER", QStringLiteral("root"));
    s.password = qEnvironmentVariable("KORVANA_TEST_PASSWORD");
    return s;
}

void createData(const db::ConnectionSettings &base)
{
    db::Connection admin;
    admin.settings() = base;
    admin.open();
    const QString name = QString::fromLatin1(DatabaseName);
    admin.execute(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(name));
    admin.execute(
        QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci")
            .arg(name));
    db::Connection c;
    c.settings() = base;
    c.settings().database = name;
    c.open();
    const QStringList script {
        QStringLiteral("SET SESSION max_recursive_iterations = 1000000"),
        QStringLiteral("CREATE TABLE Office (OfficeId INT AUTO_INCREMENT PRIMARY KEY, "
                       "Name VARCHAR(25) NOT NULL, IsDeleted TINYINT(1) NOT NULL DEFAULT 0)"),
        QStringLiteral("CREATE TABLE apartment_planning (ApartmentPlanningId INT AUTO_INCREMENT "
                       "PRIMARY KEY, name VARCHAR(25) NOT NULL, IsDeleted TINYINT(1) NOT NULL "
                       "DEFAULT 0)"),
        QStringLiteral("CREATE TABLE client (ClientId INT AUTO_INCREMENT PRIMARY KEY, "
                       "FirstName VARCHAR(25), SecondName VARCHAR(25), LastName VARCHAR(25), "
                       "Street VARCHAR(25), Home VARCHAR(6), Apartment VARCHAR(6), "
                       "Entrance VARCHAR(3), Floor VARCHAR(6), PhoneMobile TEXT, PhoneHome TEXT)"),
        QStringLiteral("CREATE TABLE agreement (AgreementId INT AUTO_INCREMENT PRIMARY KEY, "
                       "ClientId INT, WorkmanId INT, OfficeId INT, ApartmentPlanningId INT, "
                       "IsSelected TINYINT(1) NOT NULL DEFAULT 0, IsDeleted TINYINT(1) NOT NULL "
                       "DEFAULT 0, Number VARCHAR(25), summa DOUBLE, AData DATE, DataFolder DATE, "
                       "KEY (AData))"),
        QStringLiteral("CREATE PROCEDURE GetAgreement(IN BeginDate DATE, IN EndDate DATE) "
                       "SELECT a.AgreementId, a.ClientId, a.WorkmanId, a.OfficeId, "
                       "a.ApartmentPlanningId, a.IsSelected, a.IsDeleted, a.Number, c.FirstName, "
                       "c.SecondName, c.LastName, c.Street, c.Home, c.Apartment, c.Entrance, "
                       "c.Floor, a.summa, c.PhoneMobile, c.PhoneHome, a.AData, a.DataFolder "
                       "FROM agreement a JOIN client c ON c.ClientId = a.ClientId "
                       "WHERE a.IsDeleted = 0 AND a.AData BETWEEN BeginDate AND EndDate "
                       "ORDER BY a.AData, a.AgreementId"),
        QStringLiteral("INSERT INTO Office (Name) VALUES ('Центральный'), ('Северный'), "
                       "('Южный'), ('Западный')"),
        QStringLiteral("INSERT INTO apartment_planning (name) VALUES ('Хрущёвка'), "
                       "('Брежневка'), ('Сталинка'), ('Новостройка'), ('Частный дом')"),
        QStringLiteral(
            "INSERT INTO client (FirstName, SecondName, LastName, Street, Home, Apartment, "
            "Entrance, Floor, PhoneMobile, PhoneHome) "
            "WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < %1) "
            "SELECT CONCAT('Иванов-', n), CONCAT('Пётр', n % 97), CONCAT('Сергеевич', n % 13), "
            "CONCAT('ул. Садовая ', n % 211), n % 150, n % 300, n % 9, n % 17, "
            "CONCAT('+7 912 ', LPAD(n, 7, '0')), CONCAT('8 343 ', LPAD(n % 99991, 6, '0')) "
            "FROM s")
            .arg(Rows),
        QStringLiteral("INSERT INTO agreement (ClientId, WorkmanId, OfficeId, ApartmentPlanningId, "
                       "IsSelected, Number, summa, AData, DataFolder) "
                       "SELECT ClientId, ClientId % 40 + 1, ClientId % 4 + 1, ClientId % 5 + 1, "
                       "ClientId % 2, CONCAT('Д-', ClientId, '/24'), 1000 + ClientId * 1.25, "
                       "DATE_ADD('2024-01-01', INTERVAL ClientId % 365 DAY), "
                       "DATE_ADD('2024-01-03', INTERVAL ClientId % 365 DAY) FROM client"),
    };
    for (const QString &sql : script)
        c.execute(sql);
}

void defineAgreement(db::Dataset &ds, db::Dataset *office, db::Dataset *planning)
{
    using db::FieldType;
    struct F
    {
        const char *name;
        FieldType type;
        int size;
        bool visible;
    };
    const F fields[] = {
        {"AgreementId", FieldType::Integer, 0, false},
        {"ClientId", FieldType::Integer, 0, false},
        {"WorkmanId", FieldType::Integer, 0, false},
        {"OfficeId", FieldType::Integer, 0, false},
        {"ApartmentPlanningId", FieldType::Integer, 0, false},
        {"IsSelected", FieldType::Boolean, 0, true},
        {"IsDeleted", FieldType::Boolean, 0, false},
        {"Number", FieldType::String, 25, true},
        {"OfficeName", FieldType::String, 25, true},
        {"ApartmentPlanningName", FieldType::String, 25, true},
        {"FirstName", FieldType::String, 25, true},
        {"SecondName", FieldType::String, 25, true},
        {"LastName", FieldType::String, 25, true},
        {"Street", FieldType::String, 25, true},
        {"Home", FieldType::String, 6, true},
        {"Apartment", FieldType::String, 6, true},
        {"Entrance", FieldType::String, 3, true},
        {"Floor", FieldType::String, 6, true},
        {"summa", FieldType::Float, 0, true},
        {"PhoneMobile", FieldType::Memo, 0, true},
        {"PhoneHome", FieldType::Memo, 0, true},
        {"AData", FieldType::Date, 0, true},
        {"DataFolder", FieldType::Date, 0, true},
    };
    ds.setReadSql(QString::fromLatin1(ReadSql));
    ds.setDeleteSql(QStringLiteral("call DelAgreement(:AgreementId);"));
    for (const F &f : fields) {
        db::FieldDef def;
        def.name = QString::fromLatin1(f.name);
        def.type = f.type;
        def.size = f.size;
        def.visible = f.visible;
        if (def.name == QLatin1String("OfficeName")) {
            def.lookup = true;
            def.keyField = QStringLiteral("OfficeId");
            def.lookupDataset = office;
            def.lookupKeyField = QStringLiteral("OfficeId");
            def.lookupResultField = QStringLiteral("name");
        } else if (def.name == QLatin1String("ApartmentPlanningName")) {
            def.lookup = true;
            def.keyField = QStringLiteral("ApartmentPlanningId");
            def.lookupDataset = planning;
            def.lookupKeyField = QStringLiteral("ApartmentPlanningId");
            def.lookupResultField = QStringLiteral("name");
        }
        ds.addField(def);
    }
}

// ---- the baseline: the same CALL with raw prepared statements into plain vectors

struct RawRow
{
    int ids[5];
    bool selected;
    bool deleted;
    std::string texts[9]; // Number, FirstName .. Floor
    double summa;
    std::string phones[2];
    int adata; // days as yyyymmdd
    int folder;
};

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
        mysql = mysql_init(nullptr);
        unsigned timeout = s.connectTimeoutSeconds;
        mysql_options(mysql, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
        mysql_options(mysql, MYSQL_SET_CHARSET_NAME, "utf8mb4");
        if (s.compression)
            mysql_options(mysql, MYSQL_OPT_COMPRESS, nullptr);
        const QByteArray host = s.host.toUtf8(), user = s.user.toUtf8(),
                         password = s.password.toUtf8();
        if (!mysql_real_connect(mysql, host.constData(), user.constData(), password.constData(),
                                DatabaseName, s.port, nullptr,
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
            pb[i].buffer = &params[i];
        }
        mysql_stmt_bind_param(stmt, pb);
        if (mysql_stmt_execute(stmt))
            fail("execute", mysql_stmt_error(stmt));
        if (mysql_stmt_store_result(stmt))
            fail("store", mysql_stmt_error(stmt));
        MYSQL_RES *meta = mysql_stmt_result_metadata(stmt);
        const unsigned n = mysql_num_fields(meta);
        if (n != 21)
            fail("columns", "unexpected column count");
        MYSQL_FIELD *fields = mysql_fetch_fields(meta);

        long long ints[7];
        double summa;
        MYSQL_TIME times[2];
        std::vector<std::vector<char>> text(11);
        MYSQL_BIND b[21] {};
        unsigned long length[21];
        my_bool null[21];
        const int textColumns[11] = {7, 8, 9, 10, 11, 12, 13, 14, 15, 17, 18};
        for (unsigned i = 0; i < n; ++i) {
            b[i].length = &length[i];
            b[i].is_null = &null[i];
        }
        for (int i = 0; i < 7; ++i) {
            b[i].buffer_type = MYSQL_TYPE_LONGLONG;
            b[i].buffer = &ints[i];
        }
        for (int t = 0; t < 11; ++t) {
            const int c = textColumns[t];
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
        rows.reserve(size_t(mysql_stmt_num_rows(stmt)));
        while (mysql_stmt_fetch(stmt) == 0) {
            RawRow r;
            for (int i = 0; i < 5; ++i)
                r.ids[i] = null[i] ? 0 : int(ints[i]);
            r.selected = ints[5] != 0;
            r.deleted = ints[6] != 0;
            for (int t = 0; t < 9; ++t) {
                const int c = textColumns[t];
                r.texts[t]
                    = null[c] ? std::string() : std::string(text[size_t(t)].data(), length[c]);
            }
            r.summa = summa;
            for (int t = 0; t < 2; ++t) {
                const int c = textColumns[9 + t];
                r.phones[t]
                    = null[c] ? std::string() : std::string(text[size_t(9 + t)].data(), length[c]);
            }
            r.adata = int(times[0].year * 10000 + times[0].month * 100 + times[0].day);
            r.folder = int(times[1].year * 10000 + times[1].month * 100 + times[1].day);
            rows.push_back(std::move(r));
        }
        mysql_free_result(meta);
        mysql_stmt_free_result(stmt);
        while (mysql_stmt_more_results(stmt)) {
            if (mysql_stmt_next_result(stmt) > 0)
                fail("next result", mysql_stmt_error(stmt));
            if (mysql_stmt_field_count(stmt) > 0) {
                mysql_stmt_store_result(stmt);
                mysql_stmt_free_result(stmt);
            }
        }
        return rows;
    }
};

db::FieldDef fieldDef(const char *name, db::FieldType type, int size = 0)
{
    db::FieldDef def;
    def.name = QString::fromLatin1(name);
    def.type = type;
    def.size = size;
    return def;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double msSince(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const db::ConnectionSettings base = settingsFromEnvironment();
    try {
        createData(base);

        db::Connection conn;
        conn.settings() = base;
        conn.settings().database = QString::fromLatin1(DatabaseName);
        conn.open();
        db::Dataset office(&conn, QStringLiteral("qOffice"));
        office.setReadSql(QStringLiteral("SELECT OfficeId, Name FROM Office"));
        office.addField(fieldDef("OfficeId", db::FieldType::Integer));
        office.addField(fieldDef("name", db::FieldType::String, 25));
        office.open();
        db::Dataset planning(&conn, QStringLiteral("qApartmentPlanning"));
        planning.setReadSql(
            QStringLiteral("SELECT ApartmentPlanningId, name FROM apartment_planning"));
        planning.addField(fieldDef("ApartmentPlanningId", db::FieldType::Integer));
        planning.addField(fieldDef("name", db::FieldType::String, 25));
        planning.open();

        db::Dataset agreement(&conn, QStringLiteral("qAgreement"));
        defineAgreement(agreement, &office, &planning);
        const QDate begin(2024, 1, 1), end(2024, 12, 31);
        agreement.setParam(QStringLiteral("BeginDate"), begin);
        agreement.setParam(QStringLiteral("EndDate"), end);

        RawClient raw(base);

        // Warm both paths (server caches, prepared statements), then alternate.
        agreement.open();
        if (agreement.recordCount() != Rows) {
            std::fprintf(stderr, "expected %d rows, got %d\n", Rows, agreement.recordCount());
            return 1;
        }
        const QString lookup = agreement.fieldByName(QStringLiteral("OfficeName")).asString();
        agreement.close();
        raw.fetch(begin, end);

        std::vector<double> ours, baseline;
        size_t rawBytes = 0, ourBytes = 0;
        for (int rep = 0; rep < Repetitions; ++rep) {
            {
                const size_t before = mallinfo2().uordblks;
                const auto t0 = std::chrono::steady_clock::now();
                std::vector<RawRow> rows = raw.fetch(begin, end);
                baseline.push_back(msSince(t0));
                rawBytes = mallinfo2().uordblks - before;
                if (rows.size() != size_t(Rows))
                    return 1;
            }
            {
                const size_t before = mallinfo2().uordblks;
                const auto t0 = std::chrono::steady_clock::now();
                agreement.open();
                ours.push_back(msSince(t0));
                ourBytes = mallinfo2().uordblks - before;
                agreement.close();
            }
            std::printf("rep %d: ours %.1f ms, raw %.1f ms\n", rep + 1, ours.back(),
                        baseline.back());
        }
        const double oursMs = median(ours), rawMs = median(baseline);
        const double values = double(Rows) * 21; // data fields held per row
        std::printf("memory: ours %.1f bytes per value, raw vectors %.1f bytes per value "
                    "(office of the first row: %s)\n",
                    double(ourBytes) / values, double(rawBytes) / values, qPrintable(lookup));
        rusage usage {};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("RESULT dataset-open ratio=%.3f rows=%d ours_ms=%.1f raw_ms=%.1f "
                    "peak_rss_mb=%.1f\n",
                    oursMs / rawMs, Rows, oursMs, rawMs, double(usage.ru_maxrss) / 1024.0);

        conn.execute(QStringLiteral("DROP DATABASE `%1`").arg(QString::fromLatin1(DatabaseName)));
    } catch (const db::Error &e) {
        std::fprintf(stderr, "bench_dataset_open: %s\n", e.what());
        return 1;
    }
    return 0;
}

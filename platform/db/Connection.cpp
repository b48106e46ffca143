#include "platform/db/Connection.h"

#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>
#include <QDateTime>
#include <QTime>
#include <mysql.h>

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <utility>
#include <optional>
#include <unordered_map>
#include <QHash>

namespace db {

// ---------------------------------------------------------------- column metadata

namespace {

constexpr unsigned BinaryCharset = 63;

bool isLostConnection(unsigned code)
{
    return Error::isConnectionError(code);
}

// Whether the server has closed an idle connection (its idle timeout, a restart, a killed
// session), told by the socket alone, without a round trip: the end of the stream, or
// anything at all arriving while nothing was asked (the server's last words before it
// closes, or the encryption's closing alert). A link cut without a word is not seen here;
// the statement sent into it finds it.
bool closedByServer(MYSQL *mysql)
{
    const my_socket fd = mysql_get_socket(mysql);
    if (fd < 0)
        return true;
    pollfd p {fd, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0)
        return false;
    if (p.revents & (POLLHUP | POLLERR | POLLNVAL))
        return true;
    char c = 0;
    const ssize_t n = ::recv(fd, &c, 1, MSG_PEEK | MSG_DONTWAIT);
    return n >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
}

// The client library's code for a link that could not be encrypted as asked.
constexpr unsigned NoEncryption = 2026;

// Over an encrypted link a connection broken under a statement comes back as a TLS error
// ("unexpected eof while reading"); on a connection that stood, it is the lost server.
unsigned statementCode(unsigned code)
{
    return code == NoEncryption ? Error::ServerLost : code;
}

QString noEncryptionMessage(const QString &host)
{
    return Connection::tr("The server \"%1\" does not offer encryption, and the connection "
                          "settings require it.")
        .arg(host);
}

// What the server takes in one statement; 0 when it does not say. A picture larger than
// that would be refused only once sent, and the server drops the connection with it.
qint64 readPacketLimit(MYSQL *mysql)
{
    if (mysql_query(mysql, "SELECT @@max_allowed_packet") != 0)
        return 0;
    MYSQL_RES *result = mysql_store_result(mysql);
    if (!result)
        return 0;
    qint64 limit = 0;
    if (MYSQL_ROW row = mysql_fetch_row(result); row && row[0])
        limit = QByteArray(row[0]).toLongLong();
    mysql_free_result(result);
    return limit;
}

// The server's own words where the staff can act on what it refused; its text otherwise.
// A value too long or too large names the column, which tells the staff nothing.
QString refusalText(unsigned code, const QString &serverText)
{
    switch (code) {
    case 1406: // ER_DATA_TOO_LONG
        return Connection::tr("A value is longer than the server keeps for it. Shorten it and "
                              "save again.");
    case 1264: // ER_WARN_DATA_OUT_OF_RANGE
        return Connection::tr("A number is larger than the server keeps for it. Correct it "
                              "and save again.");
    default:
        return serverText;
    }
}

} // namespace

// Maps the server's column type to the program's own. TINYINT(1) and BIT(1) count as Boolean, so a
// number kept in such a column comes out as true or false. fetchOf asks this too, so a change here
// also changes how values are fetched.
FieldType ColumnInfo::naturalType() const
{
    switch (serverType) {
    case MYSQL_TYPE_TINY:
        return length == 1 ? FieldType::Boolean : FieldType::Integer;
    case MYSQL_TYPE_BIT:
        return length == 1 ? FieldType::Boolean : FieldType::LargeInt;
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_YEAR:
        return FieldType::Integer;
    case MYSQL_TYPE_LONG:
        // An unsigned INT reaches 4294967295, beyond the 2147483647 of a signed 32-bit int, so it
        // needs the wide type. The smaller types above fit either way: an unsigned MEDIUMINT ends
        // at 16777215.
        return (flags & UNSIGNED_FLAG) ? FieldType::LargeInt : FieldType::Integer;
    case MYSQL_TYPE_LONGLONG:
        return FieldType::LargeInt;
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE:
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL:
        return FieldType::Float;
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE:
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP:
        return FieldType::Date;
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_BLOB:
        // TEXT and BLOB columns arrive under the same type codes; the character set tells them
        // apart.
        return isBinary ? FieldType::Blob : FieldType::Memo;
    case MYSQL_TYPE_GEOMETRY:
        return FieldType::Blob;
    default:
        return isBinary ? FieldType::Blob : FieldType::String;
    }
}

// Gives the first match, so of two joined columns both called Id the left one is found. -1 means
// there is no such column; callers must test for it before indexing a row.
int Result::columnIndex(const QString &name) const
{
    for (size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

// ---------------------------------------------------------------- Connector/C wrappers

namespace {

struct MysqlCloser
{
    void operator()(MYSQL *m) const { mysql_close(m); }
};
struct StmtCloser
{
    void operator()(MYSQL_STMT *s) const { mysql_stmt_close(s); }
};
struct ResCloser
{
    void operator()(MYSQL_RES *r) const { mysql_free_result(r); }
};
using MysqlPtr = std::unique_ptr<MYSQL, MysqlCloser>;
using StmtPtr = std::unique_ptr<MYSQL_STMT, StmtCloser>;
using ResPtr = std::unique_ptr<MYSQL_RES, ResCloser>;

struct Prepared
{
    StmtPtr stmt;
    QStringList names; // marker names in statement order
};

// How one result column is fetched and turned into a value.
enum class Fetch { Int, LargeInt, Unsigned, Bool, Double, Date, DateTime, Time, Text, Bytes };

// Where the client library writes one column of the current row. The binds hold raw pointers to
// these members, so a vector of buffers must not be resized once binding has begun. Which of
// integer, real, time and bytes is in use follows from fetch.
struct ColumnBuffer
{
    Fetch fetch = Fetch::Text;
    long long integer = 0;
    double real = 0;
    MYSQL_TIME time {};
    QByteArray bytes;
    unsigned long length = 0;
    my_bool isNull = 0;
    my_bool error = 0;
};

// The storage a bound parameter points into. It has to last until the statement has been executed,
// not just through the bind call, as the library keeps the address and reads the value when
// sending.
struct ParamBuffer
{
    long long integer = 0;
    double real = 0;
    MYSQL_TIME time {};
    QByteArray bytes;
    unsigned long length = 0;
    my_bool isNull = 0;
};

// Chooses the buffer kind from the server type, refined by naturalType. An unsigned BIGINT gets
// Unsigned because values above 9223372036854775807 do not fit a signed integer, while an unsigned
// INT gets LargeInt, which holds its whole range.
Fetch fetchOf(const ColumnInfo &c)
{
    switch (c.serverType) {
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_LONGLONG:
    case MYSQL_TYPE_YEAR:
    case MYSQL_TYPE_BIT:
        switch (c.naturalType()) {
        case FieldType::Boolean:
            return Fetch::Bool;
        case FieldType::Integer:
            return Fetch::Int;
        default:
            return (c.flags & UNSIGNED_FLAG) && c.serverType == MYSQL_TYPE_LONGLONG
                ? Fetch::Unsigned
                : Fetch::LargeInt;
        }
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE:
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL:
        return Fetch::Double;
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE:
        return Fetch::Date;
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP:
        return Fetch::DateTime;
    case MYSQL_TYPE_TIME:
        return Fetch::Time;
    default:
        return c.naturalType() == FieldType::Blob ? Fetch::Bytes : Fetch::Text;
    }
}

QDate dateOf(const MYSQL_TIME &t)
{
    return QDate(int(t.year), int(t.month), int(t.day)); // zero dates come out invalid
}

// A zero date such as 0000-00-00 has no valid QDate, so it becomes NULL.
QVariant dateValue(const MYSQL_TIME &t)
{
    const QDate d = dateOf(t);
    return d.isValid() ? QVariant(d) : QVariant();
}

// ":Name" markers become "?"; quoted texts, quoted identifiers and comments are copied as
// they stand so that a colon inside them is never taken for a marker.
QString toPositional(const QString &sql, QStringList *names)
{
    QString out;
    out.reserve(sql.size());
    const int n = int(sql.size());
    auto isNameStart = [](QChar c) { return c.isLetter() || c == QLatin1Char('_'); };
    auto isNameChar = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); };
    int i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        // A doubled quote stays inside the text: in 'it''s :x' the scan passes over the pair, ends
        // at the last quote and leaves :x alone. Backslash escapes count in the two text quotes
        // but not between backticks. A text that is not closed runs to the end of the statement.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            const int start = i++;
            while (i < n) {
                const QChar q = sql.at(i);
                if (q == QLatin1Char('\\') && c != QLatin1Char('`') && i + 1 < n) {
                    i += 2;
                    continue;
                }
                ++i;
                if (q == c) {
                    if (i < n && sql.at(i) == c) { // doubled quote
                        ++i;
                        continue;
                    }
                    break;
                }
            }
            out += QStringView(sql).mid(start, i - start);
        } else if (c == QLatin1Char('#')
                   || (c == QLatin1Char('-') && i + 2 < n && sql.at(i + 1) == QLatin1Char('-')
                       && sql.at(i + 2).isSpace())) {
            // MySQL takes -- as a comment only when white space follows, so in 5--1 both signs are
            // copied as arithmetic.
            const int start = i;
            while (i < n && sql.at(i) != QLatin1Char('\n'))
                ++i;
            out += QStringView(sql).mid(start, i - start);
        } else if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            const int start = i;
            const int end = int(sql.indexOf(QLatin1String("*/"), i + 2));
            i = end < 0 ? n : end + 2;
            out += QStringView(sql).mid(start, i - start);
        } else if (c == QLatin1Char(':') && i + 1 < n && isNameStart(sql.at(i + 1))
                   && (i == 0 || sql.at(i - 1) != QLatin1Char(':'))) {
            // A marker is a single colon followed by a letter or underscore, so := and :: are
            // copied unchanged. "a = :Id AND b = :Id" becomes "a = ? AND b = ?" with the names Id,
            // Id: a repeated name is listed twice because the server counts two parameters.
            int j = i + 1;
            while (j < n && isNameChar(sql.at(j)))
                ++j;
            names->append(sql.mid(i + 1, j - i - 1));
            out += QLatin1Char('?');
            i = j;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

void putDate(MYSQL_TIME &t, const QDate &d)
{
    t.year = unsigned(d.year());
    t.month = unsigned(d.month());
    t.day = unsigned(d.day());
}

void putTime(MYSQL_TIME &t, const QTime &time)
{
    t.hour = unsigned(time.hour());
    t.minute = unsigned(time.minute());
    t.second = unsigned(time.second());
}

// Fills one bind; the type held by the value decides what is sent, not the column it is meant for.
// The bind receives pointers into p, so p must stay where it is until the statement has run.
void bindParam(MYSQL_BIND &b, ParamBuffer &p, const QVariant &v)
{
    std::memset(&b, 0, sizeof b);
    b.is_null = &p.isNull;
    if (!v.isValid() || v.isNull()) {
        b.buffer_type = MYSQL_TYPE_NULL;
        p.isNull = 1;
        return;
    }
    switch (v.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::Char:
    case QMetaType::SChar:
        p.integer = v.toLongLong();
        b.buffer_type = MYSQL_TYPE_LONGLONG;
        b.buffer = &p.integer;
        break;
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::UChar:
        // The bits pass through the signed field unchanged and is_unsigned gives them their
        // meaning back: 18446744073709551615 is held as -1 and still arrives whole.
        p.integer = static_cast<long long>(v.toULongLong());
        b.buffer_type = MYSQL_TYPE_LONGLONG;
        b.buffer = &p.integer;
        b.is_unsigned = 1;
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        p.real = v.toDouble();
        b.buffer_type = MYSQL_TYPE_DOUBLE;
        b.buffer = &p.real;
        break;
    case QMetaType::QDate:
        putDate(p.time, v.toDate());
        p.time.time_type = MYSQL_TIMESTAMP_DATE;
        b.buffer_type = MYSQL_TYPE_DATE;
        b.buffer = &p.time;
        break;
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        putDate(p.time, dt.date());
        putTime(p.time, dt.time());
        // Milliseconds become the microseconds of MYSQL_TIME: 250 ms is sent as 250000.
        p.time.second_part = static_cast<unsigned long>(dt.time().msec()) * 1000;
        p.time.time_type = MYSQL_TIMESTAMP_DATETIME;
        b.buffer_type = MYSQL_TYPE_DATETIME;
        b.buffer = &p.time;
        break;
    }
    case QMetaType::QTime:
        putTime(p.time, v.toTime());
        p.time.time_type = MYSQL_TIMESTAMP_TIME;
        b.buffer_type = MYSQL_TYPE_TIME;
        b.buffer = &p.time;
        break;
    case QMetaType::QByteArray:
        p.bytes = v.toByteArray();
        p.length = static_cast<unsigned long>(p.bytes.size());
        b.buffer_type = MYSQL_TYPE_BLOB;
        b.buffer = p.bytes.data();
        b.buffer_length = p.length;
        b.length = &p.length;
        break;
    default:
        // Other types go as UTF-8 text, matching the utf8mb4 character set chosen in connectTo.
        p.bytes = v.toString().toUtf8();
        p.length = static_cast<unsigned long>(p.bytes.size());
        b.buffer_type = MYSQL_TYPE_STRING;
        b.buffer = p.bytes.data();
        b.buffer_length = p.length;
        b.length = &p.length;
        break;
    }
}

// The values of a statement's markers, bound by name.
struct BoundParams
{
    std::vector<MYSQL_BIND> binds;
    std::vector<ParamBuffer> buffers;

    // Sizes both vectors before binding, as each bind points into its buffer. There is one entry
    // per marker, so a name used twice is bound twice from the same Param. A marker without a
    // matching Param keeps the invalid QVariant and is sent as NULL; a Param without a marker is
    // ignored.
    BoundParams(const QStringList &names, const QList<Param> &params)
        : binds(size_t(names.size()))
        , buffers(size_t(names.size()))
    {
        for (qsizetype i = 0; i < names.size(); ++i) {
            // Parameters given in marker order are found at once; others are searched for.
            QVariant value;
            if (i < params.size()
                && params.at(i).name.compare(names.at(i), Qt::CaseInsensitive) == 0) {
                value = params.at(i).value;
            } else {
                for (const Param &param : params) {
                    if (param.name.compare(names.at(i), Qt::CaseInsensitive) == 0) {
                        value = param.value;
                        break;
                    }
                }
            }
            bindParam(binds[size_t(i)], buffers[size_t(i)], value);
        }
    }
};

} // namespace

// ---------------------------------------------------------------- Connection

struct Connection::Impl
{
    ConnectionSettings settings;
    // Null means not connected. It is declared before cache, so on destruction the statements are
    // closed before the connection they belong to.
    MysqlPtr mysql;
    // Keyed by the exact SQL text, so two spellings of one statement take two entries. Entries
    // leave when their statement fails or the connection goes; values therefore belong in
    // parameters, as each differing text would keep another prepared statement.
    std::unordered_map<QString, std::unique_ptr<Prepared>> cache;
    // True from a successful START TRANSACTION until its end, which can also be a lost connection.
    // guarded reads it to decide whether a statement may be repeated.
    bool transaction = false;

    // Reconnecting: once a connection stood, its settings (the password with them, in
    // memory only) serve to make it again without asking anyone.
    bool stood = false;
    int hostIndex = -1; // in settings.servers(), of the server in use
    qint64 packetLimit = 0;
    QString host;
    int reconnects = 0;
    QElapsedTimer idle; // since the last exchange with the server
    std::function<void(bool)> busyHandler;
    int busyDepth = 0;
    std::function<void()> reconnectHandler;
    QHash<QString, bool> columnKnown; // "db.table.column" -> exists

    MysqlPtr connectTo(const ConnectionSettings::Server &server, unsigned *code,
                       QString *message) const;
    // Connects along the server list, starting at `first`; throws the telling error.
    void connectFrom(int first);
    // After a loss: makes the connection again (failing over to the next server first).
    // Returns the error that kept it down, or nothing when it stands.
    std::optional<Error> restore();
    // Makes the connection again before a statement has been sent; says so when the
    // server cannot be reached.
    void restoreUnsent();
    // Before a statement: a connection found gone is made again; one idle for a while is
    // checked first.
    void ensureUsable();
    // Runs a statement through `once`, with what a lost connection or a lock conflict
    // calls for (see execute).
    template<class Run>
    auto guarded(Access access, Run &&once) -> decltype(once());

    // A lost connection leaves no statement behind: the cache goes and the handle is
    // closed, so the next statement reports the lost server instead of hanging on it.
    void dropConnection()
    {
        cache.clear();
        mysql.reset();
        transaction = false;
    }

    // A statement of the transaction control, sent as it is (they take no parameters). A
    // group that finds its connection gone starts on a new one, nothing of it having been
    // sent; a group that loses it later is undone by the server and is saved again.
    void control(const char *statement, bool starting = false)
    {
        if (!mysql)
            throw Error(Connection::tr("Not connected to the server"), Error::ServerGone);
        if (mysql_query(mysql.get(), statement) == 0)
            return;
        const unsigned code = statementCode(mysql_errno(mysql.get()));
        if (!isLostConnection(code) || !stood)
            fail(code, mysql_error(mysql.get()));
        dropConnection();
        if (!starting)
            throw Error(Connection::tr("The connection to the server was lost; nothing of this "
                                       "change was saved. Save it again."),
                        code, Error::Link::Down);
        restoreUnsent();
        if (mysql_query(mysql.get(), statement) != 0)
            fail(mysql_errno(mysql.get()), mysql_error(mysql.get()));
    }

    [[noreturn]] void fail(unsigned code, const char *message)
    {
        code = statementCode(code);
        Error e(refusalText(code, QString::fromUtf8(message)), code);
        if (isLostConnection(code))
            dropConnection();
        throw e;
    }

    [[noreturn]] void failStatement(const QString &sql, MYSQL_STMT *stmt)
    {
        const unsigned code = statementCode(mysql_stmt_errno(stmt));
        Error e(refusalText(code, QString::fromUtf8(mysql_stmt_error(stmt))), code);
        if (isLostConnection(code)) {
            dropConnection();
        } else {
            // The statement may be left half-read; a fresh one is prepared next time.
            cache.erase(sql);
        }
        throw e;
    }

    [[noreturn]] void failNew(MYSQL_STMT *stmt)
    {
        // The statement is not kept: the handle goes with the unique_ptr that owns it.
        fail(mysql_stmt_errno(stmt), QByteArray(mysql_stmt_error(stmt)).constData());
    }

    Prepared &executeNew(const QString &sql, const QList<Param> &params);
    void readResultSet(const QString &sql, MYSQL_STMT *stmt, Result &result);
    // Reads the results of an executed statement: the first result set into `result`
    // (when given) and the rest drained, or every result set into `all`.
    void drain(const QString &sql, MYSQL_STMT *stmt, Result *result,
               std::vector<Result> *all = nullptr);
    MYSQL_STMT *run(const QString &sql, const QList<Param> &params);
};

// A statement met for the first time is prepared and executed in one round trip (the
// client library's direct execution) and kept for the next time, so a statement used once
// costs one round trip and nothing is prepared before it is needed.
Prepared &Connection::Impl::executeNew(const QString &sql, const QList<Param> &params)
{
    // Owned locally until the end, so a throw on the way closes the statement and leaves the cache
    // as it was.
    auto p = std::make_unique<Prepared>();
    const QByteArray text = toPositional(sql, &p->names).toUtf8();
    p->stmt.reset(mysql_stmt_init(mysql.get()));
    if (!p->stmt)
        fail(mysql_errno(mysql.get()), mysql_error(mysql.get()));
    MYSQL_STMT *stmt = p->stmt.get();
    // Makes mysql_stmt_store_result work out max_length, which readResultSet uses to size its
    // buffers.
    my_bool updateMaxLength = 1;
    mysql_stmt_attr_set(stmt, STMT_ATTR_UPDATE_MAX_LENGTH, &updateMaxLength);
    // The statement is not prepared yet, so the library cannot know how many parameters it has;
    // the count must be announced before mysql_stmt_bind_param.
    unsigned int count = static_cast<unsigned int>(p->names.size());
    mysql_stmt_attr_set(stmt, STMT_ATTR_PREBIND_PARAMS, &count);
    BoundParams bound(p->names, params);
    if (count > 0 && mysql_stmt_bind_param(stmt, bound.binds.data()) != 0)
        failNew(stmt);
    if (mariadb_stmt_execute_direct(stmt, text.constData(), size_t(text.size())) != 0)
        failNew(stmt);
    // The server's own count is known only now, after the direct execution. It can differ when the
    // text holds a ? of its own: "a = ? AND b = :x" has two parameters but one named marker.
    if (mysql_stmt_param_count(stmt) != static_cast<unsigned long>(p->names.size())) {
        // Read what came back so the connection stays usable, then refuse the statement.
        drain(sql, stmt, nullptr);
        throw Error(Connection::tr("The statement has %1 parameters but %2 named markers")
                        .arg(mysql_stmt_param_count(stmt))
                        .arg(p->names.size()));
    }
    auto &slot = cache[sql];
    slot = std::move(p);
    return *slot;
}

// Reads one whole result set: stores it on the client, describes its columns, binds a buffer to
// each and converts the rows. The order matters, since max_length, by which the text buffers are
// sized, is worked out during the store and so must be read from metadata fetched after it.
void Connection::Impl::readResultSet(const QString &sql, MYSQL_STMT *stmt, Result &result)
{
    if (mysql_stmt_store_result(stmt) != 0)
        failStatement(sql, stmt);
    ResPtr meta(mysql_stmt_result_metadata(stmt));
    if (!meta)
        failStatement(sql, stmt);
    const unsigned n = mysql_num_fields(meta.get());
    const MYSQL_FIELD *fields = mysql_fetch_fields(meta.get());

    result.columns.resize(n);
    std::vector<ColumnBuffer> buffers(n);
    std::vector<MYSQL_BIND> binds(n);
    for (unsigned i = 0; i < n; ++i) {
        const MYSQL_FIELD &f = fields[i];
        ColumnInfo &c = result.columns[i];
        c.name = QString::fromUtf8(f.name, int(f.name_length));
        c.table = QString::fromUtf8(f.table, int(f.table_length));
        c.orgTable = QString::fromUtf8(f.org_table, int(f.org_table_length));
        c.orgName = QString::fromUtf8(f.org_name, int(f.org_name_length));
        c.database = QString::fromUtf8(f.db, int(f.db_length));
        c.serverType = int(f.type);
        c.flags = f.flags;
        c.length = f.length;
        c.decimals = f.decimals;
        c.isBinary = f.charsetnr == BinaryCharset;

        ColumnBuffer &cb = buffers[i];
        MYSQL_BIND &b = binds[i];
        std::memset(&b, 0, sizeof b);
        b.is_null = &cb.isNull;
        b.error = &cb.error;
        b.length = &cb.length;
        cb.fetch = fetchOf(c);
        switch (cb.fetch) {
        case Fetch::Int:
        case Fetch::LargeInt:
        case Fetch::Unsigned:
        case Fetch::Bool:
            // The library widens the integer types to 64 bits, so one buffer serves them; the
            // signedness follows the column so that large unsigned values come through.
            b.buffer_type = MYSQL_TYPE_LONGLONG;
            b.buffer = &cb.integer;
            b.is_unsigned = (c.flags & UNSIGNED_FLAG) ? 1 : 0;
            break;
        case Fetch::Double:
            b.buffer_type = MYSQL_TYPE_DOUBLE;
            b.buffer = &cb.real;
            break;
        case Fetch::Date:
        case Fetch::DateTime:
        case Fetch::Time:
            b.buffer_type = f.type == MYSQL_TYPE_TIME ? MYSQL_TYPE_TIME : MYSQL_TYPE_DATETIME;
            b.buffer = &cb.time;
            break;
        case Fetch::Text:
        case Fetch::Bytes:
            // max_length is the longest value of this result, known once it is stored.
            cb.bytes.resize(qsizetype(f.max_length > 0 ? f.max_length : 1));
            b.buffer_type = cb.fetch == Fetch::Text ? MYSQL_TYPE_STRING : MYSQL_TYPE_BLOB;
            b.buffer = cb.bytes.data();
            b.buffer_length = static_cast<unsigned long>(cb.bytes.size());
            break;
        }
    }
    if (n > 0 && mysql_stmt_bind_result(stmt, binds.data()) != 0)
        failStatement(sql, stmt);

    result.rows.reserve(size_t(mysql_stmt_num_rows(stmt)));
    for (;;) {
        // 0 is a row, 1 an error and MYSQL_NO_DATA the end. A truncated row is a row too: its long
        // values are fetched again before it is converted.
        const int rc = mysql_stmt_fetch(stmt);
        if (rc == MYSQL_NO_DATA)
            break;
        if (rc == 1)
            failStatement(sql, stmt);
        if (rc == MYSQL_DATA_TRUNCATED) {
            // Only when max_length was not known: read the long values whole.
            for (unsigned i = 0; i < n; ++i) {
                ColumnBuffer &cb = buffers[i];
                if (!cb.error || (cb.fetch != Fetch::Text && cb.fetch != Fetch::Bytes))
                    continue;
                // length holds the full size of a value even when it did not fit, so a 5000-byte
                // text that met a 1-byte buffer now gets 5000 bytes.
                cb.bytes.resize(qsizetype(cb.length));
                MYSQL_BIND one = binds[i];
                one.buffer = cb.bytes.data();
                one.buffer_length = cb.length;
                if (mysql_stmt_fetch_column(stmt, &one, i, 0) != 0)
                    failStatement(sql, stmt);
                // The resize may have moved the bytes, so the old address no longer holds; the
                // larger buffer is bound for the rows that follow.
                binds[i].buffer = cb.bytes.data();
                binds[i].buffer_length = cb.length;
                mysql_stmt_bind_result(stmt, binds.data());
            }
        }
        std::vector<QVariant> row;
        row.reserve(n);
        for (unsigned i = 0; i < n; ++i) {
            const ColumnBuffer &cb = buffers[i];
            // Tested first, because for a NULL the buffer may still hold the value of an earlier
            // row.
            if (cb.isNull) {
                row.emplace_back();
                continue;
            }
            switch (cb.fetch) {
            case Fetch::Int:
                row.emplace_back(int(cb.integer));
                break;
            case Fetch::LargeInt:
                row.emplace_back(qlonglong(cb.integer));
                break;
            case Fetch::Unsigned:
                row.emplace_back(qulonglong(cb.integer));
                break;
            case Fetch::Bool:
                row.emplace_back(cb.integer != 0);
                break;
            case Fetch::Double:
                row.emplace_back(cb.real);
                break;
            case Fetch::Date:
                row.push_back(dateValue(cb.time));
                break;
            case Fetch::DateTime: {
                // A zero date gives NULL here as well. Microseconds are cut to milliseconds:
                // 123456 becomes 123.
                const QDate d = dateOf(cb.time);
                if (d.isValid())
                    row.emplace_back(
                        QDateTime(d,
                                  QTime(int(cb.time.hour), int(cb.time.minute), int(cb.time.second),
                                        int(cb.time.second_part / 1000))));
                else
                    row.emplace_back();
                break;
            }
            case Fetch::Time:
                row.emplace_back(
                    QTime(int(cb.time.hour), int(cb.time.minute), int(cb.time.second)));
                break;
            case Fetch::Text:
                // Goes by length, not by the buffer's size, which is that of the longest value:
                // "abc" in a 20-byte buffer has length 3.
                row.emplace_back(QString::fromUtf8(cb.bytes.constData(), qsizetype(cb.length)));
                break;
            case Fetch::Bytes:
                row.emplace_back(QByteArray(cb.bytes.constData(), qsizetype(cb.length)));
                break;
            }
        }
        result.rows.push_back(std::move(row));
    }
    mysql_stmt_free_result(stmt);
}

Connection::Connection()
    : d(std::make_unique<Impl>())
{
}

Connection::~Connection() = default;

// Gives the live settings. Changes to host, login or TLS take effect at the next connect, which
// may be an automatic one, while idleCheckSeconds and lockRetries are read again as statements
// run.
ConnectionSettings &Connection::settings()
{
    return d->settings;
}

const ConnectionSettings &Connection::settings() const
{
    return d->settings;
}

// Splits the host setting at its commas into the order in which servers are tried. With port 3306,
// "db1:3307, db2" gives db1 on 3307 and db2 on 3306. An empty setting still yields one entry, so
// the list is never empty, and connectFrom relies on that.
QList<ConnectionSettings::Server> ConnectionSettings::servers() const
{
    QList<Server> list;
    for (const QString &part : host.split(QLatin1Char(','))) {
        const QString h = part.trimmed();
        if (h.isEmpty())
            continue;
        if (h.startsWith(QLatin1Char('/'))) {
            list << Server {QStringLiteral("localhost"), 0, h};
            continue;
        }
        // With a socket set, plain localhost means that socket; "localhost:3307" does not match
        // here and goes over TCP.
        if (h.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0
            && !socket.isEmpty()) {
            list << Server {QStringLiteral("localhost"), 0, socket};
            continue;
        }
        // "name:port"; a bare IPv6 address (more than one colon) names no port.
        const qsizetype colon = h.lastIndexOf(QLatin1Char(':'));
        bool numeric = false;
        const unsigned p = colon > 0 && h.count(QLatin1Char(':')) == 1
            ? h.mid(colon + 1).toUInt(&numeric)
            : 0;
        if (numeric && p > 0 && p <= 65535)
            list << Server {h.left(colon), p, {}};
        else
            list << Server {h, port, {}};
    }
    if (list.isEmpty())
        list << Server {QString(), port, {}};
    return list;
}

bool ConnectionSettings::compresses(const Server &server) const
{
    switch (compression) {
    case Compression::On:
        return true;
    case Compression::Off:
        return false;
    case Compression::Auto:
        break;
    }
    if (!server.socket.isEmpty())
        return false;
    const QString host = server.host.trimmed();
    const bool loopback = host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0
        || host.startsWith(QLatin1String("127.")) || host == QLatin1String("::1")
        || host == QLatin1String("[::1]");
    return !loopback;
}

MysqlPtr Connection::Impl::connectTo(const ConnectionSettings::Server &server, unsigned *code,
                                     QString *message) const
{
    MysqlPtr m(mysql_init(nullptr));
    if (!m) {
        *code = 0;
        *message = Connection::tr("Out of memory while connecting");
        return nullptr;
    }
    const ConnectionSettings &s = settings;
    unsigned timeout = s.connectTimeoutSeconds;
    mysql_options(m.get(), MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
    unsigned readTimeout = s.readTimeoutSeconds;
    unsigned writeTimeout = s.writeTimeoutSeconds;
    if (readTimeout > 0)
        mysql_options(m.get(), MYSQL_OPT_READ_TIMEOUT, &readTimeout);
    if (writeTimeout > 0)
        mysql_options(m.get(), MYSQL_OPT_WRITE_TIMEOUT, &writeTimeout);
    mysql_options(m.get(), MYSQL_SET_CHARSET_NAME, "utf8mb4");
    if (s.compresses(server))
        mysql_options(m.get(), MYSQL_OPT_COMPRESS, nullptr);
    // Reconnecting is ours: the library's own would silently send a write again.
    my_bool reconnect = 0;
    mysql_options(m.get(), MYSQL_OPT_RECONNECT, &reconnect);
    // A server and a port go over TCP: "localhost" must not silently mean the system's
    // default socket; a socket is used only where one is named.
    unsigned protocol = server.socket.isEmpty() ? MYSQL_PROTOCOL_TCP : MYSQL_PROTOCOL_SOCKET;
    mysql_options(m.get(), MYSQL_OPT_PROTOCOL, &protocol);
    // A local socket never leaves the machine: it needs no encryption. Over TCP the link
    // is encrypted whenever the server offers it (the client library asks for it only when
    // told to), and the server's certificate is checked when we know whom to trust.
    const bool overTcp = server.socket.isEmpty();
    const QByteArray caFile = QFile::encodeName(s.tlsCaFile);
    if (overTcp) {
        mysql_ssl_set(m.get(), nullptr, nullptr, caFile.isEmpty() ? nullptr : caFile.constData(),
                      nullptr, nullptr);
        const bool verified = s.tls == ConnectionSettings::Tls::Verified || !caFile.isEmpty();
        if (s.tls != ConnectionSettings::Tls::Preferred) {
            my_bool on = 1;
            mysql_options(m.get(), MYSQL_OPT_SSL_ENFORCE, &on);
        }
        my_bool verify = verified ? 1 : 0;
        mysql_options(m.get(), MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &verify);
    }

    const QByteArray hostBytes = server.host.toUtf8();
    const QByteArray socketPath = QFile::encodeName(server.socket);
    const QByteArray user = s.user.toUtf8();
    const QByteArray password = s.password.toUtf8();
    const QByteArray database = s.database.toUtf8();
    if (!mysql_real_connect(m.get(), hostBytes.constData(), user.constData(),
                            password.constData(),
                            database.isEmpty() ? nullptr : database.constData(), server.port,
                            socketPath.isEmpty() ? nullptr : socketPath.constData(),
                            CLIENT_MULTI_RESULTS | CLIENT_FOUND_ROWS)) {
        *code = mysql_errno(m.get());
        *message = QString::fromUtf8(mysql_error(m.get()));
        // A server that refuses the login before encryption is set up (a host it does not
        // let in) has its refusal passed on by the library as unverified, under a code of
        // its own; the refusal is what the staff need to hear.
        static const QRegularExpression unverified(
            QStringLiteral("cannot be verified: (\\d+) - (.*)$"),
            QRegularExpression::DotMatchesEverythingOption);
        if (const QRegularExpressionMatch m = unverified.match(*message); m.hasMatch()) {
            *code = m.captured(1).toUInt();
            *message = m.captured(2);
        }
        // The library's words for a server that offers no encryption at all, told apart
        // from a certificate that does not check out.
        if (*code == NoEncryption && message->contains(QLatin1String("does not support")))
            *message = noEncryptionMessage(server.host);
        else if (*code == NoEncryption)
            *message = Connection::tr("The certificate of the server \"%1\" could not be "
                                      "checked against the certificate authority of the "
                                      "connection settings.")
                           .arg(server.host)
                + QLatin1Char('\n') + *message;
        return nullptr;
    }
    // The library lets a server without encryption through even when it is demanded
    // (unless the certificate is to be checked): refuse it here.
    if (overTcp && s.tls != ConnectionSettings::Tls::Preferred && !mysql_get_ssl_cipher(m.get())) {
        *code = NoEncryption;
        *message = noEncryptionMessage(server.host);
        return nullptr;
    }
    return m;
}

void Connection::Impl::connectFrom(int first)
{
    const QList<ConnectionSettings::Server> hosts = settings.servers();
    const int n = int(hosts.size());
    std::optional<Error> failure;
    for (int i = 0; i < n; ++i) {
        const int at = (first + i) % n;
        unsigned code = 0;
        QString message;
        MysqlPtr m = connectTo(hosts.at(at), &code, &message);
        if (m) {
            cache.clear();
            mysql = std::move(m);
            hostIndex = at;
            host = hosts.at(at).socket.isEmpty()
                ? hosts.at(at).host + QLatin1Char(':') + QString::number(hosts.at(at).port)
                : hosts.at(at).socket;
            idle.start();
            packetLimit = readPacketLimit(mysql.get());
            return;
        }
        // A refused login or an unknown database is the same on every server of the list;
        // only a server out of reach sends us on to the next.
        if (!isLostConnection(code) && code != Error::UnknownHost)
            throw Error(message, code);
        if (!failure || failure->code() == Error::UnknownHost)
            failure.emplace(message, code);
    }
    throw *failure;
}

// Starts at the server after the last one used, so that one is tried last: with two servers and
// hostIndex 0 the order is 1, 0, and a single server comes round to itself. Callers come here only
// when no transaction is in progress, as a new connection could not continue it.
std::optional<Error> Connection::Impl::restore()
{
    cache.clear();
    mysql.reset();
    try {
        connectFrom(hostIndex + 1);
    } catch (const Error &e) {
        return e;
    }
    ++reconnects;
    // Runs once the new connection stands and before the caller goes on, so whatever the handler
    // does precedes a repeated statement.
    if (reconnectHandler)
        reconnectHandler();
    return std::nullopt;
}

// Marks the failure as Link::Down. stood stays set, so the next statement outside a transaction
// tries the server list again.
void Connection::Impl::restoreUnsent()
{
    if (std::optional<Error> e = restore())
        throw Error(tr("No connection to the server (%1). Nothing was changed; try again "
                       "when the server can be reached.")
                        .arg(e->message()),
                    e->code(), Error::Link::Down);
}

void Connection::Impl::ensureUsable()
{
    if (!mysql) {
        if (!stood)
            throw Error(tr("Not connected to the server"), Error::ServerGone);
        restoreUnsent();
        return;
    }
    if (idle.isValid() && idle.elapsed() >= qint64(settings.idleCheckSeconds) * 1000) {
        // Nothing has been sent yet: making the connection again loses nothing.
        if (closedByServer(mysql.get())) {
            dropConnection();
            restoreUnsent();
        }
        idle.start();
    }
}

// Does nothing when a connection exists. Errors of a known kind are thrown again with a plain
// sentence in front, keeping code, link and refusal so that callers can still tell them apart;
// others pass unchanged.
void Connection::open()
{
    if (d->mysql)
        return;
    try {
        d->connectFrom(0);
    } catch (const Error &e) {
        // The login dialog shows this: what went wrong in the staff's words, then what the
        // server said.
        QString why;
        if (e.code() == Error::AccessDenied)
            why = tr("The server did not accept the user name or password.");
        else if (e.code() == Error::UnknownHost)
            why = tr("No server named \"%1\" was found.").arg(d->settings.host);
        else if (Error::isConnectionError(e.code()))
            why = tr("The server \"%1\" cannot be reached.").arg(d->settings.host);
        if (why.isEmpty())
            throw;
        throw Error(why + QLatin1Char('\n') + e.message(), e.code(), e.link(), e.refusal());
    }
    // Set only after success: from here on a lost connection is made again with these settings,
    // whereas a refused first login is not repeated by later statements.
    d->stood = true;
}

qint64 Connection::packetLimit() const
{
    return d->mysql ? d->packetLimit : 0;
}

// Clearing stood makes this final: a later statement reports that there is no connection instead
// of quietly making one, until open succeeds again. The server undoes a transaction still open
// when its connection ends.
void Connection::close()
{
    d->cache.clear();
    d->mysql.reset();
    d->transaction = false;
    d->stood = false;
    d->host.clear();
}

void Connection::beginTransaction()
{
    if (d->transaction)
        throw Error(tr("A transaction is already open"));
    // A connection that went while idle is made again before the group starts.
    d->ensureUsable();
    d->control("START TRANSACTION", true);
    d->transaction = true;
}

// The flag is cleared after COMMIT has gone through. If the server refuses it, the transaction
// still counts as open and rollback() can end it; a lost connection has cleared the flag already.
void Connection::commit()
{
    if (!d->transaction)
        throw Error(tr("No transaction is open"));
    d->control("COMMIT");
    d->transaction = false;
}

// Without a transaction this does nothing, so cleanup code may call it after a lost connection.
// The flag is cleared before ROLLBACK is sent, so that later statements are not taken as grouped
// even if that fails.
void Connection::rollback()
{
    if (!d->transaction)
        return;
    d->transaction = false;
    if (d->mysql)
        d->control("ROLLBACK");
}

bool Connection::inTransaction() const
{
    return d->transaction;
}

// Tells whether a handle exists, without asking the server; a server that vanished since the last
// statement still counts as connected.
bool Connection::isConnected() const
{
    return d->mysql != nullptr;
}

// Executes the statement and leaves its results unread, so the caller must go through drain before
// the next one. The returned handle belongs to the cache and lasts until its entry is erased.
MYSQL_STMT *Connection::Impl::run(const QString &sql, const QList<Param> &params)
{
    if (!mysql)
        throw Error(Connection::tr("Not connected to the server"), Error::ServerGone);
    auto it = cache.find(sql);
    if (it == cache.end())
        return executeNew(sql, params).stmt.get();
    Prepared &p = *it->second;
    MYSQL_STMT *stmt = p.stmt.get();
    // New buffers are bound for each run. They may go at the end of this function, because the
    // values have been sent by then.
    BoundParams bound(p.names, params);
    if (!p.names.isEmpty() && mysql_stmt_bind_param(stmt, bound.binds.data()) != 0)
        failStatement(sql, stmt);
    if (mysql_stmt_execute(stmt) != 0)
        failStatement(sql, stmt);
    return stmt;
}

QString Connection::currentHost() const
{
    return d->mysql ? d->host : QString();
}

int Connection::reconnectCount() const
{
    return d->reconnects;
}

void Connection::setBusyHandler(std::function<void(bool)> handler)
{
    d->busyHandler = std::move(handler);
}

void Connection::setReconnectHandler(std::function<void()> handler)
{
    d->reconnectHandler = std::move(handler);
}

namespace {

// Tells the busy handler of the outermost server call of a nest.
class BusyScope
{
public:
    // The depth lives in Impl::busyDepth: a statement run by the reconnect handler during another
    // one raises it from 1 to 2, and the busy handler is not told again. The destructor also runs
    // when the call throws, so the closing false is not missed.
    BusyScope(const std::function<void(bool)> &handler, int &depth)
        : m_handler(handler)
        , m_depth(depth)
    {
        if (m_depth++ == 0 && m_handler)
            m_handler(true);
    }
    ~BusyScope()
    {
        if (--m_depth == 0 && m_handler)
            m_handler(false);
    }
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;

private:
    const std::function<void(bool)> &m_handler;
    int &m_depth;
};

} // namespace

// Wraps one attempt with the rules for trying again. Outside a transaction a lost connection is
// made again, after which a read is run once more. A write is not, because the server may have
// carried it out before the connection went; the caller gets Link::Restored and decides. Errors
// from ensureUsable arise outside the try block and go straight up.
template<class Run>
auto Connection::Impl::guarded(Access access, Run &&once) -> decltype(once())
{
    BusyScope busy(busyHandler, busyDepth);
    // Inside a transaction nothing is made again or sent again statement by statement: a
    // lost connection or a deadlock undoes the whole group, which its owner runs anew.
    const bool grouped = transaction;
    // grouped is a copy because a lost connection clears transaction before the catch block below
    // asks.
    if (!grouped)
        ensureUsable();
    else if (!mysql)
        throw Error(tr("Not connected to the server"), Error::ServerGone);
    // With lockRetries at 3 a statement can go out four times, with 50 ms of sleep before each
    // repeat.
    unsigned lockRetries = grouped ? 0 : settings.lockRetries;
    bool ranAgain = false;
    for (;;) {
        try {
            auto r = once();
            idle.start();
            return r;
        } catch (const Error &e) {
            if (Error::isLockConflict(e.code()) && lockRetries > 0) {
                // The server undid the whole statement: sending it again is safe.
                --lockRetries;
                QThread::msleep(50);
                continue;
            }
            if (!isLostConnection(e.code()) || !stood)
                throw;
            if (grouped)
                throw Error(tr("The connection to the server was lost; nothing of this change "
                               "was saved. Save it again."),
                            e.code(), Error::Link::Down);
            // Done for a write too, although it is not repeated, so that the caller's next attempt
            // finds a working connection.
            std::optional<Error> down = restore();
            if (!down && access == Access::Read && !ranAgain) {
                ranAgain = true;
                continue;
            }
            if (down)
                throw Error(tr("The connection to the server was lost and could not be made "
                               "again (%1). Nothing is lost: what was not saved is kept; try "
                               "again when the server can be reached.")
                                .arg(down->message()),
                            e.code(), Error::Link::Down);
            throw Error(access == Access::Read
                            ? tr("The connection to the server was lost twice in a row while "
                                 "reading; try again.")
                            : tr("The connection to the server was lost and has been restored. "
                                 "What you were saving is kept but may not be saved yet: "
                                 "save it again."),
                        e.code(), Error::Link::Restored);
        }
    }
}

Result Connection::execute(const QString &sql, const QList<Param> &params, Access access)
{
    return d->guarded(access, [&] { return executeOnce(sql, params); });
}

std::vector<Result> Connection::executeAll(const QString &sql, const QList<Param> &params,
                                           Access access)
{
    return d->guarded(access, [&] { return executeAllOnce(sql, params); });
}

bool Connection::tableHasColumn(const QString &database, const QString &table,
                                const QString &column)
{
    // Column names do not differ by case in MySQL, so they share one entry in lower case; database
    // and table keep theirs, which can matter. Yes and no are both remembered while this object
    // lives, so a column is asked about once.
    const QString key = database + QLatin1Char('.') + table + QLatin1Char('.') + column.toLower();
    if (auto it = d->columnKnown.constFind(key); it != d->columnKnown.constEnd())
        return *it;
    // An empty database is bound as NULL, and COALESCE then picks the connection's own.
    const Result r = execute(QStringLiteral("SELECT COUNT(*) FROM information_schema.COLUMNS "
                                            "WHERE TABLE_SCHEMA = COALESCE(:db, DATABASE()) "
                                            "AND TABLE_NAME = :t AND COLUMN_NAME = :c"),
                             {Param {QStringLiteral("db"),
                                     database.isEmpty() ? QVariant() : QVariant(database)},
                              Param {QStringLiteral("t"), table},
                              Param {QStringLiteral("c"), column}},
                             Access::Read);
    const bool has = !r.rows.empty() && r.rows[0][0].toLongLong() > 0;
    d->columnKnown.insert(key, has);
    return has;
}

Result Connection::executeOnce(const QString &sql, const QList<Param> &params)
{
    MYSQL_STMT *stmt = d->run(sql, params);
    Result result;
    d->drain(sql, stmt, &result);
    return result;
}

std::vector<Result> Connection::executeAllOnce(const QString &sql, const QList<Param> &params)
{
    MYSQL_STMT *stmt = d->run(sql, params);
    std::vector<Result> results;
    d->drain(sql, stmt, nullptr, &results);
    return results;
}

// Reads until nothing is pending, because unread results would make the next statement on this
// connection fail as out of sync. With all given it collects the result sets; otherwise it keeps
// the first result and steps through the rest.
void Connection::Impl::drain(const QString &sql, MYSQL_STMT *stmt, Result *result,
                             std::vector<Result> *all)
{
    Result ignored;
    Result &r = result ? *result : ignored;
    if (all) {
        // Every result set in order; the status at the end says nothing a reader needs.
        do {
            // A status packet has no columns and adds no entry, so a CALL that runs two SELECTs
            // gives a vector of two.
            if (mysql_stmt_field_count(stmt) > 0) {
                all->emplace_back();
                readResultSet(sql, stmt, all->back());
            }
            if (!mysql_stmt_more_results(stmt))
                break;
            const int rc = mysql_stmt_next_result(stmt);
            if (rc > 0)
                failStatement(sql, stmt);
            if (rc < 0)
                break;
        } while (true);
        return;
    }
    if (mysql_stmt_field_count(stmt) > 0) {
        readResultSet(sql, stmt, r);
    } else {
        r.affectedRows = mysql_stmt_affected_rows(stmt);
        r.insertId = mysql_stmt_insert_id(stmt);
    }
    // A CALL ends with a status packet and may carry further results: read them all so
    // that the connection is ready for the next statement.
    while (mysql_stmt_more_results(stmt)) {
        // 0 means that another result is ready, -1 that there is none, and a positive value is an
        // error.
        const int rc = mysql_stmt_next_result(stmt);
        if (rc > 0)
            failStatement(sql, stmt);
        if (rc < 0)
            break;
        if (mysql_stmt_field_count(stmt) > 0) {
            if (mysql_stmt_store_result(stmt) != 0)
                failStatement(sql, stmt);
            mysql_stmt_free_result(stmt);
        } else {
            // The all-ones value means that no count is known, so the earlier count stays.
            const my_ulonglong affected = mysql_stmt_affected_rows(stmt);
            if (affected != static_cast<my_ulonglong>(-1))
                r.affectedRows = affected;
            // Zero means that no key was generated, so an earlier one is not overwritten.
            if (const my_ulonglong id = mysql_stmt_insert_id(stmt))
                r.insertId = id;
        }
    }
}

// Uses the same scan as the execution, so the names agree with what gets bound. They come in
// statement order with repeats kept; Command drops the repeats itself.
QStringList Connection::parameterNames(const QString &sql)
{
    QStringList names;
    toPositional(sql, &names);
    return names;
}

// For names that cannot be sent as parameters. A backtick inside is doubled, so a`b becomes `a``b`
// and stays one identifier.
QString Connection::quoteIdentifier(const QString &name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('`'), QLatin1String("``"));
    return QLatin1Char('`') + quoted + QLatin1Char('`');
}

// Counts the cache entries, so it starts again from 0 when the connection is made anew.
int Connection::preparedStatementCount() const
{
    return int(d->cache.size());
}

} // namespace db

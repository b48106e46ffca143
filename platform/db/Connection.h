#pragma once

#include "platform/db/Error.h"
#include "platform/db/Types.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace db {

struct ConnectionSettings
{
    // One server, or several separated by commas: they are tried in order, and a lost
    // connection fails over to the next one ("db1, db2, db3"). A server may name its own
    // port ("db1:3307"); the others use `port`. A server that is a path ("/run/x.sock") is
    // reached over that local socket; "localhost" over `socket` when one is set (the
    // private server of this machine), over TCP otherwise.
    QString host = QStringLiteral("127.0.0.1");
    unsigned port = 3306;
    QString database;
    QString user;
    QString password; // kept in memory only, never written anywhere
    QString socket; // the local socket "localhost" stands for; empty: TCP
    // Encryption of a TCP link (a local socket needs none): Preferred encrypts whenever
    // the server offers it, Required refuses a server that does not, Verified also checks
    // the server's certificate and name against `tlsCaFile` (or the system's authorities
    // when empty). Whenever `tlsCaFile` is given the certificate is checked.
    enum class Tls { Preferred, Required, Verified };
    Tls tls = Tls::Preferred;
    QString tlsCaFile;
    // Compression of the protocol: Auto compresses a TCP link to another machine, where
    // the bytes saved pay for the time spent; a local socket or a loopback address gains
    // nothing and would pay twice the client's time for a large result.
    enum class Compression { Auto, On, Off };
    Compression compression = Compression::Auto;
    unsigned connectTimeoutSeconds = 15;
    // Longest wait for the server's answer, and for the server to take a request.
    unsigned readTimeoutSeconds = 30;
    unsigned writeTimeoutSeconds = 30;
    // A connection left idle this long is checked (and reopened when the server has closed
    // it) before the next statement goes out, so nothing is sent into a connection the
    // server has already dropped (a restart, its idle timeout overnight). The check reads
    // the socket only: it costs no round trip.
    unsigned idleCheckSeconds = 5;
    // How often a statement refused by a deadlock or a lock wait timeout (which the server
    // rolled back whole) is sent again before the refusal reaches the caller.
    unsigned lockRetries = 3;

    struct Server
    {
        QString host;
        unsigned port = 0;
        QString socket; // set: reached over this local socket, host and port unused
    };
    QList<Server> servers() const; // the servers of `host`, in order
    bool compresses(const Server &server) const; // whether the link to it is compressed
};

// Metadata of one result column, straight from the server.
struct ColumnInfo
{
    QString name; // result column name (alias)
    QString table; // table alias
    QString orgTable; // real table the column comes from, empty for computed columns
    QString orgName; // real column name in orgTable
    QString database; // database of orgTable
    int serverType = 0; // enum_field_types
    unsigned flags = 0; // server column flags
    unsigned long length = 0;
    unsigned decimals = 0;
    bool isBinary = false;
    FieldType naturalType() const; // the field type a column of this kind maps to
};

// A fully read result: the first result set of a statement (rows of QVariants typed by
// the column kind) plus what the statement changed.
struct Result
{
    std::vector<ColumnInfo> columns;
    std::vector<std::vector<QVariant>> rows;
    quint64 affectedRows = 0;
    quint64 insertId = 0;
    int columnIndex(const QString &name) const; // case-insensitive, -1 when missing
};

// A bound parameter: a value and, where the caller knows it, its type (a null of a known
// type binds as a typed NULL).
struct Param
{
    QString name;
    QVariant value;
};

// The one connection of a client. Every statement is a server-side prepared statement:
// ":Name" markers become "?" and are bound by name from `params` (names compare
// case-insensitively; a marker without a value binds NULL). Prepared statements are kept
// per statement text and reused; the first run of a statement prepares and executes it in
// one round trip. A CALL is read completely (first result set stored, further results and
// the final status drained).
class Connection
{
    Q_DECLARE_TR_FUNCTIONS(db::Connection)

public:
    // What a statement does, which decides whether it may run again by itself after the
    // connection was lost under it: a read runs once more; a write is never sent again
    // silently (it may have been stored with only the answer lost).
    enum class Access { Read, Write };

    Connection();
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    ConnectionSettings &settings();
    const ConnectionSettings &settings() const;

    // Connects to the first server of the list that answers. Throws Error (code() is the
    // server's error number) when none does.
    void open();
    void close(); // idempotent
    bool isConnected() const;
    // The server of the list the connection is on, as "host:port" (empty when closed).
    QString currentHost() const;

    // A group of statements that stands or falls together. While one is open a lost
    // connection fails the statement (and the group) instead of being hidden by a
    // reconnect. commit and rollback end it; rollback on a connection that is gone only
    // forgets the group, which the server has already dropped.
    void beginTransaction();
    void commit();
    void rollback();
    bool inTransaction() const;

    // Once a connection has stood, a statement finding it gone reconnects with the same
    // settings first (failing over along the server list); close() ends that.
    // Connections made since the first open (tests and the measurements use it).
    int reconnectCount() const;
    // The largest statement the server takes (its max_allowed_packet), as it said when the
    // connection was made; 0 when it did not say.
    qint64 packetLimit() const;

    // Runs one statement and returns its first result set, if any. A connection lost
    // under the statement is restored at once; a read then runs once more, while a write
    // throws Error with link() telling whether the connection stands again.
    Result execute(const QString &sql, const QList<Param> &params = {},
                   Access access = Access::Write);
    // Runs one statement (a CALL that returns several result sets) and returns every
    // result set, in order; a lost connection is met as by execute.
    std::vector<Result> executeAll(const QString &sql, const QList<Param> &params = {},
                                   Access access = Access::Read);

    // Runs `body` whenever a server call starts (true) and ends (false); nested calls
    // count once. The program shows a busy cursor with it.
    void setBusyHandler(std::function<void(bool busy)> handler);
    // Runs after the connection was made again under a running program, before the
    // statement that found it lost goes on.
    void setReconnectHandler(std::function<void()> handler);

    // Whether a table of the current database has a column (asked once per table, kept
    // for the run).
    bool tableHasColumn(const QString &database, const QString &table, const QString &column);

    // The names of the ":Name" markers of a statement, in order (a name may repeat).
    static QStringList parameterNames(const QString &sql);

    // Backtick-quotes an identifier taken from server metadata.
    static QString quoteIdentifier(const QString &name);

    // Statements prepared so far (for tests and benchmarks).
    int preparedStatementCount() const;

private:
    Result executeOnce(const QString &sql, const QList<Param> &params);
    std::vector<Result> executeAllOnce(const QString &sql, const QList<Param> &params);

    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace db

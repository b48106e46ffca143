#pragma once

#include "platform/db/Error.h"
#include "platform/db/Types.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

namespace db {

struct ConnectionSettings
{
    QString host = QStringLiteral("127.0.0.1");
    unsigned port = 3306;
    QString database;
    QString user;
    QString password; // kept in memory only, never written anywhere
    bool compression = true;
    unsigned connectTimeoutSeconds = 15;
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
public:
    Connection();
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    ConnectionSettings &settings();
    const ConnectionSettings &settings() const;

    void open(); // throws Error (code() is the server's error number)
    void close(); // idempotent
    bool isConnected() const;

    // A group of statements that stands or falls together. While one is open a lost
    // connection fails the statement (and the group) instead of being hidden by a
    // reconnect. commit and rollback end it; rollback on a connection that is gone only
    // forgets the group, which the server has already dropped.
    void beginTransaction();
    void commit();
    void rollback();
    bool inTransaction() const;

    // Runs one statement and returns its first result set, if any.
    Result execute(const QString &sql, const QList<Param> &params = {});
    // Runs one statement (a CALL that returns several result sets) and returns every
    // result set, in order.
    std::vector<Result> executeAll(const QString &sql, const QList<Param> &params = {});

    // The names of the ":Name" markers of a statement, in order (a name may repeat).
    static QStringList parameterNames(const QString &sql);

    // Backtick-quotes an identifier taken from server metadata.
    static QString quoteIdentifier(const QString &name);

    // Statements prepared so far (for tests and benchmarks).
    int preparedStatementCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace db

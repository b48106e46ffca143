#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

namespace testsupport {

// Whole-database views for tests that copy or upgrade a database: what it holds, read
// through the mariadb client, so two databases can be compared table by table.

// The client's tab-separated answer to `sql` in `database`; throws on failure.
QByteArray queryText(const QString &database, const QString &sql);

// The base tables (no views) of `database`, by name.
QStringList baseTables(const QString &database);
// Every column of every base table, in table order.
QMap<QString, QStringList> tableColumns(const QString &database);
// The rows of `table` (the given columns, every column when empty), in primary key order.
QByteArray tableRows(const QString &database, const QString &table,
                     const QStringList &columns = {});
// tableRows of every base table.
QMap<QString, QByteArray> everyTableRows(const QString &database);
// Procedures, functions, views and triggers with their bodies, every index, and each
// column's type, nullability and default: what a copy or an upgrade must leave alike.
QByteArray schemaObjects(const QString &database);

// Puts `rows` rows into every base table but schema_version, each column given a value of its type (text
// with quotes, backslashes and Cyrillic; binary bytes with NUL), the way a firm's rows
// would use it; keys are left to the server.
void fillEveryTable(const QString &database, int rows);

} // namespace testsupport

#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace db {
class Connection;
}

namespace demo {

// Writes many rows of one table with multi-row INSERT statements (a few rows per round
// trip is what makes a large demo database quick), inside the caller's transaction.
// Returns the keys the server gave the rows, in order. The keys of one statement follow
// each other by the server's auto-increment step; that is checked, never assumed.
std::vector<int> insertRows(db::Connection &connection, const QString &table,
                            const QString &keyColumn, const QStringList &columns,
                            const std::vector<std::vector<QVariant>> &rows);

} // namespace demo

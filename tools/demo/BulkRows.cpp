/*
 * Splits a list of rows into batches, sends each as one INSERT with numbered markers, and works
 * out the keys from the first insert id and the server's auto-increment step. A count over the
 * computed key range has to confirm them before they are passed on, since callers link further
 * rows to these keys. A mismatch throws after rows have been written, so the caller must roll back
 * its transaction.
 */
#include "tools/demo/BulkRows.h"

#include "platform/db/Connection.h"
#include "platform/db/Error.h"

#include <algorithm>

namespace demo {

namespace {

// Rows per statement: a power of two, so that only a handful of statement texts are ever
// prepared however the rows fall into batches.
int rowsPerStatement(int remaining, int columns)
{
    // Keeps a statement to about 24000 values and 1024 rows: 10 columns allow 1024 rows, 30
    // columns allow 800 and so 512. With 700 rows of 10 columns the batches are 512, 128, 32, 16,
    // 8 and 4.
    const int limit = std::max(1, std::min(1024, 24000 / std::max(1, columns)));
    int n = 1;
    while (n * 2 <= std::min(remaining, limit))
        n *= 2;
    return n;
}

QString statementText(const QString &table, const QStringList &columns, int rows)
{
    QStringList quoted;
    for (const QString &c : columns)
        quoted << db::Connection::quoteIdentifier(c);
    QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES ")
                      .arg(db::Connection::quoteIdentifier(table), quoted.join(QLatin1String(", ")));
    // Counts on across rows, as insertRows does for the values: two rows of two columns give (:p0,
    // :p1), (:p2, :p3).
    int marker = 0;
    for (int r = 0; r < rows; ++r) {
        sql += r == 0 ? QStringLiteral("(") : QStringLiteral(", (");
        for (int c = 0; c < columns.size(); ++c) {
            if (c > 0)
                sql += QLatin1String(", ");
            sql += QStringLiteral(":p%1").arg(marker++);
        }
        sql += QLatin1Char(')');
    }
    return sql;
}

// Never below 1, so the key arithmetic always moves forward.
long long autoIncrementStep(db::Connection &connection)
{
    const db::Result r = connection.execute(QStringLiteral("SELECT @@auto_increment_increment"));
    return r.rows.empty() ? 1 : std::max<long long>(1, r.rows.front().at(0).toLongLong());
}

} // namespace

std::vector<int> insertRows(db::Connection &connection, const QString &table,
                            const QString &keyColumn, const QStringList &columns,
                            const std::vector<std::vector<QVariant>> &rows)
{
    const long long step = autoIncrementStep(connection);
    std::vector<int> keys;
    keys.reserve(rows.size());
    std::size_t done = 0;
    QList<db::Param> params;
    while (done < rows.size()) {
        const int n = rowsPerStatement(int(rows.size() - done), int(columns.size()));
        params.clear();
        params.reserve(n * columns.size());
        int marker = 0;
        for (int r = 0; r < n; ++r) {
            const std::vector<QVariant> &row = rows[done + std::size_t(r)];
            for (const QVariant &v : row)
                params.append(db::Param {QStringLiteral("p%1").arg(marker++), v});
        }
        const db::Result result
            = connection.execute(statementText(table, columns, n), params);
        // For a multi-row INSERT the server reports the key of the first row. With first 11, step
        // 2 and four rows the last is 17.
        const long long first = static_cast<long long>(result.insertId);
        const long long last = first + (n - 1) * step;
        const db::Result check = connection.execute(
            QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 BETWEEN :first AND :last")
                .arg(db::Connection::quoteIdentifier(table),
                     db::Connection::quoteIdentifier(keyColumn)),
            {{QStringLiteral("first"), first}, {QStringLiteral("last"), last}});
        // Both counts must be n: the rows written, and the rows found between the first and last
        // expected key.
        if (result.affectedRows != quint64(n) || check.rows.empty()
            || check.rows.front().at(0).toLongLong() != n)
            throw db::Error(QStringLiteral("%1: the server did not give %2 new rows keys one "
                                           "after another")
                                .arg(table)
                                .arg(n));
        for (int r = 0; r < n; ++r)
            keys.push_back(int(first + r * step));
        done += std::size_t(n);
    }
    return keys;
}

} // namespace demo

#pragma once

#include "platform/db/Connection.h"
#include "platform/db/Types.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <utility>
#include <vector>

// What the client expects of each read procedure, written down independently of the client's
// own dataset declarations so that the two can be checked against each other through the
// server.
namespace serverdata {

// One result column. `table` empty: the column comes from the key's table under `orgName`
// (written back by the client); `table` "-": computed, no origin; otherwise it is joined
// from `table`.
struct Column
{
    QString name;
    db::FieldType type;
    int size = 0; // text columns: the field size in characters
    QString table;
    QString orgName; // empty: same as name
};

struct Read
{
    QString dataset; // qAgreement
    QString readSql; // call GetAgreement(:BeginDate, :EndDate);
    QString deleteSql; // empty: never deleted
    QString keyTable; // table of the key column, empty for computed results
    // How a row reaches this read: table columns to give a new row, and the read's parameters.
    QList<std::pair<QString, QVariant>> seed;
    QList<db::Param> params;
    QString dateColumn; // rows come by this date, then key
    std::vector<Column> columns;

    QString key() const { return columns.front().name; }
};

const std::vector<Read> &reads();
const Read &read(const QString &dataset);

// The insert procedures.
QStringList insertProcedures();

// ---- helpers over a live connection

// Opens a connection to the test database of `settings`.
void open(db::Connection &c, const db::ConnectionSettings &settings);

// Inserts one row (column names are fixed by the tests) and returns its key.
int insertRow(db::Connection &c, const QString &table,
              const QList<std::pair<QString, QVariant>> &values);

// Runs a read and returns the keys (first column) of its rows, in order.
QList<int> keys(db::Connection &c, const QString &sql, const QList<db::Param> &params = {});

// The value of `column` in row `row` of a result.
QVariant value(const db::Result &r, int row, const QString &column);

} // namespace serverdata

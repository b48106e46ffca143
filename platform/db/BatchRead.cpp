/*
 * Runs one call, checks that its result sets match the targets in number, then hands them out in
 * order. A missing procedure or a different count leaves m_supplied at 0 and the datasets
 * untouched, so they read for themselves; other errors go up to the caller. The destructor
 * withdraws what this object supplied.
 */
#include "platform/db/BatchRead.h"

#include "platform/db/Dataset.h"
#include "platform/db/Error.h"

namespace db {

namespace {

constexpr unsigned NoSuchProcedure = 1305;

QVariant callParam(const QList<Param> &params, const QString &name)
{
    for (const Param &p : params) {
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return p.value;
    }
    return QVariant();
}

} // namespace

BatchRead::BatchRead(Connection &connection, const QString &sql, const QList<Param> &params,
                     const std::vector<Target> &targets)
{
    std::vector<Result> results;
    try {
        results = connection.executeAll(sql, params);
    } catch (const Error &e) {
        if (e.code() != NoSuchProcedure)
            throw;
        return;
    }
    // Sets that do not line up with the targets would fill the wrong datasets.
    if (results.size() != targets.size())
        return;
    for (size_t i = 0; i < targets.size(); ++i) {
        const Target &t = targets[i];
        if (!t.dataset) {
            if (t.take)
                t.take(std::move(results[i]));
            continue;
        }
        QList<Param> readFor;
        // A source whose set is not an earlier one, whose column is unknown or whose set has no
        // rows gives NULL. With fromSet 0 and column "Id", the parameter takes Id from the first
        // row of set 0.
        for (const ParamSource &source : t.params) {
            QVariant value;
            if (source.fromSet < 0) {
                value = callParam(params, source.column);
            } else if (size_t(source.fromSet) < i) {
                const Result &keys = results[size_t(source.fromSet)];
                const int column = keys.columnIndex(source.column);
                if (column >= 0 && !keys.rows.empty())
                    value = keys.rows.front()[size_t(column)];
            }
            readFor.append(Param {source.name, value});
        }
        t.dataset->supply(std::move(results[i]), readFor, this);
        m_datasets.push_back(t.dataset);
        ++m_supplied;
    }
}

BatchRead::~BatchRead()
{
    // A QPointer turns null when its dataset is deleted first.
    for (const QPointer<Dataset> &ds : m_datasets) {
        if (ds)
            ds->dropSupplied(this);
    }
}

} // namespace db

#pragma once

#include "platform/db/Connection.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

namespace db {

class Dataset;

// One server call whose result sets fill several datasets, each exactly as its own read
// statement would fill it; over a slow link one round trip instead of one per dataset.
//
// The call's result sets are handed to their datasets (Dataset::supply) with the parameters
// they were read for, and each is taken by that dataset's next open with those parameters,
// in whatever order the rules open them. So the rules keep their order and effects: a rule
// that opens a dataset with other parameters (another first row, a filter) reads it from
// the server as before. What no open took is dropped when the BatchRead goes, also when
// an error cut the operation short. A server without the call (an older schema) is read
// the usual way.
class BatchRead
{
public:
    // Where a parameter of a target's read statement takes its value: a parameter of the
    // call itself (fromSet < 0, `column` names it), or a column of the first row of an
    // earlier result set of the call (the keys the server read the details for).
    struct ParamSource
    {
        QString name;
        int fromSet;
        QString column;
    };
    // One result set of the call, in order: the dataset it fills (nullptr for a set that
    // only reports keys) and where the parameters of that dataset's read come from. A set
    // that fills no dataset may be handed to `take` instead (a single value read ahead).
    struct Target
    {
        Dataset *dataset;
        std::vector<ParamSource> params;
        std::function<void(Result &&)> take = {};
    };

    BatchRead(Connection &connection, const QString &sql, const QList<Param> &params,
              const std::vector<Target> &targets);
    ~BatchRead();
    BatchRead(const BatchRead &) = delete;
    BatchRead &operator=(const BatchRead &) = delete;

    // How many result sets were handed to datasets (0 when the call was not used).
    int supplied() const { return m_supplied; }

private:
    std::vector<QPointer<Dataset>> m_datasets;
    int m_supplied = 0;
};

} // namespace db

#pragma once

#include "platform/db/Connection.h"

#include <QString>

struct st_mysql;

namespace bench {

// The baseline of the data benchmarks: Connector/C straight, in the text protocol, every
// result read to its last row and dropped.
class RawClient
{
public:
    explicit RawClient(const db::ConnectionSettings &s);
    ~RawClient();
    RawClient(const RawClient &) = delete;
    RawClient &operator=(const RawClient &) = delete;

    void run(const QString &sql);

private:
    st_mysql *m;
};

} // namespace bench

#pragma once

#include <functional>
#include <initializer_list>

namespace db {

class Connection;
class Dataset;

// Runs `body` as one transaction over `datasets` (see Transaction) and commits it. When
// the server refuses the group for a deadlock or a lock wait timeout (1213, 1205; on a
// Galera cluster two nodes writing one row at once), the group is rolled back, the rows it
// posted are pending again, and `body` runs anew, up to the connection's lockRetries more
// times. Then the refusal reaches the caller as a plain message, the rows still pending.
void runTransaction(Connection &connection, std::initializer_list<Dataset *> datasets,
                    const std::function<void()> &body);

} // namespace db

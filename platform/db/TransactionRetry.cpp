/*
 * Repeats a group of writes while the server reports lock conflicts, with a new Transaction for
 * each attempt; other errors leave at once. The body can run several times, so its effects outside
 * the transaction must bear repeating.
 */
#include "platform/db/TransactionRetry.h"

#include "platform/db/Connection.h"
#include "platform/db/Error.h"
#include "platform/db/Transaction.h"

#include <QCoreApplication>
#include <QThread>

namespace db {

void runTransaction(Connection &connection, std::initializer_list<Dataset *> datasets,
                    const std::function<void()> &body)
{
    unsigned retries = connection.settings().lockRetries;
    for (unsigned attempt = 0;; ++attempt) {
        try {
            // Declared inside the try block, so the rollback is finished before the handler pauses
            // or throws, and no locks are held while waiting.
            Transaction t(connection, datasets);
            body();
            t.commit();
            return;
        } catch (const Error &e) {
            if (!Error::isLockConflict(e.code()))
                throw;
            // With lockRetries at 2 the body runs at most three times, with pauses of 50 and 100
            // ms between.
            if (attempt < retries) {
                // Whoever held the rows is finishing: a short, growing pause before again.
                QThread::msleep(50UL << attempt);
                continue;
            }
            throw Error(QCoreApplication::translate(
                            "db::Connection",
                            "Other workstations were changing the same rows at the same time, "
                            "so this change could not be saved. It is kept; save it again."),
                        e.code());
        }
    }
}

} // namespace db

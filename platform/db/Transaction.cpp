/*
 * Ties a server transaction to a scope: the constructor notes each dataset's post count and
 * begins; without a commit the destructor rolls back first, then lets the datasets whose count
 * changed take back their post.
 */
#include "platform/db/Transaction.h"

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"

namespace db {

Transaction::Transaction(Connection &connection, std::initializer_list<Dataset *> datasets)
    : m_connection(connection)
{
    for (Dataset *ds : datasets)
        m_datasets.emplace_back(ds, ds->postCount());
    m_connection.beginTransaction();
}

Transaction::~Transaction()
{
    if (m_done)
        return;
    try {
        m_connection.rollback();
    } catch (...) {
        // The server drops an unfinished group with the connection it was on.
    }
    for (auto &[ds, posts] : m_datasets) {
        if (ds->postCount() != posts)
            ds->undoLastPost();
    }
}

void Transaction::commit()
{
    // The mark is set only once the commit has returned, so a commit that throws still leads to
    // the rollback.
    m_connection.commit();
    m_done = true;
}

} // namespace db

#include "platform/db/Transaction.h"

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Error.h"

#include <QCoreApplication>
#include <optional>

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
    try {
        m_connection.commit();
    } catch (const Error &e) {
        if (!e.connectionLost())
            throw;
        // The answer to COMMIT was lost, which says nothing of whether the server carried
        // it out. The group stands or falls whole, so a row it inserted tells: found by its
        // token, everything of it is stored; missing, nothing is.
        std::optional<bool> landed;
        for (auto &[ds, posts] : m_datasets) {
            if (ds->postCount() != posts && (landed = ds->lastPostLanded()).has_value())
                break;
        }
        if (landed == true) {
            m_done = true;
            return;
        }
        if (landed == false)
            throw; // truly nothing of it was saved
        throw Error(QCoreApplication::translate(
                        "db::Connection",
                        "The connection to the server was lost as the change was being saved, "
                        "and whether it was saved could not be found out. Save it again when "
                        "the server can be reached: what was saved already is found, not "
                        "stored twice."),
                    e.code(), Error::Link::Down);
    }
    m_done = true;
}

} // namespace db

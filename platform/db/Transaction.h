#pragma once

#include <QtGlobal>
#include <initializer_list>
#include <utility>
#include <vector>

namespace db {

class Connection;
class Dataset;

// Writes a group of rows that belong together: everything posted or executed between
// construction and commit() stands or falls together. Leaving the scope without commit()
// (an exception on the way) rolls the group back on the server, and each dataset named
// here whose row was posted inside is given that row back as pending (Dataset::undoLastPost),
// so the user's values are kept and nothing is half-written. Only the last post of each
// dataset is taken back on the client, so a dataset named here posts one row inside.
class Transaction
{
public:
    Transaction(Connection &connection, std::initializer_list<Dataset *> datasets);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    // A commit whose answer was lost is settled by the tokens of the rows the group
    // inserted: it returns when they are found stored, and throws when they are not (the
    // rows pending again) or when the server cannot be asked.
    void commit();

private:
    Connection &m_connection;
    std::vector<std::pair<Dataset *, quint64>> m_datasets; // with their post count at start
    bool m_done = false;
};

} // namespace db

#include "platform/db/Error.h"

namespace db {

Error::Error(QString message, unsigned code, Link link, Refusal refusal)
    : m_message(std::move(message))
    , m_utf8(m_message.toUtf8())
    , m_code(code)
    , m_link(link)
    , m_refusal(refusal)
{
}

void Error::setRemedy(QString question, std::function<void()> apply)
{
    m_remedyQuestion = std::move(question);
    m_remedy = std::move(apply);
}

bool Error::isConnectionError(unsigned code)
{
    switch (code) {
    case 2002: // no socket
    case 2003: // cannot connect (refused, unreachable)
    case 2006: // server has gone away
    case 2013: // lost during the statement (also a read or write timeout)
    case 2055: // lost at a system call
    case 1053: // server shutdown in progress
    case 1927: // connection killed
    case 4031: // closed by the server for inactivity
        return true;
    default:
        return false;
    }
}

bool Error::isLockConflict(unsigned code)
{
    return code == Deadlock || code == LockWaitTimeout;
}

} // namespace db

#include "platform/db/Error.h"

namespace db {

Error::Error(QString message, unsigned code)
    : m_message(std::move(message))
    , m_utf8(m_message.toUtf8())
    , m_code(code)
{
}

} // namespace db

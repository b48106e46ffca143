#pragma once

#include <QString>
#include <exception>

namespace db {

// Every failure of the server or of the data layer. what() is the UTF-8 message the user
// sees in the error box; code() is the server's error number (0 for the layer's own).
class Error : public std::exception
{
public:
    explicit Error(QString message, unsigned code = 0);
    const char *what() const noexcept override { return m_utf8.constData(); }
    const QString &message() const { return m_message; }
    unsigned code() const { return m_code; }

    // Server error numbers the callers react to.
    static constexpr unsigned AccessDenied = 1045; // wrong user name or password
    static constexpr unsigned UnknownHost = 2005; // host name does not resolve
    static constexpr unsigned ServerGone = 2006;
    static constexpr unsigned ServerLost = 2013;

private:
    QString m_message;
    QByteArray m_utf8;
    unsigned m_code;
};

} // namespace db

#pragma once

#include <QString>
#include <exception>
#include <functional>

namespace db {

// Every failure of the server or of the data layer. what() is the UTF-8 message the user
// sees in the error box; code() is the server's error number (0 for the layer's own).
class Error : public std::exception
{
public:
    // How the connection stands after a failure: untouched, lost and made again, or lost
    // and not made again.
    enum class Link { Kept, Restored, Down };

    // A write the server refused because another workstation changed or deleted the row.
    enum class Refusal { None, Changed, Deleted };

    explicit Error(QString message, unsigned code = 0, Link link = Link::Kept,
                   Refusal refusal = Refusal::None);
    const char *what() const noexcept override { return m_utf8.constData(); }
    const QString &message() const { return m_message; }
    unsigned code() const { return m_code; }
    Link link() const { return m_link; }
    Refusal refusal() const { return m_refusal; }
    bool connectionLost() const { return m_link != Link::Kept; }
    // A way out the user can be offered with the message: a question, and what answering
    // yes does (reading a row changed elsewhere again, for one).
    void setRemedy(QString question, std::function<void()> apply);
    bool hasRemedy() const { return static_cast<bool>(m_remedy); }
    const QString &remedyQuestion() const { return m_remedyQuestion; }
    void applyRemedy() const
    {
        if (m_remedy)
            m_remedy();
    }

    // Whether code() tells of a connection lost or refused (server gone, killed, idle).
    static bool isConnectionError(unsigned code);
    // Whether code() is a deadlock or a lock wait timeout: the server undid the statement.
    static bool isLockConflict(unsigned code);

    // Server error numbers the callers react to.
    static constexpr unsigned AccessDenied = 1045; // wrong user name or password
    static constexpr unsigned UnknownHost = 2005; // host name does not resolve
    static constexpr unsigned ServerGone = 2006;
    static constexpr unsigned ServerLost = 2013;
    static constexpr unsigned LockWaitTimeout = 1205;
    static constexpr unsigned Deadlock = 1213;

private:
    QString m_message;
    QByteArray m_utf8;
    unsigned m_code;
    Link m_link;
    Refusal m_refusal;
    QString m_remedyQuestion;
    std::function<void()> m_remedy;
};

} // namespace db

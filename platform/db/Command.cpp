#include "platform/db/Command.h"

#include "platform/db/Connection.h"
#include "platform/db/Error.h"

#include <QUuid>

namespace db {

Command::Command(Connection *connection, QString sql)
    : m_connection(connection)
    , m_sql(std::move(sql))
{
    // The statement's own markers exist from the start, untyped and NULL until set.
    for (const QString &name : Connection::parameterNames(m_sql)) {
        // A marker that occurs twice gets one slot, which serves both places.
        if (indexOf(name) < 0)
            m_params.push_back(ParamSlot {name, FieldType::String, QVariant(), false});
    }
}

int Command::indexOf(const QString &name) const
{
    for (size_t i = 0; i < m_params.size(); ++i) {
        if (m_params[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

void Command::defineParam(const QString &name, FieldType type, const QVariant &preset)
{
    QVariant value = preset;
    // Converted before the slots are touched, so a bad preset changes nothing.
    if (!convertValue(preset, type, &value))
        throw Error(Command::tr("Invalid preset value for parameter '%1'").arg(name));
    const int i = indexOf(name);
    if (i < 0) {
        // A name the statement lacks gets a slot too and is sent along; binding by name then
        // passes over it.
        m_params.push_back(ParamSlot {name, type, value, true});
    } else {
        m_params[size_t(i)].type = type;
        m_params[size_t(i)].value = value;
        m_params[size_t(i)].typed = true;
    }
}

void Command::setParam(const QString &name, const QVariant &value)
{
    const int i = indexOf(name);
    if (i < 0)
        throw Error(Command::tr("Parameter '%1' not found").arg(name));
    ParamSlot &slot = m_params[size_t(i)];
    // An untyped slot takes the value as it is; a typed one refuses what cannot be converted and
    // keeps its old value.
    if (!slot.typed) {
        slot.value = value;
        return;
    }
    QVariant converted;
    if (!convertValue(value, slot.type, &converted))
        throw Error(QStringLiteral("'%1' is not a valid %2 value for parameter '%3'")
                        .arg(value.toString(), fieldTypeName(slot.type), slot.name));
    slot.value = converted;
}

QVariant Command::param(const QString &name) const
{
    const int i = indexOf(name);
    if (i < 0)
        throw Error(Command::tr("Parameter '%1' not found").arg(name));
    return m_params[size_t(i)].value;
}

FieldType Command::paramType(const QString &name) const
{
    const int i = indexOf(name);
    if (i < 0)
        throw Error(Command::tr("Parameter '%1' not found").arg(name));
    return m_params[size_t(i)].type;
}

void Command::setRowTokenParam(const QString &name)
{
    const int i = indexOf(name);
    if (i < 0)
        throw Error(Command::tr("Parameter '%1' not found").arg(name));
    m_params[size_t(i)].typed = false;
    m_tokenParam = i;
}

void Command::execute()
{
    if (!m_connection)
        throw Error(Command::tr("Command has no connection"));
    QList<Param> params;
    params.reserve(qsizetype(m_params.size()));
    std::vector<QVariant> values;
    for (size_t i = 0; i < m_params.size(); ++i) {
        if (int(i) != m_tokenParam)
            values.push_back(m_params[i].value);
    }
    QByteArray token;
    if (m_tokenParam >= 0) {
        token = !m_unsureToken.isEmpty() && values == m_unsureValues
            ? m_unsureToken
            : QUuid::createUuid().toRfc4122();
        m_unsureToken.clear();
    }
    for (size_t i = 0; i < m_params.size(); ++i)
        params.append(Param {m_params[i].name,
                             int(i) == m_tokenParam ? QVariant(token) : m_params[i].value});
    Result r;
    try {
        r = m_connection->execute(m_sql, params);
    } catch (const Error &e) {
        if (m_tokenParam < 0 || !e.connectionLost())
            throw;
        if (e.link() == Error::Link::Restored && !m_connection->inTransaction()) {
            // Made again: the same token stores the row only if the first run did not.
            try {
                r = m_connection->execute(m_sql, params);
                m_affectedRows = r.affectedRows;
                return;
            } catch (const Error &again) {
                if (!again.connectionLost())
                    throw;
            }
        }
        m_unsureToken = token;
        m_unsureValues = std::move(values);
        throw;
    }
    m_affectedRows = r.affectedRows;
}

} // namespace db

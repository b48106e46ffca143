#pragma once

#include "platform/db/Types.h"

#include <QCoreApplication>
#include <QString>
#include <QByteArray>
#include <QVariant>
#include <vector>

namespace db {

class Connection;

// A parameterised statement that returns no rows (the insert procedures). A parameter
// keeps its last value between runs, or its preset value when never set.
class Command
{
    Q_DECLARE_TR_FUNCTIONS(db::Command)

public:
    Command(Connection *connection, QString sql);

    const QString &sql() const { return m_sql; }
    // Declares a parameter with its type and preset value; parameters of the statement
    // that are never declared bind as untyped values, NULL until set.
    void defineParam(const QString &name, FieldType type, const QVariant &preset = QVariant());
    void setParam(const QString &name, const QVariant &value); // "Parameter '%s' not found"
    QVariant param(const QString &name) const;
    FieldType paramType(const QString &name) const;

    // Names the parameter that carries this client's token of the row the command stores
    // (a procedure that stores nothing when a row with the token is there already). Each
    // run gets a token of its own; a run whose answer was lost is sent again at once with
    // the same token, and one that could not be sent again keeps it for the next run of the
    // same values, so a row is never stored twice.
    void setRowTokenParam(const QString &name);

    void execute(); // throws db::Error; nothing is kept of a failed run

    quint64 affectedRows() const { return m_affectedRows; }

private:
    struct ParamSlot
    {
        QString name;
        FieldType type;
        QVariant value;
        bool typed = true; // false for a marker of the statement never declared
    };
    int indexOf(const QString &name) const;

    Connection *m_connection;
    QString m_sql;
    std::vector<ParamSlot> m_params;
    quint64 m_affectedRows = 0;
    int m_tokenParam = -1;
    QByteArray m_unsureToken; // of a run whose outcome is not known yet
    std::vector<QVariant> m_unsureValues; // the values that run was sent with
};

} // namespace db

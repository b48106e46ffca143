#pragma once

#include "platform/db/Types.h"

#include <QCoreApplication>
#include <QString>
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
};

} // namespace db

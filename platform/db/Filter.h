#pragma once

#include "platform/db/Types.h"

#include <QString>
#include <QVariant>

namespace db {

// A dataset filter: one field compared with one literal ("WindowGroupId=3",
// "SizePositionId = 12", "IsSelected = True", "name='TRUE'", "number=A-17").
// It is parsed, never evaluated as code.
struct FilterExpression
{
    enum class LiteralKind { Number, Boolean, Text };

    QString field;
    LiteralKind kind = LiteralKind::Text;
    QVariant literal; // double for Number, bool for Boolean, QString for Text
    QString text; // the literal as it was typed (unquoted for a quoted text)

    // Throws db::Error with a message naming the text when it does not parse.
    static FilterExpression parse(const QString &text);

    // Exact, case-sensitive comparison of a field value of the given type.
    bool matches(const QVariant &value, FieldType type) const;
};

} // namespace db

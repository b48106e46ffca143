#pragma once

#include <QString>
#include <QVariant>

namespace db {

// Value types of fields and parameters. Values travel as QVariant:
// Integer int, LargeInt qlonglong, String/Memo QString, Boolean bool, Float double,
// Date QDate, Blob QByteArray; a null value is an invalid QVariant().
enum class FieldType { Integer, LargeInt, String, Boolean, Float, Date, Memo, Blob };

QString fieldTypeName(FieldType type);

// Converts v to the variant type of `type`; a null or empty-for-its-type value stays null.
// Returns false when v cannot be represented (text "abc" for an Integer).
bool convertValue(const QVariant &v, FieldType type, QVariant *out);

// Whether two key values name the same row: both non-null integers (of whatever variant
// type, text included) and equal.
bool sameKey(const QVariant &a, const QVariant &b);

} // namespace db

#pragma once

#include "platform/db/Types.h"

#include <QString>
#include <QVariant>

namespace ui {

// The text a data-aware widget shows for a field value: numbers without a fixed format
// (the current locale's decimal separator, no group separators), dates as dd.MM.yyyy,
// booleans True/False, pictures and other bytes as "(BLOB)", null as empty.
QString displayText(const QVariant &value, db::FieldType type);

// The value a typed text stands for: empty text is null; numbers take the decimal comma or
// the point (never a thousands separator) and spaces between groups of three digits
// ("1 250,50"), and must fit the column (whole numbers the integer range, others 15 digits
// before the comma); dates dd.MM.yyyy. A text that does not parse is returned unchanged.
QVariant parseInput(const QString &text, db::FieldType type);

// Whether a typed text stands for a value of the type (an empty text does: null).
bool fitsType(const QString &text, db::FieldType type);
// Why a typed text does not fit a column, naming the column by its title.
QString misfitMessage(const QString &column, const QString &text, db::FieldType type);

// Whether writing `value` into a field that holds `current` would change nothing.
bool sameValue(const QVariant &current, const QVariant &value, db::FieldType type);

// Whether values of this type are right-aligned numbers.
bool isNumeric(db::FieldType type);

} // namespace ui

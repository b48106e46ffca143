#pragma once

#include <QColor>
#include <QString>
#include <optional>

// The colours of the operation catalog are kept as the decimal text of a 32-bit number
// whose lowest byte is red, the next green and the next blue (pure red is "255", white
// "16777215"). Cells can be typed by hand, so the text may hold anything.
namespace operationcolors {

// The number a colour text holds: a whole number within the signed 32-bit range, blanks
// around it allowed; nothing for an empty text or anything else.
std::optional<qint32> numberOf(const QString &text);

// The colour of a stored number; only its three low bytes count.
QColor colorOf(qint32 number);

// The colour a text holds, when it holds a number.
std::optional<QColor> colorOf(const QString &text);

// The text to store for a chosen colour: decimal, no sign, no leading zeros.
QString textOf(const QColor &color);

} // namespace operationcolors

/*
 * Converts between stored colour texts and QColor; numberOf does the parsing for the text form of
 * colorOf.
 */
#include "operations/OperationColors.h"

namespace operationcolors {

std::optional<qint32> numberOf(const QString &text)
{
    bool ok = false;
    const qint32 n = text.trimmed().toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return n;
}

QColor colorOf(qint32 number)
{
    // The cast keeps the bits, so negative numbers work too: -1 is 0xFFFFFFFF and comes out white.
    const quint32 v = quint32(number);
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

std::optional<QColor> colorOf(const QString &text)
{
    const std::optional<qint32> n = numberOf(text);
    if (!n)
        return std::nullopt;
    return colorOf(*n);
}

QString textOf(const QColor &color)
{
    const QColor rgb = color.toRgb();
    const quint32 v
        = quint32(rgb.red()) | (quint32(rgb.green()) << 8) | (quint32(rgb.blue()) << 16);
    return QString::number(v);
}

} // namespace operationcolors

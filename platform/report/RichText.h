#pragma once

// Rich text inside one text object: a small HTML subset, read strictly, laid out and drawn
// with Qt's text document. Internal to the engine.

#include "platform/report/Template.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

namespace report::detail {

// The subset (<b>, <i>, <u>, <font color="...">, <br>, line breaks, the entities &lt; &gt;
// &amp; &quot; &apos; &nbsp; &#n; &#xn;) as clean HTML of our own making: any other tag or
// attribute is shown as the text it is, so no markup can load a resource or style the
// page. `plain` gets the text without markup.
QString sanitizeRichText(const QString &source, QString *plain = nullptr);

// Whether a text holds only the markup sanitizeRichText makes (for a prepared document
// read from a file, whose rich text is drawn again).
bool isCleanRichText(const QString &html);

// The height in millimetres the clean HTML takes at `widthMm`.
double richTextHeight(const QString &html, const QFont &font, HAlign align, double widthMm);

// Draws the clean HTML into `inner` (device units, `s` of them per millimetre).
void drawRichText(QPainter &painter, const QString &html, const QFont &font, const QColor &color,
                  HAlign align, const QRectF &inner, double s);

} // namespace report::detail

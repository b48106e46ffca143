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

// The width in millimetres of the longest line of the clean HTML, unwrapped.
double richTextWidth(const QString &html, const QFont &font);

// Clean HTML cut between two lines for a page break: `head` holds the lines that end
// within `heightMm` (at least one with `atLeastOne`), `tail` the rest, each clean HTML
// with the bold, italic, underline and colour its text had; `plainHead` and `plainTail`
// are their texts.
struct RichTextCut
{
    QString head, tail;
    QString plainHead, plainTail;
    double tailHeight = 0; // mm, at the same width
};
RichTextCut cutRichText(const QString &html, const QFont &font, HAlign align, double widthMm,
                        double heightMm, bool atLeastOne);

// Draws the clean HTML into `inner` (device units, `s` of them per millimetre).
void drawRichText(QPainter &painter, const QString &html, const QFont &font, const QColor &color,
                  HAlign align, const QRectF &inner, double s);

} // namespace report::detail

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
// page. `plain` gets the text without markup. Linear in the source's length. Tags opened
// inside MaxRichTextDepth open tags are shown as text, and `tooDeep` says so.
constexpr int MaxRichTextDepth = 64;
QString sanitizeRichText(const QString &source, QString *plain = nullptr, bool *tooDeep = nullptr);

// Whether a text holds only the markup sanitizeRichText makes, nested no deeper (for a
// prepared document read from a file, whose rich text is drawn again).
bool isCleanRichText(const QString &html);

// The height in millimetres the clean HTML takes at `widthMm`.
double richTextHeight(const QString &html, const QFont &font, HAlign align, double widthMm);

// The width in millimetres of the longest line of the clean HTML, unwrapped.
double richTextWidth(const QString &html, const QFont &font);

// Clean HTML cut between two lines for a page break: `head` holds the lines that end
// within `heightMm` (at least one with `atLeastOne`) as clean HTML with the bold, italic,
// underline and colour its text had, `plainHead` its text. `tail` stands for the rest
// (empty when nothing is left): a stand-in that cutRichText takes to cut further, and
// resolveRichTextTail turns into the clean HTML once the rest stays on a page. Each cut
// lays out and writes out only what it must, so cutting a long text over many pages
// takes time linear in its length.
struct RichTextCut
{
    QString head, tail;
    QString plainHead;
    double tailHeight = 0; // mm, at the same width
};
RichTextCut cutRichText(const QString &html, const QFont &font, HAlign align, double widthMm,
                        double heightMm, bool atLeastOne);
// Whether the text is a tail's stand-in.
bool isRichTextTail(const QString &html);
// Turns a tail's stand-in into its clean HTML and `plain` text; false when it is none.
bool resolveRichTextTail(QString *html, QString *plain);

// Lets go of the tails cutRichText keeps (at the end of a build, before the application's
// fonts go).
void releaseRichTextCut();

// Draws the clean HTML into `inner` (device units, `s` of them per millimetre).
void drawRichText(QPainter &painter, const QString &html, const QFont &font, const QColor &color,
                  HAlign align, const QRectF &inner, double s);

} // namespace report::detail

/*
 * Reduces typed markup to a small HTML subset, then measures, splits and paints that subset
 * through QTextDocument. Sanitising has to come first, because the other functions hand their HTML
 * to the document as it stands. Each measurement, cut or drawing builds its own document with the
 * same setup, so equal font, alignment and width in millimetres give equal line breaks. A cut
 * writes both halves back in the same subset, so a tail can be measured, drawn or cut again.
 */
#include "platform/report/RichText.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <vector>

namespace report::detail {

namespace {

// Layout runs at ten pixels per 96-dpi pixel, in pixel-sized fonts, so that it does not
// depend on the device it is drawn on and keeps sub-pixel precision.
constexpr double Oversample = 10;

// Layout units in a millimetre: 96 / 25.4 * 10, about 37.8, so a 100 mm column is about 3780 units
// wide. Lengths are multiplied by this on the way into the document and divided by it on the way
// out.
double unitsPerMm()
{
    return 96.0 / 25.4 * Oversample;
}

QString alignName(HAlign a)
{
    switch (a) {
    case HAlign::Center:
        return QStringLiteral("center");
    case HAlign::Right:
        return QStringLiteral("right");
    case HAlign::Justify:
        return QStringLiteral("justify");
    case HAlign::Left:
        break;
    }
    return QStringLiteral("left");
}

// The HTML is inserted unescaped, so it must already be sanitised. The width is in millimetres and
// includes no padding.
void setUp(QTextDocument &doc, const QString &html, const QFont &font, HAlign align, double widthMm)
{
    QFont f = font;
    const double pt = font.pointSizeF() > 0 ? font.pointSizeF() : 9.75;
    // A font sized in pixels reports no positive point size and gets 9.75 pt, which becomes 13
    // pixels, or 130 layout units. The lower bound is there because Qt refuses a pixel size of
    // zero.
    f.setPixelSize(qMax(1, qRound(pt * 96.0 / 72.0 * Oversample)));
    // The document's default margin would inset the text and add to every measured height.
    doc.setDocumentMargin(0);
    doc.setDefaultFont(f);
    doc.setUndoRedoEnabled(false);
    // The two-argument form of arg() substitutes both places in one pass, so a "%1" typed in the
    // text is left alone.
    doc.setHtml(QStringLiteral("<div align=\"%1\">%2</div>").arg(alignName(align), html));
    // A negative text width would switch wrapping off, so a box narrower than its padding still
    // gets a positive one.
    doc.setTextWidth(qMax(1.0, widthMm * unitsPerMm()));
}

} // namespace

// Walks the source once. At each position it takes a known tag, a known entity or a single
// character, and the character is escaped. Unknown markup therefore shows as text: "<b>a<x>" gives
// "<b>a&lt;x&gt;</b>", with "a<x>" in `plain`.
QString sanitizeRichText(const QString &source, QString *plain)
{
    // \G ties the match to the current position; without it a tag further on would match and the
    // text before it would be skipped.
    static const QRegularExpression tag(
        QStringLiteral("\\G<(/?)(b|i|u|br|font)((?:\\s+color\\s*=\\s*(?:\"[^\"<>]*\"|'[^'<>]*'|[^\\s\"'<>]+))?)\\s*/?>"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression colorValue(
        QStringLiteral("color\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|(\\S+))"),
        QRegularExpression::CaseInsensitiveOption);
    // The digit limits keep every number within 32 bits; values outside Unicode are dropped after
    // conversion.
    static const QRegularExpression entity(
        QStringLiteral("\\G&(lt|gt|amp|quot|apos|nbsp|#[0-9]{1,7}|#[xX][0-9a-fA-F]{1,6});"));
    QString out;
    QString text;
    std::vector<QString> open; // closing tags of what is open, innermost last
    auto addChar = [&](char32_t c) {
        if (c == '\n') {
            out += QStringLiteral("<br>");
            text += QLatin1Char('\n');
            return;
        }
        const QString ch = QString::fromUcs4(&c, 1);
        out += ch.toHtmlEscaped();
        text += ch;
    };
    for (qsizetype i = 0; i < source.size();) {
        const QChar c = source[i];
        if (c == QLatin1Char('<')) {
            const QRegularExpressionMatch m = tag.match(source, i);
            if (m.hasMatch()) {
                i = m.capturedEnd();
                const bool closing = !m.captured(1).isEmpty();
                const QString name = m.captured(2).toLower();
                // Tested before the closing slash is looked at, so "</br>" is a line break too.
                if (name == QLatin1String("br")) {
                    addChar('\n');
                    continue;
                }
                const QString close = name == QLatin1String("font") ? QStringLiteral("</span>")
                                                                     : QStringLiteral("</%1>").arg(name);
                if (closing) {
                    // Closes the innermost open tag of its name and what was opened inside it.
                    auto it = std::find(open.rbegin(), open.rend(), close);
                    // A closing tag with no open partner is dropped.
                    if (it == open.rend())
                        continue;
                    // With b, i and u open, "</i>" is found at reverse index 1, so `keep` is 1: u
                    // and i are closed and b stays open.
                    const size_t keep = size_t(open.rend() - it) - 1;
                    while (open.size() > keep) {
                        out += open.back();
                        open.pop_back();
                    }
                    continue;
                }
                if (name == QLatin1String("font")) {
                    const QRegularExpressionMatch cm = colorValue.match(m.captured(3));
                    // Just one of the three quoting alternatives can capture, so joining them
                    // yields the value.
                    const QString value = cm.captured(1) + cm.captured(2) + cm.captured(3);
                    const QColor color = QColor::isValidColorName(value) ? QColor::fromString(value)
                                                                         : QColor();
                    // The colour is written back as #rrggbb, never as typed. An unreadable colour
                    // still opens a span, so that its closing tag has a partner.
                    out += color.isValid() ? QStringLiteral("<span style=\"color:%1\">")
                                                 .arg(color.name(QColor::HexRgb))
                                           : QStringLiteral("<span>");
                } else {
                    out += QStringLiteral("<%1>").arg(name);
                }
                open.push_back(close);
                continue;
            }
        } else if (c == QLatin1Char('&')) {
            const QRegularExpressionMatch m = entity.match(source, i);
            if (m.hasMatch()) {
                i = m.capturedEnd();
                const QString e = m.captured(1);
                char32_t ch = 0;
                if (e == QLatin1String("lt"))
                    ch = '<';
                else if (e == QLatin1String("gt"))
                    ch = '>';
                else if (e == QLatin1String("amp"))
                    ch = '&';
                else if (e == QLatin1String("quot"))
                    ch = '"';
                else if (e == QLatin1String("apos"))
                    ch = '\'';
                else if (e == QLatin1String("nbsp"))
                    ch = 0xa0;
                else if (e.startsWith(QLatin1String("#x")) || e.startsWith(QLatin1String("#X")))
                    ch = char32_t(e.mid(2).toUInt(nullptr, 16));
                else
                    ch = char32_t(e.mid(1).toUInt());
                // No control characters or code points Unicode does not have.
                if (ch == '\n' || (ch >= 0x20 && ch <= 0x10ffff && !(ch >= 0xd800 && ch < 0xe000)))
                    addChar(ch);
                // A rejected reference has already been consumed, so "&#0;" leaves nothing in
                // either output.
                continue;
            }
        }
        // A surrogate pair is passed on as one code point, so its halves are not converted
        // separately.
        if (c.isHighSurrogate() && i + 1 < source.size() && source[i + 1].isLowSurrogate()) {
            addChar(QChar::surrogateToUcs4(c, source[i + 1]));
            i += 2;
            continue;
        }
        addChar(c.unicode());
        ++i;
    }
    while (!open.empty()) {
        out += open.back();
        open.pop_back();
    }
    if (plain)
        *plain = text;
    return out;
}

// Looks for any "<" or "&" that does not begin one of the listed forms. Colours must be six
// lowercase hex digits, as the sanitiser writes them. Nesting and balance are not checked.
bool isCleanRichText(const QString &html)
{
    static const QRegularExpression markup(
        QStringLiteral("<(?!(?:/?(?:b|i|u)|br|span|span style=\"color:#[0-9a-f]{6}\"|/span)>)"));
    static const QRegularExpression entity(QStringLiteral("&(?!(?:lt|gt|amp|quot|#[0-9]+);)"));
    return !markup.match(html).hasMatch() && !entity.match(html).hasMatch();
}

double richTextHeight(const QString &html, const QFont &font, HAlign align, double widthMm)
{
    QTextDocument doc;
    setUp(doc, html, font, align, widthMm);
    return doc.size().height() / unitsPerMm();
}

double richTextWidth(const QString &html, const QFont &font)
{
    QTextDocument doc;
    setUp(doc, html, font, HAlign::Left, 0);
    // Lifts the width set just before, so that lines break only at explicit breaks and the ideal
    // width is that of the longest one.
    doc.setTextWidth(-1);
    return doc.idealWidth() / unitsPerMm();
}

namespace {

// The text of `doc` from `from` to `to` as clean HTML: each run in the markup of its
// format, line breaks as <br>.
QString richRange(const QTextDocument &doc, int from, int to, QString *plain)
{
    QString out;
    bool firstBlock = true;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        // The range is half-open, and a block's length includes its separator.
        if (b.position() + b.length() <= from || b.position() >= to)
            continue;
        if (!firstBlock) {
            out += QStringLiteral("<br>");
            *plain += QLatin1Char('\n');
        }
        firstBlock = false;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            // Clips the run to the range: from 5, a run at 3 of length 6 gives 5 to 9, that is 4
            // characters from its offset 2.
            const int start = std::max(from, f.position());
            const int end = std::min(to, f.position() + f.length());
            if (start >= end)
                continue;
            QString text = f.text().mid(start - f.position(), end - start);
            // Inside a block Qt stores <br> as a line separator character.
            text.replace(QChar::LineSeparator, QLatin1Char('\n'));
            text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
            *plain += text;
            const QTextCharFormat format = f.charFormat();
            QString open, close;
            // Only properties set on the run itself are written. The object's own font and colour
            // stay out of the HTML and are applied again at the next layout.
            if (format.hasProperty(QTextFormat::ForegroundBrush)) {
                open += QStringLiteral("<span style=\"color:%1\">")
                            .arg(format.foreground().color().name(QColor::HexRgb));
                close.prepend(QStringLiteral("</span>"));
            }
            if (format.hasProperty(QTextFormat::FontWeight) && format.fontWeight() >= QFont::Bold) {
                open += QStringLiteral("<b>");
                close.prepend(QStringLiteral("</b>"));
            }
            if (format.hasProperty(QTextFormat::FontItalic) && format.fontItalic()) {
                open += QStringLiteral("<i>");
                close.prepend(QStringLiteral("</i>"));
            }
            if ((format.hasProperty(QTextFormat::FontUnderline)
                 || format.hasProperty(QTextFormat::TextUnderlineStyle))
                && format.fontUnderline()) {
                open += QStringLiteral("<u>");
                close.prepend(QStringLiteral("</u>"));
            }
            // Escaping comes before the breaks are inserted, or the <br> tags would be escaped as
            // well.
            out += open + text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"))
                + close;
        }
    }
    return out;
}

} // namespace

// Finds the first line whose bottom passes the height and splits there. With `atLeastOne` the
// first line goes into the head even when it is too tall, so a caller that cuts repeatedly always
// advances.
RichTextCut cutRichText(const QString &html, const QFont &font, HAlign align, double widthMm,
                        double heightMm, bool atLeastOne)
{
    QTextDocument doc;
    setUp(doc, html, font, align, widthMm);
    QAbstractTextDocumentLayout *layout = doc.documentLayout();
    // Half a unit, about 0.013 mm, absorbs rounding when the text fits exactly.
    const double limit = heightMm * unitsPerMm() + 0.5;
    int cut = -1;
    double cutY = 0;
    bool any = false;
    for (QTextBlock b = doc.begin(); b.isValid() && cut < 0; b = b.next()) {
        const double top = layout->blockBoundingRect(b).top();
        const QTextLayout *lines = b.layout();
        for (int i = 0; i < lines->lineCount(); ++i) {
            const QTextLine line = lines->lineAt(i);
            if (top + line.y() + line.height() > limit && (any || !atLeastOne)) {
                cut = b.position() + line.textStart();
                cutY = top + line.y();
                break;
            }
            any = true;
        }
    }
    RichTextCut out;
    const int end = doc.characterCount() - 1; // without the document's closing separator
    if (cut < 0) {
        out.head = richRange(doc, 0, end, &out.plainHead);
        return out;
    }
    // A line break that ends the head would only add an empty line to it.
    int headEnd = cut;
    // The raw text keeps the separator characters and has the same indices as document positions.
    const QString all = doc.toRawText();
    while (headEnd > 0
           && (all.at(headEnd - 1) == QChar::LineSeparator
               || all.at(headEnd - 1) == QChar::ParagraphSeparator))
        --headEnd;
    out.head = richRange(doc, 0, headEnd, &out.plainHead);
    // Starts at `cut`, not `headEnd`, so the break trimmed from the head does not reappear as an
    // empty first line.
    out.tail = richRange(doc, cut, end, &out.plainTail);
    out.tailHeight = std::max(0.0, doc.size().height() - cutY) / unitsPerMm();
    return out;
}

// The layout width is converted back to millimetres, so lines break alike at every scale; only the
// painter's scale differs.
void drawRichText(QPainter &painter, const QString &html, const QFont &font, const QColor &color,
                  HAlign align, const QRectF &inner, double s)
{
    QTextDocument doc;
    setUp(doc, html, font, align, inner.width() / s);
    painter.save();
    painter.translate(inner.topLeft());
    const double k = s / unitsPerMm();
    painter.scale(k, k);
    QAbstractTextDocumentLayout::PaintContext context;
    // This colour applies to runs without a colour of their own.
    context.palette.setColor(QPalette::Text, color.isValid() ? color : QColor(Qt::black));
    // The painter is already scaled, so the clip is given in layout units. Intersecting keeps any
    // clip the caller has set.
    context.clip = QRectF(0, 0, inner.width() / k, inner.height() / k);
    painter.setClipRect(context.clip, Qt::IntersectClip);
    doc.documentLayout()->draw(&painter, context);
    painter.restore();
}

} // namespace report::detail

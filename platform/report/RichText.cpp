#include "platform/report/RichText.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <map>
#include <memory>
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

namespace {

bool isSpace(QChar c)
{
    // What \s means in a pattern without Unicode classes: ASCII white space.
    const char16_t u = c.unicode();
    return u == ' ' || u == '\t' || u == '\n' || u == '\v' || u == '\f' || u == '\r';
}

bool startsWithAt(const QString &s, qsizetype at, QLatin1StringView word)
{
    return at + word.size() <= s.size()
        && QStringView(s).mid(at, word.size()).compare(word, Qt::CaseInsensitive) == 0;
}

// One tag of the subset at `at` (the '<'): <b>, </b>, <br/>, <font color="...">; any
// attribute but a font's colour makes it no tag. False when there is none there.
struct Tag
{
    bool closing = false;
    QString name; // lower case
    QString color; // the colour's text as written
    qsizetype end = 0; // past the '>'
};

bool readTag(const QString &s, qsizetype at, Tag *tag)
{
    qsizetype i = at + 1;
    const bool closing = i < s.size() && s[i] == u'/';
    if (closing)
        ++i;
    static const QLatin1StringView names[] = {QLatin1StringView("font"), QLatin1StringView("br"),
                                              QLatin1StringView("b"), QLatin1StringView("i"),
                                              QLatin1StringView("u")};
    QLatin1StringView name;
    for (QLatin1StringView n : names) {
        const qsizetype after = i + n.size();
        if (startsWithAt(s, i, n) && after < s.size()
            && (isSpace(s[after]) || s[after] == u'/' || s[after] == u'>')) {
            name = n;
            break;
        }
    }
    if (name.isEmpty())
        return false;
    i += name.size();
    // An optional colour: \s+color\s*=\s*("..."|'...'|unquoted).
    QString color;
    {
        qsizetype j = i;
        while (j < s.size() && isSpace(s[j]))
            ++j;
        bool ok = j > i && startsWithAt(s, j, QLatin1StringView("color"));
        if (ok) {
            j += 5;
            while (j < s.size() && isSpace(s[j]))
                ++j;
            ok = j < s.size() && s[j] == u'=';
        }
        if (ok) {
            ++j;
            while (j < s.size() && isSpace(s[j]))
                ++j;
            ok = j < s.size();
        }
        if (ok) {
            const QChar q = s[j];
            if (q == u'"' || q == u'\'') {
                qsizetype k = j + 1;
                while (k < s.size() && s[k] != q && s[k] != u'<' && s[k] != u'>')
                    ++k;
                ok = k < s.size() && s[k] == q;
                if (ok) {
                    color = s.mid(j + 1, k - j - 1);
                    j = k + 1;
                }
            } else {
                qsizetype k = j;
                while (k < s.size() && !isSpace(s[k]) && s[k] != u'"' && s[k] != u'\''
                       && s[k] != u'<' && s[k] != u'>')
                    ++k;
                ok = k > j;
                if (ok) {
                    color = s.mid(j, k - j);
                    j = k;
                }
            }
        }
        if (ok)
            i = j;
        else
            color.clear();
    }
    while (i < s.size() && isSpace(s[i]))
        ++i;
    if (i < s.size() && s[i] == u'/')
        ++i;
    if (i >= s.size() || s[i] != u'>')
        return false;
    tag->closing = closing;
    tag->name = QString(name).toLower();
    tag->color = color;
    tag->end = i + 1;
    return true;
}

// An entity of the subset at `at` (the '&'): its character (0 for one that stands for
// none) and where it ends; false when there is none there.
bool readEntity(const QString &s, qsizetype at, char32_t *ch, qsizetype *end)
{
    static const struct
    {
        QLatin1StringView name;
        char32_t ch;
    } named[] = {{QLatin1StringView("lt;"), '<'},    {QLatin1StringView("gt;"), '>'},
                 {QLatin1StringView("amp;"), '&'},   {QLatin1StringView("quot;"), '"'},
                 {QLatin1StringView("apos;"), '\''}, {QLatin1StringView("nbsp;"), 0xa0}};
    const qsizetype i = at + 1;
    for (const auto &n : named)
        if (i + n.name.size() <= s.size() && QStringView(s).mid(i, n.name.size()) == n.name) {
            *ch = n.ch;
            *end = i + n.name.size();
            return true;
        }
    if (i >= s.size() || s[i] != u'#')
        return false;
    const bool hex = i + 1 < s.size() && (s[i + 1] == u'x' || s[i + 1] == u'X');
    qsizetype j = i + 1 + (hex ? 1 : 0);
    const qsizetype from = j;
    const qsizetype most = hex ? 6 : 7;
    char32_t v = 0;
    while (j < s.size() && j - from < most) {
        const char16_t c = s[j].unicode();
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            break;
        v = v * (hex ? 16 : 10) + char32_t(digit);
        ++j;
    }
    if (j == from || j >= s.size() || s[j] != u';')
        return false;
    *ch = v;
    *end = j + 1;
    return true;
}

} // namespace

QString sanitizeRichText(const QString &source, QString *plain, bool *tooDeep)
{
    QString out;
    QString text;
    out.reserve(source.size() + source.size() / 4);
    text.reserve(source.size());
    if (tooDeep)
        *tooDeep = false;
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
    auto addText = [&](qsizetype from, qsizetype to) {
        for (qsizetype k = from; k < to; ++k)
            addChar(source[k].unicode());
    };
    for (qsizetype i = 0; i < source.size();) {
        const QChar c = source[i];
        Tag tag;
        if (c == QLatin1Char('<') && readTag(source, i, &tag)) {
            const qsizetype at = i;
            i = tag.end;
            if (tag.name == QLatin1String("br")) {
                addChar('\n');
                continue;
            }
            const QString close = tag.name == QLatin1String("font")
                ? QStringLiteral("</span>")
                : QStringLiteral("</%1>").arg(tag.name);
            if (tag.closing) {
                // Closes the innermost open tag of its name and what was opened inside it.
                auto it = std::find(open.rbegin(), open.rend(), close);
                if (it == open.rend())
                    continue;
                const size_t keep = size_t(open.rend() - it) - 1;
                while (open.size() > keep) {
                    out += open.back();
                    open.pop_back();
                }
                continue;
            }
            if (open.size() >= size_t(MaxRichTextDepth)) {
                // Deeper than any template needs: shown as the text it is, so that no
                // markup takes the layout deeper than it can go in good time.
                if (tooDeep)
                    *tooDeep = true;
                addText(at, i);
                continue;
            }
            if (tag.name == QLatin1String("font")) {
                const QColor color = QColor::isValidColorName(tag.color)
                    ? QColor::fromString(tag.color)
                    : QColor();
                out += color.isValid() ? QStringLiteral("<span style=\"color:%1\">")
                                             .arg(color.name(QColor::HexRgb))
                                       : QStringLiteral("<span>");
            } else {
                out += QStringLiteral("<%1>").arg(tag.name);
            }
            open.push_back(close);
            continue;
        }
        char32_t ch = 0;
        qsizetype end = 0;
        if (c == QLatin1Char('&') && readEntity(source, i, &ch, &end)) {
            i = end;
            // No control characters or code points Unicode does not have.
            if (ch == '\n' || (ch >= 0x20 && ch <= 0x10ffff && !(ch >= 0xd800 && ch < 0xe000)))
                addChar(ch);
            continue;
        }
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

bool isCleanRichText(const QString &html)
{
    // Only the markup sanitizeRichText makes, nested no deeper than it nests.
    static const QLatin1StringView opens[]
        = {QLatin1StringView("<b>"), QLatin1StringView("<i>"), QLatin1StringView("<u>"),
           QLatin1StringView("<span>")};
    static const QLatin1StringView closes[]
        = {QLatin1StringView("</b>"), QLatin1StringView("</i>"), QLatin1StringView("</u>"),
           QLatin1StringView("</span>")};
    static const QLatin1StringView entities[]
        = {QLatin1StringView("&lt;"), QLatin1StringView("&gt;"), QLatin1StringView("&amp;"),
           QLatin1StringView("&quot;")};
    const QStringView h(html);
    std::vector<int> open; // the kinds open, innermost last
    auto at = [&](qsizetype i, QLatin1StringView w) {
        return i + w.size() <= h.size() && h.mid(i, w.size()) == w;
    };
    for (qsizetype i = 0; i < h.size();) {
        const QChar c = h[i];
        if (c == u'<') {
            if (at(i, QLatin1StringView("<br>"))) {
                i += 4;
                continue;
            }
            int kind = -1;
            qsizetype len = 0;
            for (int k = 0; k < 4 && kind < 0; ++k)
                if (at(i, opens[k]))
                    kind = k, len = opens[k].size();
            // <span style="color:#rrggbb">
            static const QLatin1StringView colored("<span style=\"color:#");
            if (kind < 0 && at(i, colored) && i + colored.size() + 8 <= h.size()) {
                bool hex = true;
                for (qsizetype k = i + colored.size(); k < i + colored.size() + 6; ++k) {
                    const char16_t u = h[k].unicode();
                    hex = hex && ((u >= '0' && u <= '9') || (u >= 'a' && u <= 'f'));
                }
                if (hex && h.mid(i + colored.size() + 6, 2) == QLatin1StringView("\">"))
                    kind = 3, len = colored.size() + 8;
            }
            if (kind >= 0) {
                if (open.size() >= size_t(MaxRichTextDepth))
                    return false;
                open.push_back(kind);
                i += len;
                continue;
            }
            for (int k = 0; k < 4 && kind < 0; ++k)
                if (at(i, closes[k]))
                    kind = k, len = closes[k].size();
            if (kind < 0 || open.empty() || open.back() != kind)
                return false;
            open.pop_back();
            i += len;
            continue;
        }
        if (c == u'&') {
            qsizetype len = 0;
            for (QLatin1StringView e : entities)
                if (at(i, e))
                    len = e.size();
            if (len == 0 && i + 1 < h.size() && h[i + 1] == u'#') {
                qsizetype j = i + 2;
                while (j < h.size() && h[j].isDigit() && h[j].unicode() < 128)
                    ++j;
                if (j > i + 2 && j < h.size() && h[j] == u';')
                    len = j + 1 - i;
            }
            if (len == 0)
                return false;
            i += len;
            continue;
        }
        ++i;
    }
    return open.empty();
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
    for (QTextBlock b = doc.findBlock(from); b.isValid() && b.position() < to; b = b.next()) {
        if (b.position() + b.length() <= from)
            continue;
        if (!firstBlock) {
            out += QStringLiteral("<br>");
            *plain += QLatin1Char('\n');
        }
        firstBlock = false;
        // Positions counted along, not asked of each fragment: asking walks the document's
        // fragment tree, and a long text is cut page by page.
        int position = b.position();
        for (auto it = b.begin(); !it.atEnd() && position < to; ++it) {
            const QTextFragment f = it.fragment();
            const int at = position;
            position += f.length();
            const int start = std::max(from, at);
            const int end = std::min(to, position);
            if (start >= end)
                continue;
            QString text = f.text().mid(start - at, end - start);
            text.replace(QChar::LineSeparator, QLatin1Char('\n'));
            text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
            *plain += text;
            const QTextCharFormat format = f.charFormat();
            QString open, close;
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
            out += open + text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"))
                + close;
        }
    }
    return out;
}

} // namespace

namespace {

// What comes after a cut, laid out: a long text cut page by page is asked for its tail
// next, which is the rest of this document. Laying it out once instead of once a page,
// and writing out only the part that stays on a page, keeps the cutting linear in the
// text's length. Each tail stands for one of these until it is cut again or resolved.
struct CutTail
{
    QFont font;
    HAlign align = HAlign::Left;
    double widthMm = 0;
    std::unique_ptr<QTextDocument> doc;
    int from = 0; // where the tail begins in `doc`
    double fromY = 0; // and its top
};

// A tail's stand-in: a character clean HTML never holds, then its number.
constexpr char16_t TailMark = 0xffff;

std::map<quint64, CutTail> &cutTails()
{
    static std::map<quint64, CutTail> tails;
    return tails;
}

quint64 tailNumber(const QString &html)
{
    if (html.isEmpty() || html.front() != QChar(TailMark))
        return 0;
    return QStringView(html).mid(1).toULongLong();
}

} // namespace

bool isRichTextTail(const QString &html)
{
    return tailNumber(html) != 0;
}

bool resolveRichTextTail(QString *html, QString *plain)
{
    auto &tails = cutTails();
    const auto it = tails.find(tailNumber(*html));
    if (it == tails.end())
        return false;
    const QTextDocument &doc = *it->second.doc;
    plain->clear();
    *html = richRange(doc, it->second.from, doc.characterCount() - 1, plain);
    tails.erase(it);
    return true;
}

RichTextCut cutRichText(const QString &html, const QFont &font, HAlign align, double widthMm,
                        double heightMm, bool atLeastOne)
{
    auto &tails = cutTails();
    std::unique_ptr<QTextDocument> doc;
    int from = 0;
    double fromY = 0;
    const auto known = tails.find(tailNumber(html));
    if (known != tails.end()) {
        CutTail &t = known->second;
        doc = std::move(t.doc);
        from = t.from;
        fromY = t.fromY;
        const bool same = t.widthMm == widthMm && t.align == align && t.font == font;
        tails.erase(known);
        if (!same) {
            // Laid out anew at this width: the tail's own text.
            QString plain;
            const QString text = richRange(*doc, from, doc->characterCount() - 1, &plain);
            doc = std::make_unique<QTextDocument>();
            setUp(*doc, text, font, align, widthMm);
            from = 0;
            fromY = 0;
        }
    } else {
        doc = std::make_unique<QTextDocument>();
        setUp(*doc, html, font, align, widthMm);
    }
    QAbstractTextDocumentLayout *layout = doc->documentLayout();
    const double limit = fromY + heightMm * unitsPerMm() + 0.5;
    int cut = -1;
    double cutY = 0;
    bool any = false;
    for (QTextBlock b = doc->findBlock(from); b.isValid() && cut < 0; b = b.next()) {
        const double top = layout->blockBoundingRect(b).top();
        const QTextLayout *lines = b.layout();
        for (int i = 0; i < lines->lineCount(); ++i) {
            const QTextLine line = lines->lineAt(i);
            if (b.position() + line.textStart() < from)
                continue;
            if (top + line.y() + line.height() > limit && (any || !atLeastOne)) {
                cut = b.position() + line.textStart();
                cutY = top + line.y();
                break;
            }
            any = true;
        }
    }
    RichTextCut out;
    const int end = doc->characterCount() - 1; // without the document's closing separator
    if (cut < 0) {
        out.head = richRange(*doc, from, end, &out.plainHead);
        return out;
    }
    // A line break that ends the head would only add an empty line to it.
    int headEnd = cut;
    while (headEnd > from
           && (doc->characterAt(headEnd - 1) == QChar::LineSeparator
               || doc->characterAt(headEnd - 1) == QChar::ParagraphSeparator))
        --headEnd;
    out.head = richRange(*doc, from, headEnd, &out.plainHead);
    out.tailHeight = std::max(0.0, doc->size().height() - cutY) / unitsPerMm();
    static quint64 serial = 0;
    const quint64 number = ++serial;
    out.tail = QChar(TailMark) + QString::number(number);
    tails[number] = CutTail {font, align, widthMm, std::move(doc), cut, cutY};
    return out;
}

void releaseRichTextCut()
{
    cutTails().clear();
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

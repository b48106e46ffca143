#include "platform/report/Render.h"

#include "platform/report/Barcode.h"
#include "platform/report/Chart.h"
#include "platform/report/RichText.h"
#include "platform/report/TextLayout.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <list>
#include <vector>

namespace report {

namespace {

QPen linePen(const QColor &color, double widthMm, Qt::PenStyle style, double s)
{
    QPen pen(color.isValid() ? color : QColor(Qt::black));
    pen.setWidthF(qMax(widthMm * s, 0.5));
    pen.setStyle(style);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

QRectF toDevice(const QRectF &mm, const QPointF &origin, double s)
{
    return {origin.x() + mm.left() * s, origin.y() + mm.top() * s, mm.width() * s, mm.height() * s};
}

void drawFrame(QPainter &p, const Frame &f, const QRectF &r, double s)
{
    if (!f.any() || f.style == Qt::NoPen)
        return;
    p.setPen(linePen(f.color, f.width, f.style, s));
    if (f.top)
        p.drawLine(r.topLeft(), r.topRight());
    if (f.bottom)
        p.drawLine(r.bottomLeft(), r.bottomRight());
    if (f.left)
        p.drawLine(r.topLeft(), r.bottomLeft());
    if (f.right)
        p.drawLine(r.topRight(), r.bottomRight());
}

bool hasFill(const QColor &c)
{
    return c.isValid() && c.alpha() > 0;
}

QRectF pictureRect(const QImage &image, PictureMode mode, const QRectF &r, double s)
{
    const QSizeF natural(image.width() * 25.4 / 96.0 * s, image.height() * 25.4 / 96.0 * s);
    switch (mode) {
    case PictureMode::Stretch:
        return r;
    case PictureMode::KeepAspect: {
        QSizeF size = image.size().toSizeF();
        if (size.isEmpty())
            return r;
        size.scale(r.size(), Qt::KeepAspectRatio);
        return {r.left() + (r.width() - size.width()) / 2,
                r.top() + (r.height() - size.height()) / 2, size.width(), size.height()};
    }
    case PictureMode::Center:
        return {r.left() + (r.width() - natural.width()) / 2,
                r.top() + (r.height() - natural.height()) / 2, natural.width(), natural.height()};
    case PictureMode::Normal:
        return {r.topLeft(), natural};
    }
    return r;
}

// Spreads the words of a wrapped line over the whole width of `rect`, measured in the
// device's own metrics so that the last word ends at the right edge. False for a line of
// a single word, which keeps to the left.
bool drawJustified(QPainter &p, const QRectF &rect, const QString &line)
{
    const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() < 2)
        return false;
    const QFontMetricsF metrics(p.font(), p.device());
    std::vector<double> widths;
    double total = 0;
    for (const QString &word : words) {
        widths.push_back(metrics.horizontalAdvance(word));
        total += widths.back();
    }
    const double gap = qMax(0.0, (rect.width() - total) / (words.size() - 1));
    double x = rect.left();
    for (int i = 0; i < words.size(); ++i) {
        p.drawText(QRectF(x, rect.top(), widths[size_t(i)] + rect.width(), rect.height()),
                   int(Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip), words[i]);
        x += widths[size_t(i)] + gap;
    }
    return true;
}

// Draws a picture item into `r` (device units).
void drawPicture(QPainter &p, const PreparedItem &item, const QRectF &r, double s)
{
    if (item.image.isNull())
        return;
    const QRectF target = pictureRect(item.image, item.pictureMode, r, s);
    const bool clip = !r.contains(target);
    if (clip) {
        p.save();
        p.setClipRect(r, Qt::IntersectClip);
    }
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(target, item.image);
    if (clip)
        p.restore();
}

// What the texts of a page are drawn with: the last font scaled for the device (the texts
// of a page mostly share a few fonts, and a font made afresh for each is looked up
// afresh), and the painter's font and pen, set only when they change: each
// QPainter::setFont makes a new font that Qt looks up again at the next text it draws.
class TextState
{
public:
    void applyFont(QPainter &p, const QFont &font, double s)
    {
        const QFont &wanted = scaled(font, s, p.device());
        // Anything else that set the painter's font (rich text) leaves it different from
        // what was set here.
        if (m_current && p.font() == m_current->font)
            return;
        p.setFont(wanted);
        const QFont &set = p.font();
        auto known = std::find_if(m_fonts.begin(), m_fonts.end(),
                                  [&](const Metrics &m) { return m.font == set; });
        if (known == m_fonts.end()) {
            if (m_fonts.size() >= 8)
                m_fonts.pop_front();
            known = m_fonts.emplace(m_fonts.end(), set, p.device());
        }
        m_current = &*known;
    }

    void applyPen(QPainter &p, const QColor &color)
    {
        const QColor c = color.isValid() ? color : QColor(Qt::black);
        if (m_pen.color() != c)
            m_pen = QPen(c);
        // The same pen shares its data with the painter's: no new pen for every text.
        if (!(p.pen() == m_pen))
            p.setPen(m_pen);
    }

    // The baseline's distance below the top of a line, in the font last applied.
    double ascent() const { return m_current->ascent; }

    // Whether `line`, in the font last applied, is surely narrower than `width`: all its
    // characters of scripts laid out one after the other (Latin, Cyrillic, Greek, common
    // punctuation) and in the font, their advances adding up to less than the width with
    // room to spare for kerning. Such a line is drawn at its baseline without being laid
    // out into a box, which is what most of the time of drawing a text goes on.
    bool fitsPlainly(QStringView line, double width)
    {
        if (!m_current || !m_current->plain)
            return false;
        double sum = 0;
        for (const QChar c : line) {
            const double a = m_current->advance(c);
            if (a < 0)
                return false;
            sum += a;
        }
        return sum * 1.03 + 1 < width;
    }

    const QFont &scaled(const QFont &font, double s, const QPaintDevice *device)
    {
        if (m_valid && m_s == s && m_device == device && m_source == font)
            return m_scaled;
        m_current = nullptr;
        // The item's size is in points on paper; the device has its own resolution and
        // the target its own scale.
        m_scaled = font;
        const double dpi = device ? device->logicalDpiY() : 96;
        const double pt = font.pointSizeF() > 0 ? font.pointSizeF() : 9.75;
        m_scaled.setPointSizeF(qMax(pt * s * 25.4 / dpi, 0.1));
        m_source = font;
        m_s = s;
        m_device = device;
        m_valid = true;
        return m_scaled;
    }

private:
    // A font as the painter holds it, its metrics on the device and the advances of the
    // characters measured so far.
    struct Metrics
    {
        Metrics(const QFont &f, const QPaintDevice *device)
            : font(f)
            , metrics(f, device)
            , ascent(metrics.ascent())
            , plain(f.letterSpacing() == 0 && f.wordSpacing() == 0
                    && f.capitalization() == QFont::MixedCase)
        {
        }

        // -1: a character that is laid out with its neighbours or drawn from another font.
        double advance(QChar c)
        {
            const char16_t u = c.unicode();
            const bool plain = (u >= 0x20 && u < 0x7f) || (u >= 0xa0 && u < 0x250 && u != 0xad)
                || (u >= 0x370 && u < 0x530) || (u >= 0x2010 && u < 0x2028)
                || (u >= 0x2030 && u < 0x205f) || u == 0x20ac || u == 0x2116;
            if (!plain)
                return -1;
            // The table holds U+0000-U+052F, then U+20AC, U+2116 and U+2010-U+205E.
            size_t slot = Table + 2 + (u - 0x2010);
            if (u < Table)
                slot = u;
            else if (u == 0x20ac)
                slot = Table;
            else if (u == 0x2116)
                slot = Table + 1;
            if (advances.empty())
                advances.assign(Table + 2 + (0x205f - 0x2010), Unknown);
            double &a = advances[slot];
            if (a == Unknown)
                a = metrics.inFont(c) ? metrics.horizontalAdvance(c) : -1;
            return a;
        }

        static constexpr size_t Table = 0x530;
        static constexpr double Unknown = -2;
        QFont font;
        QFontMetricsF metrics;
        double ascent;
        bool plain;
        std::vector<double> advances;
    };

    QFont m_source, m_scaled;
    double m_s = 0;
    const QPaintDevice *m_device = nullptr;
    bool m_valid = false;
    std::list<Metrics> m_fonts; // the fonts of the page, the last 8
    Metrics *m_current = nullptr; // the painter's font when it was last set here
    QPen m_pen;
};

// Draws a text item into `r` (device units): fill, lines (or rich text) and frame.
void drawText(QPainter &p, const PreparedItem &item, const QRectF &r, double s, TextState &fonts)
{
    if (hasFill(item.fill))
        p.fillRect(r, item.fill);
    if (!item.html.isEmpty()) {
        const double pad = item.padding * s;
        detail::drawRichText(p, item.html, item.font, item.fontColor, item.hAlign,
                             r.adjusted(pad, pad, -pad, -pad), s);
    } else if (!item.lines.isEmpty()) {
        fonts.applyPen(p, item.fontColor);
        const double pad = item.padding * s;
        const QRectF inner = r.adjusted(pad, pad, -pad, -pad);
        const double lh = item.lineHeight * s;
        const double total = lh * item.lines.size();
        double y = inner.top();
        if (item.vAlign == VAlign::Center)
            y = inner.top() + (inner.height() - total) / 2;
        else if (item.vAlign == VAlign::Bottom)
            y = inner.bottom() - total;
        // Text never spills out of its box (the designer shows it cut the same way). Lines
        // that run below the box are cut here; a line too wide for the box is cut by Qt,
        // which knows its width once it has laid it out, so that no line is measured twice
        // and the clip is set only where something overflows, to keep exports lean.
        const bool overflow = total > inner.height() + 0.01;
        if (overflow) {
            p.save();
            p.setClipRect(r, Qt::IntersectClip);
        }
        fonts.applyFont(p, item.font, s);
        Qt::Alignment h = Qt::AlignLeft;
        if (item.hAlign == HAlign::Center)
            h = Qt::AlignHCenter;
        else if (item.hAlign == HAlign::Right)
            h = Qt::AlignRight;
        auto drawLine = [&](const QString &line, bool wrapped) {
            // No wrapping here: the lines were broken when the report was built. The
            // line's box reaches a line lower, so that only its width can cut it.
            const QRectF lineRect(inner.left(), y, inner.width(), 2 * lh);
            if (item.hAlign == HAlign::Justify && wrapped && drawJustified(p, lineRect, line))
                return;
            if (h == Qt::AlignLeft && fonts.fitsPlainly(line, inner.width()))
                // Where Qt's own layout would put it, found without laying it out.
                p.drawText(QPointF(inner.left(), y + fonts.ascent()), line);
            else
                p.drawText(lineRect, int(h | Qt::AlignTop), line);
        };
        for (int l = 0; l < item.lines.size(); ++l) {
            drawLine(item.lines[l], item.wrapped.value(l));
            y += lh;
        }
        if (overflow)
            p.restore();
    }
    drawFrame(p, item.frame, r, s);
}

// Draws one item whose millimetre coordinates are relative to `origin` (device
// coordinates), at `s` device units per millimetre. A turned text or picture is drawn
// around the centre of its rectangle; at 90 and 270 degrees into the rectangle turned
// with it, so that it fills the same place.
void drawItem(QPainter &p, const PreparedItem &item, const QPointF &origin, double s,
              TextState &fonts)
{
    const QRectF r = toDevice(item.rect, origin, s);
    const bool faded = item.opacity < 1;
    const bool turned = item.angle != 0
        && (item.kind == PreparedItem::Kind::Text || item.kind == PreparedItem::Kind::Picture);
    if (faded || turned) {
        p.save();
        if (faded)
            p.setOpacity(p.opacity() * std::clamp(item.opacity, 0.0, 1.0));
    }
    QRectF box = r;
    if (turned) {
        const bool across = std::fabs(std::fmod(std::fabs(item.angle), 180.0) - 90) < 0.5;
        const QSizeF size = across ? r.size().transposed() : r.size();
        p.translate(r.center());
        p.rotate(-item.angle);
        box = QRectF(QPointF(-size.width() / 2, -size.height() / 2), size);
    }
    switch (item.kind) {
    case PreparedItem::Kind::Rect:
        if (hasFill(item.fill))
            p.fillRect(r, item.fill);
        drawFrame(p, item.frame, r, s);
        break;
    case PreparedItem::Kind::Path: {
        QTransform t;
        t.translate(origin.x(), origin.y());
        t.scale(s, s);
        const QPainterPath path = t.map(item.path);
        if (hasFill(item.fill))
            p.fillPath(path, item.fill);
        if (item.lineStyle != Qt::NoPen)
            p.strokePath(path, linePen(item.lineColor, item.lineWidth, item.lineStyle, s));
        break;
    }
    case PreparedItem::Kind::Line:
        p.setPen(linePen(item.lineColor, item.lineWidth, item.lineStyle, s));
        p.drawLine(QPointF(origin.x() + item.p1.x() * s, origin.y() + item.p1.y() * s),
                   QPointF(origin.x() + item.p2.x() * s, origin.y() + item.p2.y() * s));
        break;
    case PreparedItem::Kind::Picture:
        drawPicture(p, item, box, s);
        break;
    case PreparedItem::Kind::Text:
        drawText(p, item, box, s, fonts);
        break;
    }
    if (faded || turned)
        p.restore();
}

} // namespace

void shapeItem(PreparedItem &item, ShapeKind shape, double radius)
{
    item.kind = PreparedItem::Kind::Path;
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    if (shape == ShapeKind::Ellipse) {
        path.addEllipse(item.rect);
    } else {
        const double r = std::clamp(radius, 0.0,
                                    std::min(item.rect.width(), item.rect.height()) / 2);
        path.addRoundedRect(item.rect, r, r);
    }
    item.path = path;
    const bool outline = item.frame.any() && item.frame.style != Qt::NoPen;
    item.lineColor = item.frame.color;
    item.lineWidth = item.frame.width;
    item.lineStyle = outline ? item.frame.style : Qt::NoPen;
    item.frame.setAll(false);
}

void paintPage(QPainter &painter, const PreparedPage &page, const QRectF &target)
{
    if (page.size.width() <= 0 || target.width() <= 0)
        return;
    const double s = target.width() / page.size.width();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    TextState fonts;
    for (const PreparedItem &item : page.items)
        drawItem(painter, item, target.topLeft(), s, fonts);
    painter.restore();
}

QImage renderPage(const PreparedPage &page, double dpi)
{
    const double s = dpi / 25.4;
    const QSize size(qMax(1, qRound(page.size.width() * s)),
                     qMax(1, qRound(page.size.height() * s)));
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull())
        return image;
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    image.fill(Qt::white);
    QPainter painter(&image);
    paintPage(painter, page, QRectF(0, 0, page.size.width() * s, page.size.height() * s));
    return image;
}

namespace {

// What the designer shows of a barcode: its own data when it holds no expression, a
// sample of the symbology otherwise (or when the data cannot be encoded).
BarcodeSymbol designBarcode(const ReportObject &o)
{
    const bool expression = o.allowExpressions && o.text.contains(QLatin1Char('['));
    QString error;
    BarcodeSymbol symbol;
    if (!expression)
        symbol = encodeBarcode(o.barcodeKind, o.qrErrorLevel, o.text, &error);
    if (symbol.isEmpty()) {
        const QString sample = o.barcodeKind == BarcodeKind::Ean13 ? QStringLiteral("460000000000")
                                                                   : QStringLiteral("12345678");
        symbol = encodeBarcode(o.barcodeKind, o.qrErrorLevel, sample, &error);
    }
    return symbol;
}

// The items of a barcode or chart object as the designer shows it, at the origin.
void designItems(const ReportObject &o, std::vector<PreparedItem> &out)
{
    const QRectF rect(QPointF(0, 0), o.geometry.size());
    if (o.kind == ObjectKind::Chart) {
        // Sample values: the real ones come from the data when the report is built.
        std::vector<ChartPoint> points;
        const double values[] = {3, 5, 2, 4};
        const size_t series = std::max<size_t>(1, o.chartSeries.size());
        for (int i = 0; i < 4; ++i) {
            ChartPoint point {QString(QChar(u'A' + i)), {}};
            for (size_t s = 0; s < series; ++s)
                point.values.push_back(values[(size_t(i) + s) % 4]);
            points.push_back(point);
        }
        layoutChart(points, chartStyleOf(o, o.font, o.fontColor), rect, o.name, out);
        return;
    }
    barcodeItems(designBarcode(o), rect, o.font, o.fontColor, o.barcodeShowText, o.name, out);
}

} // namespace

void paintTemplateObject(QPainter &painter, const ReportObject &object, const QRectF &target,
                         double pxPerMm, const Template *templ)
{
    PreparedItem item;
    std::vector<PreparedItem> extra;
    item.rect = QRectF(QPointF(0, 0), object.geometry.size());
    ReportObject o = object;
    if (templ && !o.style.isEmpty()) {
        if (const Style *style = templ->findStyle(o.style)) {
            o.font = style->font;
            o.fontColor = style->fontColor;
            o.fill = style->fill;
            o.frame = style->frame;
        }
    }
    switch (o.kind) {
    case ObjectKind::Text: {
        item.kind = PreparedItem::Kind::Text;
        item.font = o.font;
        item.fontColor = o.fontColor;
        item.hAlign = o.hAlign;
        item.vAlign = o.vAlign;
        item.padding = o.padding;
        item.fill = o.fill;
        item.frame = o.frame;
        detail::TextMeasure m(o.font);
        item.lineHeight = m.lineHeight();
        item.angle = o.rotation;
        const bool turned = o.rotation == 90 || o.rotation == 270;
        QString text = o.text;
        if (o.richText)
            item.html = detail::sanitizeRichText(o.text, &text);
        item.lines = m.layout(text,
                              (turned ? o.geometry.height() : o.geometry.width()) - 2 * o.padding,
                              o.wordWrap, o.hAlign == HAlign::Justify ? &item.wrapped : nullptr);
        break;
    }
    case ObjectKind::Picture:
        item.kind = PreparedItem::Kind::Picture;
        item.image = o.picture;
        item.pictureMode = o.pictureMode;
        break;
    case ObjectKind::Line:
        item.kind = PreparedItem::Kind::Line;
        item.lineColor = o.lineColor;
        item.lineWidth = o.lineWidth;
        item.lineStyle = o.lineStyle;
        if (o.diagonalUp) {
            item.p1 = item.rect.bottomLeft();
            item.p2 = item.rect.topRight();
        } else {
            item.p1 = item.rect.topLeft();
            item.p2 = item.rect.bottomRight();
        }
        break;
    case ObjectKind::Rectangle:
        item.kind = PreparedItem::Kind::Rect;
        item.fill = o.fill;
        item.frame = o.frame;
        if (o.shape != ShapeKind::Rectangle)
            shapeItem(item, o.shape, o.cornerRadius);
        break;
    case ObjectKind::Barcode:
    case ObjectKind::Chart:
        item.kind = PreparedItem::Kind::Rect;
        item.fill = o.fill;
        item.frame = o.frame;
        designItems(o, extra);
        break;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (o.kind != ObjectKind::Line && o.kind != ObjectKind::Rectangle)
        painter.setClipRect(target, Qt::IntersectClip);
    TextState fonts;
    drawItem(painter, item, target.topLeft(), pxPerMm, fonts);
    for (const PreparedItem &e : extra)
        drawItem(painter, e, target.topLeft(), pxPerMm, fonts);
    painter.restore();
}

} // namespace report

#include "platform/report/Chart.h"

#include "platform/report/TextLayout.h"

#include <QtMath>
#include <algorithm>
#include <cmath>

namespace report {

namespace {

constexpr double Gap = 1; // mm between labels and what they label

// A step of 1, 2 or 5 times a power of ten that cuts `span` into about `parts` parts.
double niceStep(double span, int parts)
{
    // Written as a negation so that NaN is caught along with zero and negative spans; the
    // logarithm below needs a positive number.
    if (!(span > 0))
        return 1;
    const double raw = span / parts;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    const double f = raw / power;
    // Rounds up to the next nice factor, so the step is not smaller than the raw one. A span of 87
    // in 4 parts gives raw 21.75, power 10 and factor 2.175, hence a step of 50.
    return (f <= 1 ? 1 : f <= 2 ? 2 : f <= 5 ? 5 : 10) * power;
}

// Numbers as the firm writes them, whatever the machine's locale: a decimal comma and
// thousands parted by a space ("6 000", "60,0").
QString number(double v, int decimals)
{
    const QString digits = QString::number(std::fabs(v), 'f', decimals);
    const qsizetype dot = digits.indexOf(QLatin1Char('.'));
    QString whole = dot < 0 ? digits : digits.left(dot);
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, QLatin1Char(' '));
    QString out = dot < 0 ? whole : whole + QLatin1Char(',') + digits.mid(dot + 1);
    const bool zero = std::all_of(out.cbegin(), out.cend(), [](QChar c) {
        return !c.isDigit() || c == QLatin1Char('0');
    });
    return v < 0 && !zero ? QLatin1Char('-') + out : out;
}

// Whole numbers without decimals, others with two.
QString valueText(double v)
{
    // The tolerance lets a sum that is off by floating-point noise still count as whole: 3 shows
    // as 3, while 2.5 shows with two decimals.
    return number(v, std::fabs(v - std::round(v)) < 1e-9 ? 0 : 2);
}

class Painter
{
public:
    Painter(const ChartStyle &style, const QString &name, std::vector<PreparedItem> &out)
        : m_style(style)
        , m_name(name)
        , m_out(out)
        , m_measure(style.font)
    {
    }

    double lineHeight() const { return m_measure.lineHeight(); }
    double width(const QString &t) const { return m_measure.width(t); }
    // The text broken into lines that fit `w` mm.
    QStringList wrap(const QString &t, double w) const { return m_measure.layout(t, w, true); }

    // The text goes in as a single line without wrapping, so callers size `r` themselves. An
    // invalid `color` stands for the style's text colour.
    void text(const QString &t, const QRectF &r, HAlign h, VAlign v = VAlign::Top,
              const QColor &color = QColor())
    {
        PreparedItem item;
        item.kind = PreparedItem::Kind::Text;
        item.objectName = m_name;
        item.rect = r;
        item.lines = QStringList {t};
        item.lineHeight = lineHeight();
        item.font = m_style.font;
        item.fontColor = color.isValid() ? color : m_style.textColor;
        item.hAlign = h;
        item.vAlign = v;
        // No padding and no frame: callers compute `r` from bare text widths and the line height,
        // and padding would take room they have not counted.
        item.padding = 0;
        item.frame.setAll(false);
        m_out.push_back(std::move(item));
    }

    void path(const QPainterPath &p, const QColor &fill, const QColor &pen = QColor(),
              double penWidth = 0)
    {
        PreparedItem item;
        item.kind = PreparedItem::Kind::Path;
        item.objectName = m_name;
        item.path = p;
        // Winding fill keeps an area that a path covers twice filled; Qt's default odd-even rule
        // would leave it open.
        item.path.setFillRule(Qt::WindingFill);
        item.rect = p.boundingRect();
        item.fill = fill;
        item.lineColor = pen.isValid() ? pen : QColor(Qt::black);
        item.lineWidth = penWidth;
        // An invalid pen means no outline; the black set above is then just a filler.
        item.lineStyle = pen.isValid() ? Qt::SolidLine : Qt::NoPen;
        m_out.push_back(std::move(item));
    }

    void line(const QPointF &a, const QPointF &b, const QColor &color, double w)
    {
        QPainterPath p(a);
        p.lineTo(b);
        path(p, QColor(), color, w);
    }

private:
    const ChartStyle &m_style;
    const QString &m_name;
    std::vector<PreparedItem> &m_out;
    detail::TextMeasure m_measure;
};

double valueOf(const ChartPoint &pt, size_t series)
{
    // A point with too few values counts as 0 for the rest, so a line drops to zero there instead
    // of breaking off.
    return series < pt.values.size() ? pt.values[series] : 0;
}

QColor seriesColor(const ChartStyle &style, size_t series)
{
    // With an empty series list even series 0 falls through to the chart's own colour, which is
    // how a single-series chart gets it.
    return series < style.series.size() ? style.series[series].color : style.color;
}

// The legend of several series over the plot, left to right and in as many lines as it
// needs up to half the chart's height. Returns the height it takes.
double legend(const ChartStyle &style, const QRectF &rect, Painter &p)
{
    if (style.series.empty())
        return 0;
    const double lh = p.lineHeight();
    const double swatch = lh * 0.8;
    const double bottom = rect.top() + rect.height() / 2;
    double x = rect.left() + Gap, y = rect.top();
    for (const ChartSeriesStyle &s : style.series) {
        // Capped so that a very long name cannot push its entry far past the chart's width; the
        // tenth extra is slack for text drawn wider than measured.
        const double textWidth = std::min(p.width(s.name) * 1.1 + 0.5, rect.width() - swatch - 3 * Gap);
        const double w = swatch + Gap + textWidth + 3 * Gap;
        // The first entry of a line never wraps, however wide it is; otherwise it would leave an
        // empty line above it.
        if (x > rect.left() + Gap && x + w > rect.right()) {
            x = rect.left() + Gap;
            y += lh;
        }
        // Entries past the upper half are dropped from the legend, though their series are still
        // drawn.
        if (y + lh > bottom)
            break;
        QPainterPath box;
        box.addRect(QRectF(x, y + (lh - swatch) / 2, swatch, swatch));
        p.path(box, s.color);
        p.text(s.name, QRectF(x + swatch + Gap, y, textWidth, lh), HAlign::Left);
        x += w;
    }
    return y + lh - rect.top() + Gap;
}

// A colour the text of a value stands out in on a bar of `fill`.
QColor textOn(const QColor &fill)
{
    // Compares the weighted grey of the fill with the middle of 0 to 255: the default blue (68,
    // 114, 196) has grey 111 and so gets white text.
    return qGray(fill.rgb()) < 128 ? QColor(Qt::white) : QColor(Qt::black);
}

void barsOrLine(const std::vector<ChartPoint> &points, const ChartStyle &style, const QRectF &rect,
                Painter &p, std::vector<QRectF> *columns)
{
    const size_t n = std::max<size_t>(1, style.series.size());
    const bool stacked = style.stacked && style.kind == ChartKind::Bar && n > 1;
    double lo = 0, hi = 0;
    for (const ChartPoint &pt : points) {
        double up = 0, down = 0;
        for (size_t s = 0; s < n; ++s) {
            const double v = valueOf(pt, s);
            if (stacked) {
                (v >= 0 ? up : down) += v;
            } else {
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
        }
        lo = std::min(lo, down);
        hi = std::max(hi, up);
    }
    const double step = niceStep(hi - lo, 4);
    lo = std::floor(lo / step + 1e-9) * step;
    hi = std::ceil(hi / step - 1e-9) * step;
    if (hi <= lo)
        hi = lo + step;
    const int decimals = std::clamp(int(-std::floor(std::log10(step))), 0, 4);
    const double lh = p.lineHeight();
    double labelWidth = 0;
    const int ticks = int(std::round((hi - lo) / step));
    for (int i = 0; i <= ticks; ++i)
        labelWidth = std::max(labelWidth, p.width(number(lo + i * step, decimals)));
    // Room to spare: a screen at a low resolution draws digits a little wider than measured.
    labelWidth = labelWidth * 1.1 + 0.5;
    const double legendHeight = legend(style, rect, p);
    const QRectF plot = rect.adjusted(labelWidth + Gap, legendHeight + lh + Gap, -Gap, -(lh + Gap));
    if (plot.width() <= 0 || plot.height() <= 0)
        return;
    auto yOf = [&](double v) { return plot.bottom() - (v - lo) / (hi - lo) * plot.height(); };
    const QColor grid(0xd0, 0xd0, 0xd0);
    for (int i = 0; i <= ticks; ++i) {
        const double v = lo + i * step;
        const double y = yOf(v);
        p.line({plot.left(), y}, {plot.right(), y}, grid, 0.1);
        p.text(number(v, decimals), QRectF(rect.left(), y - lh / 2, labelWidth, lh),
               HAlign::Right);
    }
    p.line(plot.topLeft(), plot.bottomLeft(), style.textColor, 0.2);
    p.line({plot.left(), yOf(0)}, {plot.right(), yOf(0)}, style.textColor, 0.2);

    const double slot = plot.width() / double(points.size());
    std::vector<QPainterPath> polylines(n), markers(n);
    for (size_t i = 0; i < points.size(); ++i) {
        const double cx = plot.left() + slot * (double(i) + 0.5);
        if (columns)
            columns->push_back(
                QRectF(plot.left() + slot * double(i), plot.top(), slot, plot.height()));
        p.text(points[i].label, QRectF(plot.left() + slot * double(i), plot.bottom() + Gap, slot, lh),
               HAlign::Center);
        if (style.kind == ChartKind::Bar && stacked) {
            const double w = slot * 0.6;
            double up = 0, down = 0;
            for (size_t s = 0; s < n; ++s) {
                const double v = valueOf(points[i], s);
                double &base = v >= 0 ? up : down;
                const double top = std::min(yOf(base), yOf(base + v));
                const double bottom = std::max(yOf(base), yOf(base + v));
                base += v;
                QPainterPath bar;
                bar.addRect(QRectF(cx - w / 2, top, w, bottom - top));
                const QColor color = seriesColor(style, s);
                p.path(bar, color);
                // A part's value inside it when it has room there.
                const QString t = valueText(v);
                if (v != 0 && bottom - top >= lh && p.width(t) <= w)
                    p.text(t, QRectF(cx - w / 2, (top + bottom - lh) / 2, w, lh), HAlign::Center,
                           VAlign::Top, textOn(color));
            }
            // The sum over the stack (under it when it is all below zero).
            const bool below = up == 0 && down < 0;
            const double y = below ? yOf(down) : yOf(up) - lh;
            p.text(valueText(up + down), QRectF(cx - slot / 2, y, slot, lh), HAlign::Center);
        } else if (style.kind == ChartKind::Bar) {
            // Side by side: one bar for one series, a group of touching bars for several.
            const double group = n == 1 ? slot * 0.6 : slot * 0.8;
            const double w = group / double(n);
            for (size_t s = 0; s < n; ++s) {
                const double v = valueOf(points[i], s);
                const double bx = cx - group / 2 + w * double(s);
                const double top = std::min(yOf(v), yOf(0)), bottom = std::max(yOf(v), yOf(0));
                QPainterPath bar;
                bar.addRect(QRectF(bx, top, w, bottom - top));
                p.path(bar, seriesColor(style, s));
                const double labelY = v >= 0 ? top - lh : bottom;
                const QString t = valueText(v);
                if (n == 1)
                    p.text(t, QRectF(cx - slot / 2, labelY, slot, lh), HAlign::Center);
                else if (p.width(t) <= w + Gap)
                    p.text(t, QRectF(bx - Gap / 2, labelY, w + Gap, lh), HAlign::Center);
            }
        } else {
            // Values of several lines that would overlap at a point: the first one shows.
            std::vector<QRectF> shown;
            for (size_t s = 0; s < n; ++s) {
                const QPointF at(cx, yOf(valueOf(points[i], s)));
                if (i == 0)
                    polylines[s].moveTo(at);
                else
                    polylines[s].lineTo(at);
                const double r = std::min(0.8, slot / 4);
                markers[s].addEllipse(at, r, r);
                const QRectF label(cx - slot / 2, at.y() - lh - Gap / 2, slot, lh);
                if (std::any_of(shown.begin(), shown.end(),
                                [&](const QRectF &r) { return r.intersects(label); }))
                    continue;
                shown.push_back(label);
                p.text(valueText(valueOf(points[i], s)), label, HAlign::Center);
            }
        }
    }
    if (style.kind == ChartKind::Line)
        for (size_t s = 0; s < n; ++s) {
            p.path(polylines[s], QColor(), seriesColor(style, s), 0.5);
            p.path(markers[s], seriesColor(style, s));
        }
}

void pie(const std::vector<ChartPoint> &points, const ChartStyle &style, const QRectF &rect,
         Painter &p)
{
    double total = 0;
    for (const ChartPoint &pt : points)
        if (valueOf(pt, 0) > 0)
            total += valueOf(pt, 0);
    if (!(total > 0))
        return;
    const double lh = p.lineHeight();
    const double swatch = lh * 0.8;
    double widest = 0;
    QStringList legend;
    for (const ChartPoint &pt : points) {
        const double v = valueOf(pt, 0);
        const QString t = v > 0
            ? QStringLiteral("%1 — %2 (%3 %)").arg(pt.label, valueText(v), number(v / total * 100, 1))
            : QString();
        legend << t;
        widest = std::max(widest, p.width(t));
    }
    // The pie keeps a third of the width (or its height, when that is less); the legend
    // takes what it needs of the rest, and an entry longer than that wraps within it
    // instead of running past the chart's edge. (Room to spare, as for the axis labels.)
    const double pieAtLeast = std::max(0.0, std::min(rect.height() - 2 * Gap, rect.width() / 3));
    const double room = rect.width() - pieAtLeast - 3 * Gap - swatch - Gap;
    const double textWidth = std::max(1.0, std::min(widest * 1.1 + 0.5, room));
    const double legendWidth = swatch + Gap + textWidth;
    const double d = std::min(rect.height() - 2 * Gap, rect.width() - legendWidth - 3 * Gap);
    if (d <= 0)
        return;
    const QRectF circle(rect.left() + Gap, rect.top() + (rect.height() - d) / 2, d, d);
    double angle = 90; // from the top, clockwise
    int shown = 0;
    const double legendX = circle.right() + 2 * Gap;
    double legendY = rect.top() + Gap;
    bool legendFull = false;
    for (size_t i = 0; i < points.size(); ++i) {
        const double v = valueOf(points[i], 0);
        if (!(v > 0))
            continue;
        const QColor color = chartSliceColor(seriesColor(style, 0), shown++);
        const double sweep = v / total * 360;
        QPainterPath slice(circle.center());
        slice.arcTo(circle, angle, -sweep);
        slice.closeSubpath();
        p.path(slice, color, Qt::white, 0.2);
        angle -= sweep;
        const QStringList lines = p.wrap(legend[int(i)], std::max(0.5, (textWidth - 0.5) / 1.1));
        // Entries that the chart's height cannot hold whole are left out, not cut.
        if (legendFull || legendY + lh * double(lines.size()) > rect.bottom() + 1e-6) {
            legendFull = true;
            continue;
        }
        QPainterPath box;
        box.addRect(QRectF(legendX, legendY + (lh - swatch) / 2, swatch, swatch));
        p.path(box, color);
        for (const QString &line : lines) {
            p.text(line, QRectF(legendX + swatch + Gap, legendY, textWidth, lh), HAlign::Left);
            legendY += lh;
        }
    }
}

} // namespace

QColor chartSliceColor(const QColor &first, int i)
{
    // The HSV form is needed because the steps below change hue and brightness separately; an
    // invalid colour starts from the default blue.
    const QColor base = first.isValid() ? first.toHsv() : QColor(0x44, 0x72, 0xc4).toHsv();
    // The golden angle keeps any number of slices apart from their neighbours.
    const int hue = (qMax(0, base.hsvHue()) + int(std::lround(i * 137.508))) % 360;
    // Odd slices are darker by 40 but not below 120. Saturation is also kept at 90 or more, as
    // hues could not be told apart on a grey base.
    const int value = i % 2 ? qMax(120, base.value() - 40) : base.value();
    return QColor::fromHsv(hue, qMax(90, base.hsvSaturation()), value);
}

ChartStyle chartStyleOf(const ReportObject &o, const QFont &font, const QColor &textColor)
{
    // Filled by position, so the order here must follow the members of ChartStyle.
    ChartStyle style {o.chartKind, font, textColor, o.chartColor, {}, o.chartStacked};
    for (size_t i = 0; i < o.chartSeries.size(); ++i) {
        const ChartSeries &s = o.chartSeries[i];
        // The spread colour goes by the place in the list, so giving one series its own colour
        // does not change the others.
        style.series.push_back(
            {s.name, s.color.isValid() ? s.color : chartSliceColor(o.chartColor, int(i))});
    }
    return style;
}

void layoutChart(const std::vector<ChartPoint> &points, const ChartStyle &style, const QRectF &rect,
                 const QString &objectName, std::vector<PreparedItem> &out,
                 std::vector<QRectF> *columns)
{
    if (points.empty() || rect.width() <= 0 || rect.height() <= 0)
        return;
    Painter p(style, objectName, out);
    if (style.kind == ChartKind::Pie)
        pie(points, style, rect, p);
    else
        barsOrLine(points, style, rect, p, columns);
}

} // namespace report

#include "platform/report/Chart.h"

#include "platform/report/TextLayout.h"

#include <QLocale>
#include <QtMath>
#include <algorithm>
#include <cmath>

namespace report {

namespace {

constexpr double Gap = 1; // mm between labels and what they label

// A step of 1, 2 or 5 times a power of ten that cuts `span` into about `parts` parts.
double niceStep(double span, int parts)
{
    if (!(span > 0))
        return 1;
    const double raw = span / parts;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    const double f = raw / power;
    return (f <= 1 ? 1 : f <= 2 ? 2 : f <= 5 ? 5 : 10) * power;
}

QString number(double v, int decimals)
{
    return QLocale().toString(v, 'f', decimals);
}

// Whole numbers without decimals, others with two.
QString valueText(double v)
{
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

    void text(const QString &t, const QRectF &r, HAlign h, VAlign v = VAlign::Top)
    {
        PreparedItem item;
        item.kind = PreparedItem::Kind::Text;
        item.objectName = m_name;
        item.rect = r;
        item.lines = QStringList {t};
        item.lineHeight = lineHeight();
        item.font = m_style.font;
        item.fontColor = m_style.textColor;
        item.hAlign = h;
        item.vAlign = v;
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
        item.path.setFillRule(Qt::WindingFill);
        item.rect = p.boundingRect();
        item.fill = fill;
        item.lineColor = pen.isValid() ? pen : QColor(Qt::black);
        item.lineWidth = penWidth;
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

void barsOrLine(const std::vector<ChartPoint> &points, const ChartStyle &style, const QRectF &rect,
                Painter &p)
{
    double lo = 0, hi = 0;
    for (const ChartPoint &pt : points) {
        lo = std::min(lo, pt.value);
        hi = std::max(hi, pt.value);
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
    const QRectF plot = rect.adjusted(labelWidth + Gap, lh + Gap, -Gap, -(lh + Gap));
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
    QPainterPath polyline;
    QPainterPath markers;
    for (size_t i = 0; i < points.size(); ++i) {
        const double cx = plot.left() + slot * (double(i) + 0.5);
        const double v = points[i].value;
        p.text(points[i].label, QRectF(plot.left() + slot * double(i), plot.bottom() + Gap, slot, lh),
               HAlign::Center);
        if (style.kind == ChartKind::Bar) {
            const double w = slot * 0.6;
            const double top = std::min(yOf(v), yOf(0)), bottom = std::max(yOf(v), yOf(0));
            QPainterPath bar;
            bar.addRect(QRectF(cx - w / 2, top, w, bottom - top));
            p.path(bar, style.color);
            const double labelY = v >= 0 ? top - lh : bottom;
            p.text(valueText(v), QRectF(cx - slot / 2, labelY, slot, lh), HAlign::Center);
        } else {
            const QPointF at(cx, yOf(v));
            if (i == 0)
                polyline.moveTo(at);
            else
                polyline.lineTo(at);
            const double r = std::min(0.8, slot / 4);
            markers.addEllipse(at, r, r);
            p.text(valueText(v), QRectF(cx - slot / 2, at.y() - lh - Gap / 2, slot, lh),
                   HAlign::Center);
        }
    }
    if (style.kind == ChartKind::Line) {
        p.path(polyline, QColor(), style.color, 0.5);
        p.path(markers, style.color);
    }
}

void pie(const std::vector<ChartPoint> &points, const ChartStyle &style, const QRectF &rect,
         Painter &p)
{
    double total = 0;
    for (const ChartPoint &pt : points)
        if (pt.value > 0)
            total += pt.value;
    if (!(total > 0))
        return;
    const double lh = p.lineHeight();
    const double swatch = lh * 0.8;
    double legendWidth = 0;
    QStringList legend;
    for (const ChartPoint &pt : points) {
        const QString t = pt.value > 0
            ? QStringLiteral("%1 — %2 (%3 %)")
                  .arg(pt.label, valueText(pt.value), number(pt.value / total * 100, 1))
            : QString();
        legend << t;
        legendWidth = std::max(legendWidth, p.width(t));
    }
    legendWidth = std::min(legendWidth + swatch + Gap, rect.width() / 2);
    const double d = std::min(rect.height(), rect.width() - legendWidth - Gap) - 2 * Gap;
    if (d <= 0)
        return;
    const QRectF circle(rect.left() + Gap, rect.top() + (rect.height() - d) / 2, d, d);
    double angle = 90; // from the top, clockwise
    int shown = 0;
    const double legendX = circle.right() + 2 * Gap;
    double legendY = rect.top() + Gap;
    for (size_t i = 0; i < points.size(); ++i) {
        if (!(points[i].value > 0))
            continue;
        const QColor color = chartSliceColor(style.color, shown++);
        const double sweep = points[i].value / total * 360;
        QPainterPath slice(circle.center());
        slice.arcTo(circle, angle, -sweep);
        slice.closeSubpath();
        p.path(slice, color, Qt::white, 0.2);
        angle -= sweep;
        if (legendY + lh <= rect.bottom() + 1e-6) {
            QPainterPath box;
            box.addRect(QRectF(legendX, legendY + (lh - swatch) / 2, swatch, swatch));
            p.path(box, color);
            p.text(legend[int(i)],
                   QRectF(legendX + swatch + Gap, legendY, rect.right() - legendX - swatch - Gap, lh),
                   HAlign::Left);
            legendY += lh;
        }
    }
}

} // namespace

QColor chartSliceColor(const QColor &first, int i)
{
    const QColor base = first.isValid() ? first.toHsv() : QColor(0x44, 0x72, 0xc4).toHsv();
    // The golden angle keeps any number of slices apart from their neighbours.
    const int hue = (qMax(0, base.hsvHue()) + int(std::lround(i * 137.508))) % 360;
    const int value = i % 2 ? qMax(120, base.value() - 40) : base.value();
    return QColor::fromHsv(hue, qMax(90, base.hsvSaturation()), value);
}

void layoutChart(const std::vector<ChartPoint> &points, const ChartStyle &style,
                 const QRectF &rect, const QString &objectName, std::vector<PreparedItem> &out)
{
    if (points.empty() || rect.width() <= 0 || rect.height() <= 0)
        return;
    Painter p(style, objectName, out);
    if (style.kind == ChartKind::Pie)
        pie(points, style, rect, p);
    else
        barsOrLine(points, style, rect, p);
}

} // namespace report

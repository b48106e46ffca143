#include "summary/SummaryChart.h"

#include "platform/report/Render.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr double TitleHeight = 7; // mm over the plot

} // namespace

TSummaryChart::TSummaryChart(const QString &title, QWidget *parent)
    : QWidget(parent)
    , m_title(title)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setAccessibleName(title);
}

void TSummaryChart::setData(std::vector<report::ChartPoint> points,
                            std::vector<report::ChartSeriesStyle> series, const QColor &color)
{
    m_points = std::move(points);
    m_series = std::move(series);
    m_color = color;
    m_dirty = true;
    update();
}

double TSummaryChart::pxPerMm() const
{
    return logicalDpiX() / 25.4;
}

void TSummaryChart::layout()
{
    if (!m_dirty)
        return;
    m_dirty = false;
    const double k = pxPerMm();
    m_page = {};
    m_page.size = QSizeF(width() / k, height() / k);
    m_page.margins = {};
    m_columns.clear();

    report::ChartStyle style;
    style.kind = report::ChartKind::Bar;
    style.font = QFont(font().family(), 8);
    style.series = m_series;
    style.color = m_series.empty() ? m_color : m_series.front().color;

    // The title as a text item of the same page, so the print and the window agree.
    report::PreparedItem title;
    title.kind = report::PreparedItem::Kind::Text;
    title.rect = QRectF(1, 0.5, m_page.size.width() - 2, TitleHeight - 1);
    title.lines = QStringList {m_title};
    QFont bold(font().family(), 9);
    bold.setBold(true);
    title.font = bold;
    title.lineHeight = TitleHeight - 1;
    title.hAlign = report::HAlign::Left;
    title.vAlign = report::VAlign::Center;
    title.padding = 0;
    title.frame.setAll(false);
    m_page.items.push_back(title);

    const QRectF plot(1, TitleHeight, m_page.size.width() - 2,
                      m_page.size.height() - TitleHeight - 1);
    if (m_points.empty()) {
        report::PreparedItem none = title;
        none.rect = plot;
        none.lines = QStringList {QStringLiteral("Нет данных за период")};
        none.font = style.font;
        none.fontColor = Qt::darkGray;
        none.hAlign = report::HAlign::Center;
        m_page.items.push_back(none);
        return;
    }
    // A label longer than its column is cut with an ellipsis, so neighbours never overlap;
    // the table under the plot has it whole.
    std::vector<report::ChartPoint> points = m_points;
    const QFontMetricsF metrics(style.font, this);
    const double column = (plot.width() - 14) / double(points.size()) * k;
    for (report::ChartPoint &p : points)
        p.label = metrics.elidedText(p.label, Qt::ElideRight, std::max(column - 4, 8.0));
    report::layoutChart(points, style, plot, QStringLiteral("chart"), m_page.items, &m_columns);
}

void TSummaryChart::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_dirty = true;
}

void TSummaryChart::paintEvent(QPaintEvent *)
{
    layout();
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setRenderHint(QPainter::Antialiasing);
    report::paintPage(painter, m_page, QRectF(rect()));
}

std::pair<int, int> TSummaryChart::pointAt(const QPointF &pos) const
{
    const_cast<TSummaryChart *>(this)->layout();
    const double k = pxPerMm();
    const QPointF mm(pos.x() / k, pos.y() / k);
    for (size_t i = 0; i < m_columns.size(); ++i) {
        const QRectF &c = m_columns[i];
        if (mm.x() < c.left() || mm.x() >= c.right() || mm.y() < c.top() - TitleHeight
            || mm.y() > c.bottom() + 6)
            continue;
        // Several series stand side by side in 80 % of the column, as the layout draws them.
        const size_t n = std::max<size_t>(1, m_series.size());
        if (n == 1)
            return {int(i), 0};
        const double group = c.width() * 0.8;
        const double left = c.center().x() - group / 2;
        const int s = std::clamp(int((mm.x() - left) / (group / double(n))), 0, int(n) - 1);
        return {int(i), s};
    }
    return {-1, -1};
}

QPoint TSummaryChart::barCentre(int point, int series) const
{
    const_cast<TSummaryChart *>(this)->layout();
    if (point < 0 || size_t(point) >= m_columns.size())
        return {};
    const QRectF &c = m_columns[size_t(point)];
    const size_t n = std::max<size_t>(1, m_series.size());
    double x = c.center().x();
    if (n > 1) {
        const double group = c.width() * 0.8;
        x = c.center().x() - group / 2 + group / double(n) * (series + 0.5);
    }
    const double k = pxPerMm();
    return QPointF(x * k, (c.bottom() - 2) * k).toPoint();
}

void TSummaryChart::mouseMoveEvent(QMouseEvent *event)
{
    const bool over = m_clickable && pointAt(event->position()).first >= 0;
    setCursor(over ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QWidget::mouseMoveEvent(event);
}

void TSummaryChart::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_clickable && event->button() == Qt::LeftButton) {
        const auto [point, series] = pointAt(event->position());
        if (point >= 0)
            Q_EMIT barClicked(point, series);
    }
    QWidget::mouseReleaseEvent(event);
}

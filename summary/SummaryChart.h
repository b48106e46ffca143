#pragma once

#include "platform/report/Chart.h"

#include <QWidget>
#include <vector>

// One plot of the summary, drawn by the report engine's chart layout so that the window
// and the printed summary show the same picture. A click on a bar (or a line's point)
// tells which point and which series of it was hit.
class TSummaryChart : public QWidget
{
    Q_OBJECT
public:
    explicit TSummaryChart(const QString &title, QWidget *parent = nullptr);

    // The points and the series (names and colours; one series in `color`, without a
    // legend, when empty). No points draw the title and "Нет данных за период".
    void setData(std::vector<report::ChartPoint> points,
                 std::vector<report::ChartSeriesStyle> series = {},
                 const QColor &color = QColor(0x2f, 0x6f, 0xb5));
    const std::vector<report::ChartPoint> &points() const { return m_points; }
    QString title() const { return m_title; }
    void setTitle(const QString &title)
    {
        m_title = title;
        m_dirty = true;
        update();
    }
    // Whether a click on a bar means anything (a pointing hand over the bars).
    void setClickable(bool clickable) { m_clickable = clickable; }

    // The point and series under a widget position: the column of the plot the position
    // stands in, and the bar of the group in it; {-1, -1} outside the columns.
    std::pair<int, int> pointAt(const QPointF &pos) const;
    // The centre of a point's bar of a series, in widget pixels (tests click there).
    QPoint barCentre(int point, int series = 0) const;

    QSize sizeHint() const override { return {420, 240}; }
    QSize minimumSizeHint() const override { return {240, 200}; }

Q_SIGNALS:
    void barClicked(int point, int series);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    double pxPerMm() const;
    void layout();

    QString m_title;
    std::vector<report::ChartPoint> m_points;
    std::vector<report::ChartSeriesStyle> m_series;
    QColor m_color;
    report::PreparedPage m_page;
    std::vector<QRectF> m_columns; // mm
    bool m_clickable = true;
    bool m_dirty = true;
};

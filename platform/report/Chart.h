#pragma once

#include "platform/report/PreparedDocument.h"
#include "platform/report/Template.h"

#include <QFont>
#include <QRectF>
#include <QString>
#include <vector>

namespace report {

// A label with one value per series.
struct ChartPoint
{
    QString label;
    std::vector<double> values;
};

// A series of a chart with several, as the legend shows it.
struct ChartSeriesStyle
{
    QString name;
    QColor color;
};

// What a chart is drawn with.
struct ChartStyle
{
    ChartKind kind = ChartKind::Bar;
    QFont font;
    QColor textColor = Qt::black;
    QColor color = QColor(0x44, 0x72, 0xc4); // bars, the line, the first slice
    // Several series: their names and colours, with a legend over the plot. Empty: one
    // series in `color` and no legend.
    std::vector<ChartSeriesStyle> series;
    bool stacked = false; // bars of the series on top of each other
};

// The style of a chart object, its labels in `font` and `textColor` (the object's own or
// its style's); a series without a colour of its own takes one spread from the chart's.
ChartStyle chartStyleOf(const ReportObject &o, const QFont &font, const QColor &textColor);

// The colour of pie slice `i` of a chart whose first slice is `first`: hues spread round
// the wheel from it, so neighbours differ.
QColor chartSliceColor(const QColor &first, int i);

// Lays a chart of `points` out in `rect` (mm): appends vector paths (bars, the lines and
// their markers, slices, axes) and texts (axis labels, values, the legend), each named
// `objectName`. Bars and lines have a value axis from the lowest value (or zero) to the
// highest (or zero), stacked bars from the lowest sum of the negative values to the
// highest sum of the positive ones; a pie shows the positive values of the first series
// only. Every point has a value for each series. Nothing for no points. With `columns`,
// bars and lines also give the column of the plot each point stands in, in order (a
// window that answers a click on a bar finds the point by it); a pie gives none.
void layoutChart(const std::vector<ChartPoint> &points, const ChartStyle &style, const QRectF &rect,
                 const QString &objectName, std::vector<PreparedItem> &out,
                 std::vector<QRectF> *columns = nullptr);

} // namespace report

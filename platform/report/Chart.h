#pragma once

#include "platform/report/PreparedDocument.h"
#include "platform/report/Template.h"

#include <QFont>
#include <QRectF>
#include <QString>
#include <vector>

namespace report {

struct ChartPoint
{
    QString label;
    double value = 0;
};

// What a chart is drawn with.
struct ChartStyle
{
    ChartKind kind = ChartKind::Bar;
    QFont font;
    QColor textColor = Qt::black;
    QColor color = QColor(0x44, 0x72, 0xc4); // bars, the line, the first slice
};

// The colour of pie slice `i` of a chart whose first slice is `first`: hues spread round
// the wheel from it, so neighbours differ.
QColor chartSliceColor(const QColor &first, int i);

// Lays a chart of `points` out in `rect` (mm): appends vector paths (bars, the line and
// its markers, slices, axes) and texts (axis labels, values, the pie's legend), each
// named `objectName`. Bars and lines have a value axis from the lowest value (or zero) to
// the highest (or zero); a pie shows the positive values only. Nothing for no points.
void layoutChart(const std::vector<ChartPoint> &points, const ChartStyle &style,
                 const QRectF &rect, const QString &objectName,
                 std::vector<PreparedItem> &out);

} // namespace report

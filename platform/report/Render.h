#pragma once

#include "platform/report/PreparedDocument.h"
#include "platform/report/Template.h"

#include <QImage>
#include <QRectF>

class QPainter;

namespace report {

// Paints a prepared page so that the paper fills `target` (device coordinates of the
// painter). Works on any device: a widget, an image, a printer, a PDF writer. Text stays
// text on vector devices.
void paintPage(QPainter &painter, const PreparedPage &page, const QRectF &target);

// The page as an image at `dpi` dots per inch, on white paper.
QImage renderPage(const PreparedPage &page, double dpi);

// Turns a rectangle item into the outline of a rounded rectangle (corners of `radius` mm)
// or an ellipse: a path filled with the item's fill and drawn with its frame's pen
// (Qt::NoPen without a frame).
void shapeItem(PreparedItem &item, ShapeKind shape, double radius);

// Paints one template object as the designer shows it: its static text unevaluated, its
// own picture, line or rectangle, in `target` (device coordinates) at `pxPerMm` device
// pixels per millimetre.
void paintTemplateObject(QPainter &painter, const ReportObject &object, const QRectF &target,
                         double pxPerMm, const Template *templ = nullptr);

} // namespace report

#pragma once

#include "platform/report/PreparedDocument.h"
#include "platform/report/Template.h"

#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <vector>

namespace report {

// The modules of an encoded barcode: `rows` x `columns` dark or light cells, row by row.
// A linear code has one row of bars (each column a bar one module wide).
struct BarcodeSymbol
{
    int rows = 0;
    int columns = 0;
    std::vector<bool> modules;
    QString text; // the human-readable line of a linear code
    // Light modules each side that a reader needs around the symbol.
    int quietLeft = 0, quietRight = 0, quietVertical = 0;
    bool linear = true;

    bool isEmpty() const { return rows == 0 || columns == 0; }
    bool at(int row, int column) const { return modules[size_t(row * columns + column)]; }
};

// Encodes `data` as the kind says. Empty data gives an empty symbol (nothing is drawn);
// data the symbology cannot hold gives an empty symbol and sets `error` to why, in the
// staff's words.
BarcodeSymbol encodeBarcode(BarcodeKind kind, QrErrorLevel level, const QString &data,
                            QString *error);

// The dark modules as filled rectangles in `rect` (mm), quiet zones included in the
// rectangle: a linear code's bars fill its width and its height less `textHeight` at the
// bottom; a matrix code is square, as large as fits, centred. Adjacent dark modules of a
// row make one rectangle.
QPainterPath barcodePath(const BarcodeSymbol &symbol, const QRectF &rect, double textHeight);

// The items of a barcode in `rect` (mm): its bars or modules as one path in `color`,
// then, for a linear code with `showText`, its human-readable line centred under them.
void barcodeItems(const BarcodeSymbol &symbol, const QRectF &rect, const QFont &font,
                  const QColor &color, bool showText, const QString &objectName,
                  std::vector<PreparedItem> &out);

} // namespace report

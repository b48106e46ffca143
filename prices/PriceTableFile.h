#pragma once

#include "data/PriceData.h"

#include <QString>
#include <optional>

// A manufacturer's price table read from a file: the first row the widths (from its second
// cell on), the first column the heights, the prices between, in millimetres and roubles.
// CSV (";", tab or "," between cells; a decimal comma or point) and XLSX (the first sheet).
// A file that is not such a table is refused with the row and column of the first cell
// that is wrong, counted from 1 as a spreadsheet shows them.
struct PriceTableRead
{
    std::optional<PriceData::Table> table;
    QString error; // set when refused
};

PriceTableRead readPriceTableFile(const QString &path);

// The same from cells already read: rows of cell texts.
PriceTableRead priceTableFromCells(const QList<QStringList> &rows);
// The cells of a CSV text, and of an XLSX file's first sheet (error set when unreadable).
QList<QStringList> csvCells(const QString &text);
QList<QStringList> xlsxCells(const QString &path, QString *error);

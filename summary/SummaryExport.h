#pragma once

#include <QString>

struct TSummaryFigures;

// Writes the figures to an XLSX workbook: a sheet per part of the summary (months, offices,
// payments, advertising, workmen) under the heading, the figures as numbers with number
// formats (counts whole, money with kopecks, shares in percent), so they can be summed
// and charted on. The file appears whole or not at all. False with the reason in `error`.
bool ExportSummaryXlsx(const TSummaryFigures &figures, const QString &heading, const QString &path,
                       QString *error);

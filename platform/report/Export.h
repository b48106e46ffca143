#pragma once

#include "platform/report/PreparedDocument.h"

#include <QString>
#include <functional>

class QPrinter;

namespace report {

// Export formats of a prepared document.
enum class ExportFormat { Pdf, Png, Html, Xlsx };

struct ExportOptions
{
    double dpi = 150; // PNG resolution
    QString title; // PDF document title, HTML title, XLSX sheet name
    int firstPage = 0; // 0-based page range; lastPage -1 means to the end
    int lastPage = -1;
    // Called after each page with the number of pages written so far; returning false
    // stops the export, which then removes everything it wrote and fails.
    std::function<bool(int pages)> onPage;
};

// The format of a file name's extension (pdf, png, html/htm, xlsx); false when unknown.
bool formatFromFileName(const QString &path, ExportFormat *format);

// PNG file names: with "%1" in the path the page number (from 1) replaces it; otherwise a
// one-page document writes `path` itself and a longer one inserts "_N" before the
// extension ("out.png" gives "out_1.png", "out_2.png", ...).
QStringList pngFileNames(const QString &path, int pageCount);

// Each writes the document to `path`; on failure returns false with a message naming the
// file. These are the plain writers: the engine wraps them with its progress events.
bool exportPdf(const PreparedDocument &doc, const QString &path, const ExportOptions &options,
               QString *error = nullptr);
bool exportPng(const PreparedDocument &doc, const QString &path, const ExportOptions &options,
               QString *error = nullptr);
bool exportHtml(const PreparedDocument &doc, const QString &path, const ExportOptions &options,
                QString *error = nullptr);
// Text items go to cells of a grid made of their left and top edges (merged over the
// columns and rows they cover), pictures are inserted at their cells, pages follow one
// another down the sheet.
bool exportXlsx(const PreparedDocument &doc, const QString &path, const ExportOptions &options,
                QString *error = nullptr);
bool exportDocument(const PreparedDocument &doc, ExportFormat format, const QString &path,
                    const ExportOptions &options, QString *error = nullptr);

// Prints the pages (the printer's page range when it has one) with each prepared page's
// paper and orientation; false when the printer cannot start.
bool printDocument(const PreparedDocument &doc, QPrinter &printer, QString *error = nullptr);
// The same, calling `onPage` after each page with the number of pages printed so far;
// returning false aborts the print job (a job printed to a file removes the file) and fails.
bool printDocument(const PreparedDocument &doc, QPrinter &printer, QString *error,
                   const std::function<bool(int pages)> &onPage);

} // namespace report

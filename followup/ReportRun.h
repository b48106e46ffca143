#pragma once

#include <QString>

class QWidget;
class TfDBData;

// Builds a shipped template of the reports folder (debtors.xml) over the module's report
// datasets; false after the failure was shown. The prepared pages stay in the engine.
bool BuildShippedReport(TfDBData &data, const QString &fileName, QWidget *parent);
// Builds it and shows it in the preview, where it is printed and exported.
bool PreviewShippedReport(TfDBData &data, const QString &fileName, QWidget *parent);
// Builds it and writes it as a spreadsheet to a file the user chooses in the documents
// folder (`suggested` is the file's name); false when cancelled or failed (shown).
bool ExportShippedReportXlsx(TfDBData &data, const QString &fileName, const QString &suggested,
                             QWidget *parent);

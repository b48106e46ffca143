#include "followup/ReportRun.h"

#include "data/uDBData.h"
#include "platform/report/Engine.h"
#include "platform/report/windows/DesignDocument.h"
#include "platform/report/windows/PreviewWindow.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ErrorBox.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

bool BuildShippedReport(TfDBData &data, const QString &fileName, QWidget *parent)
{
    const QString path = QDir(data.frxMainDesigner->openFolder).filePath(fileName);
    if (!QFileInfo(path).isFile()) {
        ui::showError(QStringLiteral("Файл отчета не найден: %1\nПоложите шаблон %2 в папку "
                                     "отчетов.")
                          .arg(QDir::toNativeSeparators(path), fileName),
                      parent);
        return false;
    }
    report::Engine &engine = *data.frxMainReport;
    const report::LoadResult loaded = engine.loadFromFile(path);
    if (!loaded.ok()) {
        ui::showError(loaded.message, parent);
        return false;
    }
    engine.clearDocument();
    if (!engine.prepare()) {
        if (!engine.wasCancelled())
            ui::showError(engine.errorString(), parent);
        return false;
    }
    return true;
}

bool PreviewShippedReport(TfDBData &data, const QString &fileName, QWidget *parent)
{
    if (!BuildShippedReport(data, fileName, parent))
        return false;
    report::PreviewWindow preview(*data.frxMainReport, parent);
    preview.setObjectName(QStringLiteral("frxPreview"));
    preview.setWindowState(Qt::WindowMaximized);
    ui::execDialog(preview);
    return true;
}

bool ExportShippedReportXlsx(TfDBData &data, const QString &fileName, const QString &suggested,
                             QWidget *parent)
{
    const QString documents
        = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString path = ui::saveFileName(parent, QStringLiteral("Сохранить как"),
                                          QDir(documents).filePath(suggested),
                                          QStringLiteral("Книга Excel (*.xlsx)"));
    if (path.isEmpty())
        return false;
    if (!BuildShippedReport(data, fileName, parent))
        return false;
    report::ExportOptions options;
    options.title = QFileInfo(suggested).completeBaseName();
    if (!data.frxMainReport->exportTo(report::ExportFormat::Xlsx, path, options)) {
        ui::showError(data.frxMainReport->errorString(), parent);
        return false;
    }
    return true;
}

#pragma once

#include "platform/report/Export.h"
#include "platform/report/windows/DesignDocument.h"

#include <QDialog>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QToolBar;
class QWidget;

namespace report {

class Engine;
class EngineProgress;
class PageThumbnails;
class PageView;

// The preview of the report the engine has prepared: a modal, maximised window with the
// pages, a navigator, zoom, search, page thumbnails, printing, export, loading and saving
// of prepared reports, page setup and a way into the designer. Whatever changes the
// report (page setup, the designer) prepares it again; printing and exporting go through
// the engine so the host sees its progress events around them.
class PreviewWindow : public QDialog
{
    Q_OBJECT
public:
    explicit PreviewWindow(Engine &engine, QWidget *parent = nullptr);
    ~PreviewWindow() override;

    // Prepares the engine's report and shows it modally; returns the dialog's result.
    // When the report cannot be prepared the user is told why and nothing is shown.
    static int showReport(Engine &engine, const DesignerSettings &settings = {},
                          QWidget *parent = nullptr);

    PageView *pageView() const { return m_view; }
    PageThumbnails *outline() const { return m_outline; }
    QLineEdit *findEdit() const { return m_findEdit; }
    QWidget *findBar() const { return m_findBar; }
    QSpinBox *pageBox() const { return m_pageBox; }
    QComboBox *zoomBox() const { return m_zoomBox; }
    QLabel *findStatus() const { return m_findStatus; }
    // The status line under the pages: what the build warned about, hidden when nothing.
    QLabel *statusLine() const { return m_statusLine; }
    // An action by its object name ("actPrint", "actNext", ...).
    QAction *action(const QString &name) const;
    EngineProgress *progress() const { return m_progress; }

    // The designer the edit button opens is set up with these.
    void setDesignerSettings(const DesignerSettings &settings);
    void setEditEnabled(bool enabled);
    // Where the load, save and export dialogs start; the user's documents folder unless
    // set. Never the reports folder: prepared and exported reports hold customers' data.
    void setFolder(const QString &folder) { m_folder = folder; }
    // What is printed, in the host's words ("Договор № 117, 04.01.2027"): the name every
    // export, quick export and save suggests. The template's name until set.
    void setDocumentName(const QString &name) { m_documentName = name; }

    // Shows the engine's prepared document afresh.
    void refresh();
    // Prepares the report again and shows it; false when the build failed or was cancelled.
    bool rebuild();

    int currentPage() const;
    void goToPage(int page);

    void print();
    bool exportDocument(ExportFormat format);
    bool exportDocument(ExportFormat format, const QString &path);
    // One click: a PDF named after what is printed in the folder the user chose the first
    // time (asked in the documents folder, then remembered for every later preview); a
    // file of that name already there is kept and the new one numbered. The status line
    // says where it went.
    bool quickExport();
    // Where the next quick export goes; empty while no folder is remembered (it will ask).
    QString quickExportPath() const;
    // The remembered folder of quick exports, kept in the user's settings.
    static QString quickExportFolder();
    static void setQuickExportFolder(const QString &folder);
    bool loadDocument();
    bool loadDocument(const QString &path);
    bool saveDocument();
    bool saveDocument(const QString &path);
    void editReport();
    void pageSetup();

    // Finds text over every page; returns the number of hits.
    int find(const QString &text);
    void findNext();
    void findPrevious();
    int currentHit() const { return m_hit; }
    int hitCount() const { return int(m_hits.size()); }

    static QString documentExtension() { return QStringLiteral("kpd"); }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildActions();
    void buildLayout();
    void pageChanged(int page);
    void zoomChanged(double zoom);
    void zoomChosen(int index);
    void zoomTyped();
    void updateNavigator();
    void showHit(int index);
    void toggleFind(bool on);
    QString suggestedName(const QString &extension) const;
    QString baseName() const;
    // Whether `folder` is one the designer keeps templates in.
    bool isTemplateFolder(const QString &folder) const;
    void tellSaved(const QString &path);
    QAction *addAction(const QString &name, const QString &text, const QString &tip,
                       const QIcon &icon = {}, const QKeySequence &shortcut = {});

    Engine &m_engine;
    DesignerSettings m_designerSettings;
    EngineProgress *m_progress;
    PageView *m_view = nullptr;
    PageThumbnails *m_outline = nullptr;
    QToolBar *m_toolBar = nullptr;
    QWidget *m_findBar = nullptr;
    QLineEdit *m_findEdit = nullptr;
    QCheckBox *m_findCase = nullptr;
    QLabel *m_findStatus = nullptr;
    QSpinBox *m_pageBox = nullptr;
    QLabel *m_pageTotal = nullptr;
    QLabel *m_statusLine = nullptr;
    QComboBox *m_zoomBox = nullptr;
    QString m_folder;
    QString m_documentPath;
    QString m_documentName;
    struct Hit
    {
        int page;
        int item;
    };
    std::vector<Hit> m_hits;
    int m_hit = -1;
};

} // namespace report

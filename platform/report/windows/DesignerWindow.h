#pragma once

#include "platform/report/windows/DesignDocument.h"

#include <QDialog>

class QAction;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QTabWidget;
class QTimer;
class QTreeWidget;

namespace report {

class CanvasArea;
class CommitTextEdit;
class DataTree;
class DesignCanvas;
class Engine;
class EngineProgress;
class ObjectTree;
class PropertyPanel;
class ScriptCompleter;
class ScriptHighlighter;

// The report designer: a window of its own over the template the engine holds. The page
// canvas sits between the data tree and the property editor; the script has a page of
// its own. Opening, saving and previewing go through the engine; what the engine holds
// changes only when the designer opens or saves a file, so closing without saving
// leaves the engine's template as it was.
class DesignerWindow : public QDialog
{
    Q_OBJECT
public:
    explicit DesignerWindow(Engine &engine, const DesignerSettings &settings = {},
                            QWidget *parent = nullptr);
    ~DesignerWindow() override;

    DesignDocument *document() const { return m_doc; }
    DesignCanvas *canvas() const;
    CanvasArea *canvasArea() const { return m_area; }
    PropertyPanel *properties() const { return m_properties; }
    DataTree *dataTree() const { return m_dataTree; }
    ObjectTree *objectTree() const { return m_objectTree; }
    QPlainTextEdit *scriptEditor() const;
    ScriptCompleter *scriptCompleter() const { return m_completer; }
    QTreeWidget *functionList() const { return m_functions; }
    QTabWidget *pages() const { return m_tabs; }
    // An action by its object name ("actSave", "actUndo", ...).
    QAction *action(const QString &name) const;

    bool save();
    bool saveAs();
    bool openFile();
    bool openFile(const QString &path);
    void newReport();
    void newFromTemplate();
    void preview();
    void pageSetup();
    void editVariables();
    void editStyles();
    // Asks whether to save unsaved changes; false when the user cancels.
    bool maybeSave();
    // Writes the script page into the template (one undo step) when it was edited.
    void commitScript();
    // Takes in what is being typed in the property editor or the script, before the
    // report is saved, previewed or left.
    void commitEdits();
    // Shows the script with the cursor on a function.
    void showFunction(const QString &name);

    void done(int result) override;

    // Where the folder of the last template opened or saved is remembered (QSettings);
    // open and save start there while it exists.
    static constexpr const char *LastFolderKey = "reportDesigner/lastFolder";
    // Writes the recovery copy of the template being edited now (the timer does it every
    // autosaveSeconds while there are unsaved changes); false when it cannot be written.
    bool autosave();
    // The recovery copy of the report `fileName` (empty: an unnamed one).
    QString recoveryPath(const QString &fileName) const;

private:
    void buildActions();
    void buildLayout();
    void updateActions();
    void updateTitle();
    void refreshData();
    void syncScript();
    bool writeTo(const QString &path);
    // Offers the recovery copy of the current report when one was left behind, newer
    // than the file; taken, it replaces the template as an unsaved change.
    void offerRecovery();
    void dropRecovery();
    QString lastFolder(const QString &fallback) const;
    void rememberFolder(const QString &path);
    QString fileFilter() const;
    QAction *addAction(const QString &name, const QString &text, const QString &tip,
                       const QIcon &icon = {}, const QKeySequence &shortcut = {});

    Engine &m_engine;
    DesignDocument *m_doc;
    CanvasArea *m_area = nullptr;
    PropertyPanel *m_properties = nullptr;
    DataTree *m_dataTree = nullptr;
    ObjectTree *m_objectTree = nullptr;
    CommitTextEdit *m_script = nullptr;
    ScriptHighlighter *m_highlighter = nullptr;
    ScriptCompleter *m_completer = nullptr;
    QTreeWidget *m_functions = nullptr;
    QTabWidget *m_tabs = nullptr;
    QComboBox *m_zoom = nullptr;
    QComboBox *m_pageChoice = nullptr;
    QAction *m_pageChoiceAction = nullptr;
    QLabel *m_status = nullptr;
    EngineProgress *m_progress = nullptr;
    QTimer *m_autosave = nullptr;
};

} // namespace report

/*
 * Runs a modal report designer around one DesignDocument, which holds a copy of the engine's
 * template, its undo history and the selection. Actions are created first under fixed object
 * names, then the layout finds them by name to fill menus and tool bars. User commands change the
 * document, whose signals refresh action states, the script page and the title. The engine
 * receives the edited template on saving or opening a file, and for a while during a preview.
 * Script text lives in its editor until committed, so code that reads or replaces the template
 * commits or discards it first. Unsaved work is also copied to a recovery file on a timer.
 */
#include "DesignerWindow.h"

#include "platform/report/Engine.h"
#include "platform/report/windows/DataTree.h"
#include "platform/report/windows/DesignCanvas.h"
#include "platform/report/windows/Detach.h"
#include "platform/report/windows/EngineProgress.h"
#include "platform/report/windows/Icons.h"
#include "platform/report/windows/ObjectTree.h"
#include "platform/report/windows/PreviewWindow.h"
#include "platform/report/windows/PropertyPanel.h"
#include "platform/report/windows/ScriptCompleter.h"
#include "platform/report/windows/ScriptHighlighter.h"
#include "platform/report/windows/StylesDialog.h"
#include "platform/report/windows/VariablesDialog.h"
#include "platform/ui/Dialogs.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScrollArea>
#include <QSettings>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace report {

namespace {

// Both the add-band actions and the Add band menu are built by looping over this array, so its
// order is the order of the menu entries. A kind left out here gets neither an action nor a menu
// entry.
const BandKind AllBandKinds[]
    = {BandKind::ReportTitle, BandKind::PageHeader,  BandKind::ColumnHeader,  BandKind::DataHeader,
       BandKind::MasterData,  BandKind::DetailData,  BandKind::SubdetailData, BandKind::DataFooter,
       BandKind::GroupHeader, BandKind::GroupFooter, BandKind::ReportSummary, BandKind::PageFooter};

} // namespace

// The order of the steps matters: the document must hold its template before widgets are built on
// it, buildActions() must run before buildLayout() looks actions up by name, and refreshData() and
// syncScript() fill widgets that buildLayout() creates. Signals are connected after that, so the
// first fill is done by the direct calls.
DesignerWindow::DesignerWindow(Engine &engine, const DesignerSettings &settings, QWidget *parent)
    : QDialog(parent,
              Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint)
    , m_engine(engine)
    , m_doc(new DesignDocument(settings, this))
{
    setObjectName(QStringLiteral("reportDesigner"));
    setModal(true);
    setSizeGripEnabled(true);
    resize(1200, 800);
    m_progress = new EngineProgress(engine, this);

    // The designer edits a copy; a template with no pages would leave nothing to draw.
    Template start = engine.reportTemplate();
    if (start.pages.empty())
        start = m_doc->newTemplate();
    // The document starts with a cleared history under the engine's file name. The same name later
    // decides which recovery copy belongs to this report.
    m_doc->reset(start, engine.fileName());

    buildActions();
    buildLayout();
    refreshData();
    syncScript();
    updateActions();
    updateTitle();

    connect(m_doc, &DesignDocument::selectionChanged, this, &DesignerWindow::updateActions);
    // An undo or redo can bring back another script as well as other objects, so both the actions
    // and the script page follow each template change. syncScript() leaves the editor alone while
    // it holds uncommitted typing.
    connect(m_doc, &DesignDocument::templateChanged, this, [this] {
        updateActions();
        syncScript();
    });
    // cleanChanged fires when the history enters or leaves its saved state, not on each edit, and
    // that is just when the modified mark in the title has to change.
    connect(m_doc->undoStack(), &QUndoStack::cleanChanged, this, &DesignerWindow::updateTitle);
    connect(m_doc, &DesignDocument::fileNameChanged, this, &DesignerWindow::updateTitle);
    // Whether Paste is enabled depends on what the clipboard holds, which can change while nothing
    // in the document does.
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this,
            &DesignerWindow::updateActions);

    m_autosave = new QTimer(this);
    m_autosave->setObjectName(QStringLiteral("autosaveTimer"));
    // With 0 or a negative number of seconds the timer exists but is never started. Otherwise
    // seconds become milliseconds, so 60 gives an interval of 60000.
    if (settings.autosaveSeconds > 0) {
        m_autosave->setInterval(settings.autosaveSeconds * 1000);
        connect(m_autosave, &QTimer::timeout, this, [this] {
            // Script typing that is not yet committed leaves the undo stack clean, so the editor's
            // own modified flag is tested too. While neither is set nothing is written, which also
            // keeps an older recovery copy intact while offerRecovery() is waiting for an answer.
            if (m_doc->isModified() || m_script->document()->isModified())
                autosave();
        });
        m_autosave->start();
    }
    // Comes last because it may open a question and then change the template, which needs the
    // script editor, the panels and the signal connections in place.
    offerRecovery();
}

// Builds the path of the recovery copy from the file name alone, so the same report finds its copy
// again in a later session. The name is made absolute before hashing, so a relative and an
// absolute spelling of one path give the same copy. A caller that is about to rename the document
// must handle the old copy before the name changes.
QString DesignerWindow::recoveryPath(const QString &fileName) const
{
    QString folder = m_doc->settings().recoveryFolder;
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
            + QStringLiteral("/designer-recovery");
    // One copy per report, named after its path so two reports never share one.
    const QByteArray key = QCryptographicHash::hash(
        (fileName.isEmpty() ? QString() : QFileInfo(fileName).absoluteFilePath()).toUtf8(),
        QCryptographicHash::Sha1);
    // SHA-1 gives 20 bytes, or 40 hex digits; the first 16 digits are kept, which makes a short
    // name with no characters a file system could reject.
    return QDir(folder).filePath(QString::fromLatin1(key.toHex().left(16))
                                 + QStringLiteral(".xml"));
}

// Writes the current state to the recovery file without touching the document: no undo step, no
// change of the saved state, and the editor's modified flag stays set. Returns false when the
// folder or the file cannot be written; the timer ignores that and tries again at its next tick.
bool DesignerWindow::autosave()
{
    // This is a copy, so putting the editor's text into it below does not reach the template being
    // edited.
    Template t = m_doc->reportTemplate();
    // What is being typed in the script counts too.
    t.script = m_script->toPlainText();
    const QString path = recoveryPath(m_doc->fileName());
    // mkpath() also succeeds when the folder already exists, so just a folder that cannot be made
    // ends the attempt here.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    // QSaveFile writes to a temporary file and puts it in place on commit(), so a crash or a full
    // disk in the middle of writing leaves the previous copy whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(t.toXml());
    // A failed write() makes commit() return false as well, which is why the result of the write
    // is not tested on its own.
    return file.commit();
}

// Removes the copy that belongs to the document's present file name; a copy that does not exist is
// no error. Because the path comes from the name, calling this before or after setFileName()
// removes different files.
void DesignerWindow::dropRecovery()
{
    QFile::remove(recoveryPath(m_doc->fileName()));
}

// Looks for a copy left under the document's file name and, if the user agrees, puts its content
// into the document as one undoable change. Copies that are out of date, unreadable, without pages
// or refused are deleted, so they are not offered again. It must run after reset(), since it
// relies on the new file name and on a document with no unsaved edits.
void DesignerWindow::offerRecovery()
{
    const QString path = recoveryPath(m_doc->fileName());
    const QFileInfo copy(path);
    if (!copy.exists())
        return;
    const QString file = m_doc->fileName();
    // The dates are compared just when the report has a file that still exists. For an unnamed or
    // since deleted report the copy may be the sole remaining form of the work, so it goes on to
    // the question. Equal times keep the copy, as the test is for strictly later.
    if (!file.isEmpty() && QFileInfo(file).exists()
        && QFileInfo(file).lastModified() > copy.lastModified()) {
        // The report was saved after the copy was made: nothing to recover.
        QFile::remove(path);
        return;
    }
    Template recovered;
    // The copy is loaded before the question is asked, so the user is not offered something that
    // cannot be opened.
    if (!recovered.load(path).ok() || recovered.pages.empty()) {
        QFile::remove(path);
        return;
    }
    const QString name = file.isEmpty() ? tr("an unnamed report") : QFileInfo(file).fileName();
    const auto answer = ui::ask(
        this, tr("Report designer"),
        tr("The designer was closed without saving %1 on %2. Recover the changes made "
           "then?")
            .arg(name, QLocale().toString(copy.lastModified(), QLocale::ShortFormat)),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    if (answer != QMessageBox::Yes) {
        QFile::remove(path);
        return;
    }
    // Clears the editor's flag so that syncScript() accepts the recovered script; with the flag
    // set it would keep the old text, and the next commit would write that text over the recovered
    // one.
    m_script->document()->setModified(false);
    // Going through change() instead of reset() leaves the document modified, so closing asks to
    // save, and undo returns to the report as it was loaded. The copy stays on disk for now;
    // saving or discarding the changes removes it.
    m_doc->change(tr("Recover changes"), [&](Template &t) { t = recovered; });
    refreshData();
    syncScript();
}

// Returns the folder remembered in the user's settings, or the fallback when none is stored or the
// stored one no longer exists, for example on a drive that has been removed. Opening and saving
// share the one remembered folder.
QString DesignerWindow::lastFolder(const QString &fallback) const
{
    const QString folder = QSettings().value(QLatin1String(LastFolderKey)).toString();
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : fallback;
}

// Takes the path of a file and stores the folder that holds it, in absolute form, so it still
// means the same place when a later session starts in another working directory.
void DesignerWindow::rememberFolder(const QString &path)
{
    QSettings().setValue(QLatin1String(LastFolderKey), QFileInfo(path).absolutePath());
}

// The document and the widgets are children, deleted by the base classes after this body has run.
// By then the members of this class are gone, while several connections made here run code that
// uses them, so the connections are dealt with first.
DesignerWindow::~DesignerWindow()
{
    disconnectChildren(this);
}

DesignCanvas *DesignerWindow::canvas() const
{
    return m_area->canvas();
}

QPlainTextEdit *DesignerWindow::scriptEditor() const
{
    return m_script;
}

// Finds an action by the object name given at its creation, and returns null for a name that does
// not exist. The callers in this class use the result without a test, so a name must be spelled
// alike in buildActions(), buildLayout() and updateActions().
QAction *DesignerWindow::action(const QString &name) const
{
    return findChild<QAction *>(name);
}

// Creates an action owned by the window and registers it under its name, which is what makes
// action() find it. The tip serves both as tool tip and as status tip, and an empty shortcut
// leaves the action without a key.
QAction *DesignerWindow::addAction(const QString &name, const QString &text, const QString &tip,
                                   const QIcon &icon, const QKeySequence &shortcut)
{
    auto *a = new QAction(icon, text, this);
    a->setObjectName(name);
    a->setToolTip(tip);
    a->setStatusTip(tip);
    if (!shortcut.isEmpty()) {
        a->setShortcut(shortcut);
        a->setShortcutContext(Qt::WindowShortcut);
    }
    // The qualified call is needed because this class's own addAction() hides the one of QWidget.
    // Adding the action to the window lets its shortcut work even if no menu or tool bar shows it.
    QWidget::addAction(a);
    return a;
}

// Creates every action that the rest of the window looks up by name, and connects each to its
// work. It runs before the canvas and the zoom list exist, so handlers that need those reach them
// when triggered, not here.
void DesignerWindow::buildActions()
{
    QStyle *st = style();
    auto *doc = m_doc;

    connect(addAction("actNew", tr("&New"), tr("Start a new empty report"),
                      st->standardIcon(QStyle::SP_FileIcon), QKeySequence::New),
            &QAction::triggered, this, &DesignerWindow::newReport);
    connect(addAction("actNewFromTemplate", tr("New from &template..."),
                      tr("Start a new report from a template of the templates folder")),
            &QAction::triggered, this, &DesignerWindow::newFromTemplate);
    // openFile() has two overloads; the lambda picks the one without a path, which asks about
    // unsaved changes and then for a file.
    connect(addAction("actOpen", tr("&Open..."), tr("Open a report"),
                      st->standardIcon(QStyle::SP_DialogOpenButton), QKeySequence::Open),
            &QAction::triggered, this, [this] { openFile(); });
    connect(addAction("actSave", tr("&Save"), tr("Save the report"),
                      st->standardIcon(QStyle::SP_DialogSaveButton), QKeySequence::Save),
            &QAction::triggered, this, &DesignerWindow::save);
    connect(addAction("actSaveAs", tr("Save &as..."), tr("Save the report under another name"), {},
                      QKeySequence::SaveAs),
            &QAction::triggered, this, &DesignerWindow::saveAs);
    connect(addAction("actPreview", tr("Pre&view"), tr("Prepare the report and show it"),
                      makeIcon(IconKind::Find), QKeySequence(Qt::CTRL | Qt::Key_P)),
            &QAction::triggered, this, &DesignerWindow::preview);
    connect(addAction("actVariables", tr("&Variables..."),
                      tr("The report's variables and the expressions that give their values")),
            &QAction::triggered, this, &DesignerWindow::editVariables);
    connect(addAction("actStyles", tr("&Styles..."),
                      tr("Named styles of font, colours and frame that objects take")),
            &QAction::triggered, this, &DesignerWindow::editStyles);
    connect(addAction("actPageSetup", tr("Page set&up..."), tr("Paper, orientation and margins"),
                      makeIcon(IconKind::PageSetup)),
            &QAction::triggered, this, &DesignerWindow::pageSetup);
    // reject() ends in done(), so this entry asks about unsaved changes just as the window's close
    // button does.
    connect(addAction("actClose", tr("&Close"), tr("Close the designer")), &QAction::triggered,
            this, &QDialog::reject);

    // The undo stack makes these two actions itself and keeps their text and enabled state up to
    // date, which is why updateActions() does not touch them. They bypass the addAction() helper,
    // so the object name and the registration with the window are done by hand.
    QAction *undo = doc->undoStack()->createUndoAction(this, tr("&Undo"));
    undo->setObjectName(QStringLiteral("actUndo"));
    undo->setShortcut(QKeySequence::Undo);
    undo->setIcon(st->standardIcon(QStyle::SP_ArrowBack));
    QWidget::addAction(undo);
    QAction *redo = doc->undoStack()->createRedoAction(this, tr("&Redo"));
    redo->setObjectName(QStringLiteral("actRedo"));
    // Ctrl+Y is listed beside the platform's own redo keys, so it works even where the standard is
    // another combination.
    redo->setShortcuts({QKeySequence::Redo, QKeySequence(Qt::CTRL | Qt::Key_Y)});
    redo->setIcon(st->standardIcon(QStyle::SP_ArrowForward));
    QWidget::addAction(redo);

    connect(addAction("actCut", tr("Cu&t"), tr("Cut the selected objects"), {}, QKeySequence::Cut),
            &QAction::triggered, this, [doc] {
                // The selection is deleted only once there is a copy of it, so a cut that yields
                // no data loses nothing. The clipboard takes ownership of the mime data.
                if (QMimeData *mime = doc->copySelection()) {
                    QApplication::clipboard()->setMimeData(mime);
                    doc->deleteSelection();
                }
            });
    connect(
        addAction("actCopy", tr("&Copy"), tr("Copy the selected objects"), {}, QKeySequence::Copy),
        &QAction::triggered, this, [doc] {
            if (QMimeData *mime = doc->copySelection())
                QApplication::clipboard()->setMimeData(mime);
        });
    connect(addAction("actPaste", tr("&Paste"), tr("Paste objects onto the selected band"), {},
                      QKeySequence::Paste),
            &QAction::triggered, this,
            [doc] { doc->paste(QApplication::clipboard()->mimeData()); });
    connect(addAction("actDelete", tr("&Delete"), tr("Delete the selected objects or band"), {},
                      QKeySequence::Delete),
            &QAction::triggered, doc, &DesignDocument::deleteSelection);
    connect(addAction("actBringToFront", tr("Bring to front"),
                      tr("Draw the selected objects over the others")),
            &QAction::triggered, this, [doc] { doc->raiseSelection(true); });
    connect(addAction("actSendToBack", tr("Send to back"),
                      tr("Draw the selected objects under the others")),
            &QAction::triggered, this, [doc] { doc->raiseSelection(false); });
    connect(addAction("actSelectAll", tr("Select &all"), tr("Select every object of the band"), {},
                      QKeySequence::SelectAll),
            &QAction::triggered, this, [doc] {
                // Select all covers the objects of the target band, not of the whole page, and
                // does nothing when there is no such band.
                const Band *b = doc->band(doc->targetBand());
                if (!b)
                    return;
                QStringList names;
                for (const ReportObject &o : b->objects)
                    names << o.name;
                doc->selectObjects(names);
            });
    // Deleting and select-all belong to the text box or script when one has the focus.
    for (const char *name : {"actDelete", "actSelectAll", "actCut", "actCopy", "actPaste"})
        action(QLatin1String(name))->setShortcutContext(Qt::WidgetWithChildrenShortcut);

    // An action group is exclusive by default, so checking one tool unchecks the one before it.
    auto *tools = new QActionGroup(this);
    auto tool = [&](const char *name, const QString &text, const QString &tip, IconKind icon,
                    DesignCanvas::Tool t) {
        QAction *a = addAction(QLatin1String(name), text, tip, makeIcon(icon));
        a->setCheckable(true);
        tools->addAction(a);
        // Connected to triggered, which a click emits but setChecked() does not. The Select tool
        // can therefore be checked below before there is a canvas, and checking it again when a
        // tool finishes does not call setTool().
        connect(a, &QAction::triggered, this, [this, t] { canvas()->setTool(t); });
        return a;
    };
    tool("actToolSelect", tr("Select"), tr("Select, move and resize objects"), IconKind::Select,
         DesignCanvas::Tool::Select)
        ->setChecked(true);
    tool("actToolText", tr("Text"), tr("Insert a text: click or drag on a band"), IconKind::Text,
         DesignCanvas::Tool::Text);
    tool("actToolPicture", tr("Picture"), tr("Insert a picture: click or drag on a band"),
         IconKind::Picture, DesignCanvas::Tool::Picture);
    tool("actToolLine", tr("Line"), tr("Insert a line: drag on a band"), IconKind::Line,
         DesignCanvas::Tool::Line);
    tool("actToolRectangle", tr("Rectangle"), tr("Insert a rectangle: click or drag on a band"),
         IconKind::Rectangle, DesignCanvas::Tool::Rectangle);
    tool("actToolEllipse", tr("Ellipse"), tr("Insert an ellipse: click or drag on a band"),
         IconKind::Ellipse, DesignCanvas::Tool::Ellipse);
    tool("actToolBarcode", tr("Barcode"),
         tr("Insert a barcode (Code 128, EAN-13): click or drag on a band"), IconKind::Barcode,
         DesignCanvas::Tool::Barcode);
    tool("actToolQrCode", tr("QR code"), tr("Insert a QR code: click or drag on a band"),
         IconKind::QrCode, DesignCanvas::Tool::QrCode);
    tool("actToolChart", tr("Chart"), tr("Insert a chart: click or drag on a band"),
         IconKind::Chart, DesignCanvas::Tool::Chart);

    // The aligning commands differ just in name, icon and Align value, so one helper makes them,
    // with the text used as the tip too. The value is captured by copy because the handler runs
    // long after this method has returned.
    auto align
        = [&](const char *name, const QString &text, IconKind icon, DesignDocument::Align how) {
              connect(addAction(QLatin1String(name), text, text, makeIcon(icon)),
                      &QAction::triggered, this, [doc, how] { doc->align(how); });
          };
    align("actAlignLeft", tr("Align left edges"), IconKind::AlignLeft,
          DesignDocument::Align::Lefts);
    align("actAlignHCenter", tr("Align horizontal centres"), IconKind::AlignHCenter,
          DesignDocument::Align::HorizontalCenters);
    align("actAlignRight", tr("Align right edges"), IconKind::AlignRight,
          DesignDocument::Align::Rights);
    align("actAlignTop", tr("Align top edges"), IconKind::AlignTop, DesignDocument::Align::Tops);
    align("actAlignVCenter", tr("Align vertical centres"), IconKind::AlignVCenter,
          DesignDocument::Align::VerticalCenters);
    align("actAlignBottom", tr("Align bottom edges"), IconKind::AlignBottom,
          DesignDocument::Align::Bottoms);
    align("actSameWidth", tr("Same width"), IconKind::SameWidth, DesignDocument::Align::SameWidth);
    align("actSameHeight", tr("Same height"), IconKind::SameHeight,
          DesignDocument::Align::SameHeight);
    align("actAlignToGrid", tr("Align to grid"), IconKind::Grid, DesignDocument::Align::ToGrid);

    QAction *snap = addAction("actSnapToGrid", tr("Snap to grid"),
                              tr("Objects land on the grid when moved or resized"));
    snap->setCheckable(true);
    // The initial state is set before toggled is connected, so showing the document's setting does
    // not send it back to the document as a change.
    snap->setChecked(doc->settings().snapToGrid);
    connect(snap, &QAction::toggled, doc, &DesignDocument::setSnapToGrid);
    QAction *grid = addAction("actShowGrid", tr("Show grid"), tr("Show the grid on the bands"));
    grid->setCheckable(true);
    grid->setChecked(doc->settings().showGrid);
    connect(grid, &QAction::toggled, doc, &DesignDocument::setShowGrid);

    for (BandKind kind : AllBandKinds) {
        // The name is built from the kind, and buildLayout() builds it in the same way to find the
        // action for the menu. The user reads bandKindTitle() instead, so the title can be
        // translated without breaking the lookup.
        const QString name = QStringLiteral("actAddBand") + DesignDocument::bandKindName(kind);
        connect(addAction(name, DesignDocument::bandKindTitle(kind),
                          tr("Add a band: %1").arg(DesignDocument::bandKindTitle(kind))),
                &QAction::triggered, this, [doc, kind] { doc->addBand(kind); });
    }
    // The band is asked for when the action is triggered, so it is the target at that moment.
    // updateActions() enables this action and the two that move a band by the same targetBand()
    // call.
    connect(addAction("actRemoveBand", tr("Remove band"), tr("Remove the selected band")),
            &QAction::triggered, this, [doc] { doc->removeBand(doc->targetBand()); });
    connect(addAction("actBandUp", tr("Move band up"), tr("Move the selected band up"),
                      st->standardIcon(QStyle::SP_ArrowUp)),
            &QAction::triggered, this, [doc] { doc->moveBand(doc->targetBand(), -1); });
    connect(addAction("actBandDown", tr("Move band down"), tr("Move the selected band down"),
                      st->standardIcon(QStyle::SP_ArrowDown)),
            &QAction::triggered, this, [doc] { doc->moveBand(doc->targetBand(), 1); });

    connect(addAction("actAddPage", tr("New page"), tr("Add a page to the report")),
            &QAction::triggered, this, [doc] { doc->addPage(); });
    connect(addAction("actRemovePage", tr("Delete page"), tr("Delete the page shown")),
            &QAction::triggered, doc, &DesignDocument::removePage);

    // Zooming steps through the entries of the zoom list and lets the list's own change signal set
    // the canvas. At the last entry, index 6 of 7, min(7, 6) gives 6 again, so nothing changes;
    // zooming out stops at index 0 in the same way.
    connect(addAction("actZoomIn", tr("Zoom in"), tr("Zoom in"), makeIcon(IconKind::ZoomIn),
                      QKeySequence::ZoomIn),
            &QAction::triggered, this, [this] {
                if (m_zoom)
                    m_zoom->setCurrentIndex(
                        std::min(m_zoom->currentIndex() + 1, m_zoom->count() - 1));
            });
    connect(addAction("actZoomOut", tr("Zoom out"), tr("Zoom out"), makeIcon(IconKind::ZoomOut),
                      QKeySequence::ZoomOut),
            &QAction::triggered, this, [this] {
                if (m_zoom)
                    m_zoom->setCurrentIndex(std::max(m_zoom->currentIndex() - 1, 0));
            });
}

// Builds the menus, tool bars, panels and status line, then connects them. Menus and bars show the
// same QAction objects, so enabling or checking one in updateActions() shows everywhere at once.
void DesignerWindow::buildLayout()
{
    auto *menuBar = new QMenuBar(this);
    QMenu *file = menuBar->addMenu(tr("&File"));
    for (const char *n : {"actNew", "actNewFromTemplate", "actOpen", "actSave", "actSaveAs"})
        file->addAction(action(QLatin1String(n)));
    file->addSeparator();
    file->addAction(action("actPageSetup"));
    file->addAction(action("actPreview"));
    file->addSeparator();
    file->addAction(action("actClose"));
    QMenu *edit = menuBar->addMenu(tr("&Edit"));
    // An empty string in these name lists stands for a separator; the test on its first character
    // tells it from an action name.
    for (const char *n :
         {"actUndo", "actRedo", "", "actCut", "actCopy", "actPaste", "actDelete", "actSelectAll"}) {
        if (*n)
            edit->addAction(action(QLatin1String(n)));
        else
            edit->addSeparator();
    }
    QMenu *insert = menuBar->addMenu(tr("&Insert"));
    for (const char *n : {"actToolText", "actToolPicture", "actToolLine", "actToolRectangle",
                          "actToolEllipse", "actToolBarcode", "actToolQrCode", "actToolChart"})
        insert->addAction(action(QLatin1String(n)));
    QMenu *bands = menuBar->addMenu(tr("&Band"));
    // This one menu is shared by the menu bar, the tool button and the canvas's context menu, so
    // it is filled just once.
    QMenu *addBand = bands->addMenu(makeIcon(IconKind::Band), tr("&Add band"));
    addBand->setObjectName(QStringLiteral("addBandMenu"));
    for (BandKind kind : AllBandKinds)
        addBand->addAction(
            action(QStringLiteral("actAddBand") + DesignDocument::bandKindName(kind)));
    bands->addAction(action("actRemoveBand"));
    bands->addAction(action("actBandUp"));
    bands->addAction(action("actBandDown"));
    QMenu *pagesMenu = menuBar->addMenu(tr("&Page"));
    pagesMenu->addAction(action("actAddPage"));
    pagesMenu->addAction(action("actRemovePage"));
    pagesMenu->addSeparator();
    pagesMenu->addAction(action("actPageSetup"));
    QMenu *reportMenu = menuBar->addMenu(tr("&Report"));
    reportMenu->addAction(action("actVariables"));
    reportMenu->addAction(action("actStyles"));
    QMenu *arrange = menuBar->addMenu(tr("&Arrange"));
    for (const char *n :
         {"actAlignLeft", "actAlignHCenter", "actAlignRight", "actAlignTop", "actAlignVCenter",
          "actAlignBottom", "actSameWidth", "actSameHeight", "actAlignToGrid"})
        arrange->addAction(action(QLatin1String(n)));
    arrange->addSeparator();
    arrange->addAction(action("actBringToFront"));
    arrange->addAction(action("actSendToBack"));
    arrange->addSeparator();
    arrange->addAction(action("actSnapToGrid"));
    arrange->addAction(action("actShowGrid"));

    // Main tool bar: file, history, clipboard, zoom.
    auto *main = new QToolBar(this);
    main->setObjectName(QStringLiteral("designerToolBar"));
    main->setIconSize(QSize(20, 20));
    for (const char *n : {"actNew", "actOpen", "actSave", "", "actPreview", "actPageSetup", "",
                          "actUndo", "actRedo", ""}) {
        if (*n)
            main->addAction(action(QLatin1String(n)));
        else
            main->addSeparator();
    }
    auto *bandButton = new QToolButton(main);
    bandButton->setObjectName(QStringLiteral("addBandButton"));
    bandButton->setText(tr("Add band"));
    bandButton->setToolTip(tr("Add a band to the page"));
    bandButton->setIcon(makeIcon(IconKind::Band));
    bandButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bandButton->setMenu(addBand);
    bandButton->setPopupMode(QToolButton::InstantPopup);
    main->addWidget(bandButton);
    main->addAction(action("actBandUp"));
    main->addAction(action("actBandDown"));
    main->addSeparator();
    m_pageChoice = new QComboBox(main);
    m_pageChoice->setObjectName(QStringLiteral("designerPage"));
    m_pageChoice->setToolTip(tr("The page shown"));
    // The action that the tool bar returns for the box is kept, because a widget in a tool bar has
    // to be shown and hidden through its action.
    m_pageChoiceAction = main->addWidget(m_pageChoice);
    m_zoom = new QComboBox(main);
    m_zoom->setObjectName(QStringLiteral("designerZoom"));
    m_zoom->setToolTip(tr("Zoom"));
    // The label shows percent and the item data holds the factor, so 150 is listed as "150 %" and
    // carries 1.5. The handler of the list passes this data to the canvas.
    for (int z : {50, 75, 100, 125, 150, 200, 300})
        m_zoom->addItem(QStringLiteral("%1 %").arg(z), z / 100.0);
    // Index 2 is the entry for 100 %.
    m_zoom->setCurrentIndex(2);
    main->addAction(action("actZoomOut"));
    main->addWidget(m_zoom);
    main->addAction(action("actZoomIn"));

    // Objects tool bar: insert tools, alignment, grid.
    auto *objects = new QToolBar(this);
    objects->setObjectName(QStringLiteral("objectToolBar"));
    objects->setIconSize(QSize(20, 20));
    objects->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    for (const char *n :
         {"actToolSelect", "actToolText", "actToolPicture", "actToolLine", "actToolRectangle",
          "actToolEllipse", "actToolBarcode", "actToolQrCode", "actToolChart"})
        objects->addAction(action(QLatin1String(n)));
    objects->addSeparator();
    auto *arrangeBar = new QToolBar(this);
    arrangeBar->setObjectName(QStringLiteral("arrangeToolBar"));
    arrangeBar->setIconSize(QSize(20, 20));
    for (const char *n :
         {"actAlignLeft", "actAlignHCenter", "actAlignRight", "actAlignTop", "actAlignVCenter",
          "actAlignBottom", "actSameWidth", "actSameHeight", "actAlignToGrid"})
        arrangeBar->addAction(action(QLatin1String(n)));
    arrangeBar->addSeparator();
    arrangeBar->addAction(action("actSnapToGrid"));
    arrangeBar->addAction(action("actShowGrid"));

    // Centre: data tree | design and script pages | properties.
    m_dataTree = new DataTree(this);
    m_area = new CanvasArea(m_doc, this);
    m_script = new CommitTextEdit(this);
    m_script->setObjectName(QStringLiteral("scriptEdit"));
    m_script->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Without wrapping, a line on the screen is a line of the script. showFunction() depends on
    // this when it moves the cursor down by lines.
    m_script->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The distance is in pixels, so the width of four spaces is measured in the font set just
    // above; setting the font later would leave the tab stops at the old width.
    m_script->setTabStopDistance(4 * m_script->fontMetrics().horizontalAdvance(QLatin1Char(' ')));
    m_highlighter = new ScriptHighlighter(m_script->document());
    // The completer gets a function instead of a fixed list, so the words come from the template,
    // datasets and functions as they are when it is called. A dataset name the engine does not
    // know contributes no fields.
    m_completer = new ScriptCompleter(m_script, [this] {
        QStringList functions;
        for (const UserFunction &f : m_engine.functions())
            functions << f.name;
        return ScriptCompleter::wordsFor(
            m_doc->reportTemplate(), m_engine.datasetNames(),
            [this](const QString &d) {
                ReportDataset *ds = m_engine.dataset(d);
                return ds ? ds->fieldNames() : QStringList();
            },
            functions);
    });
    m_functions = new QTreeWidget(this);
    m_functions->setObjectName(QStringLiteral("functionList"));
    m_functions->setHeaderLabels({tr("Function"), tr("Declaration")});
    m_functions->setToolTip(tr("Functions of the program; double-click inserts a call"));
    m_functions->header()->setSectionResizeMode(QHeaderView::ResizeToContents);

    auto *scriptPage = new QSplitter(Qt::Horizontal, this);
    scriptPage->setObjectName(QStringLiteral("scriptPage"));
    scriptPage->addWidget(m_script);
    scriptPage->addWidget(m_functions);
    scriptPage->setStretchFactor(0, 3);
    scriptPage->setStretchFactor(1, 1);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("designerPages"));
    m_tabs->addTab(m_area, tr("Page"));
    // The script must remain the second tab, since showFunction() selects it by index 1.
    m_tabs->addTab(scriptPage, tr("Script"));

    m_properties = new PropertyPanel(m_doc, this);

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    // Under the data, the bands and objects of the page, to show, hide and lock them.
    m_objectTree = new ObjectTree(m_doc, this);
    auto *left = new QSplitter(Qt::Vertical, this);
    left->addWidget(m_dataTree);
    left->addWidget(m_objectTree);
    splitter->addWidget(left);
    splitter->addWidget(m_tabs);
    splitter->addWidget(m_properties);
    // Only the middle pane has a stretch factor above 0, so width gained by enlarging the window
    // goes to the page and script, while the side panels keep theirs.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setStretchFactor(2, 0);
    splitter->setSizes({200, 900, 340});

    auto *statusBar = new QStatusBar(this);
    m_status = new QLabel(statusBar);
    m_status->setObjectName(QStringLiteral("designerStatus"));
    statusBar->addWidget(m_status, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // A QDialog has no menu bar of its own as a main window has, so the layout places it above the
    // other rows.
    layout->setMenuBar(menuBar);
    // Two rows, so that a narrow screen still shows every tool.
    layout->addWidget(main);
    auto *bars = new QHBoxLayout;
    bars->setSpacing(0);
    bars->addWidget(objects);
    bars->addWidget(arrangeBar, 1);
    layout->addLayout(bars);
    layout->addWidget(splitter, 1);
    layout->addWidget(statusBar);

    // activated is emitted when the user picks an entry, not when updateActions() rebuilds the
    // list, so refreshing the list cannot switch the page.
    connect(m_pageChoice, &QComboBox::activated, m_doc, &DesignDocument::setPageIndex);
    // The rulers are updated after the canvas has its new zoom.
    connect(m_zoom, &QComboBox::currentIndexChanged, this, [this](int i) {
        canvas()->setZoom(m_zoom->itemData(i).toDouble());
        m_area->updateRulers();
    });
    // Once an object is drawn, the tool bar goes back to Select. The keyboard focus moves to the
    // text property just when a single, still empty text object is selected, so drawing a picture
    // or a line leaves the focus where it was.
    connect(canvas(), &DesignCanvas::toolFinished, this, [this] {
        action("actToolSelect")->setChecked(true);
        // A new text is typed next: its text box takes the keys.
        const QStringList sel = m_doc->selectedObjects();
        const ReportObject *o = sel.size() == 1 ? m_doc->object(sel.first()) : nullptr;
        if (o && o->kind == ObjectKind::Text && o->text.isEmpty())
            m_properties->focusText();
    });
    // The usual actions under the right mouse button.
    canvas()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(canvas(), &QWidget::customContextMenuRequested, this, [this, addBand](QPoint at) {
        QMenu menu(this);
        menu.setObjectName(QStringLiteral("canvasMenu"));
        for (const char *n : {"actCut", "actCopy", "actPaste", "actDelete", "", "actBringToFront",
                              "actSendToBack", "", "actAlignToGrid"}) {
            if (*n)
                menu.addAction(action(QLatin1String(n)));
            else
                menu.addSeparator();
        }
        menu.addSeparator();
        // Adding the shared submenu does not transfer its ownership, so it survives when this
        // menu, a local variable, is destroyed at the end of the handler.
        menu.addMenu(addBand);
        menu.exec(canvas()->mapToGlobal(at));
    });
    connect(canvas(), &DesignCanvas::editTextRequested, m_properties, &PropertyPanel::focusText);
    // Shows the position within the band under the mouse, in millimetres with one decimal, and
    // clears the text when the mouse is over no band.
    connect(canvas(), &DesignCanvas::mouseMoved, this, [this](QPointF pos) {
        QPointF mm;
        const QString band = canvas()->bandAt(pos, &mm);
        m_status->setText(
            band.isEmpty()
                ? QString()
                : tr("%1: %2 x %3 mm").arg(band).arg(mm.x(), 0, 'f', 1).arg(mm.y(), 0, 'f', 1));
    });
    connect(m_properties, &PropertyPanel::editHandlerRequested, this,
            &DesignerWindow::showFunction);
    connect(m_properties, &PropertyPanel::pageSetupRequested, this, &DesignerWindow::pageSetup);
    connect(m_script, &CommitTextEdit::committed, this, &DesignerWindow::commitScript);
    // Switching tabs in either direction commits. On the way to the script page there is normally
    // nothing typed, and commitScript() returns at once.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int) { commitScript(); });
    connect(m_functions, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        const QString name = item->text(0);
        // Rows with children are category headings, not functions, so double-clicking one inserts
        // nothing.
        if (name.isEmpty() || item->childCount() > 0)
            return;
        // The call goes in at the cursor and marks the editor as modified, so it is committed like
        // typed text.
        m_script->insertPlainText(name + QStringLiteral("()"));
        m_script->setFocus();
    });
}

// Refills what depends on the engine's data and on the template as a whole: the data tree, the
// dataset names offered by the property panel and the function list. It is not tied to
// templateChanged, so methods that load or replace the template call it themselves.
void DesignerWindow::refreshData()
{
    m_dataTree->populate(m_engine, m_doc->reportTemplate());
    // The engine's datasets come first, followed by those the template names but the engine lacks,
    // without repeats. With A and B in the engine and B and C in the template the list is A, B, C,
    // so a band bound to C can still show its dataset.
    QStringList datasets = m_engine.datasetNames();
    for (const QString &d : m_doc->reportTemplate().datasets)
        if (!datasets.contains(d))
            datasets << d;
    m_properties->setDatasetNames(datasets);

    m_functions->clear();
    QStringList names;
    // Maps a category to its heading row. The heading is made when the first function of that
    // category turns up, so functions of one category need not follow each other in the engine's
    // list. Functions without a category become top-level rows.
    QHash<QString, QTreeWidgetItem *> categories;
    for (const UserFunction &f : m_engine.functions()) {
        QTreeWidgetItem *parent = nullptr;
        if (!f.category.isEmpty()) {
            parent = categories.value(f.category);
            if (!parent) {
                parent = new QTreeWidgetItem(m_functions, {f.category});
                categories.insert(f.category, parent);
            }
        }
        auto *item = parent ? new QTreeWidgetItem(parent, {f.name, f.declaration})
                            : new QTreeWidgetItem(m_functions, {f.name, f.declaration});
        item->setToolTip(0, f.description.isEmpty() ? f.declaration : f.description);
        item->setToolTip(1, f.declaration);
        names << f.name;
    }
    m_functions->expandAll();
    // The highlighter gets the plain function names, without the category headings, so it marks
    // the same functions the list shows.
    m_highlighter->setFunctionNames(names);
}

// The script page shows the template's script unless the user has typed in it; what was
// typed goes into the template when the page is left.
void DesignerWindow::syncScript()
{
    if (!m_script || m_script->document()->isModified())
        return;
    const QString script = m_doc->reportTemplate().script;
    // Setting the text resets the cursor and the editor's own undo history, so it is done just
    // when the script really differs. Edits to objects, which leave the script as it is, do not
    // disturb the editor.
    if (m_script->toPlainText() != script) {
        m_script->setPlainText(script);
        // Text loaded from the template is not typing; with the flag set, later changes of the
        // template's script would no longer reach the editor.
        m_script->document()->setModified(false);
    }
}

// Moves typed script into the template as a change of the document. It does nothing while the
// editor is unmodified, so it can be called freely before any step that needs the current script.
void DesignerWindow::commitScript()
{
    if (!m_script || !m_script->document()->isModified())
        return;
    // The flag is cleared before the template changes, so a syncScript() run by that change sees
    // an unmodified editor with equal text and leaves the cursor in place.
    m_script->document()->setModified(false);
    m_doc->setScript(m_script->toPlainText());
}

// Brings the document up to date with what is still being typed in the property panel and the
// script. If committing a property changes the template, syncScript() skips the modified editor,
// so the typed script is still there for the second call.
void DesignerWindow::commitEdits()
{
    m_properties->commitPending();
    commitScript();
}

// Opens the script page with the cursor in the named function. Typed text is committed first and
// the template's script is then loaded, so the search runs on what the template holds. If there is
// no such function the cursor stays where it is and the editor still gets the focus.
void DesignerWindow::showFunction(const QString &name)
{
    commitScript();
    syncScript();
    m_tabs->setCurrentIndex(1);
    // The name is escaped so that its characters are taken literally, and it must be followed by a
    // parenthesis, so a search for "Print" does not stop at "function PrintAll(".
    const QRegularExpression re(
        QStringLiteral("\\bfunction\\s+%1\\s*\\(").arg(QRegularExpression::escape(name)));
    const QRegularExpressionMatch m = re.match(m_script->toPlainText());
    if (m.hasMatch()) {
        QTextCursor c = m_script->textCursor();
        c.setPosition(int(m.capturedStart()));
        c.movePosition(QTextCursor::Down);
        c.movePosition(QTextCursor::Down);
        c.movePosition(QTextCursor::StartOfLine);
        m_script->setTextCursor(c);
    }
    m_script->setFocus();
}

// Sets which actions are enabled from the selection, the target band, the clipboard and the number
// of pages, then rebuilds the page list. It runs on each change of selection, template or
// clipboard, so it derives everything anew and keeps no state.
void DesignerWindow::updateActions()
{
    const bool objects = !m_doc->selectedObjects().isEmpty();
    // Aligning edges and equalising sizes compare objects with each other, so they need at least
    // two; aligning to the grid works with one.
    const bool several = m_doc->selectedObjects().size() > 1;
    const bool band = !m_doc->targetBand().isEmpty();
    action("actCut")->setEnabled(objects);
    action("actCopy")->setEnabled(objects);
    // Delete looks at the band that is actually selected, not at targetBand(), so a band that is
    // merely the target for new objects does not enable it.
    action("actDelete")->setEnabled(objects || !m_doc->selectedBand().isEmpty());
    action("actPaste")
        ->setEnabled(band && DesignDocument::canPaste(QApplication::clipboard()->mimeData()));
    action("actSelectAll")->setEnabled(band);
    for (const char *n : {"actAlignLeft", "actAlignHCenter", "actAlignRight", "actAlignTop",
                          "actAlignVCenter", "actAlignBottom", "actSameWidth", "actSameHeight"})
        action(QLatin1String(n))->setEnabled(several);
    action("actAlignToGrid")->setEnabled(objects);
    action("actBringToFront")->setEnabled(objects);
    action("actSendToBack")->setEnabled(objects);
    action("actRemoveBand")->setEnabled(band);
    action("actBandUp")->setEnabled(band);
    action("actBandDown")->setEnabled(band);
    action("actRemovePage")->setEnabled(m_doc->reportTemplate().pages.size() > 1);

    // The page list shows only when there is more than one page to choose from.
    const QSignalBlocker block(m_pageChoice);
    // The list is rebuilt whole, because adding, removing or undoing can alter the number, names
    // or order of the pages. The current index is set after filling, when the entry exists.
    m_pageChoice->clear();
    for (const TemplatePage &p : m_doc->reportTemplate().pages)
        m_pageChoice->addItem(p.name);
    m_pageChoice->setCurrentIndex(m_doc->pageIndex());
    m_pageChoiceAction->setVisible(m_pageChoice->count() > 1);
}

// The "[*]" in the title is where Qt puts the modified mark, and setWindowModified() needs it
// there. The mark follows the undo history, so script text shows up in it once it is committed.
void DesignerWindow::updateTitle()
{
    const QString file
        = m_doc->fileName().isEmpty() ? tr("Untitled") : QFileInfo(m_doc->fileName()).fileName();
    setWindowTitle(tr("Report designer - %1[*]").arg(file));
    setWindowModified(m_doc->isModified());
}

// Makes the filter for the open and save dialogs; ";;" separates its two entries. With the default
// extension the first one matches *.xml.
QString DesignerWindow::fileFilter() const
{
    return tr("Report templates (*.%1);;All files (*)").arg(m_doc->settings().templateExtension);
}

// Writes the document to a path and, when that works, makes it the saved report: new name, clean
// history, engine updated. Until the file is written nothing else is touched, so after a failure
// the document is still modified and its recovery copy is kept.
bool DesignerWindow::writeTo(const QString &path)
{
    Template t = m_doc->reportTemplate();
    // Objects and bands are looked up by name, so a template in which two share a name is refused
    // before any file is opened.
    const QStringList duplicates = t.duplicateNames();
    if (!duplicates.isEmpty()) {
        ui::warn(this, tr("Save"),
                 tr("These names are used more than once: %1. Rename them before "
                    "saving.")
                     .arg(duplicates.join(QStringLiteral(", "))));
        return false;
    }
    QString error;
    if (!t.save(path, &error)) {
        ui::warn(this, tr("Save"), error.isEmpty() ? tr("Cannot write %1.").arg(path) : error);
        return false;
    }
    dropRecovery(); // the copy kept under the name it had until now
    m_doc->setFileName(path);
    // Marks the present point of the history as clean; undoing past it makes the report count as
    // modified again.
    m_doc->markSaved();
    // The name has changed by now, so this removes a copy lying under the new path. Saving a.xml
    // as b.xml drops the copy for a.xml above and the one for b.xml here.
    dropRecovery();
    // The engine receives the very template that was written, so it and the file agree.
    m_engine.setTemplate(t);
    m_engine.setFileName(path);
    rememberFolder(path);
    return true;
}

// Returns true just when the file was written. A report without a name goes to saveAs(), where
// cancelling the file dialog also gives false.
bool DesignerWindow::save()
{
    commitEdits();
    if (m_doc->fileName().isEmpty())
        return saveAs();
    return writeTo(m_doc->fileName());
}

// Suggests the present file name, or "Report" for an unnamed one, in the last used folder. If none
// is remembered the program's save folder is taken, and the current directory when that is empty.
bool DesignerWindow::saveAs()
{
    commitEdits();
    const DesignerSettings &s = m_doc->settings();
    const QString base = m_doc->fileName().isEmpty()
        ? tr("Report")
        : QFileInfo(m_doc->fileName()).completeBaseName();
    const QString folder = lastFolder(s.saveFolder.isEmpty() ? QDir::currentPath() : s.saveFolder);
    QString path = ui::saveFileName(
        this, tr("Save report"),
        QDir(folder).filePath(base + QLatin1Char('.') + s.templateExtension), fileFilter());
    if (path.isEmpty())
        return false;
    // A name typed without a suffix gets the template extension, so "Sales" becomes "Sales.xml"
    // with the default setting. A name that already has a suffix is kept as typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + s.templateExtension;
    return writeTo(path);
}

// Unsaved changes are settled before the file dialog opens; cancelling either one leaves the
// current report in place.
bool DesignerWindow::openFile()
{
    if (!maybeSave())
        return false;
    const QString path
        = ui::openFileName(this, tr("Open report"), lastFolder(m_doc->settings().openFolder),
                           fileFilter());
    if (path.isEmpty())
        return false;
    return openFile(path);
}

// Replaces the document and the engine's template with a file, without asking about unsaved
// changes, which the overload without a path does beforehand. The file is loaded into a separate
// template, so a failed load leaves the current report as it was.
bool DesignerWindow::openFile(const QString &path)
{
    Template t;
    const LoadResult r = t.load(path);
    if (!r.ok()) {
        ui::warn(this, tr("Open report"),
                 r.status == LoadResult::Status::NotFound
                     ? tr("The file %1 was not found.").arg(path)
                     : r.message);
        return false;
    }
    if (t.pages.empty())
        t.pages.emplace_back();
    // Drops the old report's script state before reset(), so that syncScript() does not take the
    // old text for typing and carry it into the new report.
    m_script->document()->setModified(false);
    m_doc->reset(t, path);
    m_engine.setTemplate(t);
    m_engine.setFileName(path);
    rememberFolder(path);
    refreshData();
    syncScript();
    // The recovery copy is found by file name, so this has to follow reset(), and the recovered
    // content then becomes a change on top of the opened file.
    offerRecovery();
    return true;
}

// Starts an unnamed, empty report in the designer. The engine keeps the template it has until the
// new report is saved.
void DesignerWindow::newReport()
{
    if (!maybeSave())
        return;
    m_script->document()->setModified(false);
    m_doc->reset(m_doc->newTemplate(), QString());
    refreshData();
    syncScript();
}

// Loads a template as the starting point of an unnamed report. It opens in the templates folder
// and does not remember the folder chosen, so later opening and saving are not drawn there. As
// with a new report, the engine is not changed yet.
void DesignerWindow::newFromTemplate()
{
    if (!maybeSave())
        return;
    const QString path = ui::openFileName(this, tr("New from template"),
                                          m_doc->settings().templateFolder, fileFilter());
    if (path.isEmpty())
        return;
    Template t;
    const LoadResult r = t.load(path);
    if (!r.ok()) {
        ui::warn(this, tr("New from template"), r.message);
        return;
    }
    if (t.pages.empty())
        t.pages.emplace_back();
    m_script->document()->setModified(false);
    // A report made from a template is a new one: saving asks for its own name.
    m_doc->reset(t, QString());
    refreshData();
    syncScript();
}

// Runs the engine on the edited template without saving it. The two calls at the end must be
// reached on each path, so a return added in between would leave the engine holding unsaved work.
void DesignerWindow::preview()
{
    commitEdits();
    // The engine builds what is on the screen, then gets back what it held, so a preview
    // never passes unsaved work off as the saved report.
    const Template held = m_engine.reportTemplate();
    const QString heldFile = m_engine.fileName();
    m_engine.setTemplate(m_doc->reportTemplate());
    m_engine.setFileName(m_doc->fileName());
    // The preview window lives inside this branch, so it is closed and destroyed before the engine
    // gets its old template back.
    if (m_engine.prepare()) {
        PreviewWindow window(m_engine, this);
        window.setEditEnabled(false);
        window.setFolder(m_doc->settings().saveFolder);
        // A run the user cancelled is not an error, so a message appears just for the other
        // failures.
        ui::execDialog(window);
    } else if (!m_progress->wasCancelled()) {
        ui::warn(this, tr("Preview"), m_engine.errorString());
    }
    m_engine.setTemplate(held);
    m_engine.setFileName(heldFile);
}

// Edits a copy of the variables in a dialog and puts the result back as one undo step; cancelling
// changes nothing. Pending edits are committed first so that they form their own step and the
// dialog starts from the current template.
void DesignerWindow::editVariables()
{
    commitEdits();
    VariablesDialog dialog(m_doc->reportTemplate().variables, this);
    if (ui::execDialog(dialog) != QDialog::Accepted)
        return;
    const std::vector<Variable> variables = dialog.variables();
    m_doc->change(tr("Variables"), [&](Template &t) { t.variables = variables; });
    refreshData();
}

// Works like editVariables(), except that the dialog itself applies its result to the template
// within the one undo step.
void DesignerWindow::editStyles()
{
    commitEdits();
    StylesDialog dialog(m_doc->reportTemplate().styles, this);
    if (ui::execDialog(dialog) != QDialog::Accepted)
        return;
    m_doc->change(tr("Styles"), [&](Template &t) { dialog.applyTo(t); });
}

void DesignerWindow::pageSetup()
{
    PageSetupDialog dialog(m_doc->pageGeometry(), this);
    if ((ui::execDialog(dialog) == QDialog::Accepted))
        m_doc->setPageGeometry(dialog.geometry());
}

// Asks about unsaved changes and tells the caller whether it may go on to replace or close the
// report. False means stop: the user cancelled, or chose to save and the saving failed or was
// cancelled. Pending edits are committed first, as isModified() would miss them.
bool DesignerWindow::maybeSave()
{
    commitEdits();
    if (!m_doc->isModified()) {
        // The report matches its saved state, yet a copy may remain, for instance when an edit was
        // written by the timer and then undone.
        dropRecovery();
        return true;
    }
    const auto answer = ui::ask(
        this, tr("Report designer"), tr("The report has been changed. Save the changes?"),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    if (answer == QMessageBox::Save)
        return save();
    if (answer == QMessageBox::Discard) {
        // Changes thrown away on purpose are not offered back.
        dropRecovery();
        return true;
    }
    return false;
}

// QDialog sends accept(), reject(), the Escape key and the close button through done(), so the
// question is asked here once for all of them. When maybeSave() returns false the base class is
// not called and the window stays open.
void DesignerWindow::done(int result)
{
    if (!maybeSave())
        return;
    QDialog::done(result);
}

} // namespace report

#include "PreviewWindow.h"

#include "platform/report/Engine.h"
#include "platform/report/Render.h"
#include "platform/report/windows/DesignerWindow.h"
#include "platform/report/windows/Detach.h"
#include "platform/report/windows/EngineProgress.h"
#include "platform/report/windows/Icons.h"
#include "platform/report/windows/PageSetupDialog.h"
#include "platform/report/windows/PageThumbnails.h"
#include "platform/report/windows/PageView.h"
#include "platform/ui/Dialogs.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSettings>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStandardPaths>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace report {

namespace {

// Both marks are stored as item data in the zoom box beside real zoom factors. They are negative
// so that they cannot collide with a factor, which is above zero.
constexpr double FitWidth = -1;
constexpr double WholePage = -2;

// Ties an export format to the suffix added to a bare file name and to the file dialog's filter.
// The filter is kept untranslated here and passed through tr() where it is used.
struct FormatInfo
{
    ExportFormat format;
    const char *extension;
    const char *filter;
};

const FormatInfo Formats[] = {
    {ExportFormat::Pdf, "pdf", "PDF (*.pdf)"},
    {ExportFormat::Png, "png", "PNG pictures (*.png)"},
    {ExportFormat::Html, "html", "HTML (*.html *.htm)"},
    {ExportFormat::Xlsx, "xlsx", "Excel workbook (*.xlsx)"},
};

// Linear lookup in the table; a format without an entry gets the first one, PDF, so the returned
// reference is valid for any value.
const FormatInfo &formatInfo(ExportFormat format)
{
    for (const FormatInfo &f : Formats)
        if (f.format == format)
            return f;
    return Formats[0];
}

} // namespace

// The order of the last three calls matters: buildLayout fetches actions by name and uses them at
// once, and refresh writes to widgets that buildLayout creates. The engine is held by reference
// and must outlive the window.
PreviewWindow::PreviewWindow(Engine &engine, QWidget *parent)
    : QDialog(parent,
              Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint)
    , m_engine(engine)
    , m_progress(new EngineProgress(engine, this))
{
    setObjectName(QStringLiteral("reportPreview"));
    setWindowTitle(tr("Preview"));
    setModal(true);
    resize(1000, 760);
    setWindowState(windowState() | Qt::WindowMaximized);
    buildActions();
    buildLayout();
    refresh();
}

// Child widgets are deleted by the base class, after this class's own members are gone. A signal
// from a dying child could then run a slot that uses those members, so the detaching is done here,
// while they still exist.
PreviewWindow::~PreviewWindow()
{
    disconnectChildren(this);
}

int PreviewWindow::showReport(Engine &engine, const DesignerSettings &settings, QWidget *parent)
{
    PreviewWindow window(engine, parent);
    window.setDesignerSettings(settings);
    window.show();
    if (!window.rebuild()) {
        window.hide();
        return QDialog::Rejected;
    }
    return (ui::execDialog(window) == QDialog::Accepted) ? QDialog::Accepted : QDialog::Rejected;
}

// Searches the whole child tree, so entries owned by the Tools menu are found too. An unknown name
// gives null, and the callers in this class use the result unchecked, so a name must match the one
// given in buildActions.
QAction *PreviewWindow::action(const QString &name) const
{
    return findChild<QAction *>(name);
}

QAction *PreviewWindow::addAction(const QString &name, const QString &text, const QString &tip,
                                  const QIcon &icon, const QKeySequence &shortcut)
{
    auto *a = new QAction(icon, text, this);
    a->setObjectName(name);
    a->setToolTip(tip);
    if (!shortcut.isEmpty())
        a->setShortcut(shortcut);
    // Attaching the action to the window makes its shortcut work even when no visible button
    // carries it, as with the find bar's Next and Previous. The base class must be named because
    // this class's own addAction hides it.
    QWidget::addAction(a);
    return a;
}

void PreviewWindow::setDesignerSettings(const DesignerSettings &settings)
{
    m_designerSettings = settings;
}

void PreviewWindow::setEditEnabled(bool enabled)
{
    action("actEdit")->setVisible(enabled);
    action("actEdit")->setEnabled(enabled);
}

void PreviewWindow::buildActions()
{
    QStyle *st = style();
    connect(addAction("actPrint", tr("Print"), tr("Print the report"), makeIcon(IconKind::Print),
                      QKeySequence::Print),
            &QAction::triggered, this, &PreviewWindow::print);
    connect(addAction("actOpen", tr("Open"), tr("Open a saved prepared report"),
                      st->standardIcon(QStyle::SP_DialogOpenButton), QKeySequence::Open),
            &QAction::triggered, this, [this] { loadDocument(); });
    connect(addAction("actSave", tr("Save"), tr("Save the prepared report to a file"),
                      st->standardIcon(QStyle::SP_DialogSaveButton), QKeySequence::Save),
            &QAction::triggered, this, [this] { saveDocument(); });

    auto *exportMenu = new QMenu(this);
    exportMenu->setObjectName(QStringLiteral("exportMenu"));
    const struct
    {
        const char *name;
        QString text;
        ExportFormat format;
    } exports[] = {{"actExportPdf", tr("PDF file..."), ExportFormat::Pdf},
                   {"actExportPng", tr("PNG pictures..."), ExportFormat::Png},
                   {"actExportHtml", tr("HTML page..."), ExportFormat::Html},
                   {"actExportXlsx", tr("Excel workbook..."), ExportFormat::Xlsx}};
    for (const auto &e : exports) {
        QAction *a = addAction(QLatin1String(e.name), e.text, e.text);
        const ExportFormat format = e.format;
        connect(a, &QAction::triggered, this, [this, format] { exportDocument(format); });
        exportMenu->addAction(a);
    }
    QAction *exportAction = addAction("actExport", tr("Export"), tr("Export the report to a file"),
                                      makeIcon(IconKind::Export));
    exportAction->setMenu(exportMenu);
    connect(exportAction, &QAction::triggered, this, [this] { exportDocument(ExportFormat::Pdf); });

    connect(addAction("actQuickExport", tr("PDF"),
                      tr("Export to PDF in one click, into your documents folder"),
                      makeIcon(IconKind::Pdf)),
            &QAction::triggered, this, [this] { quickExport(); });

    connect(addAction("actZoomIn", tr("Zoom in"), tr("Zoom in"), makeIcon(IconKind::ZoomIn),
                      QKeySequence::ZoomIn),
            &QAction::triggered, this, [this] { m_view->zoomIn(); });
    connect(addAction("actZoomOut", tr("Zoom out"), tr("Zoom out"), makeIcon(IconKind::ZoomOut),
                      QKeySequence::ZoomOut),
            &QAction::triggered, this, [this] { m_view->zoomOut(); });

    QAction *findAction = addAction("actFind", tr("Find"), tr("Find text in the report"),
                                    makeIcon(IconKind::Find), QKeySequence::Find);
    findAction->setCheckable(true);
    connect(findAction, &QAction::toggled, this, &PreviewWindow::toggleFind);
    connect(addAction("actFindNext", tr("Next"), tr("Next match"), {}, QKeySequence::FindNext),
            &QAction::triggered, this, &PreviewWindow::findNext);
    connect(addAction("actFindPrevious", tr("Previous"), tr("Previous match"), {},
                      QKeySequence::FindPrevious),
            &QAction::triggered, this, &PreviewWindow::findPrevious);

    QAction *outline = addAction("actOutline", tr("Outline"), tr("Show page thumbnails"),
                                 makeIcon(IconKind::Outline));
    outline->setCheckable(true);

    connect(addAction("actPageSetup", tr("Page setup"), tr("Paper, orientation and margins"),
                      makeIcon(IconKind::PageSetup)),
            &QAction::triggered, this, &PreviewWindow::pageSetup);
    connect(addAction("actEdit", tr("Edit"), tr("Edit the report in the designer"),
                      makeIcon(IconKind::Edit)),
            &QAction::triggered, this, &PreviewWindow::editReport);

    connect(addAction("actFirst", tr("First page"), tr("First page"),
                      st->standardIcon(QStyle::SP_MediaSkipBackward),
                      QKeySequence(Qt::CTRL | Qt::Key_Home)),
            &QAction::triggered, this, [this] { goToPage(0); });
    connect(addAction("actPrior", tr("Previous page"), tr("Previous page"),
                      st->standardIcon(QStyle::SP_MediaSeekBackward)),
            &QAction::triggered, this, [this] { goToPage(currentPage() - 1); });
    connect(addAction("actNext", tr("Next page"), tr("Next page"),
                      st->standardIcon(QStyle::SP_MediaSeekForward)),
            &QAction::triggered, this, [this] { goToPage(currentPage() + 1); });
    connect(addAction("actLast", tr("Last page"), tr("Last page"),
                      st->standardIcon(QStyle::SP_MediaSkipForward),
                      QKeySequence(Qt::CTRL | Qt::Key_End)),
            &QAction::triggered, this, [this] { goToPage(m_view->pageCount() - 1); });

    // Tools: what is needed now and then.
    auto *tools = new QMenu(this);
    tools->setObjectName(QStringLiteral("toolsMenu"));
    connect(tools->addAction(tr("Page width")), &QAction::triggered, this,
            [this] { m_view->setZoomMode(PageView::ZoomMode::FitWidth); });
    tools->actions().last()->setObjectName(QStringLiteral("actFitWidth"));
    connect(tools->addAction(tr("Whole page")), &QAction::triggered, this,
            [this] { m_view->setZoomMode(PageView::ZoomMode::WholePage); });
    tools->actions().last()->setObjectName(QStringLiteral("actWholePage"));
    connect(tools->addAction(tr("Actual size (100 %)")), &QAction::triggered, this,
            [this] { m_view->setZoom(1.0); });
    tools->actions().last()->setObjectName(QStringLiteral("actActualSize"));
    tools->addSeparator();
    connect(tools->addAction(tr("Copy this page as a picture")), &QAction::triggered, this, [this] {
        const PreparedDocument &doc = m_engine.document();
        if (currentPage() < doc.pageCount())
            QApplication::clipboard()->setImage(renderPage(doc.pages[size_t(currentPage())], 150));
    });
    tools->actions().last()->setObjectName(QStringLiteral("actCopyPage"));
    connect(tools->addAction(tr("Prepare the report again")), &QAction::triggered, this,
            &PreviewWindow::rebuild);
    tools->actions().last()->setObjectName(QStringLiteral("actRebuild"));
    connect(tools->addAction(tr("Clear search marks")), &QAction::triggered, this,
            [this] { find(QString()); });
    tools->actions().last()->setObjectName(QStringLiteral("actClearFind"));
    QAction *toolsAction = addAction("actTools", tr("Tools"), tr("More actions"));
    toolsAction->setMenu(tools);
}

void PreviewWindow::buildLayout()
{
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("previewToolBar"));
    m_toolBar->setIconSize(QSize(22, 22));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolBar->addAction(action("actPrint"));
    m_toolBar->addAction(action("actOpen"));
    m_toolBar->addAction(action("actSave"));
    m_toolBar->addAction(action("actExport"));
    // The tool bar makes the button for an action, so it has to be fetched back to change how its
    // menu opens.
    if (auto *b = qobject_cast<QToolButton *>(m_toolBar->widgetForAction(action("actExport"))))
        b->setPopupMode(QToolButton::MenuButtonPopup);
    m_toolBar->addAction(action("actQuickExport"));
    m_toolBar->addSeparator();
    m_toolBar->addAction(action("actZoomOut"));
    m_zoomBox = new QComboBox(m_toolBar);
    m_zoomBox->setObjectName(QStringLiteral("zoomBox"));
    m_zoomBox->setEditable(true);
    // Without this, pressing Enter on a typed percentage would add it to the list as a new entry.
    m_zoomBox->setInsertPolicy(QComboBox::NoInsert);
    m_zoomBox->setToolTip(tr("Zoom"));
    // Each entry shows a rounded percentage and carries the exact factor as data: 0.75 reads "75
    // %". zoomChosen works from the data, never from the text.
    for (double z : PageView::zoomSteps())
        m_zoomBox->addItem(QStringLiteral("%1 %").arg(int(std::lround(z * 100))), z);
    m_zoomBox->addItem(tr("Page width"), FitWidth);
    m_zoomBox->addItem(tr("Whole page"), WholePage);
    m_zoomBox->setMinimumContentsLength(10);
    m_toolBar->addWidget(m_zoomBox);
    m_toolBar->addAction(action("actZoomIn"));
    m_toolBar->addSeparator();
    m_toolBar->addAction(action("actFind"));
    m_toolBar->addAction(action("actOutline"));
    m_toolBar->addAction(action("actPageSetup"));
    m_toolBar->addAction(action("actTools"));
    // Tools has no action of its own, so a click anywhere on the button opens the menu.
    if (auto *b = qobject_cast<QToolButton *>(m_toolBar->widgetForAction(action("actTools"))))
        b->setPopupMode(QToolButton::InstantPopup);
    m_toolBar->addAction(action("actEdit"));
    m_toolBar->addSeparator();
    m_toolBar->addAction(action("actFirst"));
    m_toolBar->addAction(action("actPrior"));
    m_pageBox = new QSpinBox(m_toolBar);
    m_pageBox->setObjectName(QStringLiteral("pageBox"));
    m_pageBox->setToolTip(tr("Page number"));
    // The value is reported when typing is finished. With tracking on, typing 12 would first jump
    // to page 1.
    m_pageBox->setKeyboardTracking(false);
    m_pageBox->setMinimumWidth(60);
    m_toolBar->addWidget(m_pageBox);
    m_pageTotal = new QLabel(m_toolBar);
    m_pageTotal->setObjectName(QStringLiteral("pageTotal"));
    m_toolBar->addWidget(m_pageTotal);
    m_toolBar->addAction(action("actNext"));
    m_toolBar->addAction(action("actLast"));
    // The page arrows speak for themselves; their captions would push the navigator off
    // a window that is not maximised.
    for (const char *n : {"actFirst", "actPrior", "actNext", "actLast"})
        if (auto *b
            = qobject_cast<QToolButton *>(m_toolBar->widgetForAction(action(QLatin1String(n)))))
            b->setToolButtonStyle(Qt::ToolButtonIconOnly);

    // The find bar, shown by Find.
    m_findBar = new QWidget(this);
    m_findBar->setObjectName(QStringLiteral("findBar"));
    auto *fl = new QHBoxLayout(m_findBar);
    fl->setContentsMargins(6, 2, 6, 2);
    fl->addWidget(new QLabel(tr("Find:"), m_findBar));
    m_findEdit = new QLineEdit(m_findBar);
    m_findEdit->setObjectName(QStringLiteral("findEdit"));
    m_findEdit->setClearButtonEnabled(true);
    fl->addWidget(m_findEdit, 1);
    m_findCase = new QCheckBox(tr("Match case"), m_findBar);
    m_findCase->setObjectName(QStringLiteral("findCase"));
    fl->addWidget(m_findCase);
    auto *prev = new QToolButton(m_findBar);
    // The tool buttons take text, tooltip and enabled state from the shared actions, so clicks and
    // shortcuts follow one path.
    prev->setDefaultAction(action("actFindPrevious"));
    auto *next = new QToolButton(m_findBar);
    next->setDefaultAction(action("actFindNext"));
    fl->addWidget(prev);
    fl->addWidget(next);
    m_findStatus = new QLabel(m_findBar);
    m_findStatus->setObjectName(QStringLiteral("findStatus"));
    m_findStatus->setMinimumWidth(120);
    fl->addWidget(m_findStatus);
    m_findBar->hide();

    m_view = new PageView(this);
    m_view->setObjectName(QStringLiteral("pageView"));
    m_outline = new PageThumbnails(this);
    // Starts hidden to agree with the unchecked Outline action, whose toggled signal drives its
    // visibility from here on.
    m_outline->hide();

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(m_outline);
    splitter->addWidget(m_view);
    // Extra width goes to the pages, not to the thumbnails.
    splitter->setStretchFactor(1, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_findBar);
    layout->addWidget(splitter, 1);
    m_statusLine = new QLabel(this);
    m_statusLine->setObjectName(QStringLiteral("statusLine"));
    m_statusLine->setContentsMargins(6, 2, 6, 2);
    m_statusLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_statusLine->hide();
    layout->addWidget(m_statusLine);

    connect(m_view, &PageView::currentPageChanged, this, &PreviewWindow::pageChanged);
    connect(m_view, &PageView::zoomChanged, this, &PreviewWindow::zoomChanged);
    // The box counts pages from 1 and the view from 0, so 3 in the box opens page index 2.
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int v) { goToPage(v - 1); });
    // activated is sent for a choice by the user and not when code sets the index, so zoomChanged
    // can update the box without starting a new zoom.
    connect(m_zoomBox, &QComboBox::activated, this, &PreviewWindow::zoomChosen);
    connect(m_zoomBox->lineEdit(), &QLineEdit::editingFinished, this, &PreviewWindow::zoomTyped);
    connect(m_outline, &PageThumbnails::pageChosen, this, &PreviewWindow::goToPage);
    connect(action("actOutline"), &QAction::toggled, m_outline, &QWidget::setVisible);
    connect(m_findEdit, &QLineEdit::returnPressed, this, [this] {
        // Return searches when there are no hits or the text has changed since the last search,
        // and otherwise steps to the next match. The "searched" property, written by find, holds
        // the text the present hits belong to.
        if (m_hits.empty() || m_findEdit->text() != m_findEdit->property("searched").toString())
            find(m_findEdit->text());
        else
            findNext();
    });
    // The hits depend on the case setting, so they are collected again at once instead of waiting
    // for Return.
    connect(m_findCase, &QCheckBox::toggled, this, [this] { find(m_findEdit->text()); });
    // Brings the zoom box in line with the view's starting zoom, as no signal has reported it yet.
    zoomChanged(m_view->zoom());
}

void PreviewWindow::refresh()
{
    const PreparedDocument &doc = m_engine.document();
    std::vector<QSizeF> sizes;
    sizes.reserve(doc.pages.size());
    // Each page's paper without reading the pages of a long document back.
    for (size_t i = 0; i < doc.pages.size(); ++i)
        sizes.push_back(doc.pages.pageSize(i));
    // The painter reads the engine's document when a page comes into view; the document
    // stays put until the next refresh.
    auto painter = [this](QPainter &p, int page, const QRectF &target) {
        const PreparedDocument &d = m_engine.document();
        if (page >= 0 && page < d.pageCount())
            paintPage(p, d.pages[size_t(page)], target);
    };
    m_view->setPages(sizes, painter);
    m_outline->setPages(sizes, painter);
    m_hits.clear();
    m_hit = -1;
    if (m_findBar->isVisible() && !m_findEdit->text().isEmpty())
        find(m_findEdit->text());
    const bool any = doc.pageCount() > 0;
    for (const char *n : {"actPrint", "actSave", "actExport", "actQuickExport", "actExportPdf",
                          "actExportPng", "actExportHtml", "actExportXlsx"})
        action(QLatin1String(n))->setEnabled(any);
    updateNavigator();
    // The first warning in full, every one in the tooltip.
    const QStringList &warnings = doc.warnings;
    m_statusLine->setVisible(!warnings.isEmpty());
    m_statusLine->setText(warnings.isEmpty() ? QString()
                              : warnings.size() == 1
                              ? warnings.front()
                              : tr("Warnings (%1): %2").arg(warnings.size()).arg(warnings.front()));
    m_statusLine->setToolTip(warnings.join(QLatin1Char('\n')));
    const QString file = m_engine.fileName();
    setWindowTitle(file.isEmpty() ? tr("Preview")
                                  : tr("Preview - %1").arg(QFileInfo(file).completeBaseName()));
}

bool PreviewWindow::rebuild()
{
    // Read before the refresh, which gives the view a new set of pages, so that the reader can be
    // returned to the same place.
    const int page = currentPage();
    const bool ok = m_engine.prepare();
    // Runs even after a failed build, because the window must show whatever document the engine
    // now holds.
    refresh();
    if (!ok) {
        // A cancellation was the user's own choice and gets no message, yet it still returns
        // false.
        if (!m_progress->wasCancelled())
            ui::warn(this, tr("Preview"), m_engine.errorString());
        return false;
    }
    // A shorter report is no problem: index 7 in a new report of four pages is clamped to 3.
    goToPage(page);
    return true;
}

int PreviewWindow::currentPage() const
{
    return m_view->currentPage();
}

void PreviewWindow::goToPage(int page)
{
    // With no pages the upper bound below would be -1, and std::clamp is undefined when the upper
    // bound is less than the lower.
    if (m_view->pageCount() == 0)
        return;
    m_view->goToPage(std::clamp(page, 0, m_view->pageCount() - 1));
    // Called directly and not left to the view's signal, so the page box is also put right when
    // the request ends on the page already shown.
    updateNavigator();
}

void PreviewWindow::pageChanged(int)
{
    updateNavigator();
}

void PreviewWindow::updateNavigator()
{
    const int count = m_view->pageCount();
    const int page = m_view->currentPage();
    {
        // setRange and setValue would otherwise emit valueChanged, which leads to goToPage and
        // from there back into this method. The block ends with the braces, before the other
        // controls are updated.
        const QSignalBlocker block(m_pageBox);
        // An empty document gets the range 0 to 0, since there is no page 1 to name.
        m_pageBox->setRange(count > 0 ? 1 : 0, count);
        m_pageBox->setValue(count > 0 ? page + 1 : 0);
        m_pageBox->setEnabled(count > 0);
    }
    m_pageTotal->setText(tr(" of %1 ").arg(count));
    action("actFirst")->setEnabled(page > 0);
    action("actPrior")->setEnabled(page > 0);
    // For five pages, index 3 leaves Next enabled because 4 < 5; index 4 disables it because 5 < 5
    // is false. With no pages, index 0 fails too.
    action("actNext")->setEnabled(page + 1 < count);
    action("actLast")->setEnabled(page + 1 < count);
    m_outline->setCurrentPage(page);
}

// Copies the view's zoom into the box. The mode decides: in the two fitting modes the matching
// entry is selected whatever the factor is, and the argument counts just for a fixed zoom.
void PreviewWindow::zoomChanged(double zoom)
{
    const QSignalBlocker block(m_zoomBox);
    switch (m_view->zoomMode()) {
    case PageView::ZoomMode::FitWidth:
        m_zoomBox->setCurrentIndex(m_zoomBox->findData(FitWidth));
        break;
    case PageView::ZoomMode::WholePage:
        m_zoomBox->setCurrentIndex(m_zoomBox->findData(WholePage));
        break;
    case PageView::ZoomMode::Fixed: {
        // A fixed zoom need not be a list entry. If 0.83 is not among them, no index is found and
        // the box shows "83 %" as plain text.
        const int index = m_zoomBox->findData(zoom);
        if (index >= 0)
            m_zoomBox->setCurrentIndex(index);
        else
            m_zoomBox->setEditText(QStringLiteral("%1 %").arg(int(std::lround(zoom * 100))));
        break;
    }
    }
}

void PreviewWindow::zoomChosen(int index)
{
    const double z = m_zoomBox->itemData(index).toDouble();
    // Comparing doubles with == is sound here, because the marks are stored and read back without
    // arithmetic. Missing data converts to 0 and matches no branch.
    if (z == FitWidth)
        m_view->setZoomMode(PageView::ZoomMode::FitWidth);
    else if (z == WholePage)
        m_view->setZoomMode(PageView::ZoomMode::WholePage);
    else if (z > 0)
        m_view->setZoom(z);
    // Called even if the view's zoom did not change, so the box never keeps text that disagrees
    // with the view.
    zoomChanged(m_view->zoom());
}

// Runs on Return and also when the box loses focus, so the text may be one the user never touched.
// "Page width" is not a number and therefore leaves the fitting mode alone.
void PreviewWindow::zoomTyped()
{
    QString text = m_zoomBox->currentText();
    text.remove(QLatin1Char('%'));
    bool ok = false;
    // "120 %" loses its sign and spaces, parses as 120 and becomes a zoom of 1.2. Text that is no
    // number, zero or negative is ignored, and the last line restores the box.
    const double percent = text.trimmed().toDouble(&ok);
    if (ok && percent > 0)
        m_view->setZoom(percent / 100.0);
    zoomChanged(m_view->zoom());
}

// ---- output

namespace {

QString documentsFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!folder.isEmpty())
        QDir().mkpath(folder);
    return folder.isEmpty() ? QDir::homePath() : folder;
}

// A name the file systems of the firm's workstations all take: no folder separators or
// reserved characters, no leading or trailing dots and blanks, not too long.
QString fileNameOf(const QString &name)
{
    QString out;
    for (const QChar c : name)
        out += (c.unicode() < 32 || QStringLiteral("/\\:*?\"<>|").contains(c)) ? QLatin1Char('-') : c;
    out = out.simplified().left(120);
    while (!out.isEmpty() && (out.endsWith(QLatin1Char('.')) || out.endsWith(QLatin1Char(' '))))
        out.chop(1);
    while (out.startsWith(QLatin1Char('.')))
        out.remove(0, 1);
    return out;
}

const QString QuickExportKey = QStringLiteral("ReportPreview/QuickExportFolder");

} // namespace

QString PreviewWindow::baseName() const
{
    QString base = fileNameOf(m_documentName);
    if (base.isEmpty())
        base = fileNameOf(QFileInfo(m_engine.fileName()).completeBaseName());
    if (base.isEmpty())
        base = fileNameOf(QFileInfo(m_documentPath).completeBaseName());
    if (base.isEmpty())
        base = tr("report");
    return base;
}

QString PreviewWindow::suggestedName(const QString &extension) const
{
    const QString folder = m_folder.isEmpty() || isTemplateFolder(m_folder) ? documentsFolder()
                                                                             : m_folder;
    return QDir(folder).filePath(baseName() + QLatin1Char('.') + extension);
}

bool PreviewWindow::isTemplateFolder(const QString &folder) const
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (canonical.isEmpty())
        return false;
    for (const QString &f : {m_designerSettings.openFolder, m_designerSettings.saveFolder,
                             m_designerSettings.templateFolder,
                             QFileInfo(m_engine.fileName()).absolutePath()})
        if (!f.isEmpty() && QFileInfo(f).canonicalFilePath() == canonical)
            return true;
    return false;
}

void PreviewWindow::tellSaved(const QString &path)
{
    m_statusLine->setText(tr("Saved: %1").arg(QDir::toNativeSeparators(path)));
    m_statusLine->setToolTip(QString());
    m_statusLine->show();
}

QString PreviewWindow::quickExportFolder()
{
    return QSettings().value(QuickExportKey).toString();
}

void PreviewWindow::setQuickExportFolder(const QString &folder)
{
    QSettings settings;
    if (folder.isEmpty())
        settings.remove(QuickExportKey);
    else
        settings.setValue(QuickExportKey, folder);
}

void PreviewWindow::print()
{
    if (m_engine.document().isEmpty())
        return;
    QPrinter printer(QPrinter::HighResolution);
    // Start on the system's default printer.
    const QString printerName = QPrinterInfo::defaultPrinterName();
    if (!printerName.isEmpty())
        printer.setPrinterName(printerName);
    printer.setDocName(windowTitle());
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("printDialog"));
    // The print dialog counts pages from 1.
    dialog.setMinMax(1, m_engine.document().pageCount());
    dialog.setOption(QAbstractPrintDialog::PrintPageRange);
    // Qt does not offer the current page by default; the choice is turned into a page range
    // further down.
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage);
    if (!(ui::execDialog(dialog) == QDialog::Accepted))
        return;
    // The printer object records that the current page was chosen but not which page that is, so
    // it is written as a range of one: index 4 becomes 5 to 5.
    if (printer.printRange() == QPrinter::CurrentPage)
        printer.setFromTo(currentPage() + 1, currentPage() + 1);
    if (!m_engine.print(printer) && !m_progress->wasCancelled())
        ui::warn(this, tr("Print"), m_engine.errorString());
}

bool PreviewWindow::exportDocument(ExportFormat format)
{
    if (m_engine.document().isEmpty())
        return false;
    const FormatInfo &info = formatInfo(format);
    QString path = ui::saveFileName(this, tr("Export"),
                                    suggestedName(QLatin1String(info.extension)), tr(info.filter));
    if (path.isEmpty())
        return false;
    // A name of what is printed ends in a date ("…, 04.01.2027"): only the format's own
    // extension counts as one.
    if (QFileInfo(path).suffix().compare(QLatin1String(info.extension), Qt::CaseInsensitive))
        path += QLatin1Char('.') + QLatin1String(info.extension);
    if (isTemplateFolder(QFileInfo(path).absolutePath())) {
        ui::warn(this, tr("Export"),
                 tr("%1 is the reports folder: it holds the templates of every workstation. "
                    "Choose another folder.")
                     .arg(QDir::toNativeSeparators(QFileInfo(path).absolutePath())));
        return false;
    }
    return exportDocument(format, path);
}

bool PreviewWindow::exportDocument(ExportFormat format, const QString &path)
{
    ExportOptions options;
    options.title = QFileInfo(m_engine.fileName()).completeBaseName();
    if (m_engine.exportTo(format, path, options)) {
        // The folder is remembered after a successful export, so the next file dialog starts
        // there; a failed one leaves it as it was.
        m_folder = QFileInfo(path).absolutePath();
        return true;
    }
    // A cancelled export is no failure to explain, but the user must not look for a file.
    ui::warn(this, tr("Export"),
             m_engine.wasCancelled() ? tr("The export was cancelled; %1 was not written.")
                                           .arg(QDir::toNativeSeparators(path))
                                     : m_engine.errorString());
    return false;
}

QString PreviewWindow::quickExportPath() const
{
    const QString folder = quickExportFolder();
    if (folder.isEmpty() || !QFileInfo(folder).isDir() || isTemplateFolder(folder))
        return {};
    const QDir dir(folder);
    QString path = dir.filePath(baseName() + QStringLiteral(".pdf"));
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = dir.filePath(QStringLiteral("%1 (%2).pdf").arg(baseName()).arg(n));
    return path;
}

bool PreviewWindow::quickExport()
{
    if (m_engine.document().isEmpty())
        return false;
    QString path = quickExportPath();
    if (path.isEmpty()) {
        QString suggestion = QDir(documentsFolder()).filePath(baseName() + QStringLiteral(".pdf"));
        for (;;) {
            path = ui::saveFileName(this, tr("Export to PDF"), suggestion, tr("PDF (*.pdf)"));
            if (path.isEmpty())
                return false;
            if (QFileInfo(path).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive))
                path += QStringLiteral(".pdf");
            // The reports folder is shared by every workstation and shipped as it is:
            // a customer's contract has no place in it.
            if (!isTemplateFolder(QFileInfo(path).absolutePath()))
                break;
            ui::warn(this, tr("Export to PDF"),
                     tr("%1 is the reports folder: it holds the templates of every workstation. "
                        "Choose another folder.")
                         .arg(QDir::toNativeSeparators(QFileInfo(path).absolutePath())));
            suggestion = QDir(documentsFolder()).filePath(QFileInfo(path).fileName());
        }
        if (!exportDocument(ExportFormat::Pdf, path))
            return false;
        setQuickExportFolder(QFileInfo(path).absolutePath());
        tellSaved(path);
        return true;
    }
    if (!exportDocument(ExportFormat::Pdf, path))
        return false;
    tellSaved(path);
    return true;
}

static QString documentFilter()
{
    // A free function has no tr() of its own; borrowing the window's puts the text in the same
    // translation context as the rest.
    return PreviewWindow::tr("Prepared reports (*.%1);;All files (*)")
        .arg(PreviewWindow::documentExtension());
}

bool PreviewWindow::loadDocument()
{
    const QString path
        = ui::openFileName(this, tr("Open prepared report"),
                           m_folder.isEmpty() ? documentsFolder() : m_folder, documentFilter());
    return !path.isEmpty() && loadDocument(path);
}

bool PreviewWindow::loadDocument(const QString &path)
{
    // Read into a local document first, so a file that cannot be read leaves the engine's document
    // and the view untouched.
    PreparedDocument doc;
    QString error;
    if (!doc.load(path, &error)) {
        ui::warn(this, tr("Open prepared report"),
                 error.isEmpty() ? tr("Cannot read %1.").arg(path) : error);
        return false;
    }
    // The engine's document is replaced but its template and file name are not, so the title and
    // suggested names still follow the engine's file when it has one.
    m_engine.document() = std::move(doc);
    m_documentPath = path;
    m_folder = QFileInfo(path).absolutePath();
    refresh();
    // Comes after refresh, because goToPage clamps against the page count the view has by then.
    goToPage(0);
    return true;
}

bool PreviewWindow::saveDocument()
{
    if (m_engine.document().isEmpty())
        return false;
    QString path = ui::saveFileName(this, tr("Save prepared report"),
                                    suggestedName(documentExtension()), documentFilter());
    if (path.isEmpty())
        return false;
    if (QFileInfo(path).suffix().compare(documentExtension(), Qt::CaseInsensitive))
        path += QLatin1Char('.') + documentExtension();
    return saveDocument(path);
}

bool PreviewWindow::saveDocument(const QString &path)
{
    QString error;
    if (!m_engine.document().save(path, &error)) {
        ui::warn(this, tr("Save prepared report"),
                 error.isEmpty() ? tr("Cannot write %1.").arg(path) : error);
        return false;
    }
    // From now on this path can supply the name for exports when the engine itself has no file.
    m_documentPath = path;
    m_folder = QFileInfo(path).absolutePath();
    return true;
}

void PreviewWindow::editReport()
{
    {
        // The inner braces destroy the designer before the report is prepared again, so the two do
        // not use the engine at the same time. The dialog's result is not looked at; the report is
        // rebuilt either way.
        DesignerWindow designer(m_engine, m_designerSettings, this);
        ui::execDialog(designer);
    }
    rebuild();
}

void PreviewWindow::pageSetup()
{
    Template &templ = m_engine.reportTemplate();
    if (templ.pages.empty())
        return;
    // The first page's settings stand for the whole template in the dialog.
    const TemplatePage &first = templ.pages.front();
    PageGeometry g;
    // The paper is passed with the short side first and the direction in a separate flag: 297 x
    // 210 with horizontal orientation becomes 210 x 297 plus landscape.
    g.paperMm = QSizeF(std::min(first.paperSize.width(), first.paperSize.height()),
                       std::max(first.paperSize.width(), first.paperSize.height()));
    g.landscape = first.orientation == Qt::Horizontal;
    g.marginsMm = first.margins;
    PageSetupDialog dialog(g, this);
    if (!(ui::execDialog(dialog) == QDialog::Accepted))
        return;
    const PageGeometry chosen = dialog.geometry();
    // An accepted dialog without changes skips the rebuild and also leaves pages that differ from
    // the first one as they are.
    if (chosen == g)
        return;
    // The chosen geometry is written to every page of the template, replacing any individual
    // settings.
    for (TemplatePage &p : templ.pages) {
        p.paperSize = chosen.paperMm;
        p.orientation = chosen.landscape ? Qt::Horizontal : Qt::Vertical;
        p.margins = chosen.marginsMm;
    }
    rebuild();
}

// ---- find

void PreviewWindow::toggleFind(bool on)
{
    m_findBar->setVisible(on);
    if (on) {
        // Focus with the old text selected lets the user type a new search straight over it.
        m_findEdit->setFocus();
        m_findEdit->selectAll();
    } else {
        // Closing the bar removes the marks from the pages; the text stays in the box for the next
        // time.
        find(QString());
    }
}

// Collects the hits, marks them in the view and shows one. An empty text clears the search and
// returns 0. The text may also come from a caller, in which case the find box is brought in line
// with it.
int PreviewWindow::find(const QString &text)
{
    if (m_findEdit->text() != text && !text.isEmpty())
        m_findEdit->setText(text);
    m_findEdit->setProperty("searched", text);
    m_hits.clear();
    m_hit = -1;
    std::vector<PageView::Highlight> marks;
    if (!text.isEmpty()) {
        const PreparedDocument &doc = m_engine.document();
        const auto cs = m_findCase->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive;
        for (const PreparedDocument::Hit &h : doc.find(text, cs)) {
            // A hit whose page or item is out of range is skipped, as both numbers are used as
            // indexes here.
            if (h.page < 0 || h.page >= doc.pageCount())
                continue;
            const auto &items = doc.pages[size_t(h.page)].items;
            if (h.item < 0 || h.item >= int(items.size()))
                continue;
            // The two lists grow together, so position i in m_hits is also highlight i in the
            // view. showHit relies on this when it passes m_hit to the view.
            m_hits.push_back({h.page, h.item});
            marks.push_back({h.page, items[size_t(h.item)].rect});
        }
    }
    m_view->setHighlights(std::move(marks), -1);
    if (m_hits.empty()) {
        m_findStatus->setText(text.isEmpty() ? QString() : tr("Not found"));
        return 0;
    }
    // The first match from the page in view on.
    int first = 0;
    // With hits on pages 0, 2 and 5 and page 2 in view, the second hit is shown first. If page 6
    // is in view none qualifies and the search wraps to the first hit.
    for (size_t i = 0; i < m_hits.size(); ++i) {
        if (m_hits[i].page >= currentPage()) {
            first = int(i);
            break;
        }
    }
    showHit(first);
    return int(m_hits.size());
}

void PreviewWindow::showHit(int index)
{
    if (m_hits.empty())
        return;
    const int n = int(m_hits.size());
    // Wraps in both directions. With three hits, 3 becomes 0, and -1 becomes 2; the added n is
    // needed because C++ gives -1 % 3 as -1.
    m_hit = ((index % n) + n) % n;
    m_view->scrollToHighlight(m_hit);
    m_findStatus->setText(tr("%1 of %2").arg(m_hit + 1).arg(n));
    updateNavigator();
}

void PreviewWindow::findNext()
{
    // Without hits the text in the box is searched afresh. find already shows a match, so stepping
    // on as well would skip it.
    if (m_hits.empty()) {
        find(m_findEdit->text());
        return;
    }
    showHit(m_hit + 1);
}

void PreviewWindow::findPrevious()
{
    if (m_hits.empty()) {
        find(m_findEdit->text());
        return;
    }
    // From the first hit this passes -1, which showHit turns into the last one.
    showHit(m_hit - 1);
}

void PreviewWindow::keyPressEvent(QKeyEvent *event)
{
    // QDialog closes on Escape, so the key is taken here while the find bar is open: the first
    // press closes the bar, the next one the window. Unchecking the action runs toggleFind, which
    // also clears the marks.
    if (event->key() == Qt::Key_Escape && m_findBar->isVisible()) {
        action("actFind")->setChecked(false);
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace report

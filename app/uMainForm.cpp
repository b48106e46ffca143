#include "app/uMainForm.h"

#include "app/MainMenu.h"
#include "app/PendingRowQuestion.h"
#include "app/UserGuide.h"
#include "app/WindowRegistry.h"
#include "app/uBasicChild.h"
#include "data/ImageList24x24.h"
#include "data/uDBData.h"
#include "platform/db/Error.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ErrorBox.h"
#include "platform/ui/Look.h"
#include "platform/ui/MenuToolBar.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QHash>
#include <QMdiArea>
#include <QMenu>
#include <QScreen>
#include <QStatusBar>

#include "platform/report/Engine.h"
#include "platform/report/windows/DesignerWindow.h"

TfMainForm *fMainForm = nullptr;

TfMainForm::TfMainForm(const TWindowContext &context)
    : QMainWindow(context.mainForm)
    , m_data(context.data)
    , m_windows(context.windows)
{
    setObjectName(QStringLiteral("fMainForm"));
    setFont(ui::uiFont(QStringLiteral("Arial"), 8));

    MdiArea = new QMdiArea(this);
    MdiArea->setObjectName(QStringLiteral("MdiArea"));
    MdiArea->setBackground(palette().brush(QPalette::Dark));
    setCentralWidget(MdiArea);

    MainMenu = new QMenu(this);
    MainMenu->setObjectName(QStringLiteral("MainMenu"));
    buildMenu();

    ToolBar1 = new ui::MenuToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setButtonSize(QSize(48, 45));
    ToolBar1->setFixedHeight(47);
    ToolBar1->setBorderLines(false, true);
    ToolBar1->setMenu(MainMenu);
    addToolBar(Qt::TopToolBarArea, ToolBar1);
    setContextMenuPolicy(Qt::NoContextMenu); // the tool bar cannot be switched off

    ReportEngine = m_data.frxMainReport;
    InstallPendingRowQuestion(m_data, MdiArea);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setFixedHeight(19);
    setStatusBar(StatusBar1);

    if (!fMainForm)
        fMainForm = this;
    FormCreate();
}

TfMainForm::~TfMainForm()
{
    m_data.PendingRowRefused = {};
    if (fMainForm == this)
        fMainForm = nullptr;
}

void TfMainForm::buildMenu()
{
    QHash<QString, QMenu *> submenus;
    for (const TMenuItem &item : mainMenuTable()) {
        const QString name = QLatin1String(item.name);
        QMenu *parent = item.parent ? submenus.value(QLatin1String(item.parent)) : MainMenu;
        if (!parent)
            continue; // reported by the start-up check of the table
        const QString caption = QString::fromUtf8(item.caption);
        QAction *action = nullptr;
        if (item.target.kind == TMenuTarget::Submenu) {
            QMenu *sub = parent->addMenu(caption);
            sub->setObjectName(name + QLatin1String("Menu"));
            submenus.insert(name, sub);
            action = sub->menuAction();
        } else {
            action = parent->addAction(caption);
            connect(action, &QAction::triggered, this,
                    [this, &item] { ui::guarded([&] { RunItem(item); }, this); });
        }
        action->setObjectName(name);
        if (item.image >= 0)
            action->setIcon(ImageList24x24.icon(item.image));
        if (item.member)
            this->*item.member = action;
    }
    // Every item of this branch marks itself when chosen, one mark per submenu.
    if (QMenu *window = submenus.value(QStringLiteral("MenuItem2")))
        ui::makeRadioItems(window, true);
}

void TfMainForm::RunItem(const TMenuItem &item)
{
    const TMenuTarget &t = item.target;
    switch (t.kind) {
    case TMenuTarget::Submenu:
    case TMenuTarget::Nothing:
        return;
    case TMenuTarget::Catalog: {
        const QString title = QString::fromUtf8(item.caption);
        showCatalog(title, t.source ? m_data.*t.source : nullptr);
        return;
    }
    case TMenuTarget::Window:
        ShowWindow(QLatin1String(t.window), QString::fromUtf8(item.caption));
        return;
    case TMenuTarget::Handler:
        if (t.handler)
            (this->*t.handler)();
        return;
    }
}

void TfMainForm::FormCreate()
{
    setWindowTitle(QApplication::applicationDisplayName());
    // The size and place it takes when the user restores it from maximised.
    // The size and place it takes when the user restores it from maximised (cut to the
    // screen's free area when it is shown so).
    resize(870, 640);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect r(QPoint(), size());
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }
}

void TfMainForm::closeEvent(QCloseEvent *event)
{
    // An open cell editor hands its text over first (a text that does not fit its column
    // keeps the program open on that cell), other boxes when they lose the focus; then
    // every pending row is posted. A refused post is shown and the program stays open on
    // that row.
    if (!ui::commitGridEditors(this)) {
        event->ignore();
        return;
    }
    if (QWidget *focused = QApplication::focusWidget())
        focused->clearFocus();
    if (!postOrDropPendingRows()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
    if (event->isAccepted())
        Q_EMIT Closed();
}

bool TfMainForm::postOrDropPendingRows()
{
    try {
        m_data.PostPendingEdits();
        return true;
    } catch (const db::Error &e) {
        // Refused, or the connection was lost and made again (the row is kept and the
        // next close saves it): the message, and the program stays open.
        if (e.link() != db::Error::Link::Down) {
            ui::showError(e, this);
            return false;
        }
    } catch (const std::exception &e) {
        ui::showError(e, this);
        return false;
    }
    // Without a server the rows cannot be saved: the user decides, and is never trapped.
    const QStringList rows = m_data.PendingEdits();
    if (rows.isEmpty())
        return true;
    const QString text
        = QStringLiteral("Нет связи с сервером, поэтому эти строки не сохранены:\n\n")
        + rows.join(QLatin1Char('\n'))
        + QStringLiteral("\n\nЗакрыть программу без них? «Нет» оставляет программу открытой, "
                         "строки остаются на месте до восстановления связи.");
    if (ui::ask(this, QApplication::applicationDisplayName(), text,
                QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return false;
    m_data.DropPendingEdits();
    return true;
}

void TfMainForm::ShowChild(QWidget *window, ui::MdiChildOptions options)
{
    ui::showMdiChild(MdiArea, window, options);
}

void TfMainForm::ShowWindow(const QString &instanceName, const QString &caption)
{
    const TWindowEntry *entry = TWindowRegistry::entry(instanceName);
    QWidget *window = m_windows.window(instanceName);
    if (!entry || !window) {
        StatusBar1->showMessage(windowNotReadyText(caption.isEmpty() ? instanceName : caption));
        return;
    }
    StatusBar1->clearMessage();
    if (entry->show == TWindowShow::Dialog) {
        if (auto *dialog = qobject_cast<QDialog *>(window))
            ui::execDialog(*dialog);
        return;
    }
    ui::MdiChildOptions options;
    options.onClose
        = entry->show == TWindowShow::HidingChild ? ui::MdiClose::Hide : ui::MdiClose::Minimize;
    // A closed window is no longer marked in the menu.
    options.onClosed = [this, instanceName] {
        for (const TMenuItem &item : mainMenuTable()) {
            if (item.target.kind != TMenuTarget::Window
                || instanceName != QLatin1String(item.target.window))
                continue;
            if (QAction *action = findChild<QAction *>(QLatin1String(item.name)))
                action->setChecked(false);
        }
    };
    ShowChild(window, options);
}

void TfMainForm::showCatalog(const QString &title, db::DataSource *source)
{
    auto *catalog = m_windows.find<TfBasicChild>(QStringLiteral("fBasicChild"));
    if (!catalog)
        return;
    catalog->ShowCatalog(title, title, source);
    ui::MdiChildOptions options;
    options.closeButton = false;
    ShowChild(catalog, options);
}

void TfMainForm::N17Click()
{
    close();
}

void TfMainForm::N1Click()
{
    // The designer is modal and made afresh each time; the template it works on stays in
    // the engine between openings.
    report::DesignerWindow designer(*ReportEngine, *m_data.frxMainDesigner, this);
    designer.setObjectName(QStringLiteral("frxDesigner"));
    ui::execDialog(designer);
}

void TfMainForm::MenuItem6Click()
{
    // One guide window for the run, made when it is first asked for.
    if (!UserGuide) {
        UserGuide = new TUserGuide(this);
        UserGuide->Open();
    }
    UserGuide->show();
    UserGuide->raise();
    UserGuide->activateWindow();
}

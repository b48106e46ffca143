#include "app/uMainForm.h"

#include "app/uAbout.h"
#include "app/uBasicChild.h"
#include "data/ImageList24x24.h"
#include "data/uDBData.h"
#include "platform/ui/ErrorBox.h"
#include "platform/ui/Look.h"
#include "platform/ui/MenuToolBar.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMenu>
#include <QScreen>
#include <QStatusBar>

#include "platform/report/Engine.h"
#include "platform/report/windows/DesignerWindow.h"

TfMainForm *fMainForm = nullptr;

namespace {

QAction *item(QMenu *menu, const char *name, const QString &caption, int image = -1)
{
    QAction *a = menu->addAction(caption);
    a->setObjectName(QLatin1String(name));
    if (image >= 0)
        a->setIcon(ImageList24x24.icon(image));
    return a;
}

QMenu *submenu(QMenu *menu, const char *name, const QString &caption, int image = -1)
{
    QMenu *sub = menu->addMenu(caption);
    sub->setObjectName(QLatin1String(name) + QLatin1String("Menu"));
    QAction *a = sub->menuAction();
    a->setObjectName(QLatin1String(name));
    if (image >= 0)
        a->setIcon(ImageList24x24.icon(image));
    return sub;
}

} // namespace

TfMainForm::TfMainForm(QWidget *parent)
    : QMainWindow(parent)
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

    ReportEngine = new report::Engine(this);
    ReportEngine->setObjectName(QStringLiteral("frxMainReport"));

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
    if (fMainForm == this)
        fMainForm = nullptr;
}

void TfMainForm::buildMenu()
{
    QMenu *file = submenu(MainMenu, "MenuItem1", QStringLiteral("  Файл  "), 10);
    MenuItem1 = file->menuAction();
    N17 = item(file, "N17", QStringLiteral("Выход"), 26);

    QMenu *window = submenu(MainMenu, "MenuItem2", QStringLiteral("   Окно  "), 27);
    MenuItem2 = window->menuAction();
    QMenu *settings = submenu(window, "MenuItem3", QStringLiteral("Настройки"));
    MenuItem3 = settings->menuAction();
    QMenu *windows = submenu(settings, "N24", QStringLiteral("Окна"));
    N24 = windows->menuAction();
    N10 = item(windows, "N10", QStringLiteral("Окна"));
    N11 = item(windows, "N11", QStringLiteral("Профили окон"));
    N12 = item(windows, "N12", QStringLiteral("Типы окон"));
    N26 = item(windows, "N26", QStringLiteral("Виды окон"));
    N30 = item(windows, "N30", QStringLiteral("Виды окон - Размеры позиции"));
    N16 = item(windows, "N16", QStringLiteral("Виды окон - Планировка - Материалы"));
    N19 = item(windows, "N19", QStringLiteral("Доп. опции окон"));
    QMenu *otlivs = submenu(settings, "N27", QStringLiteral("Отливы"));
    N27 = otlivs->menuAction();
    N18 = item(otlivs, "N18", QStringLiteral("Отливы"));
    N28 = item(otlivs, "N28", QStringLiteral("Виды отливов"));
    N29 = item(otlivs, "N29", QStringLiteral("Виды отливов - Размеры позиции"));
    N9 = item(settings, "N9", QStringLiteral("Офисы"));
    N2 = item(settings, "N2", QStringLiteral("Операции по объектам"));
    N22 = item(settings, "N22", QStringLiteral("Операции с деньгами"));
    N25 = item(settings, "N25", QStringLiteral("Планировка"));
    N23 = item(settings, "N23", QStringLiteral("Размеры позиции"));
    N8 = item(settings, "N8", QStringLiteral("Материалы"));
    N3 = item(settings, "N3", QStringLiteral("Отчеты"));
    N1 = item(settings, "N1", QStringLiteral("Дизайнер отчетов"));
    QMenu *staff = submenu(window, "N13", QStringLiteral("Сотрудник"));
    N13 = staff->menuAction();
    N14 = item(staff, "N14", QStringLiteral("Сотрудники"));
    N15 = item(staff, "N15", QStringLiteral("Сотрудники - Расходы"));
    N21 = item(staff, "N21", QStringLiteral("Сотрудники - Зарплата"));
    N20 = item(staff, "N20", QStringLiteral("Профессии сотрудников"));
    N31 = item(window, "N31", QStringLiteral("Окна по договорам"));
    N32 = item(window, "N32", QStringLiteral("Рекламные деньги"));
    MenuItem4 = item(window, "MenuItem4", QStringLiteral("Договора"));
    // Every item of this branch marks itself when chosen, one mark per submenu.
    ui::makeRadioItems(window, true);

    QMenu *help = submenu(MainMenu, "MenuItem5", QStringLiteral("Помощь"), 19);
    MenuItem5 = help->menuAction();
    MenuItem6 = item(help, "MenuItem6", QStringLiteral("Помощь"), 20);
    MenuItem7 = item(help, "MenuItem7", QStringLiteral("О программе"), 0);

    const auto on = [this](QAction *action, void (TfMainForm::*handler)()) {
        connect(action, &QAction::triggered, this,
                [this, handler] { ui::guarded([&] { (this->*handler)(); }, this); });
    };
    on(N17, &TfMainForm::N17Click);
    on(N10, &TfMainForm::N10Click);
    on(N11, &TfMainForm::N11Click);
    on(N12, &TfMainForm::N12Click);
    on(N26, &TfMainForm::N26Click);
    on(N30, &TfMainForm::N30Click);
    on(N16, &TfMainForm::N16Click);
    on(N19, &TfMainForm::N19Click);
    on(N18, &TfMainForm::N18Click);
    on(N28, &TfMainForm::N28Click);
    on(N29, &TfMainForm::N29Click);
    on(N9, &TfMainForm::N9Click);
    on(N2, &TfMainForm::N2Click);
    on(N22, &TfMainForm::N22Click);
    on(N25, &TfMainForm::N25Click);
    on(N23, &TfMainForm::N23Click);
    on(N8, &TfMainForm::N8Click);
    on(N3, &TfMainForm::N3Click);
    on(N1, &TfMainForm::N1Click);
    on(N14, &TfMainForm::N14Click);
    on(N15, &TfMainForm::N15Click);
    on(N21, &TfMainForm::N21Click);
    on(N20, &TfMainForm::N20Click);
    on(N32, &TfMainForm::N32Click);
    on(MenuItem4, &TfMainForm::MenuItem4Click);
    on(MenuItem7, &TfMainForm::MenuItem7Click);
    // N31 and MenuItem6 have no handler: choosing them only moves the mark.
}

void TfMainForm::FormCreate()
{
    setWindowTitle(QApplication::applicationDisplayName());
    // The size and place it takes when the user restores it from maximised.
    resize(870, 640);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect r(QPoint(), size());
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }
}

void TfMainForm::closeEvent(QCloseEvent *event)
{
    // An open cell editor hands its text over when it loses the focus; then every pending
    // row is posted. A refused post is shown and the program stays open on that row.
    if (QWidget *focused = QApplication::focusWidget())
        focused->clearFocus();
    if (fDBData && !ui::guarded([] { fDBData->PostPendingEdits(); }, this)) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
    if (event->isAccepted())
        Q_EMIT Closed();
}

QWidget *TfMainForm::WindowByName(const QString &instanceName) const
{
    return findChild<QWidget *>(instanceName);
}

void TfMainForm::ShowChild(QWidget *window, ui::MdiChildOptions options)
{
    ui::showMdiChild(MdiArea, window, options);
}

void TfMainForm::showWindow(const QString &instanceName, ui::MdiClose onClose)
{
    QWidget *window = WindowByName(instanceName);
    if (!window)
        return;
    ui::MdiChildOptions options;
    options.onClose = onClose;
    ShowChild(window, options);
}

void TfMainForm::showCatalog(const QString &title, db::DataSource *source)
{
    if (!fBasicChild)
        return;
    fBasicChild->ShowCatalog(title, title, source);
    ui::MdiChildOptions options;
    options.closeButton = false;
    ShowChild(fBasicChild, options);
}

void TfMainForm::N17Click()
{
    close();
}

void TfMainForm::N10Click()
{
    // The window catalog hides itself when closed, as the contract register does.
    showWindow(QStringLiteral("fWindow"), ui::MdiClose::Hide);
}

void TfMainForm::N11Click()
{
    showCatalog(QStringLiteral("Профили окон"), fDBData->dWindowProfile);
}

void TfMainForm::N12Click()
{
    showCatalog(QStringLiteral("Типы окон"), fDBData->dWindowType);
}

void TfMainForm::N26Click()
{
    showCatalog(QStringLiteral("Виды окон"), fDBData->dWindowGroup);
}

void TfMainForm::N30Click()
{
    showWindow(QStringLiteral("fWindowGroupSizePosition"));
}

void TfMainForm::N16Click()
{
    showWindow(QStringLiteral("fApartmentWindowMaterial"));
}

void TfMainForm::N19Click()
{
    showWindow(QStringLiteral("fWindowOption"));
}

void TfMainForm::N18Click()
{
    showWindow(QStringLiteral("fOtliv"));
}

void TfMainForm::N28Click()
{
    showCatalog(QStringLiteral("Виды отливов"), fDBData->dOtlivGroup);
}

void TfMainForm::N29Click()
{
    showWindow(QStringLiteral("fOtlivGroupSizePosition"));
}

void TfMainForm::N9Click()
{
    showCatalog(QStringLiteral("Офисы"), fDBData->dOffice);
}

void TfMainForm::N2Click()
{
    showWindow(QStringLiteral("fOperationParamColor"));
}

void TfMainForm::N22Click()
{
    showCatalog(QStringLiteral("Операции с деньгами"), fDBData->dMoneyOperation);
}

void TfMainForm::N25Click()
{
    showCatalog(QStringLiteral("Планировка"), fDBData->dApartmentPlanning);
}

void TfMainForm::N23Click()
{
    showCatalog(QStringLiteral("Размеры позиции"), fDBData->dSizePosition);
}

void TfMainForm::N8Click()
{
    showCatalog(QStringLiteral("Материалы"), fDBData->dMaterial);
}

void TfMainForm::N3Click()
{
    showWindow(QStringLiteral("fReport"));
}

void TfMainForm::N1Click()
{
    // The designer is modal and made afresh each time; the template it works on stays in
    // the engine between openings.
    report::DesignerWindow designer(*ReportEngine, {}, nullptr, this);
    designer.setObjectName(QStringLiteral("frxDesigner"));
    designer.exec();
}

void TfMainForm::N14Click()
{
    showCatalog(QStringLiteral("Сотрудники"), fDBData->dWorkman);
}

void TfMainForm::N15Click()
{
    showWindow(QStringLiteral("fWorkmanConsuption"));
}

void TfMainForm::N21Click()
{
    showWindow(QStringLiteral("fApartmentWindowWorkmanSalary"));
}

void TfMainForm::N20Click()
{
    showCatalog(QStringLiteral("Профессии сотрудников"), fDBData->dWorkmanGroup);
}

void TfMainForm::N32Click()
{
    showWindow(QStringLiteral("fAdvertismentMoney"));
}

void TfMainForm::MenuItem4Click()
{
    // The contract register hides itself when closed and comes back with its state.
    showWindow(QStringLiteral("fAgreement"), ui::MdiClose::Hide);
}

void TfMainForm::MenuItem7Click()
{
    if (fAbout)
        fAbout->exec();
}

#include "agreements/uAgreement.h"

#include "agreements/PanelHooks.h"
#include "agreements/uFilterCondition.h"
#include "agreements/uFilterPeriod.h"
#include "agreements/ucAgreement.h"
#include "agreements/ucAgreementPayment.h"
#include "agreements/ucAgreementWindow.h"
#include "agreements/ucAgreementWindowMaterial.h"
#include "agreements/ucAgreementWindowOtliv.h"
#include "agreements/ucAgreementWorkman.h"
#include "data/ImageList24x24.h"
#include "data/uDBData.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ErrorBox.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Look.h"
#include "platform/ui/Mdi.h"
#include "platform/ui/MenuToolBar.h"
#include "platform/ui/WindowPlacement.h"

#include <QAction>
#include <QCloseEvent>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QMenu>
#include <QScrollArea>
#include <QSplitter>
#include <QVBoxLayout>

TfAgreement *fAgreement = nullptr;

namespace {

// A negative image means no icon; 0 is a real index in the image list.
QAction *item(QMenu *menu, const char *name, const QString &caption, int image = -1)
{
    QAction *a = menu->addAction(caption);
    a->setObjectName(QLatin1String(name));
    if (image >= 0)
        a->setIcon(ImageList24x24.icon(image));
    return a;
}

// The menu and the action that opens it are separate objects and get separate names: for "N8" the
// action is N8 and the menu is N8Menu.
QMenu *submenu(QMenu *menu, const char *name, const QString &caption, int image)
{
    QMenu *sub = menu->addMenu(caption);
    sub->setObjectName(QLatin1String(name) + QLatin1String("Menu"));
    sub->menuAction()->setObjectName(QLatin1String(name));
    sub->menuAction()->setIcon(ImageList24x24.icon(image));
    return sub;
}

QAction *separator(QMenu *menu, const char *name)
{
    QAction *a = menu->addSeparator();
    a->setObjectName(QLatin1String(name));
    return a;
}

} // namespace

TfAgreement::TfAgreement(TfDBData &data, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , DBData(data)
{
    setObjectName(QStringLiteral("fAgreement"));
    setWindowTitle(QStringLiteral("Договора"));
    const QFont arial = ui::uiFont(QStringLiteral("Arial"), 8);
    setFont(arial);
    resize(635, 705);

    // ---- the menu, shown only as the tool bar
    MainMenu1 = new QMenu(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    QMenu *filter = submenu(MainMenu1, "N8", QStringLiteral("Фильтр"), 17);
    N8 = filter->menuAction();
    N1 = item(filter, "N1", QStringLiteral("Дата"), 4);
    QMenu *contract = submenu(filter, "N12", QStringLiteral("Договор"), 6);
    N12 = contract->menuAction();
    miAgreementFind = item(contract, "miAgreementFind", QStringLiteral("Поиск"), 8);
    N18 = separator(contract, "N18");
    N17 = item(contract, "N17", QStringLiteral("Условие отбора"));
    N16 = separator(contract, "N16");
    miAgreementPayment = item(contract, "miAgreementPayment", QStringLiteral("Оплачено"), 9);
    miAgreementNotPayment
        = item(contract, "miAgreementNotPayment", QStringLiteral("Не оплачено"), 7);
    miAgreementAll = item(contract, "miAgreementAll", QStringLiteral("Все"), 11);
    // The mark shows the last item clicked; a click on the marked item removes it.
    ui::makeRadioGroup(this, contract->actions(), true);
    N26 = item(MainMenu1, "N26", QStringLiteral("  Отчет  "), 12);

    ToolBar1 = new ui::MenuToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setButtonSize(QSize(51, 45));
    ToolBar1->setFixedHeight(49);
    ToolBar1->setBorderLines(true, true);
    ToolBar1->setMenu(MainMenu1);

    const auto on = [this](QAction *action, void (TfAgreement::*handler)()) {
        connect(action, &QAction::triggered, this,
                [this, handler] { ui::guarded([&] { (this->*handler)(); }, this); });
    };
    on(N1, &TfAgreement::N1Click);
    on(miAgreementFind, &TfAgreement::miAgreementFindClick);
    on(N17, &TfAgreement::N17Click);
    on(miAgreementPayment, &TfAgreement::miAgreementPaymentClick);
    on(miAgreementNotPayment, &TfAgreement::miAgreementNotPaymentClick);
    on(miAgreementAll, &TfAgreement::miAgreementAllClick);
    on(N26, &TfAgreement::N26Click);

    // ---- the panels: contracts on top, the current contract's details below
    // The panels scroll as one when the window is too low for each to show its rows.
    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setWidgetResizable(true);
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    Splitter1 = new QSplitter(Qt::Vertical);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setHandleWidth(6);
    Splitter1->setChildrenCollapsible(false);
    fcAgreement1 = new TfcAgreement(DBData, Splitter1);
    fcAgreementPayment1 = new TfcAgreementPayment(DBData, Splitter1);
    fcAgreementWorkman1 = new TfcAgreementWorkman(DBData, Splitter1);
    Panel1 = new QWidget(Splitter1);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    fcAgreementWindowMaterial1 = new TfcAgreementWindowMaterial(DBData, Splitter1);

    Splitter4 = new QSplitter(Qt::Horizontal, Panel1);
    Splitter4->setObjectName(QStringLiteral("Splitter4"));
    Splitter4->setHandleWidth(6);
    Splitter4->setChildrenCollapsible(false);
    fcAgreementWindow1 = new TfcAgreementWindow(DBData, Splitter4);
    fcAgreementWindowOtliv1 = new TfcAgreementWindowOtliv(DBData, Splitter4);
    Splitter4->setStretchFactor(0, 1);
    Splitter4->setStretchFactor(1, 0);
    Splitter4->setSizes({635 - 353 - 6, 353});
    auto *panelLayout = new QHBoxLayout(Panel1);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(Splitter4);

    fcAgreement1->setObjectName(QStringLiteral("fcAgreement1"));
    fcAgreementPayment1->setObjectName(QStringLiteral("fcAgreementPayment1"));
    fcAgreementWorkman1->setObjectName(QStringLiteral("fcAgreementWorkman1"));
    fcAgreementWindow1->setObjectName(QStringLiteral("fcAgreementWindow1"));
    fcAgreementWindowOtliv1->setObjectName(QStringLiteral("fcAgreementWindowOtliv1"));
    fcAgreementWindowMaterial1->setObjectName(QStringLiteral("fcAgreementWindowMaterial1"));
    const char *handles[] = {"Splitter1", "Splitter3", "Splitter5", "Splitter2"};
    for (int i = 0; i < 4; ++i)
        Splitter1->handle(i + 1)->setObjectName(QLatin1String(handles[i]));
    for (int i = 0; i < Splitter1->count(); ++i)
        Splitter1->setStretchFactor(i, i == 0 ? 1 : 0);
    const int contracts = 705 - 49 - 119 - 94 - 145 - 95 - 4 * 6;
    Splitter1->setSizes({contracts, 119, 94, 145, 95});

    // The register's grids of windows, drip edges, materials and workmen title in Arial.
    for (ui::DBGrid *grid : {fcAgreementWindow1->grid(), fcAgreementWindowOtliv1->grid(),
                             fcAgreementWindowMaterial1->grid(), fcAgreementWorkman1->grid()})
        grid->setTitleFont(arial);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar1);
    ScrollBox1->setWidget(Splitter1);
    layout->addWidget(ScrollBox1, 1);
    // Where the clerk last put the splitters.
    ui::rememberSplitters(this);

    if (!fAgreement)
        fAgreement = this;
    FormCreate();
}

TfAgreement::~TfAgreement()
{
    if (fAgreement == this)
        fAgreement = nullptr;
}

void TfAgreement::FormCreate()
{
    // Marks "Все" and opens the list for the period the period dialog starts with.
    miAgreementAll->trigger();
}

void TfAgreement::FormClose()
{
    ui::hideMdiChild(this);
}

void TfAgreement::closeEvent(QCloseEvent *event)
{
    // What was typed is written first, as a move would write it; a refused row keeps the
    // register open on it. Hidden, the row would wait for nobody until the program closed.
    bool posted = false;
    if (!ui::guarded([this, &posted] { posted = PostPendingRows(); }, this) || !posted) {
        event->ignore();
        return;
    }
    // The register is never destroyed: closed, it hides with its period, mode and cursor.
    if (ui::mdiFrame(this)) {
        event->ignore();
        FormClose();
        return;
    }
    QWidget::closeEvent(event);
}

bool TfAgreement::PostPendingRows()
{
    if (!ui::commitGridEditors(this))
        return false; // the cell has said why
    db::Dataset &list = *DBData.qAgreement;
    DBData.PostPendingDetails(list);
    if (list.isEditing() && list.isModified())
        list.post();
    return true;
}

QString TfAgreement::FindFilter(const QString &number)
{
    // The typed text is one quoted literal: quotes, "=" and blanks in it are compared as
    // characters of the number, never read as part of the filter.
    QString quoted = number;
    // Doubling the quote keeps it inside the literal: 12'A becomes number='12''A'.
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return QStringLiteral("number='") + quoted + QLatin1Char('\'');
}

void TfAgreement::ReopenAgreements(int mode)
{
    db::Dataset &list = *DBData.qAgreement;
    // What was typed under the contract shown is written before the list is read again (a
    // refused row stops the reopen and stays as it was).
    if (!PostPendingRows())
        return;
    // Put back, with the filter, when a number sought is not in the period.
    const TfDBData::TPaymentSelection paymentBefore = DBData.PaymentSelection;
    if (mode >= 0)
        SelectionMode = mode;
    switch (SelectionMode) {
    case All:
        list.setFiltered(false);
        list.setFilterText(QString());
        // "Все" is all contracts of the period: a payment choice made before is gone too.
        DBData.PaymentSelection = {};
        break;
    case NotPaid:
    case Paid:
        list.setFiltered(false);
        DBData.PaymentSelection = {true, SelectionMode == Paid};
        list.setFiltered(true);
        break;
    case Find: {
        const std::optional<QString> answer = ui::inputText(this, QStringLiteral("Поиск договора"),
                                                            QStringLiteral("Введите #договора"));
        if (answer && !answer->isEmpty()) {
            triedNumber = *answer;
            shownBefore = {list.filterText(), list.isFiltered()};
            list.setFiltered(false);
            list.setFilterText(FindFilter(*answer));
            // The number is sought among all contracts of the period: a paid / not paid
            // choice made before would hide it behind a check mark that says "Поиск".
            DBData.PaymentSelection = {};
            list.setFiltered(true);
        }
        break;
    }
    default:
        break;
    }

    list.close();
    if (fFilterPeriod) {
        list.setParam(QStringLiteral("BeginDate"), fFilterPeriod->DateTimePicker1->date());
        list.setParam(QStringLiteral("EndDate"), fFilterPeriod->DateTimePicker2->date());
    }
    // Closed, or opened empty, the list closes its details with it (the data module's rule):
    // no panel goes on showing the contract shown before.
    list.open();
    // A number that no contract of the period has (a surname typed in, say) leaves the list
    // as it was and says so: an empty register with no word looked like lost contracts.
    if (triedNumber && list.isEmpty()) {
        const QString number = *triedNumber;
        triedNumber.reset();
        list.setFiltered(false);
        list.setFilterText(shownBefore.first);
        DBData.PaymentSelection = paymentBefore;
        list.setFiltered(shownBefore.second);
        ui::inform(this, QStringLiteral("Поиск договора"),
                   QStringLiteral("Договора № %1 в периоде нет.\n"
                                  "Найти договор по фамилии, телефону или улице за все периоды "
                                  "можно в поле поиска на панели (Ctrl+F).")
                       .arg(number));
    }
    triedNumber.reset();
}

bool TfAgreement::ShowAgreement(const QVariant &agreementId, const QDate &date)
{
    db::Dataset &list = *DBData.qAgreement;
    const auto visibleRow = [&list, &agreementId] {
        const int raw = list.isActive()
            ? list.findRow(QStringLiteral("AgreementId"), agreementId) : -1;
        return raw < 0 ? -1 : list.visibleRowOfRaw(raw);
    };
    int row = visibleRow();
    if (row < 0 && date.isValid()) {
        // Outside the period the period becomes the contract's month; a selection that
        // hides it gives way to all contracts.
        if (fFilterPeriod
            && (date < fFilterPeriod->DateTimePicker1->date()
                || date > fFilterPeriod->DateTimePicker2->date())) {
            const QDate first(date.year(), date.month(), 1);
            fFilterPeriod->DateTimePicker1->setDate(first);
            fFilterPeriod->DateTimePicker2->setDate(first.addMonths(1).addDays(-1));
        }
        miAgreementAll->setChecked(true);
        ReopenAgreements(All);
        row = visibleRow();
    }
    if (row < 0)
        return false;
    list.moveTo(row);
    return true;
}

void TfAgreement::ChoosePeriod()
{
    if (!fFilterPeriod)
        return;
    ui::execDialog(*fFilterPeriod);
    // Closing the dialog without confirming reads nothing, so the list and its cursor stay where
    // they were.
    if (fFilterPeriod->Confirmed)
        ReopenAgreements(KeepMode);
}

void TfAgreement::N1Click()
{
    ChoosePeriod();
}

void TfAgreement::miAgreementFindClick()
{
    ReopenAgreements(Find);
}

void TfAgreement::N17Click()
{
    if (!fFilterCondition)
        return;
    ui::execDialog(*fFilterCondition);
    // Reads again in the current mode, so the condition is combined with the payment choice or
    // search and does not replace it.
    if (fFilterCondition->Confirmed)
        ReopenAgreements(KeepMode);
}

void TfAgreement::miAgreementPaymentClick()
{
    ReopenAgreements(Paid);
}

void TfAgreement::miAgreementNotPaymentClick()
{
    ReopenAgreements(NotPaid);
}

void TfAgreement::miAgreementAllClick()
{
    ReopenAgreements(All);
}

void TfAgreement::N26Click()
{
    // A report reads the list narrowed to the ticked contracts: nothing typed may be
    // left under a contract it moves away from.
    if (!PostPendingRows())
        return;
    if (!ShowReportChooser) {
        ShowNotReady(this, QStringLiteral("Отчеты"));
        return;
    }
    ShowReportChooser();
}

#include "staff/uWorkmanConsuption.h"

#include "agreements/uFilterPeriod.h"
#include "data/ImageList24x24.h"
#include "data/uDBData.h"
#include "reports/uChangeReport.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Look.h"
#include "platform/ui/Mdi.h"
#include "platform/ui/MenuToolBar.h"
#include "platform/ui/Values.h"
#include "platform/ui/RowToolBar.h"
#include "staff/StaffWidgets.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QGroupBox>
#include <QMenu>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TfWorkmanConsuption *fWorkmanConsuption = nullptr;

namespace {

// The image is an index into ImageList24x24, and the default of -1 leaves the item without an
// icon. The menu owns the returned action.
QAction *menuItem(QMenu *menu, const char *name, const QString &caption, int image = -1)
{
    QAction *a = menu->addAction(caption);
    a->setObjectName(QLatin1String(name));
    if (image >= 0)
        a->setIcon(ImageList24x24.icon(image));
    return a;
}

// The plain name goes to the submenu's action, the entry its parent shows, and the submenu itself
// gets it with a suffix: "N2" is the action, "N2Menu" the menu. A search for a QAction by the
// plain name therefore works for submenus as it does for items.
QMenu *submenu(QMenu *menu, const char *name, const QString &caption, int image = -1)
{
    QMenu *sub = menu->addMenu(caption);
    sub->setObjectName(QLatin1String(name) + QLatin1String("Menu"));
    sub->menuAction()->setObjectName(QLatin1String(name));
    if (image >= 0)
        sub->menuAction()->setIcon(ImageList24x24.icon(image));
    return sub;
}

// Computed footers are set as fixed text, so the number has to be formatted here, as a value of a
// float field.
QString money(double value)
{
    return ui::displayText(value, db::FieldType::Float);
}

// Both ends count as inside. A null day has to be rejected first, because Qt orders an invalid
// date before every valid one and it would pass the upper bound; for the same reason a null end
// admits no day at all.
bool within(const QDate &day, const QDate &begin, const QDate &end)
{
    return day.isValid() && day >= begin && day <= end;
}

// The sum of a field over the visible rows dated within the period.
double sumWithin(const db::Dataset &ds, const QString &field, const QString &dateField,
                 const QDate &begin, const QDate &end)
{
    if (!ds.isActive())
        return 0;
    const int value = ds.fieldIndex(field);
    const int date = ds.fieldIndex(dateField);
    double sum = 0;
    for (int r = 0; r < ds.recordCount(); ++r) {
        // An empty sum converts to 0 and adds nothing.
        if (within(ds.valueAt(r, date).toDate(), begin, end))
            sum += ds.valueAt(r, value).toDouble();
    }
    return sum;
}

// The period the period dialog holds; the current month while there is no dialog.
std::pair<QDate, QDate> chosenPeriod()
{
    if (fFilterPeriod)
        return {fFilterPeriod->DateTimePicker1->date(), fFilterPeriod->DateTimePicker2->date()};
    const QDate today = QDate::currentDate();
    const QDate first(today.year(), today.month(), 1);
    // Going to the first of the next month and back a day finds the last day whatever the month's
    // length: on 10 February 2024 that is 1 March less one day, 29 February.
    return {first, first.addMonths(1).addDays(-1)};
}

} // namespace

TfWorkmanConsuption::TfWorkmanConsuption(TfDBData &data, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_data(data)
{
    setObjectName(QStringLiteral("fWorkmanConsuption"));
    setWindowTitle(QStringLiteral("Сотрудники - Расходы"));
    setFont(ui::uiFont(QStringLiteral("MS Sans Serif"), 8));
    resize(590, 541);

    MainMenu1 = new QMenu(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    QMenu *filter = submenu(MainMenu1, "N2", QStringLiteral("Фильтр"), 17);
    N2 = filter->menuAction();
    N1 = menuItem(filter, "N1", QStringLiteral("Дата"), 4);
    QMenu *kinds = submenu(filter, "N3", QStringLiteral("Расходы"));
    N3 = kinds->menuAction();
    N4 = menuItem(kinds, "N4", QStringLiteral("Основные"));
    N5 = menuItem(kinds, "N5", QStringLiteral("Прочие"));
    N6 = menuItem(kinds, "N6", QStringLiteral("Все"));
    // One of the three is always in force; all payments are shown at first.
    ui::makeRadioGroup(this, {N4, N5, N6}, false);
    N6->setChecked(true);
    N26 = menuItem(MainMenu1, "N26", QStringLiteral("  Отчет  "), 12);

    ToolBar1 = new ui::MenuToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setButtonSize(QSize(48, 44));
    ToolBar1->setFixedHeight(48);
    ToolBar1->setBorderLines(true, true);
    // The captions are given with their blanks; in the wide face that stands in for
    // MS Sans Serif "  Отчет  " would not fit its 48 pixels.
    ToolBar1->setFont(ui::uiFont(QStringLiteral("Arial"), 8));
    ToolBar1->setMenu(MainMenu1);

    GroupBox1 = staffwidgets::groupBox(this, "GroupBox1", QStringLiteral("Сотрудники - зарплата"));
    DBGridEh1 = staffwidgets::dataGrid(GroupBox1, "DBGridEh1", m_data.dWorkmanSalary);
    DBGridEh1->setReadOnly(true);
    DBGridEh1->setColumns({ui::GridColumn::of(QStringLiteral("Name")),
                           ui::GridColumn::of(QStringLiteral("FirstName")),
                           ui::GridColumn::of(QStringLiteral("SecondName")),
                           ui::GridColumn::of(QStringLiteral("LastName")),
                           ui::GridColumn::of(QStringLiteral("summa"))});
    ui::placeGridAndBar(GroupBox1, DBGridEh1, nullptr);

    GroupBox2 = staffwidgets::groupBox(this, "GroupBox2", QStringLiteral("Детализация"));
    GroupBox2->setFixedHeight(120);
    DBGridEh2 = staffwidgets::dataGrid(GroupBox2, "DBGridEh2", m_data.dWorkmanSalaryDetail);
    DBGridEh2->setReadOnly(true);
    DBGridEh2->setColumns({ui::GridColumn::of(QStringLiteral("Number")),
                           ui::GridColumn::of(QStringLiteral("OfficeName")),
                           ui::GridColumn::of(QStringLiteral("WindowCount")),
                           ui::GridColumn::of(QStringLiteral("Summa")),
                           ui::GridColumn::of(QStringLiteral("ADATA"))});
    ui::placeGridAndBar(GroupBox2, DBGridEh2, nullptr);

    GroupBox3 = staffwidgets::groupBox(this, "GroupBox3", QStringLiteral("Выплаты"));
    GroupBox3->setFixedHeight(153);
    DBGridEh3 = staffwidgets::dataGrid(GroupBox3, "DBGridEh3", m_data.dWorkmanConsuption);
    DBGridEh3->setColumns({ui::GridColumn::of(QStringLiteral("MoneyOperationName")),
                           ui::GridColumn::of(QStringLiteral("summa")),
                           ui::GridColumn::of(QStringLiteral("AData"))});
    tbWorkmanConsuption = staffwidgets::rowToolBar(GroupBox3, "tbWorkmanConsuption");
    tbAddWorkmanConsuption = staffwidgets::addButton(tbWorkmanConsuption, "tbAddWorkmanConsuption");
    tbDelWorkmanConsuption = staffwidgets::delButton(tbWorkmanConsuption, "tbDelWorkmanConsuption");
    ui::placeGridAndBar(GroupBox3, DBGridEh3, tbWorkmanConsuption);

    for (ui::DBGrid *grid : {DBGridEh1, DBGridEh2, DBGridEh3})
        grid->setFooterRowCount(2);
    DBGridEh1->setFooter(0, 0, ui::FooterValue::fixedText(QStringLiteral("Заработано")));
    DBGridEh1->setFooter(0, 1, ui::FooterValue::fixedText(QStringLiteral("Долг")));
    DBGridEh1->setFooter(4, 0, ui::FooterValue::sum());
    DBGridEh2->setFooter(0, 0, ui::FooterValue::fixedText(QStringLiteral("Итого")));
    DBGridEh2->setFooter(0, 1, ui::FooterValue::fixedText(QStringLiteral("За период")));
    DBGridEh2->setFooter(2, 0, ui::FooterValue::sum());
    DBGridEh2->setFooter(3, 0, ui::FooterValue::sum());
    DBGridEh3->setFooter(0, 0, ui::FooterValue::fixedText(QStringLiteral("Выплачено за период")));
    DBGridEh3->setFooter(0, 1, ui::FooterValue::fixedText(QStringLiteral("Долг за период")));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar1);
    layout->addWidget(GroupBox1, 1);
    layout->addWidget(GroupBox2);
    layout->addWidget(GroupBox3);

    const auto on = [this](QAction *action, void (TfWorkmanConsuption::*handler)()) {
        connect(action, &QAction::triggered, this,
                [this, handler] { ui::guarded([&] { (this->*handler)(); }, this); });
    };
    on(N1, &TfWorkmanConsuption::N1Click);
    on(N4, &TfWorkmanConsuption::N4Click);
    on(N5, &TfWorkmanConsuption::N5Click);
    on(N6, &TfWorkmanConsuption::N6Click);
    on(N26, &TfWorkmanConsuption::N26Click);
    ui::connectGuarded(tbAddWorkmanConsuption, &QToolButton::clicked, this,
                       [this] { tbAddWorkmanConsuptionClick(); });
    ui::connectGuarded(tbDelWorkmanConsuption, &QToolButton::clicked, this,
                       [this] { tbDelWorkmanConsuptionClick(); });

    // The footers follow every change of the three lists; what was paid over the period
    // is read again whenever a payment was written or deleted.
    const auto refresh = [this] { updateFooters(); };
    for (db::Dataset *ds :
         {m_data.qWorkmanSalary, m_data.qWorkmanSalaryDetail, m_data.qWorkmanConsuption}) {
        connect(ds, &db::Dataset::reset, this, refresh);
        connect(ds, &db::Dataset::rowChanged, this, refresh);
        connect(ds, &db::Dataset::rowRemoved, this, refresh);
        connect(ds, &db::Dataset::currentChanged, this, refresh);
    }
    db::Dataset *payments = m_data.qWorkmanConsuption;
    connect(payments, &db::Dataset::stateChanged, this,
            [this, last = payments->state()](db::Dataset::State now) mutable {
                const bool wasEditing
                    = last == db::Dataset::State::Edit || last == db::Dataset::State::Insert;
                last = now;
                if (wasEditing && now == db::Dataset::State::Browse)
                    rereadPaid();
            });
    connect(payments, &db::Dataset::rowRemoved, this, [this, payments] {
        if (payments->state() == db::Dataset::State::Browse)
            rereadPaid();
    });

    if (!fWorkmanConsuption)
        fWorkmanConsuption = this;
    FormCreate();
}

TfWorkmanConsuption::~TfWorkmanConsuption()
{
    if (fWorkmanConsuption == this)
        fWorkmanConsuption = nullptr;
}

void TfWorkmanConsuption::FormCreate()
{
    // The window starts with the period the period dialog holds: the current month.
    ui::guarded([this] { ReopenWorkmanSalary(); }, this);
}

void TfWorkmanConsuption::ReopenWorkmanSalary()
{
    const auto [begin, end] = chosenPeriod();
    db::Dataset *summary = m_data.qWorkmanSalary;
    // The parameters are replaced while the summary is closed, so that open reads the rows of the
    // new period.
    summary->close();
    summary->setParam(QStringLiteral("BeginDate"), begin);
    summary->setParam(QStringLiteral("EndDate"), end);
    summary->open();
    // Kept in a member because updateFooters runs on every move of a current row, while this sum
    // changes only with the period or the payments.
    m_paidInPeriod = m_data.WorkmanPaidInPeriod(begin, end);
    // A refresh set off by the close or open above still used the old paid sum, so the footers are
    // computed once more.
    updateFooters();
}

void TfWorkmanConsuption::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Shown from its menu, or brought to the front over the register where a workman was
    // just put on a contract.
    if (QMdiSubWindow *frame = ui::mdiFrame(this); frame && frame != m_frame) {
        m_frame = frame;
        connect(frame, &QMdiSubWindow::aboutToActivate, this, [this] {
            if (isVisible())
                queueReadAgain();
        });
    }
    queueReadAgain();
}

void TfWorkmanConsuption::queueReadAgain()
{
    // Once, after the showing is over.
    if (m_readQueued)
        return;
    m_readQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_readQueued = false;
        ui::guarded([this] { ReadAgain(); }, this);
    });
}

void TfWorkmanConsuption::ReadAgain()
{
    db::Dataset &summary = *m_data.qWorkmanSalary;
    if (!summary.isActive())
        return;
    // A payment being typed is written first (a refused one stops here and stays).
    m_data.PostPendingDetails(summary);
    if (!summary.refresh())
        return;
    m_paidInPeriod = m_data.WorkmanPaidInPeriod(periodBegin(), periodEnd());
    updateFooters();
}

// Takes the period from the loaded summary and not from the dialog, because the result is
// subtracted from that summary's pay. It is called from plain dataset connections, so it brings
// its own guard.
void TfWorkmanConsuption::rereadPaid()
{
    ui::guarded(
        [this] {
            m_paidInPeriod = m_data.WorkmanPaidInPeriod(periodBegin(), periodEnd());
            updateFooters();
        },
        this);
}

void TfWorkmanConsuption::ChooseSalaryPeriod()
{
    if (!fFilterPeriod)
        return;
    ui::execDialog(*fFilterPeriod);
    // The dialog's dates reach the parameters only through the reload, so after a cancel the
    // footers still match the rows on screen.
    if (fFilterPeriod->Confirmed)
        ReopenWorkmanSalary();
}

QDate TfWorkmanConsuption::periodBegin() const
{
    return m_data.qWorkmanSalary->param(QStringLiteral("BeginDate")).toDate();
}

QDate TfWorkmanConsuption::periodEnd() const
{
    return m_data.qWorkmanSalary->param(QStringLiteral("EndDate")).toDate();
}

void TfWorkmanConsuption::N1Click()
{
    ChooseSalaryPeriod();
}

void TfWorkmanConsuption::N26Click()
{
    ShowReportChooser();
}

void TfWorkmanConsuption::ShowReportChooser()
{
    if (fChangeReport)
        ui::execDialog(*fChangeReport);
}

void TfWorkmanConsuption::N4Click()
{
    filterPayments(QStringLiteral("IsGeneral = True"));
}

void TfWorkmanConsuption::N5Click()
{
    filterPayments(QStringLiteral("IsGeneral = False"));
}

void TfWorkmanConsuption::N6Click()
{
    filterPayments(QString());
}

// An empty filter switches filtering off. The open cell editor is committed first, so that a value
// being typed reaches its row before the filter changes which rows are shown.
void TfWorkmanConsuption::filterPayments(const QString &filter)
{
    db::Dataset *payments = m_data.qWorkmanConsuption;
    DBGridEh3->commitEditor();
    payments->setFilterText(filter);
    payments->setFiltered(!filter.isEmpty());
}

void TfWorkmanConsuption::tbAddWorkmanConsuptionClick()
{
    m_data.AddRecord(m_data.dWorkmanConsuption);
    DBGridEh3->setFocus();
}

void TfWorkmanConsuption::tbDelWorkmanConsuptionClick()
{
    m_data.DelRecord(m_data.dWorkmanConsuption);
}

// Recomputes the cells that depend on the period, from rows already loaded and without moving any
// dataset. A closed dataset counts as 0, except in the last cell, which is left blank.
void TfWorkmanConsuption::updateFooters()
{
    const QDate begin = periodBegin(), end = periodEnd();
    const db::Dataset &summary = *m_data.qWorkmanSalary;
    const db::Dataset &detail = *m_data.qWorkmanSalaryDetail;
    const db::Dataset &payments = *m_data.qWorkmanConsuption;

    double earned = 0;
    if (summary.isActive()) {
        const int summa = summary.fieldIndex(QStringLiteral("summa"));
        for (int r = 0; r < summary.recordCount(); ++r)
            earned += summary.valueAt(r, summa).toDouble();
    }
    // The debt to all workmen together: with 5000 earned and 4200 paid the cell shows 800, and it
    // turns negative when more was paid than earned.
    DBGridEh1->setFooter(4, 1, ui::FooterValue::fixedText(money(earned - m_paidInPeriod)));

    double windows = 0;
    if (detail.isActive()) {
        const int count = detail.fieldIndex(QStringLiteral("WindowCount"));
        const int date = detail.fieldIndex(QStringLiteral("ADATA"));
        for (int r = 0; r < detail.recordCount(); ++r) {
            // Row 0 of this footer counts each contract listed, this one only those dated in the
            // period: with 2 windows on 28 February and 3 on 5 March, a March period gives 5 above
            // and 3 here.
            if (within(detail.valueAt(r, date).toDate(), begin, end))
                windows += detail.valueAt(r, count).toDouble();
        }
    }
    // The count is summed as a double and cut to a whole number, so it prints without decimals.
    DBGridEh2->setFooter(2, 1, ui::FooterValue::fixedText(QString::number(qint64(windows))));
    DBGridEh2->setFooter(
        3, 1,
        ui::FooterValue::fixedText(money(
            sumWithin(detail, QStringLiteral("Summa"), QStringLiteral("ADATA"), begin, end))));

    // This total follows the filter on general and other payments, because sumWithin goes over the
    // visible rows.
    DBGridEh3->setFooter(
        1, 0,
        ui::FooterValue::fixedText(money(
            sumWithin(payments, QStringLiteral("summa"), QStringLiteral("AData"), begin, end))));
    // What the firm owes the current workman: his pay of the period less every payment
    // of the period, whichever operations the list shows.
    QString owed;
    // Without a current workman there is no pay to read, and the cell stays blank instead of
    // showing a debt of 0.
    if (summary.isActive() && !summary.isEmpty() && payments.isActive()) {
        double paid = 0;
        const int summa = payments.fieldIndex(QStringLiteral("summa"));
        const int date = payments.fieldIndex(QStringLiteral("AData"));
        // The raw rows include those the filter hides. With pay of 1000 and payments of 300
        // general and 200 other, choosing "Основные" shows 300 as paid, yet the debt stays 1000 -
        // 500 = 500.
        for (int r = 0; r < payments.rawRowCount(); ++r) {
            if (within(payments.rowValue(r, date).toDate(), begin, end))
                paid += payments.rowValue(r, summa).toDouble();
        }
        owed = money(summary.fieldByName(QStringLiteral("summa")).asFloat() - paid);
    }
    DBGridEh3->setFooter(1, 1, ui::FooterValue::fixedText(owed));
}

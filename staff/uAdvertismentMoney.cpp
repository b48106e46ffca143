#include "staff/uAdvertismentMoney.h"

#include "data/ImageList24x24.h"
#include "data/uDBData.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBLookupCombo.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Look.h"
#include "platform/ui/RowToolBar.h"
#include "reports/uChangeReport.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDateEdit>
#include <QGroupBox>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TfAdvertismentMoney *fAdvertismentMoney = nullptr;

namespace {

QToolButton *barButton(QToolBar *bar, const char *name, const QString &caption, int image)
{
    return ui::captionButton(bar, QLatin1String(name), caption, ImageList24x24.icon(image));
}

// The default of -1 means no picture; 0 cannot serve for that, as it is the index of a real one,
// used by the report button.
QAction *filterItem(QMenu *menu, QActionGroup *group, const char *name, const QString &caption,
                    int image = -1)
{
    QAction *a = menu->addAction(caption);
    a->setObjectName(QLatin1String(name));
    a->setCheckable(true);
    if (image >= 0)
        a->setIcon(ImageList24x24.icon(image));
    group->addAction(a);
    return a;
}

} // namespace

TfAdvertismentMoney::TfAdvertismentMoney(TfDBData &data, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_data(data)
{
    setObjectName(QStringLiteral("fAdvertismentMoney"));
    setWindowTitle(QStringLiteral("Рекламные деньги"));
    setFont(ui::uiFont(QStringLiteral("MS Sans Serif"), 8));
    resize(505, 410);

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setFixedHeight(44);
    ToolBar1->setIconSize(TImageList::Size);
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);

    tbFilter = barButton(ToolBar1, "tbFilter", QStringLiteral("Фильтр"), 1);
    tbFilter->setPopupMode(QToolButton::InstantPopup);
    pmFilter = new QMenu(tbFilter);
    pmFilter->setObjectName(QStringLiteral("pmFilter"));
    m_filterGroup = new QActionGroup(this);
    m_filterGroup->setExclusive(true);
    miPeriod = filterItem(pmFilter, m_filterGroup, "miPeriod", QStringLiteral("За период"));
    pmFilter->addSeparator();
    miDay = filterItem(pmFilter, m_filterGroup, "miDay", QStringLiteral("День"), 11);
    miMonth = filterItem(pmFilter, m_filterGroup, "miMonth", QStringLiteral("Месяц"), 12);
    miYear = filterItem(pmFilter, m_filterGroup, "miYear", QStringLiteral("Год"), 13);
    miAll = filterItem(pmFilter, m_filterGroup, "miAll", QStringLiteral("Все"), 14);
    // Every row until the user chooses a period, as the window has always listed them.
    miAll->setChecked(true);
    tbFilter->setMenu(pmFilter);
    ToolBar1->addSeparator();

    DateTimePicker1 = new ui::DateBox(81, ToolBar1);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    ToolBar1->addWidget(DateTimePicker1);
    ToolBar1->addSeparator();

    tbOffice = barButton(ToolBar1, "tbOffice", QStringLiteral("Офис"), 2);
    tbOffice->setCheckable(true);
    DBLookupComboboxEh1 = new ui::DBLookupCombo(ToolBar1);
    DBLookupComboboxEh1->setObjectName(QStringLiteral("DBLookupComboboxEh1"));
    DBLookupComboboxEh1->setFixedWidth(121);
    DBLookupComboboxEh1->setListSource(m_data.dOffice);
    DBLookupComboboxEh1->setKeyField(QStringLiteral("OfficeId"));
    DBLookupComboboxEh1->setListField(QStringLiteral("name"));
    ToolBar1->addWidget(DBLookupComboboxEh1);
    ToolBar1->addSeparator();

    tbReport = barButton(ToolBar1, "tbReport", QStringLiteral("Отчет"), 0);

    GroupBox1 = new QGroupBox(QStringLiteral("Рекламные деньги"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));

    DBGridEh1 = new ui::DBGrid(GroupBox1);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setFitColumns(true);
    DBGridEh1->setFooterRowCount(2);
    ui::GridColumn sum = ui::GridColumn::of(QStringLiteral("summa"));
    sum.footers[0] = ui::FooterValue::sum(); // the total of the rows shown
    // Beside the sum and its date, the channel it was spent on and the office it was spent
    // for, both chosen from their catalogs.
    DBGridEh1->setColumns({sum, ui::GridColumn::of(QStringLiteral("AData")),
                           ui::GridColumn::of(QStringLiteral("AdvertChannelName")),
                           ui::GridColumn::of(QStringLiteral("OfficeName"))});
    DBGridEh1->setDataSource(m_data.dAdvertismentMoney);

    tbAdvertismentMoney = ui::rowToolBar(GroupBox1, QStringLiteral("tbAdvertismentMoney"));
    tbAddAdvertismentMoney
        = ui::rowButton(tbAdvertismentMoney, QStringLiteral("tbAddAdvertismentMoney"),
                        QStringLiteral("Новый"), ImageList24x24.icon(1));
    tbDelAdvertismentMoney
        = ui::rowButton(tbAdvertismentMoney, QStringLiteral("tbDelAdvertismentMoney"),
                        QStringLiteral("Удалить"), ImageList24x24.icon(5));

    ui::placeGridAndBar(GroupBox1, DBGridEh1, tbAdvertismentMoney);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(ToolBar1);
    outer->addWidget(GroupBox1, 1);

    ui::connectGuarded(tbAddAdvertismentMoney, &QToolButton::clicked, this,
                       [this] { tbAddAdvertismentMoneyClick(); });
    ui::connectGuarded(tbDelAdvertismentMoney, &QToolButton::clicked, this,
                       [this] { tbDelAdvertismentMoneyClick(); });
    ui::connectGuarded(tbReport, &QToolButton::clicked, this, [this] { tbReportClick(); });
    ui::connectGuarded(m_filterGroup, &QActionGroup::triggered, this, [this] { filterChanged(); });
    ui::connectGuarded(DateTimePicker1, &QDateEdit::dateChanged, this, [this] {
        if (!miAll->isChecked())
            filterChanged();
    });
    ui::connectGuarded(tbOffice, &QToolButton::toggled, this, [this] { filterChanged(); });
    ui::connectGuarded(DBLookupComboboxEh1, &ui::DBLookupCombo::changed, this, [this] {
        if (tbOffice->isChecked())
            filterChanged();
    });

    if (!fAdvertismentMoney)
        fAdvertismentMoney = this;
    FormCreate();
}

TfAdvertismentMoney::~TfAdvertismentMoney()
{
    if (fAdvertismentMoney == this)
        fAdvertismentMoney = nullptr;
}

void TfAdvertismentMoney::FormCreate()
{
    // The connections are already made when this runs, so the signal is held back while today's
    // date is put in.
    const QSignalBlocker quiet(DateTimePicker1);
    DateTimePicker1->setDate(QDate::currentDate());
}

// Once the rows are open, showing the window again does not read them anew. The call comes from
// Qt's event handling and not through connectGuarded, so it carries its own guard.
void TfAdvertismentMoney::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The rows are read when the window is first shown, not at start-up.
    if (!m_data.qAdvertismentMoney->isActive())
        ui::guarded([this] { ReopenRows(); }, this);
}

// Gives the first and last day of the chosen period, worked out from the date in the box. For
// 15.02.2024 the day gives that date twice, the month 01.02.2024 to 29.02.2024, and the year
// 01.01.2024 to 31.12.2024. When no period applies, both dates are null.
std::pair<QDate, QDate> TfAdvertismentMoney::Period() const
{
    const QDate d = DateTimePicker1->date();
    if (miDay->isChecked())
        return {d, d};
    if (miMonth->isChecked())
        return {QDate(d.year(), d.month(), 1), QDate(d.year(), d.month(), d.daysInMonth())};
    if (miYear->isChecked())
        return {QDate(d.year(), 1, 1), QDate(d.year(), 12, 31)};
    if (miPeriod->isChecked()) {
        const QDate today = QDate::currentDate();
        // The period runs between the chosen date and today, and the two are swapped when the date
        // lies ahead, so the first never comes after the last. If today is 10.03.2024, then
        // 15.02.2024 gives 15.02 to 10.03, and 20.03.2024 gives 10.03 to 20.03.
        return d <= today ? std::pair {d, today} : std::pair {today, d};
    }
    return {QDate(), QDate()};
}

// A null result means no office was asked for. A pressed button with nothing chosen in the combo
// box gives the same result as a released one.
QVariant TfAdvertismentMoney::Office() const
{
    if (!tbOffice->isChecked())
        return QVariant();
    const QVariant key = DBLookupComboboxEh1->keyValue();
    return key.isNull() ? QVariant() : key;
}

void TfAdvertismentMoney::ReopenRows()
{
    // A value still in the cell editor belongs to the row being left.
    DBGridEh1->commitEditor();
    // Both limits are read from the controls at each call, so there is no copy of the filter to
    // keep in step.
    const auto [first, last] = Period();
    m_data.OpenAdvertismentMoney(first, last, Office());
}

void TfAdvertismentMoney::filterChanged()
{
    // Before the first show a change needs no reading, since showEvent will use the controls as
    // they then stand. A hidden window whose rows are open must read at once, because showEvent
    // skips rows that are already open.
    if (isVisible() || m_data.qAdvertismentMoney->isActive())
        ReopenRows();
}

void TfAdvertismentMoney::tbAddAdvertismentMoneyClick()
{
    m_data.AddRecord(m_data.dAdvertismentMoney);
    // Moves the focus from the button to the grid, where the new row is filled in.
    DBGridEh1->setFocus();
}

void TfAdvertismentMoney::tbDelAdvertismentMoneyClick()
{
    m_data.DelRecord(m_data.dAdvertismentMoney);
}

void TfAdvertismentMoney::tbReportClick()
{
    // The dialog is made elsewhere and may not exist, in which case the button does nothing. It is
    // reused, not created for each click.
    if (fChangeReport)
        ui::execDialog(*fChangeReport);
}

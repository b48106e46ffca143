#pragma once

#include <QDate>
#include <QVariant>
#include <QWidget>
#include <utility>

class QAction;
class QActionGroup;
class QDateEdit;
class QGroupBox;
class QMenu;
class QToolBar;
class QToolButton;
class TfDBData;

namespace ui {
class DBGrid;
class DBLookupCombo;
} // namespace ui

// The sums spent on advertising, each with a date, a channel and an office: a grid to add,
// edit and delete them, under a tool bar that restricts the rows to a period and to an
// office (the sums spent for it, and those for no office tied to its contracts).
class TfAdvertismentMoney : public QWidget
{
    Q_OBJECT
public:
    explicit TfAdvertismentMoney(TfDBData &data, QWidget *parent = nullptr);
    ~TfAdvertismentMoney() override;

    QToolBar *ToolBar1;
    QToolButton *tbFilter; // "Фильтр", drops down pmFilter
    QMenu *pmFilter;
    QAction *miPeriod; // "За период": from the date in the box to today
    QAction *miDay; // "День": that day
    QAction *miMonth; // "Месяц": its month
    QAction *miYear; // "Год": its year
    QAction *miAll; // "Все": every date
    QDateEdit *DateTimePicker1;
    QToolButton *tbOffice; // "Офис": on, only the sums of the office in the list
    ui::DBLookupCombo *DBLookupComboboxEh1;
    QToolButton *tbReport; // "Отчет"
    QGroupBox *GroupBox1;
    ui::DBGrid *DBGridEh1;
    QToolBar *tbAdvertismentMoney;
    QToolButton *tbAddAdvertismentMoney;
    QToolButton *tbDelAdvertismentMoney;

    void FormCreate();
    void tbAddAdvertismentMoneyClick();
    void tbDelAdvertismentMoneyClick();
    void tbReportClick();

    // The first and last day the filter now selects; a null day leaves that end open.
    std::pair<QDate, QDate> Period() const;
    // The office the rows are restricted to; null when the toggle is off or no office is
    // chosen.
    QVariant Office() const;
    // Reads the rows again under the filter and the office.
    void ReopenRows();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Reopens after a change of the filter, once the window has shown its rows.
    void filterChanged();

    TfDBData &m_data;
    QActionGroup *m_filterGroup;
};

extern TfAdvertismentMoney *fAdvertismentMoney;

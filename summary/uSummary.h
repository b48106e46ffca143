#pragma once

#include "data/SummaryFigures.h"

#include <QDate>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <optional>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QTableWidget;
class QTimer;
class QToolButton;
class TfDBData;
class TSummaryChart;

// Which contracts of the register a bar of the summary stands for: the days, and the one
// office, channel and payment state among them.
struct TSummaryPick
{
    QDate first, last;
    bool byOffice = false;
    QVariant office;
    bool byChannel = false;
    QVariant channel; // null: no channel recorded
    enum Payment { Any, Owing, PaidUp } payment = Any;
};

// The firm at a glance: for a period (a month, a quarter, a year or days chosen) and an
// office or all, contracts by month against a year earlier and by office, paid against
// owed and the owed by age, what each advertising channel cost and brought, and the
// workmen's pay. Each plot has its figures in a table under it; a click on a bar lists its
// contracts in the register. Prints (summary.xml) and exports to an XLSX workbook.
class TfSummary : public QWidget
{
    Q_OBJECT
public:
    explicit TfSummary(TfDBData &data, QWidget *parent = nullptr);
    ~TfSummary() override;

    enum PeriodKind { Month = 0, Quarter = 1, Year = 2, Chosen = 3 };

    QComboBox *cbPeriodKind; // "Месяц", "Квартал", "Год", "Выбранный"
    QDateEdit *dtDay; // the day whose month, quarter or year it is
    QDateEdit *dtFirst; // the days chosen
    QDateEdit *dtLast;
    QComboBox *cbOffice; // "Все офисы", then the offices
    QToolButton *tbRefresh;
    QToolButton *tbPrint;
    QToolButton *tbExport;
    QLabel *lbPeriod; // the period and office shown

    TSummaryChart *chMonthContracts;
    TSummaryChart *chMonthSumma;
    TSummaryChart *chOffice;
    TSummaryChart *chPaid;
    TSummaryChart *chAge;
    TSummaryChart *chChannelMoney;
    TSummaryChart *chChannelCost;
    TSummaryChart *chWorkmen;
    QTableWidget *tvMonths;
    QTableWidget *tvOffices;
    QTableWidget *tvDebt;
    QTableWidget *tvChannels;
    QTableWidget *tvWorkmen;
    QGroupBox *gbWorkmen;

    // The twelve months up to today (this month so far and the eleven before it), against
    // the same months a year earlier: what the window first shows, in any month of the year.
    void ChooseLastTwelveMonths();
    // The period the controls choose.
    std::pair<QDate, QDate> Period() const;
    // The office chosen; null for every office.
    QVariant Office() const;
    // Reads the figures again for the period and office and shows them.
    void Refresh();
    const TSummaryFigures &Figures() const { return m_figures; }

    // What a click on a point (and series) of a plot lists in the register; nothing for a
    // plot without contracts behind it.
    std::optional<TSummaryPick> PickOf(const TSummaryChart *chart, int point, int series) const;
    // Lists the pick's contracts in the register and brings the register up.
    void ShowContracts(const TSummaryPick &pick);
    // Brings the register up; set by the program (the register is a child of the main window).
    std::function<void()> ShowRegister;

    void tbPrintClick();
    void tbExportClick();
    // The workbook of the figures shown, written to `path`; false with the reason.
    bool ExportTo(const QString &path, QString *error) const;

    // Today, for the first period shown (tests set it).
    std::function<QDate()> Today = [] { return QDate::currentDate(); };

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fillOffices();
    void controlsChanged();
    void show(const TSummaryFigures &f);

    TfDBData &m_data;
    TSummaryFigures m_figures;
    QTimer *m_refreshSoon; // reads the figures once the controls have settled
    bool m_shownOnce = false;
    bool m_quiet = false;
};

extern TfSummary *fSummary;

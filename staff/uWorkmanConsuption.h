#pragma once

#include <QMdiSubWindow>
#include <QPointer>

#include <QDate>
#include <QWidget>

class QAction;
class QGroupBox;
class QMenu;
class QToolBar;
class QToolButton;
class TfDBData;

namespace ui {
class DBGrid;
class MenuToolBar;
} // namespace ui

// The workmen's expenses: what each workman earned in the period, the contracts behind
// the pay of the one selected, and the payments made to him, which are booked here.
// The footers total what is shown and what the firm still owes for the period.
class TfWorkmanConsuption : public QWidget
{
    Q_OBJECT
public:
    explicit TfWorkmanConsuption(TfDBData &data, QWidget *parent = nullptr);
    ~TfWorkmanConsuption() override;

    QMenu *MainMenu1;
    ui::MenuToolBar *ToolBar1;
    QAction *N2; // "Фильтр"
    QAction *N1; // "Дата"
    QAction *N3; // "Расходы"
    QAction *N4; // "Основные"
    QAction *N5; // "Прочие"
    QAction *N6; // "Все"
    QAction *N26; // "  Отчет  "
    QGroupBox *GroupBox1;
    ui::DBGrid *DBGridEh1;
    QGroupBox *GroupBox2;
    ui::DBGrid *DBGridEh2;
    QGroupBox *GroupBox3;
    ui::DBGrid *DBGridEh3;
    QToolBar *tbWorkmanConsuption;
    QToolButton *tbAddWorkmanConsuption;
    QToolButton *tbDelWorkmanConsuption;

    void FormCreate();
    // Reloads the summary for the period the period dialog holds.
    void ReopenWorkmanSalary();
    // Lets the user choose the period, then reloads; a cancelled choice changes nothing.
    void ChooseSalaryPeriod();

    void N1Click();
    void N26Click();
    // "Основные", "Прочие", "Все": the payments of general money operations, of the
    // others, or all of them.
    void N4Click();
    void N5Click();
    void N6Click();
    void tbAddWorkmanConsuptionClick();
    void tbDelWorkmanConsuptionClick();

    // The period the summary was last read for.
    QDate periodBegin() const;
    QDate periodEnd() const;
    // Reads the summary again for its period, keeping the workman shown, after what was
    // typed under him is written: what others entered since (a workman put on a contract)
    // shows. Run whenever the window is shown or comes to the front.
    void ReadAgain();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Where the report chooser will be called from once reports are part of the program.
    void ShowReportChooser();
    void filterPayments(const QString &filter);
    void rereadPaid();
    void updateFooters();
    void queueReadAgain();

    TfDBData &m_data;
    double m_paidInPeriod = 0; // by every workman, over the summary's period
    QPointer<QMdiSubWindow> m_frame; // the frame whose coming to the front reads again
    bool m_readQueued = false;
};

extern TfWorkmanConsuption *fWorkmanConsuption;

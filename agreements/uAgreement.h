#pragma once

#include <QDate>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <optional>
#include <utility>

class QAction;
class QMenu;
class QScrollArea;
class QSplitter;
class QWidget;
class TfDBData;
class TfcAgreement;
class TfcAgreementPayment;
class TfcAgreementWorkman;
class TfcAgreementWindow;
class TfcAgreementWindowOtliv;
class TfcAgreementWindowMaterial;
namespace ui {
class MenuToolBar;
}

// The contract register: the contracts of the working period with the panels of the
// current contract and window around them, and a menu that decides which contracts the
// list holds (period, find by number, condition, paid / not paid / all) and runs reports.
class TfAgreement : public QWidget
{
    Q_OBJECT
public:
    explicit TfAgreement(TfDBData &data, QWidget *parent = nullptr);
    ~TfAgreement() override;

    TfDBData &DBData;

    ui::MenuToolBar *ToolBar1;
    QMenu *MainMenu1;
    QAction *N8; // "Фильтр"
    QAction *N1; // "Дата"
    QAction *N12; // "Договор"
    QAction *miAgreementFind;
    QAction *N18;
    QAction *N17; // "Условие отбора"
    QAction *N16;
    QAction *miAgreementPayment;
    QAction *miAgreementNotPayment;
    QAction *miAgreementAll;
    QAction *N26; // "  Отчет  "

    QScrollArea *ScrollBox1; // holds the panels, scrolls when they do not fit
    QSplitter *Splitter1; // between the contracts and the bottom panels (its handles are
                          // Splitter1, Splitter3, Splitter5 and Splitter2)
    QSplitter *Splitter4; // between the windows and their drip edges
    QWidget *Panel1;
    TfcAgreement *fcAgreement1;
    TfcAgreementPayment *fcAgreementPayment1;
    TfcAgreementWorkman *fcAgreementWorkman1;
    TfcAgreementWindow *fcAgreementWindow1;
    TfcAgreementWindowOtliv *fcAgreementWindowOtliv1;
    TfcAgreementWindowMaterial *fcAgreementWindowMaterial1;

    enum Mode { All = 0, NotPaid = 1, Paid = 2, Find = 3, KeepMode = -1 };
    // The selection in force; every reopen applies it again.
    int SelectionMode = All;

    // Shows the report chooser modally; set by the program once the reports exist.
    std::function<void()> ShowReportChooser;

    void ReopenAgreements(int mode);
    void ChoosePeriod();
    void FormCreate();
    void FormClose();

    void N1Click();
    void miAgreementFindClick();
    void N17Click();
    void miAgreementPaymentClick();
    void miAgreementNotPaymentClick();
    void miAgreementAllClick();
    void N26Click();

    // Makes the contract with that key current, reopening the list for the month of `date`
    // (in "Все") when the period or the selection hides it; false when it is not there.
    bool ShowAgreement(const QVariant &agreementId, const QDate &date);

    // The filter text that finds the contracts numbered exactly `number`.
    static QString FindFilter(const QString &number);

protected:
    void closeEvent(QCloseEvent *event) override;

    // Writes what was typed into the register's rows, as a move writes it: a cell being
    // edited first, then the rows under the contract, then the contract. False when a cell
    // refused its text (it has said why); throws when a row is refused. Either stays as typed.
    bool PostPendingRows();

private:
    // A number being looked for by "Поиск", and the filter shown before it, put back when
    // the period has no contract of that number.
    std::optional<QString> triedNumber;
    std::pair<QString, bool> shownBefore;
};

extern TfAgreement *fAgreement;

#pragma once

#include <QDate>
#include <QDialog>
#include <functional>
#include <utility>

class QComboBox;
class QDateEdit;
class QPushButton;

// The one working period of the contract register and the workman expenses window: two
// dates with the presets "День", "Месяц" and "Год". Callers read the two date boxes
// whenever they reopen, and after showing the dialog act only when Confirmed is set.
class TfFilterPeriod : public QDialog
{
    Q_OBJECT
public:
    explicit TfFilterPeriod(QWidget *parent = nullptr);
    ~TfFilterPeriod() override;

    QComboBox *ComboBox1;
    QDateEdit *DateTimePicker1; // first day
    QDateEdit *DateTimePicker2; // last day
    QPushButton *Button3; // "Далее"
    QPushButton *Button4; // "Отмена"

    // Closed through "Далее"; false from the moment the dialog is shown.
    bool Confirmed = false;
    // Today's date, for the presets and the start-up period.
    std::function<QDate()> Today = [] { return QDate::currentDate(); };

    // The period the dialog holds when it is created: the month of `today`.
    static std::pair<QDate, QDate> StartupPeriod(const QDate &today);

    void FormCreate();
    void FormShow();
    void ComboBox1CloseUp();
    void Button1Click();
    void Button2Click();

protected:
    void showEvent(QShowEvent *event) override;
};

extern TfFilterPeriod *fFilterPeriod;

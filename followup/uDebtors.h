#pragma once

#include "followup/ListWindow.h"

class QSpinBox;

// "Должники": the contracts older than the days chosen on which something is still owed,
// with the customer's phones, the sum, paid, owed and the day of the last payment, the most
// owed first; printed and exported through the shipped template debtors.xml.
class TfDebtors : public TfFollowupList
{
    Q_OBJECT
public:
    TfDebtors(TfDBData &data, TfAgreement &agreements, TfClientCard &card,
              QWidget *parent = nullptr);

    QSpinBox *sbDays;
    QPushButton *btShow;
    QPushButton *btPrint;
    QPushButton *btExport;
    QPushButton *btCard;
    QPushButton *btRegister;

    // Reads the list again for the days chosen.
    void Reopen();
    void Print();
    void Export();

    static constexpr int DefaultDays = 30;

protected:
    void showEvent(QShowEvent *event) override;
};

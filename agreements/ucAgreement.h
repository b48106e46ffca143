#pragma once

#include "agreements/ucPanel.h"

// "Договор": the contracts of the register's period, the sum of those shown in the footer.
class TfcAgreement : public TfcPanel
{
    Q_OBJECT
public:
    explicit TfcAgreement(TfDBData &data, QWidget *parent = nullptr);

    ui::DBGrid *DBGridEh1;
    QToolButton *ToolButton1;
    QToolButton *ToolButton2;
    QToolButton *tbAddAgreement;
    QToolButton *tbDelAgreement;

    void ToolButton1Click();
    void ToolButton2Click();
    void tbAddAgreementClick();
    void tbDelAgreementClick();

    // The question asked before a contract is deleted.
    static QString DeleteQuestion();

private:
    void followPrices(int column);
};

#pragma once

#include "agreements/ucPanel.h"

// "Платежи": the payments of the current contract, their sum in the footer.
class TfcAgreementPayment : public TfcPanel
{
    Q_OBJECT
public:
    explicit TfcAgreementPayment(TfDBData &data, QWidget *parent = nullptr);

    ui::DBGrid *DBGridEh4;
    QToolButton *tbAddAgreementPayment;
    QToolButton *tbDelAgreementPayment;

    void tbAddAgreementPaymentClick();
    void tbDelAgreementPaymentClick();
};

#pragma once

#include "agreements/ucPanel.h"

// "Исполнители договора": the workmen of the current contract.
class TfcAgreementWorkman : public TfcPanel
{
    Q_OBJECT
public:
    explicit TfcAgreementWorkman(TfDBData &data, QWidget *parent = nullptr);

    ui::DBGrid *DBGridEh5;
    QToolButton *tbAddAgreementWorkman;
    QToolButton *tbDelAgreementWorkman;

    void tbAddAgreementWorkmanClick();
    void tbDelAgreementWorkmanClick();
};

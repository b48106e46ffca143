#pragma once

#include "agreements/ucPanel.h"

// "Материалы": the materials of the current contract window (register and window editor).
class TfcAgreementWindowMaterial : public TfcPanel
{
    Q_OBJECT
public:
    explicit TfcAgreementWindowMaterial(TfDBData &data, QWidget *parent = nullptr);

    ui::DBGrid *DBGridEh2;
    QToolButton *tbAddAgreementWindowMaterial;
    QToolButton *tbDelAgreementWindowMaterial;

    void tbAddAgreementWindowMaterialClick();
    void tbDelAgreementWindowMaterialClick();
};

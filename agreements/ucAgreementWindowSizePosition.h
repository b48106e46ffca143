#pragma once

#include "agreements/ucPanel.h"

// "Размеры": the dimension values of the current contract window. Only the window editor
// embeds it, with both buttons switched off (ButtonsActive).
class TfcAgreementWindowSizePosition : public TfcPanel
{
    Q_OBJECT
public:
    explicit TfcAgreementWindowSizePosition(TfDBData &data, QWidget *parent = nullptr);

    ui::DBGrid *DBGridEh1;
    QToolButton *tbAddAgreementWindowSizePosition;
    QToolButton *tbDelAgreementWindowSizePosition;
    // Off: the add and delete buttons do nothing.
    bool ButtonsActive = true;

    void tbAddAgreementWindowSizePositionClick();
    void tbDelAgreementWindowSizePositionClick();
};

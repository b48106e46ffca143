#pragma once

#include "agreements/ucPanel.h"

class TDrawingView;

// "Козырьки/Фартуки": the drip edges of the current contract window, each row with its
// drawing (register and window editor).
class TfcAgreementWindowOtliv : public TfcPanel
{
    Q_OBJECT
public:
    explicit TfcAgreementWindowOtliv(TfDBData &data, QWidget *parent = nullptr);

    ui::DBGrid *DBGridEh6;
    QToolButton *ToolButton1;
    QToolButton *ToolButton2;
    QToolButton *tbAddAgreementWindowOtliv;
    QToolButton *tbDelAgreementWindowOtliv;

    void tbAddAgreementWindowOtlivClick();
    void tbDelAgreementWindowOtlivClick();
    // The drawing of a visible row of the drip edges, with that drip edge's own value.
    QImage DBGridEh6DrawColumnCell(int row) const;
    // The current row's drawing enlarged, with what it is and its values beside it.
    void ShowDrawing();

    TDrawingView *DrawingView;
};

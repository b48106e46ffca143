#pragma once

#include "agreements/ucPanel.h"

class TDrawingView;

// "Окна": the windows of the current contract, each row with its drawing.
class TfcAgreementWindow : public TfcPanel
{
    Q_OBJECT
public:
    explicit TfcAgreementWindow(TfDBData &data, QWidget *parent = nullptr);

    ui::DBGrid *DBGridEh2;
    QToolButton *ToolButton1;
    QToolButton *ToolButton2;
    QToolButton *tbAddAgreementWindow;
    QToolButton *tbDelAgreementWindow;

    void ToolButton2Click();
    void tbAddAgreementWindowClick();
    void tbDelAgreementWindowClick();
    // The drawing of a visible row of the windows, with that window's own values.
    QImage DBGridEh2DrawColumnCell(int row) const;
    // The current row's drawing enlarged, with what it is and its values beside it.
    void ShowDrawing();

    TDrawingView *DrawingView;

private:
    void followPrices(int column);
};

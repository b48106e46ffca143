#pragma once

#include "platform/ui/DBGrid.h"

#include <QWidget>

class QGroupBox;
class QToolBar;
class QToolButton;
class TfAddOtliv;
class TfDBData;

// The drip-edge catalog: every picture of every drip-edge kind, each row drawn with its
// own picture as stored (fuchsia background included). New pictures come in through
// TfAddOtliv.
class TfOtliv : public QWidget
{
    Q_OBJECT
public:
    TfOtliv(TfDBData &data, TfAddOtliv &addOtliv, QWidget *parent = nullptr);
    ~TfOtliv() override;

    QGroupBox *GroupBox1;
    ui::DBGrid *DBGridEh1;
    QToolBar *tbOtliv;
    QToolButton *tbAddOtliv;
    QToolButton *tbDelOtliv;

    void tbAddOtlivClick();
    void tbDelOtlivClick();
    // Draws the row's picture opaquely from the cell's top-left corner at its own size;
    // what does not fit the cell is cut.
    void DBGridEh1DrawColumnCell(QPainter &painter, const QRect &rect, const ui::CellInfo &cell);

private:
    TfDBData &m_data;
    TfAddOtliv &m_addOtliv;
};

extern TfOtliv *fOtliv;

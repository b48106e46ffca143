#pragma once

#include "platform/ui/DBGrid.h"

#include <QWidget>

class QGroupBox;
class QToolBar;
class QToolButton;
class TfAddWindowOption;
class TfDBData;

// The option catalog: materials paired with the small pictures that are placed on window
// pictures. Each row draws its own picture centred in its cell, the fuchsia parts left
// out. New options come in through TfAddWindowOption.
class TfWindowOption : public QWidget
{
    Q_OBJECT
public:
    TfWindowOption(TfDBData &data, TfAddWindowOption &addWindowOption, QWidget *parent = nullptr);
    ~TfWindowOption() override;

    QGroupBox *GroupBox1;
    ui::DBGrid *DBGridEh1;
    QToolBar *tbWindowOption;
    QToolButton *tbAddWindowOption;
    QToolButton *tbDelWindowOption;

    void tbAddWindowOptionClick();
    void tbDelWindowOptionClick();
    void DBGridEh1DrawColumnCell(QPainter &painter, const QRect &rect, const ui::CellInfo &cell);

private:
    TfDBData &m_data;
    TfAddWindowOption &m_addWindowOption;
};

extern TfWindowOption *fWindowOption;

#pragma once

#include "platform/ui/DBGrid.h"

#include <QWidget>

class QGroupBox;
class QToolBar;
class QToolButton;
class TfAddWindow;
class TfDBData;

// The window catalog: every picture of every window kind, each row drawn with its own
// picture. New pictures come in through TfAddWindow.
class TfWindow : public QWidget
{
    Q_OBJECT
public:
    TfWindow(TfDBData &data, TfAddWindow &addWindow, QWidget *parent = nullptr);
    ~TfWindow() override;

    QGroupBox *GroupBox1;
    ui::DBGrid *DBGridEh1;
    QToolBar *ToolBar1;
    QToolButton *ToolButton1;
    QToolButton *ToolButton2;

    void ToolButton1Click();
    void ToolButton2Click();
    // Draws the row's picture from the cell's top-left corner at its own size; what does
    // not fit the cell is cut.
    void DBGridEh1DrawColumnCell(QPainter &painter, const QRect &rect, const ui::CellInfo &cell);

private:
    TfDBData &m_data;
    TfAddWindow &m_addWindow;
};

extern TfWindow *fWindow;

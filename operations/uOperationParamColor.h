#pragma once

#include <QColor>
#include <QWidget>

class QFont;
class QGroupBox;
class QToolBar;
class QToolButton;
class TfDBData;

namespace ui {
class DBGrid;
struct CellInfo;
} // namespace ui

// The operation catalog: every operation with its font and background colour, each name
// cell painted in its own colours. The rows named "TRUE" and "FALSE" hold the colours of
// finished and unfinished operations in the status dialog.
class TfOperationParamColor : public QWidget
{
    Q_OBJECT
public:
    explicit TfOperationParamColor(TfDBData &data, QWidget *parent = nullptr);
    ~TfOperationParamColor() override;

    QGroupBox *GroupBox1;
    ui::DBGrid *DBGridEh5;
    QToolBar *tbOperationParamColor;
    QToolButton *tbAddOperationParamColor;
    QToolButton *tbDelOperationParamColor;

    // The ellipsis buttons of the font and the background colour.
    void DBGridEh5Columns1EditButtons0Click();
    void DBGridEh5Columns2EditButtons0Click();
    void DBGridEh5GetCellParams(const ui::CellInfo &cell, QFont &font, QColor &text,
                                QColor &background);
    void tbAddOperationParamColorClick();
    void tbDelOperationParamColorClick();

    // The colour the shared colour dialog opens on when the row holds none.
    QColor lastChosenColor() const { return m_lastColor; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TfDBData &m_data;
    void chooseColor(const QString &field);

    // What the one colour dialog of the window last returned; black before the first use.
    QColor m_lastColor = Qt::black;
};

extern TfOperationParamColor *fOperationParamColor;

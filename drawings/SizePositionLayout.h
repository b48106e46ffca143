#pragma once

#include <QString>
#include <QWidget>
#include <functional>

class Bitmap;
class QGroupBox;
class QToolBar;
class QToolButton;
class LayoutPreview;
class MeasureMarks;
class PositionEditor;
class TfDBData;

namespace db {
class DataSource;
}
namespace ui {
class DBGrid;
}

// What the two layout windows share: the kinds above, the positions assigned to the
// current kind below with an add and a delete button, and beside the kinds the kind's
// picture with the labels of its positions drawn where they will be. The window of the
// window kinds also edits the place and turn of the chosen position there, and the
// picture follows every figure typed.
class SizePositionLayout : public QWidget
{
    Q_OBJECT
public:
    struct Setup
    {
        QString objectName; // "fWindowGroupSizePosition"
        QString title; // what the staff read in the title bar
        QString kindsTitle; // "Группы окон"
        QString barName; // "tbWindowGroupSizePosition"
        QString addName;
        QString delName;
        db::DataSource *kinds = nullptr;
        db::DataSource *assignments = nullptr;
        bool listColumns = false; // the grids list their one column each
        int assignmentsHeight = 130;
        bool editPositions = false;
        std::function<Bitmap()> compose;
        int measureKind = 0; // SizeMeasures::Kind of the marks chosen here
    };

    SizePositionLayout(TfDBData &data, Setup setup, QWidget *parent);
    ~SizePositionLayout() override;

    QGroupBox *GroupBox1;
    ui::DBGrid *DBGridEh1;
    QGroupBox *GroupBox2;
    ui::DBGrid *DBGridEh2;
    QGroupBox *GroupBox3;
    LayoutPreview *Preview;
    PositionEditor *Position = nullptr; // only where positions are edited
    MeasureMarks *Marks = nullptr; // the width, height or length mark of the kind

protected:
    void addAssignment();
    void deleteAssignment();
    void showEvent(QShowEvent *event) override;

    TfDBData &m_data;
    QToolBar *m_bar;
    QToolButton *m_add;
    QToolButton *m_del;

private:
    Setup m_setup;
};

#pragma once

// The pieces the staff windows are built of: titled boxes, read-only master lists,
// editable grids with their add and delete buttons at the right edge.

#include <QString>

class QGroupBox;
class QToolBar;
class QToolButton;
class QWidget;

namespace db {
class DataSource;
}
namespace ui {
class DBGrid;
}

namespace staffwidgets {

QGroupBox *groupBox(QWidget *parent, const char *name, const QString &title);
// A read-only grid of the source's `name` column, filling its box.
ui::DBGrid *masterGrid(QGroupBox *box, const char *name, db::DataSource *source);
// A grid that fits its columns and always shows the vertical scroll bar.
ui::DBGrid *dataGrid(QGroupBox *box, const char *name, db::DataSource *source);
// A flat vertical tool bar of 31 x 30 buttons for the right edge of a box.
QToolBar *rowToolBar(QGroupBox *box, const char *name);
QToolButton *addButton(QToolBar *bar, const char *name); // "Новый", picture 1
QToolButton *delButton(QToolBar *bar, const char *name); // "Удалить", picture 5

} // namespace staffwidgets

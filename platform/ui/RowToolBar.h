#pragma once

#include <QIcon>
#include <QString>

class QToolBar;
class QToolButton;
class QWidget;

namespace ui {

// The flat vertical tool bar at the right edge of a grid that holds its add and delete
// buttons, with pictures of 24 x 24.
QToolBar *rowToolBar(QWidget *parent, const QString &objectName);

// A flat 31 x 30 button of such a bar with a picture and a hint ("Новый", "Удалить").
QToolButton *rowButton(QToolBar *bar, const QString &objectName, const QString &hint,
                       const QIcon &icon);

// A flat button of a window's tool bar along its top: a 24 x 24 picture with the caption
// beside it, added to the end of `bar`.
QToolButton *captionButton(QToolBar *bar, const QString &objectName, const QString &caption,
                           const QIcon &icon);

// Lays `grid` out to fill `box` with `bar` (when given) at its right edge, 2 pixels in from
// the box's edges and without a gap between them.
void placeGridAndBar(QWidget *box, QWidget *grid, QWidget *bar);

} // namespace ui

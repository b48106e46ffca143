#pragma once

#include <QRect>

class QApplication;
class QWidget;

namespace ui {

// The part of `frame` (a window's frame in screen coordinates) that lies within `area`:
// a frame larger than the area is cut to it, one outside is moved in.
QRect fitIntoArea(const QRect &frame, const QRect &area);

// Every top-level window of the application, whenever it is shown, comes back where the
// user last left it (kept per user under its object name) and is never larger than the
// available area of its screen nor outside it.
void keepWindowsOnScreen(QApplication &app);

// Moves and cuts `window` (a top-level window) into the available area of its screen.
void fitIntoScreen(QWidget *window);

// Restores the geometry the user last left `window` with; false when none is kept.
bool restoreWindowGeometry(QWidget *window);
void saveWindowGeometry(QWidget *window);

// The splitters under `root` (with object names) take the positions the user last gave
// them and keep them whenever they move.
void rememberSplitters(QWidget *root);

// Forgets every kept geometry and splitter position.
void forgetPlacements();

} // namespace ui

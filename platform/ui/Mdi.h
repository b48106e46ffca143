#pragma once

#include <functional>

class QMdiArea;
class QMdiSubWindow;
class QWidget;

namespace ui {

// What closing a child window does. Either way the window object and its state survive,
// and showing it again brings it back maximised.
enum class MdiClose {
    Minimize, // the child is minimised inside the main window
    Hide, // the child turns back into an ordinary, hidden window
};

struct MdiChildOptions
{
    MdiClose onClose = MdiClose::Minimize;
    bool closeButton = true; // false: a title bar without the system menu and buttons
    std::function<void()> onClosed; // after the user closed it (minimised or hidden)
};

// Shows `window` as a maximised child of the area (making it a child first if it is not
// one yet) and brings it to the front. The window is never destroyed by the area.
QMdiSubWindow *showMdiChild(QMdiArea *area, QWidget *window, MdiChildOptions options = {});

// The child frame holding `window`, or nullptr when it is not a child of an area.
QMdiSubWindow *mdiFrame(QWidget *window);

// Turns a child back into an ordinary hidden window (its earlier parent keeps owning it).
void hideMdiChild(QWidget *window);

} // namespace ui

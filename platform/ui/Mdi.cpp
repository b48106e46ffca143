#include "platform/ui/Mdi.h"

#include "platform/ui/DBGrid.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace ui {

namespace {

const char *const kOwnerProperty = "ui_mdiOwner";

// The frame of one child. Closing it never deletes the window inside: it minimises the
// frame, or hands the window back to its owner hidden and drops the frame.
class MdiFrame : public QMdiSubWindow
{
public:
    explicit MdiFrame(QWidget *parent)
        : QMdiSubWindow(parent)
    {
        setObjectName(QStringLiteral("MdiFrame"));
    }

    MdiChildOptions options;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        event->ignore();
        // The window inside is asked first, as its own frame would ask it: a window may
        // refuse (a row it cannot write), or close itself its own way.
        if (QWidget *w = widget()) {
            QCloseEvent ask;
            QApplication::sendEvent(w, &ask);
            if (mdiFrame(w) != this || !ask.isAccepted())
                return;
            // What was typed in its grids is written as leaving the row would write it; a
            // refused row keeps the window where it is, or the row would wait unseen.
            if (!postGridRows(w))
                return;
        }
        if (options.onClose == MdiClose::Minimize) {
            showMinimized();
            if (options.onClosed)
                options.onClosed();
            return;
        }
        if (QWidget *w = widget())
            hideMdiChild(w);
    }
};

void applyFlags(MdiFrame *frame, const MdiChildOptions &options)
{
    Qt::WindowFlags flags = Qt::SubWindow;
    if (!options.closeButton)
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    // setWindowFlags hides a widget, so it is skipped when nothing changes, and showMdiChild calls
    // this before showing the frame.
    if (frame->windowFlags() != flags)
        frame->setWindowFlags(flags);
}

} // namespace

QMdiSubWindow *mdiFrame(QWidget *window)
{
    if (!window)
        return nullptr;
    // Only a direct parent of this frame class counts; a plain QMdiSubWindow gives nullptr, which
    // makes the static_casts of the callers valid.
    return dynamic_cast<MdiFrame *>(window->parentWidget());
}

QMdiSubWindow *showMdiChild(QMdiArea *area, QWidget *window, MdiChildOptions options)
{
    if (!area || !window)
        return nullptr;
    auto *frame = static_cast<MdiFrame *>(mdiFrame(window));
    if (frame && frame->mdiArea() != area) {
        hideMdiChild(window);
        frame = nullptr;
    }
    if (!frame) {
        // Must precede setWidget, which makes the frame the window's parent.
        window->setProperty(kOwnerProperty, QVariant::fromValue<QObject *>(window->parent()));
        frame = new MdiFrame(area);
        frame->setAttribute(Qt::WA_DeleteOnClose, false);
        frame->setWidget(window);
        area->addSubWindow(frame);
    }
    // Set on every call, so showing an existing child again can change its close behaviour.
    frame->options = options;
    applyFlags(frame, options);
    window->show();
    frame->showMaximized();
    frame->raise();
    area->setActiveSubWindow(frame);
    return frame;
}

void hideMdiChild(QWidget *window)
{
    auto *frame = static_cast<MdiFrame *>(mdiFrame(window));
    if (!frame)
        return;
    QPointer<QObject> owner = window->property(kOwnerProperty).value<QObject *>();
    const std::function<void()> closed = frame->options.onClosed;
    frame->setWidget(nullptr);
    window->hide();
    auto *ownerWidget = qobject_cast<QWidget *>(owner.data());
    if (ownerWidget)
        window->setParent(ownerWidget, window->windowFlags() | Qt::Window);
    else if (owner)
        window->setParent(nullptr);
    window->hide();
    frame->hide();
    frame->deleteLater();
    if (closed)
        closed();
}

} // namespace ui

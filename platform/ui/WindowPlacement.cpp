#include "platform/ui/WindowPlacement.h"

#include <QApplication>
#include <QEvent>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <memory>

namespace ui {

namespace {

// Kept per user in a file of the application's own, beside its other settings.
std::unique_ptr<QSettings> placements()
{
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                       QCoreApplication::applicationName(),
                                       QStringLiteral("windows"));
}

QString geometryKey(const QWidget *window)
{
    return QStringLiteral("windows/") + window->objectName() + QStringLiteral("/geometry");
}

QString splitterKey(const QWidget *root, const QSplitter *splitter)
{
    return QStringLiteral("windows/") + root->objectName() + QLatin1Char('/')
        + splitter->objectName();
}

// Windows whose place is the program's: they are placed by what opens them.
bool placedByUser(const QWidget *w)
{
    if (!w->isWindow() || w->objectName().isEmpty())
        return false;
    switch (w->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
        return true;
    default:
        return false;
    }
}

QRect availableArea(const QWidget *window)
{
    const QScreen *screen = window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

class Placement : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::Show && type != QEvent::Hide && type != QEvent::WindowStateChange
            && type != QEvent::Resize && type != QEvent::Move)
            return false;
        auto *w = qobject_cast<QWidget *>(watched);
        if (!w || !placedByUser(w))
            return false;
        if (type == QEvent::WindowStateChange) {
            // Restored from maximised, its normal size may be larger than the screen: it is
            // fitted once the window system has given it that size.
            if (w->isVisible() && !w->isMaximized() && !m_restoring.contains(w))
                m_restoring.append(w);
            return false;
        }
        if (type == QEvent::Resize || type == QEvent::Move) {
            if (m_restoring.removeAll(w) > 0)
                fitLater(w);
            return false;
        }
        if (type == QEvent::Show) {
            if (!m_restored.contains(w)) {
                m_restored.append(w);
                restoreWindowGeometry(w);
            }
            // A maximised window is the window system's to size first.
            if (!w->isMaximized())
                fitIntoScreen(w);
            // The window system may place the window once more while it maps it.
            fitLater(w);
        } else if (!w->isMinimized()) {
            saveWindowGeometry(w);
        }
        return false;
    }

private:
    static void fitLater(QWidget *w)
    {
        QPointer<QWidget> guard(w);
        QTimer::singleShot(0, w, [guard] {
            if (guard && guard->isVisible())
                fitIntoScreen(guard);
        });
    }

    QList<QPointer<QWidget>> m_restored;
    QList<QPointer<QWidget>> m_restoring;
};

} // namespace

QRect fitIntoArea(const QRect &frame, const QRect &area)
{
    if (!area.isValid())
        return frame;
    QRect r(frame.topLeft(), frame.size().boundedTo(area.size()));
    if (r.right() > area.right())
        r.moveRight(area.right());
    if (r.bottom() > area.bottom())
        r.moveBottom(area.bottom());
    if (r.left() < area.left())
        r.moveLeft(area.left());
    if (r.top() < area.top())
        r.moveTop(area.top());
    return r;
}

void fitIntoScreen(QWidget *window)
{
    if (!window || !window->isWindow() || window->isMinimized() || window->isFullScreen())
        return;
    const QRect area = availableArea(window);
    if (!area.isValid())
        return;
    if (window->isMaximized()) {
        // Without a window manager to size it, a maximised window takes the area itself.
        const QSize frame = window->frameGeometry().size();
        if (frame.width() < area.width() - 16 || frame.height() < area.height() - 16
            || frame.width() > area.width() + 16 || frame.height() > area.height() + 16) {
            // Through the native window, so that the widget keeps its normal geometry for
            // when the user restores it.
            if (QWindow *native = window->windowHandle())
                native->setGeometry(area);
            else
                window->setGeometry(area);
        }
        return;
    }
    const QRect frame = window->frameGeometry();
    const QRect fitted = fitIntoArea(frame, area);
    if (fitted == frame)
        return;
    // The frame's borders and title are kept out of the client area given.
    const QMargins borders(
        window->geometry().left() - frame.left(), window->geometry().top() - frame.top(),
        frame.right() - window->geometry().right(), frame.bottom() - window->geometry().bottom());
    const QRect client = fitted.marginsRemoved(borders);
    const QSize size = client.size().expandedTo(window->minimumSize()).boundedTo(area.size());
    if (size != window->size())
        window->resize(size);
    window->move(fitted.topLeft());
}

bool restoreWindowGeometry(QWidget *window)
{
    const QByteArray saved = placements()->value(geometryKey(window)).toByteArray();
    return !saved.isEmpty() && window->restoreGeometry(saved);
}

void saveWindowGeometry(QWidget *window)
{
    if (window && !window->objectName().isEmpty())
        placements()->setValue(geometryKey(window), window->saveGeometry());
}

void keepWindowsOnScreen(QApplication &app)
{
    static QPointer<Placement> placement;
    if (placement)
        return;
    placement = new Placement(&app);
    app.installEventFilter(placement);
}

void rememberSplitters(QWidget *root)
{
    if (!root)
        return;
    const std::unique_ptr<QSettings> settings = placements();
    for (QSplitter *splitter : root->findChildren<QSplitter *>()) {
        if (splitter->objectName().isEmpty())
            continue;
        const QByteArray saved = settings->value(splitterKey(root, splitter)).toByteArray();
        if (!saved.isEmpty())
            splitter->restoreState(saved);
        QObject::connect(splitter, &QSplitter::splitterMoved, splitter, [root, splitter] {
            placements()->setValue(splitterKey(root, splitter), splitter->saveState());
        });
    }
}

void forgetPlacements()
{
    placements()->clear();
}

} // namespace ui

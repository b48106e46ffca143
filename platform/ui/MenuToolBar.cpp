#include "platform/ui/MenuToolBar.h"

#include <QAction>
#include <QActionGroup>
#include <QCursor>
#include <QEvent>
#include <QMenu>
#include <QPainter>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QToolButton>

namespace ui {

namespace {

// A button of the bar. It drops its item's submenu down without the arrow mark styles
// put on such buttons: in a 48-pixel button the mark lies over the caption.
class MenuButton : public QToolButton
{
public:
    explicit MenuButton(QWidget *parent)
        : QToolButton(parent)
    {
    }

    void watchMenu(QMenu *menu)
    {
        // The open menu takes the mouse, and on some window systems the button never hears
        // that the mouse went away: it would stay lit after the menu closes.
        connect(menu, &QMenu::aboutToHide, this, [this] {
            if (!rect().contains(mapFromGlobal(QCursor::pos()))) {
                setAttribute(Qt::WA_UnderMouse, false);
                update();
            }
        });
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter p(this);
        QStyleOptionToolButton option;
        initStyleOption(&option);
        option.features &= ~QStyleOptionToolButton::HasMenu;
        p.drawComplexControl(QStyle::CC_ToolButton, option);
    }
};

} // namespace

MenuToolBar::MenuToolBar(QWidget *parent)
    : QToolBar(parent)
{
    setMovable(false);
    setFloatable(false);
    setIconSize(QSize(24, 24));
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setContextMenuPolicy(Qt::PreventContextMenu);
}

void MenuToolBar::setMenu(QMenu *menu)
{
    m_menu = menu;
    setMenuActions(menu ? menu->actions() : QList<QAction *>());
}

void MenuToolBar::setMenuActions(const QList<QAction *> &items)
{
    for (QToolButton *b : std::as_const(m_buttons))
        delete b;
    m_buttons.clear();
    clear();
    for (QAction *item : items) {
        if (item->isSeparator()) {
            addSeparator();
            continue;
        }
        // Buttons show the icon text, which Qt derives from the caption without its
        // blanks; the captions are meant exactly as given.
        if (item->iconText() != item->text() && item->iconText() == item->text().trimmed())
            item->setIconText(item->text());
        auto *button = new MenuButton(this);
        button->setDefaultAction(item);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setAutoRaise(true);
        button->setIconSize(iconSize());
        button->setFixedSize(m_buttonSize);
        // The button drops down the item's own submenu.
        if (item->menu()) {
            button->setPopupMode(QToolButton::InstantPopup);
            button->watchMenu(item->menu());
        }
        button->setObjectName(item->objectName().isEmpty()
                                  ? QString()
                                  : item->objectName() + QLatin1String("Button"));
        addWidget(button);
        m_buttons.append(button);
    }
}

void MenuToolBar::setButtonSize(const QSize &size)
{
    m_buttonSize = size;
    for (QToolButton *b : std::as_const(m_buttons))
        b->setFixedSize(size);
}

QToolButton *MenuToolBar::buttonFor(QAction *item) const
{
    for (QToolButton *b : m_buttons) {
        if (b->defaultAction() == item)
            return b;
    }
    return nullptr;
}

void MenuToolBar::setBorderLines(bool top, bool bottom)
{
    m_lineTop = top;
    m_lineBottom = bottom;
    update();
}

bool MenuToolBar::event(QEvent *event)
{
    // The layout has placed the buttons by the time the bar itself sees these events.
    const bool done = QToolBar::event(event);
    switch (event->type()) {
    case QEvent::LayoutRequest:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::StyleChange:
        pinButtonsToTop();
        break;
    default:
        break;
    }
    return done;
}

void MenuToolBar::pinButtonsToTop()
{
    for (QToolButton *b : std::as_const(m_buttons)) {
        if (b->y() != 0)
            b->move(b->x(), 0);
    }
}

void MenuToolBar::paintEvent(QPaintEvent *event)
{
    QToolBar::paintEvent(event);
    QPainter p(this);
    const QColor dark = palette().color(QPalette::Mid);
    const QColor light = palette().color(QPalette::Light);
    if (m_lineTop) {
        p.setPen(dark);
        p.drawLine(0, 0, width(), 0);
        p.setPen(light);
        p.drawLine(0, 1, width(), 1);
    }
    if (m_lineBottom) {
        p.setPen(dark);
        p.drawLine(0, height() - 2, width(), height() - 2);
        p.setPen(light);
        p.drawLine(0, height() - 1, width(), height() - 1);
    }
}

QActionGroup *makeRadioGroup(QObject *owner, const QList<QAction *> &items, bool unmarkAgain)
{
    auto *group = new QActionGroup(owner);
    group->setExclusionPolicy(unmarkAgain ? QActionGroup::ExclusionPolicy::ExclusiveOptional
                                          : QActionGroup::ExclusionPolicy::Exclusive);
    for (QAction *item : items) {
        if (item->isSeparator())
            continue;
        item->setCheckable(true);
        group->addAction(item);
    }
    return group;
}

void makeRadioItems(QMenu *menu, bool recursive, bool unmarkAgain)
{
    if (!menu)
        return;
    makeRadioGroup(menu, menu->actions(), unmarkAgain);
    if (!recursive)
        return;
    for (QAction *item : menu->actions()) {
        if (QMenu *sub = item->menu())
            makeRadioItems(sub, true, unmarkAgain);
    }
}

} // namespace ui

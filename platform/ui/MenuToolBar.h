#pragma once

#include <QList>
#include <QSize>
#include <QToolBar>

class QAction;
class QActionGroup;
class QMenu;
class QToolButton;

namespace ui {

// A menu presented as a tool bar: one large button (picture above caption) per top-level
// item; an item with a submenu drops it down, without an arrow mark over the caption, and
// any other item runs its action.
class MenuToolBar : public QToolBar
{
    Q_OBJECT
public:
    explicit MenuToolBar(QWidget *parent = nullptr);

    // Replaces the buttons by those of the menu's top-level items.
    void setMenu(QMenu *menu);
    void setMenuActions(const QList<QAction *> &items);
    QMenu *menu() const { return m_menu; }

    void setButtonSize(const QSize &size);
    QSize buttonSize() const { return m_buttonSize; }
    QToolButton *buttonFor(QAction *item) const;
    QList<QToolButton *> buttons() const { return m_buttons; }

    // Border lines drawn along the top and the bottom edge.
    void setBorderLines(bool top, bool bottom);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    // The bar's layout puts its frame and item margins above the buttons, which would push
    // buttons as high as the bar down over its bottom line: they sit at its top instead.
    void pinButtonsToTop();

    QMenu *m_menu = nullptr;
    QList<QToolButton *> m_buttons;
    QSize m_buttonSize = QSize(48, 45);
    bool m_lineTop = false;
    bool m_lineBottom = true;
};

// Radio items that mark themselves when chosen; at most one item of the group is marked.
// With `unmarkAgain` the marked item clears its mark when it is chosen again; without it
// one item stays marked.
QActionGroup *makeRadioGroup(QObject *owner, const QList<QAction *> &items,
                             bool unmarkAgain = true);

// One such group for the items of `menu` and, when `recursive`, one for each submenu.
void makeRadioItems(QMenu *menu, bool recursive = true, bool unmarkAgain = true);

} // namespace ui

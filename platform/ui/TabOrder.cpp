#include "platform/ui/TabOrder.h"

#include <QWidget>

namespace ui {

namespace {

bool takesTab(const QWidget *w)
{
    return (w->focusPolicy() & Qt::TabFocus) != 0;
}

// What `w` stands for in the chain: itself, or its descendants that take Tab, in the
// order of the focus chain as it stands.
QList<QWidget *> stops(QWidget *w)
{
    if (takesTab(w))
        return {w};
    QList<QWidget *> inside;
    for (QWidget *next = w->nextInFocusChain(); next && next != w;
         next = next->nextInFocusChain()) {
        if (w->isAncestorOf(next) && takesTab(next) && !next->focusProxy()
            && !inside.contains(next))
            inside << next;
        if (next->window() != w->window())
            break;
    }
    return inside;
}

} // namespace

void setTabChain(const QList<QWidget *> &widgets)
{
    QList<QWidget *> chain;
    for (QWidget *w : widgets) {
        if (w)
            chain << stops(w);
    }
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain.at(i - 1), chain.at(i));
}

} // namespace ui

#include "platform/ui/RowToolBar.h"

#include <QHBoxLayout>
#include <QToolBar>
#include <QToolButton>

namespace ui {

QToolBar *rowToolBar(QWidget *parent, const QString &objectName)
{
    auto *bar = new QToolBar(parent);
    bar->setObjectName(objectName);
    bar->setOrientation(Qt::Vertical);
    bar->setIconSize(QSize(24, 24));
    bar->setMovable(false);
    bar->setFloatable(false);
    return bar;
}

QToolButton *captionButton(QToolBar *bar, const QString &objectName, const QString &caption,
                           const QIcon &icon)
{
    auto *b = new QToolButton(bar);
    b->setObjectName(objectName);
    b->setText(caption);
    b->setIcon(icon);
    b->setIconSize(QSize(24, 24));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setAutoRaise(true);
    bar->addWidget(b);
    return b;
}

QToolButton *rowButton(QToolBar *bar, const QString &objectName, const QString &hint,
                       const QIcon &icon)
{
    auto *b = new QToolButton(bar);
    b->setObjectName(objectName);
    b->setToolTip(hint);
    b->setIcon(icon);
    b->setIconSize(bar->iconSize());
    b->setAutoRaise(true);
    b->setFixedSize(31, 30);
    bar->addWidget(b);
    return b;
}

void placeGridAndBar(QWidget *box, QWidget *grid, QWidget *bar)
{
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(0);
    // Only the grid has a stretch factor, so it takes the extra width when the box grows.
    layout->addWidget(grid, 1);
    if (bar)
        layout->addWidget(bar);
}

} // namespace ui

#pragma once

#include <QList>

class QWidget;

namespace ui {

// Makes Tab go through `widgets` in this order. A widget that takes no focus itself (a
// panel, a box made of several parts) stands for the widgets inside it that do, in the
// order they have among themselves: Qt's own setTabOrder passes over such a widget without
// a word, which leaves it where it was created.
void setTabChain(const QList<QWidget *> &widgets);

} // namespace ui

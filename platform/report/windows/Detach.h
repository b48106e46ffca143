#pragma once

#include <QObject>

namespace report {

// Called first in the destructor of a window or panel: its children are destroyed only
// after the derived part is gone, and a signal they send on the way (a scroll bar's range,
// an edit losing the focus) must not reach the half-destroyed receiver.
inline void disconnectChildren(QObject *receiver)
{
    const QList<QObject *> children = receiver->findChildren<QObject *>();
    for (QObject *child : children)
        QObject::disconnect(child, nullptr, receiver, nullptr);
}

} // namespace report

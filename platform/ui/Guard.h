#pragma once

#include "platform/ui/ErrorBox.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace ui {

// Connects a signal to a handler that runs guarded: any exception it throws is shown in
// the standard error box (over `context`) and the program carries on. The handler takes
// no arguments; the connection ends with `context`.
template<class Sender, class Signal, class Handler>
QMetaObject::Connection connectGuarded(Sender *sender, Signal signal, QWidget *context,
                                       Handler handler)
{
    return QObject::connect(
        sender, signal, context,
        [context, handler = std::move(handler)]() mutable { guarded(handler, context); });
}

} // namespace ui

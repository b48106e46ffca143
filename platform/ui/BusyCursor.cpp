#include "platform/ui/BusyCursor.h"

#include "platform/db/Connection.h"

#include <QCursor>
#include <QGuiApplication>

namespace ui {

void showBusyCursorDuringServerCalls(db::Connection &connection)
{
    connection.setBusyHandler([](bool busy) {
        // Programs without windows (the demo generator, benchmarks) have no cursor.
        if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            return;
        if (busy)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        else
            QGuiApplication::restoreOverrideCursor();
    });
}

} // namespace ui

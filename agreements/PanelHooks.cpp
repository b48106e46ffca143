/*
 * Defines the shared hook table, and shows the "not ready" message by climbing the parents of
 * `from` to the first QMainWindow; without one nothing happens.
 */
#include "agreements/PanelHooks.h"

#include <QMainWindow>
#include <QStatusBar>
#include <QWidget>

TPanelHooks PanelHooks;

void ShowNotReady(QWidget *from, const QString &what)
{
    for (QWidget *w = from; w; w = w->parentWidget()) {
        if (auto *main = qobject_cast<QMainWindow *>(w)) {
            main->statusBar()->showMessage(QStringLiteral("Окно «%1» ещё не готово").arg(what));
            return;
        }
    }
}

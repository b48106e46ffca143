/*
 * Filters the grid's key presses and swallows Enter when no cell editor is open and no row is
 * being edited; other events go on to the grid.
 */
#include "agreements/EnterPosts.h"

#include "platform/db/Dataset.h"
#include "platform/ui/DBGrid.h"

#include <QKeyEvent>

EnterPosts::EnterPosts(ui::DBGrid *grid)
    : QObject(grid)
    , m_grid(grid)
{
    grid->installEventFilter(this);
}

bool EnterPosts::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        const db::Dataset *ds = m_grid->dataset();
        // A grid without a dataset counts as not editing.
        if (enter && !m_grid->cellEditor() && !(ds && ds->isEditing()))
            return true;
    }
    return false;
}

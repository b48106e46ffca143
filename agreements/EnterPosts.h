#pragma once

#include <QObject>

namespace ui {
class DBGrid;
}

// Enter on a grid posts the row being edited or inserted (a cell being edited is written
// to its field first); on a row that is not being edited it does nothing, instead of the
// data layer's "not in edit mode" error a habitual Enter would raise. Owned by the grid.
class EnterPosts : public QObject
{
public:
    explicit EnterPosts(ui::DBGrid *grid);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ui::DBGrid *m_grid;
};

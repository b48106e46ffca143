/*
 * Builds the boxes, grids and buttons of the staff windows, so that they look and behave alike.
 * Both kinds of grid come from one private helper, and both buttons go through another that adds
 * the picture. A box is made first, then the grid and bar inside it.
 */
#include "staff/StaffWidgets.h"

#include "data/ImageList24x24.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Look.h"
#include "platform/ui/RowToolBar.h"

#include <QGroupBox>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace staffwidgets {

namespace {

ui::DBGrid *grid(QGroupBox *box, const char *name, db::DataSource *source)
{
    auto *g = new ui::DBGrid(box);
    g->setObjectName(QLatin1String(name));
    g->setFitColumns(true);
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    g->setTitleFont(ui::uiFont(QStringLiteral("MS Sans Serif"), 8));
    g->setDataSource(source);
    return g;
}

QToolButton *button(QToolBar *bar, const char *name, const QString &hint, int image)
{
    return ui::rowButton(bar, QLatin1String(name), hint, ImageList24x24.icon(image));
}

} // namespace

QGroupBox *groupBox(QWidget *parent, const char *name, const QString &title)
{
    auto *box = new QGroupBox(title, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

// Gives the box its layout as well. A widget holds only one layout, so a box used here must not
// get another, for example from ui::placeGridAndBar.
ui::DBGrid *masterGrid(QGroupBox *box, const char *name, db::DataSource *source)
{
    ui::DBGrid *g = grid(box, name, source);
    g->setReadOnly(true);
    g->setColumns({ui::GridColumn::of(QStringLiteral("name"))});
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(g);
    return g;
}

// Lays nothing out: the caller places the grid, usually together with a tool bar, and sets its
// columns.
ui::DBGrid *dataGrid(QGroupBox *box, const char *name, db::DataSource *source)
{
    return grid(box, name, source);
}

QToolBar *rowToolBar(QGroupBox *box, const char *name)
{
    return ui::rowToolBar(box, QLatin1String(name));
}

QToolButton *addButton(QToolBar *bar, const char *name)
{
    return button(bar, name, QStringLiteral("Новый"), 1);
}

QToolButton *delButton(QToolBar *bar, const char *name)
{
    return button(bar, name, QStringLiteral("Удалить"), 5);
}

} // namespace staffwidgets

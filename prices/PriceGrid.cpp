#include "prices/PriceGrid.h"

#include "data/ImageList24x24.h"
#include "data/uDBData.h"
#include "platform/ui/Guard.h"
#include "platform/ui/RowToolBar.h"

#include <QGroupBox>
#include <QToolBar>
#include <QToolButton>

PriceGrid buildPriceGrid(QWidget *parent, TfDBData &data, const QString &name,
                         const QString &title, db::DataSource *source,
                         const QList<ui::GridColumn> &columns)
{
    PriceGrid g;
    g.box = new QGroupBox(title, parent);
    g.box->setObjectName(QStringLiteral("GroupBox") + name);
    g.grid = new ui::DBGrid(g.box);
    g.grid->setObjectName(QStringLiteral("DBGrid") + name);
    g.grid->setDataSource(source);
    g.grid->setColumns(columns);
    g.grid->setFitColumns(true);
    g.grid->setDropDownShowTitles(true);
    g.grid->setDropDownSizable(true);
    QToolBar *bar = ui::rowToolBar(g.box, QStringLiteral("tb") + name);
    g.add = ui::rowButton(bar, QStringLiteral("tbAdd") + name, QStringLiteral("Новый"),
                          ImageList24x24.icon(1));
    g.del = ui::rowButton(bar, QStringLiteral("tbDel") + name, QStringLiteral("Удалить"),
                          ImageList24x24.icon(5));
    ui::placeGridAndBar(g.box, g.grid, bar);
    ui::DBGrid *grid = g.grid;
    ui::connectGuarded(g.add, &QToolButton::clicked, g.box, [&data, source, grid] {
        data.AddRecord(source);
        grid->setFocus();
    });
    ui::connectGuarded(g.del, &QToolButton::clicked, g.box,
                       [&data, source] { data.DelRecord(source); });
    return g;
}

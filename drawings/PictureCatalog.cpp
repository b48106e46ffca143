#include "drawings/PictureCatalog.h"

#include "data/ImageList24x24.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Look.h"
#include "platform/ui/RowToolBar.h"

#include <QGroupBox>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

AddDeleteBar buildAddDeleteBar(QWidget *parent, const QString &barName, const QString &addName,
                               const QString &delName)
{
    AddDeleteBar b;
    b.bar = ui::rowToolBar(parent, barName);
    b.add = ui::rowButton(b.bar, addName, QStringLiteral("Новый"), ImageList24x24.icon(1));
    b.del = ui::rowButton(b.bar, delName, QStringLiteral("Удалить"), ImageList24x24.icon(5));
    return b;
}

PictureCatalogFrame buildPictureCatalog(QWidget *window, const PictureCatalogNames &names)
{
    PictureCatalogFrame f;
    window->setFont(ui::uiFont(QStringLiteral("MS Sans Serif"), 8));

    f.group = new QGroupBox(names.title, window);
    f.group->setObjectName(names.group);

    f.grid = new ui::DBGrid(f.group);
    f.grid->setObjectName(QStringLiteral("DBGridEh1"));
    f.grid->setFitColumns(true);
    f.grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    f.grid->setTitleFont(ui::uiFont(QStringLiteral("MS Sans Serif"), 8));

    const AddDeleteBar bar = buildAddDeleteBar(f.group, names.bar, names.add, names.del);
    f.bar = bar.bar;
    f.add = bar.add;
    f.del = bar.del;

    ui::placeGridAndBar(f.group, f.grid, f.bar);

    auto *outer = new QVBoxLayout(window);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(f.group);
    return f;
}


#pragma once

#include "platform/ui/DBGrid.h"

#include <QString>

class QGroupBox;
class QToolButton;
class TfDBData;

namespace db {
class DataSource;
}

// A titled grid of one price dataset with its add ("Новый") and delete ("Удалить")
// buttons at its right edge, as the catalogs have them.
struct PriceGrid
{
    QGroupBox *box = nullptr;
    ui::DBGrid *grid = nullptr;
    QToolButton *add = nullptr;
    QToolButton *del = nullptr;
};

PriceGrid buildPriceGrid(QWidget *parent, TfDBData &data, const QString &name,
                         const QString &title, db::DataSource *source,
                         const QList<ui::GridColumn> &columns);

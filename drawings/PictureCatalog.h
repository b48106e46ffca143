#pragma once

#include "drawings/ImageTools/Bitmap.h"

#include <QImage>
#include <QString>

class QGroupBox;
class QToolBar;
class QToolButton;
class QWidget;

namespace ui {
class DBGrid;
}

// A flat vertical tool bar with the add ("Новый") and delete ("Удалить") buttons,
// 31 x 30 pixels with pictures 1 and 5 of the image list.
struct AddDeleteBar
{
    QToolBar *bar = nullptr;
    QToolButton *add = nullptr;
    QToolButton *del = nullptr;
};
AddDeleteBar buildAddDeleteBar(QWidget *parent, const QString &barName, const QString &addName,
                               const QString &delName);

// The frame the three picture catalogs share: a group box filling the window, the grid
// of pictures and, on its right, a flat tool bar with the add and delete buttons.
struct PictureCatalogFrame
{
    QGroupBox *group = nullptr;
    ui::DBGrid *grid = nullptr;
    QToolBar *bar = nullptr;
    QToolButton *add = nullptr;
    QToolButton *del = nullptr;
};

struct PictureCatalogNames
{
    QString title; // of the group box
    QString group = QStringLiteral("GroupBox1");
    QString bar;
    QString add;
    QString del;
};

PictureCatalogFrame buildPictureCatalog(QWidget *window, const PictureCatalogNames &names);

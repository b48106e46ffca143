#pragma once

#include <QString>
#include <QStringList>
#include <vector>

class QAction;
class TfDBData;
class TfMainForm;
class TWindowRegistry;

namespace db {
class DataSource;
}

// What choosing a main-menu item does.
struct TMenuTarget
{
    enum Kind {
        Submenu, // opens its submenu
        Nothing, // only moves the item's mark
        Catalog, // the generic catalog window on a data source, titled by the caption
        Window, // a window of the registry, by instance name
        Handler, // a handler of the main window
    };
    Kind kind = Nothing;
    db::DataSource *TfDBData::*source = nullptr;
    const char *window = nullptr;
    void (TfMainForm::*handler)() = nullptr;
};

// One line of the menu table.
struct TMenuItem
{
    const char *name; // object name, and the member of the main window that holds it
    const char *parent; // the object name of its submenu's item; nullptr: top level
    QAction *TfMainForm::*member;
    const char *caption; // exactly as shown, blanks included
    int image; // in ImageList24x24; -1: none
    TMenuTarget target;
};

// The main menu, in the order it is shown.
const std::vector<TMenuItem> &mainMenuTable();

// Every target of the table that does not resolve: a catalog without its data source, a
// window the registry has no line for, a handler that is not set, a parent that is not a
// submenu above the item. One text per fault; empty when all resolve.
QStringList unresolvedMenuTargets(const std::vector<TMenuItem> &items, const TfDBData &data);

// The text the status bar shows for an item whose window is not built yet.
QString windowNotReadyText(const QString &caption);

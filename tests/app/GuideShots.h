#pragma once

#include <QString>

class QWidget;
class TKorvana;

// The window editor on a new window of the register's current contract: the first kind
// that has a layout and norms, its picture, "Активировать", and a measurement for every
// position (the database is changed). Null when no kind could be entered.
QWidget *enterWindow(TKorvana &program);

// Takes every picture of the user guide into `folder`, driving the program's windows in
// code on the database it is connected to (which is changed: a window is entered). The
// main window must be shown. Returns the names of the pictures that could not be taken.
QStringList takeGuideShots(TKorvana &program, const QString &folder);

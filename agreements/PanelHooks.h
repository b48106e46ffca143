#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace db {
class DataSource;
}

// What the contract panels' buttons open in windows of other folders: the operation status
// dialog and the window and drip-edge editors. The program sets these at start-up once
// those windows exist; a button whose window is not set says so on the main window's status
// bar and changes nothing.
struct TPanelHooks
{
    // Lists the operation statuses of `source` under `caption` and shows the dialog modally.
    std::function<void(const QString &caption, db::DataSource *source)> ShowOperationStatus;
    // Show the editors modally on the row the panel has just appended.
    std::function<void()> ShowAddAgreementWindow;
    std::function<void()> ShowAddAgreementWindowOtliv;
};

extern TPanelHooks PanelHooks;

// Tells the user, on the status bar of the main window holding `from`, that a window is
// not part of the program yet.
void ShowNotReady(QWidget *from, const QString &what);

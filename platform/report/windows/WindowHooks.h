#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;
class QDialog;
class QPrinter;

namespace report {

// Every place where the preview and the designer would stop and wait for the user in a
// modal system dialog goes through one of these calls. The program uses the defaults;
// a test derives from this class and answers in code, so the real windows can be
// driven without a nested event loop blocking it.
class WindowHooks
{
public:
    virtual ~WindowHooks() = default;

    // A file to open; empty when the user cancels.
    virtual QString openFileName(QWidget *parent, const QString &caption, const QString &folder,
                                 const QString &filter);
    // A file to write; empty when the user cancels.
    virtual QString saveFileName(QWidget *parent, const QString &caption, const QString &suggested,
                                 const QString &filter);
    // A question with the given buttons; returns the one pressed.
    virtual QMessageBox::StandardButton ask(QWidget *parent, const QString &title,
                                            const QString &text,
                                            QMessageBox::StandardButtons buttons,
                                            QMessageBox::StandardButton defaultButton);
    // A message the user only acknowledges.
    virtual void inform(QWidget *parent, const QString &title, const QString &text);
    // Runs a modal dialog (page setup, print, a nested preview or designer); true when
    // it was accepted.
    virtual bool runDialog(QDialog &dialog);

    // The process-wide default, used when a window is given none.
    static WindowHooks &standard();
};

} // namespace report

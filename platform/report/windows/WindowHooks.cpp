/*
 * Passes file choices, questions, messages and nested dialogs on to Qt's own modal dialogs and
 * returns their answers unchanged. The hooks hold no state, so the one object standard() returns
 * can serve several windows.
 */
#include "WindowHooks.h"

#include <QDialog>
#include <QFileDialog>

namespace report {

QString WindowHooks::openFileName(QWidget *parent, const QString &caption, const QString &folder,
                                  const QString &filter)
{
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

QString WindowHooks::saveFileName(QWidget *parent, const QString &caption, const QString &suggested,
                                  const QString &filter)
{
    return QFileDialog::getSaveFileName(parent, caption, suggested, filter);
}

QMessageBox::StandardButton WindowHooks::ask(QWidget *parent, const QString &title,
                                             const QString &text,
                                             QMessageBox::StandardButtons buttons,
                                             QMessageBox::StandardButton defaultButton)
{
    return QMessageBox::question(parent, title, text, buttons, defaultButton);
}

void WindowHooks::inform(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox::warning(parent, title, text);
}

bool WindowHooks::runDialog(QDialog &dialog)
{
    // Closing the dialog by its frame or with Escape rejects it, so it reads as false, like
    // Cancel.
    return dialog.exec() == QDialog::Accepted;
}

WindowHooks &WindowHooks::standard()
{
    // Built on the first call and kept until the program ends; callers borrow the reference and
    // must not delete it.
    static WindowHooks hooks;
    return hooks;
}

} // namespace report

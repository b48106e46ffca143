#include "platform/ui/ErrorBox.h"

#include "platform/ui/Dialogs.h"

#include <QApplication>

namespace ui {

void showError(const QString &message, QWidget *parent)
{
    inform(parent, QApplication::applicationDisplayName(), message, QMessageBox::Critical);
}

void showError(const std::exception &error, QWidget *parent)
{
    showError(QString::fromUtf8(error.what()), parent);
}

} // namespace ui

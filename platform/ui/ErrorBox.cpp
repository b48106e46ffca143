#include "platform/ui/ErrorBox.h"

#include <QApplication>
#include <QMessageBox>

namespace ui {

void showError(const QString &message, QWidget *parent)
{
    // Without a parent the box still belongs to the window the user is working in.
    if (!parent)
        parent = QApplication::activeWindow();
    QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(), message,
                    QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("ErrorBox"));
    box.exec();
}

void showError(const std::exception &error, QWidget *parent)
{
    showError(QString::fromUtf8(error.what()), parent);
}

} // namespace ui

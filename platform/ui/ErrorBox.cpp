#include "platform/ui/ErrorBox.h"

#include "platform/db/Error.h"
#include "platform/ui/Dialogs.h"

#include <QApplication>

namespace ui {

void showError(const QString &message, QWidget *parent)
{
    inform(parent, QApplication::applicationDisplayName(), message, QMessageBox::Critical);
}

void showError(const std::exception &error, QWidget *parent)
{
    if (dynamic_cast<const Answered *>(&error))
        return;
    // A refusal with a way out (a row changed by another workstation) asks whether to take it.
    if (const auto *e = dynamic_cast<const db::Error *>(&error); e && e->hasRemedy()) {
        if (ask(parent, QApplication::applicationDisplayName(),
                e->message() + QLatin1String("\n\n") + e->remedyQuestion(),
                QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
            == QMessageBox::Yes)
            guarded([e] { e->applyRemedy(); }, parent);
        return;
    }
    showError(QString::fromUtf8(error.what()), parent);
}

} // namespace ui

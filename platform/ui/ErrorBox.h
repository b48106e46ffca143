#pragma once

#include <QCoreApplication>
#include <QString>
#include <exception>
#include <utility>

class QWidget;

namespace ui {

// The standard error box: a modal message box with the critical icon, the application's
// display name as its title and the message as its text.
void showError(const QString &message, QWidget *parent = nullptr);
void showError(const std::exception &error, QWidget *parent = nullptr);

// Ends an action the user has already settled in a question of its own (he chose to go
// back to what stopped it): guarded actions stop without another message.
class Answered : public std::exception
{
public:
    const char *what() const noexcept override { return "answered"; }
};

// Runs a UI action; any exception it throws is shown in the standard error box and the
// program carries on. Returns whether the action completed.
template<class F> bool guarded(F &&action, QWidget *parent = nullptr)
{
    try {
        std::forward<F>(action)();
        return true;
    } catch (const std::exception &e) {
        showError(e, parent);
        return false;
    } catch (...) {
        showError(QCoreApplication::translate("ui::ErrorBox", "Unknown error"), parent);
        return false;
    }
}

} // namespace ui

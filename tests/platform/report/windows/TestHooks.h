#pragma once

#include "platform/report/windows/WindowHooks.h"

#include <QDialog>
#include <QStringList>
#include <functional>
#include <vector>

// Answers the windows' questions and dialogs from code: file names and answers are taken
// from queues, every dialog that would run modally is handed to `onDialog`, and what the
// windows asked and reported is recorded for the test to check.
class TestHooks : public report::WindowHooks
{
public:
    QStringList openFiles; // answers of the open dialogs, in order; empty: cancel
    QStringList saveFiles; // answers of the save dialogs
    std::vector<QMessageBox::StandardButton> answers; // answers of the questions
    std::function<bool(QDialog &)> onDialog = [](QDialog &) { return false; };

    QStringList asked; // question texts
    QStringList informed; // message texts
    QStringList openFolders; // the folders the open dialogs started in
    QStringList saveSuggestions; // the names the save dialogs suggested
    int dialogs = 0;

    QString openFileName(QWidget *, const QString &, const QString &folder,
                         const QString &) override
    {
        openFolders << folder;
        return openFiles.isEmpty() ? QString() : openFiles.takeFirst();
    }
    QString saveFileName(QWidget *, const QString &, const QString &suggested,
                         const QString &) override
    {
        saveSuggestions << suggested;
        return saveFiles.isEmpty() ? QString() : saveFiles.takeFirst();
    }
    QMessageBox::StandardButton ask(QWidget *, const QString &, const QString &text,
                                    QMessageBox::StandardButtons,
                                    QMessageBox::StandardButton) override
    {
        asked << text;
        if (answers.empty())
            return QMessageBox::Cancel;
        const auto a = answers.front();
        answers.erase(answers.begin());
        return a;
    }
    void inform(QWidget *, const QString &, const QString &text) override { informed << text; }
    bool runDialog(QDialog &dialog) override
    {
        ++dialogs;
        return onDialog(dialog);
    }
};

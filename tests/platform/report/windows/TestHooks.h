#pragma once

#include "platform/ui/Dialogs.h"

#include <QDialog>
#include <QStringList>
#include <QTest>
#include <functional>
#include <vector>

// Answers the report windows' dialogs through the dialog seam, for as long as it lives:
// file names and answers are taken from queues (an empty queue cancels), every modal
// window is handed to `onDialog` (true: accepted), and what the windows asked and reported
// is recorded for the test to check. A kind of dialog the report windows never show fails
// the test.
class TestHooks : public ui::DialogResponder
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

    // Empty queues and records, the default window answer: as a new one.
    void reset()
    {
        openFiles.clear();
        saveFiles.clear();
        answers.clear();
        onDialog = [](QDialog &) { return false; };
        asked.clear();
        informed.clear();
        openFolders.clear();
        saveSuggestions.clear();
        dialogs = 0;
    }

    ui::DialogAnswer respond(const ui::DialogRequest &r) override
    {
        switch (r.kind) {
        case ui::DialogKind::OpenFile:
            openFolders << r.value;
            return take(openFiles);
        case ui::DialogKind::SaveFile:
            saveSuggestions << r.value;
            return take(saveFiles);
        case ui::DialogKind::Question: {
            asked << r.text;
            if (answers.empty())
                return ui::DialogAnswer::pressed(QMessageBox::Cancel);
            const auto a = answers.front();
            answers.erase(answers.begin());
            return ui::DialogAnswer::pressed(a);
        }
        case ui::DialogKind::Message:
            informed << r.text;
            return ui::DialogAnswer::pressed(QMessageBox::Ok);
        case ui::DialogKind::Window:
            ++dialogs;
            return ui::DialogAnswer::finished(onDialog(*r.dialog) ? QDialog::Accepted
                                                                  : QDialog::Rejected);
        default:
            QTest::qFail("the report windows showed a dialog the test does not answer", __FILE__,
                         __LINE__);
            return ui::DialogAnswer::cancelled();
        }
    }

private:
    static ui::DialogAnswer take(QStringList &queue)
    {
        return ui::DialogAnswer::chosen(queue.isEmpty() ? QStringList()
                                                        : QStringList {queue.takeFirst()});
    }

    ui::ScopedDialogResponder m_install {*this};
};

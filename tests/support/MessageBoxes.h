#pragma once

#include <QList>
#include <QMessageBox>
#include <QString>
#include <functional>

class QWidget;

namespace testsupport {

// What one modal window showed while a MessageBoxes run was watching.
struct ShownBox
{
    QString className; // "QMessageBox", "QInputDialog", or the dialog's own class
    QString objectName;
    QString title;
    QString text; // message box text or input dialog label; empty for other dialogs
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Answers every modal message box or dialog that appears while an action runs, so that
// code which shows the standard error box (or asks a question) can be tested without
// blocking. A timer polls QApplication::activeModalWidget(); each box found is recorded
// and answered with the next queued button, or the default answer when the queue is
// empty. Dialogs that are not message boxes go to the dialog handler when one is set,
// otherwise they are accepted (answer Ok/Yes) or rejected (any other answer).
class MessageBoxes
{
public:
    explicit MessageBoxes(QMessageBox::StandardButton answer = QMessageBox::Ok);

    void setAnswer(QMessageBox::StandardButton answer) { m_answer = answer; }
    void queueAnswer(QMessageBox::StandardButton answer) { m_queue.append(answer); }
    // The next input dialog (QInputDialog) gets this text and is accepted.
    void queueInput(const QString &text) { m_inputs.append(text); }
    // Called with each modal widget that is not a QMessageBox; it must close it
    // (accept(), reject() or done()).
    void setDialogHandler(std::function<void(QWidget *)> handler)
    {
        m_handler = std::move(handler);
    }

    // Runs the action, answering boxes until it returns. Boxes recorded by earlier runs
    // are kept.
    void run(const std::function<void()> &action);

    const QList<ShownBox> &shown() const { return m_shown; }
    int count() const { return int(m_shown.size()); }
    QStringList texts() const;
    void clear() { m_shown.clear(); }

private:
    void poll();

    QMessageBox::StandardButton m_answer;
    QList<QMessageBox::StandardButton> m_queue;
    QStringList m_inputs;
    std::function<void(QWidget *)> m_handler;
    QList<ShownBox> m_shown;
};

// One-shot form: runs the action answering every box with `answer`; returns what was shown.
QList<ShownBox> answerMessageBoxes(const std::function<void()> &action,
                                   QMessageBox::StandardButton answer = QMessageBox::Ok);

} // namespace testsupport

/*
 * Closes modal windows from inside the event loop that is blocking on them. While an action runs,
 * a repeating timer calls poll(), which looks up the active modal widget, records its texts and
 * then answers it, so the blocked call returns and the action goes on. Records and leftover queued
 * answers stay in the object between runs.
 */
#include "tests/support/MessageBoxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QInputDialog>
#include <QPushButton>
#include <QTimer>

namespace testsupport {

MessageBoxes::MessageBoxes(QMessageBox::StandardButton answer)
    : m_answer(answer)
{
}

QStringList MessageBoxes::texts() const
{
    QStringList list;
    for (const ShownBox &b : m_shown)
        list << b.text;
    return list;
}

void MessageBoxes::run(const std::function<void()> &action)
{
    // The timer fires only while events are being processed, which a modal exec() inside the
    // action does through its own loop.
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [this] { poll(); });
    timer.start();
    action();
    timer.stop();
}

void MessageBoxes::poll()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible())
        return;

    // Queued text is used up only by input dialogs and leaves the button queue untouched.
    auto *input = qobject_cast<QInputDialog *>(modal);
    if (input && !m_inputs.isEmpty()) {
        ShownBox shown;
        shown.className = QString::fromLatin1(modal->metaObject()->className());
        shown.objectName = modal->objectName();
        shown.title = modal->windowTitle();
        shown.text = input->labelText();
        m_shown.append(shown);
        input->setTextValue(m_inputs.takeFirst());
        input->accept();
        return;
    }
    // Any other modal takes one queued answer, even when the handler then ignores it. With No
    // queued and Ok as default, the first modal gets No and the second Ok.
    const QMessageBox::StandardButton answer = m_queue.isEmpty() ? m_answer : m_queue.takeFirst();
    ShownBox shown;
    shown.className = QString::fromLatin1(modal->metaObject()->className());
    shown.objectName = modal->objectName();
    shown.title = modal->windowTitle();

    if (auto *box = qobject_cast<QMessageBox *>(modal)) {
        shown.text = box->text();
        shown.icon = box->icon();
        m_shown.append(shown);
        // A box without the wanted button must still close, or the action would stay blocked.
        QAbstractButton *button = box->button(answer);
        if (!button)
            button = box->escapeButton();
        if (!button)
            button = box->defaultButton();
        if (button)
            button->click();
        else
            box->done(answer);
        return;
    }

    if (input)
        shown.text = input->labelText();
    m_shown.append(shown);
    if (m_handler) {
        m_handler(modal);
        return;
    }
    if (auto *dialog = qobject_cast<QDialog *>(modal)) {
        if (answer == QMessageBox::Ok || answer == QMessageBox::Yes)
            dialog->accept();
        else
            dialog->reject();
    } else {
        modal->close();
    }
}

QList<ShownBox> answerMessageBoxes(const std::function<void()> &action,
                                   QMessageBox::StandardButton answer)
{
    MessageBoxes boxes(answer);
    boxes.run(action);
    return boxes.shown();
}

} // namespace testsupport

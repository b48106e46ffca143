#pragma once

#include <QColor>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <optional>

class QDialog;
class QWidget;

namespace ui {

// Every modal question, message, input box, file chooser and colour chooser of the
// program, and every modal window of its own, is shown through the calls below. They
// hand a request to the installed responder: the standard one shows the real dialog; a
// test installs one that answers in code (and fails on a dialog it did not expect), so
// real windows can be driven without a nested event loop blocking the test.

enum class DialogKind {
    Question, // buttons to choose from; the answer is the button pressed
    Message, // a text to acknowledge (information, warning or the error box)
    Input, // one line of text
    OpenFile, // one existing file
    OpenFiles, // several existing files
    SaveFile, // a file to write
    Color, // a colour
    Window, // a modal dialog of the program's own (editor, filter, About, designer...)
};

struct DialogRequest
{
    DialogKind kind = DialogKind::Message;
    QWidget *parent = nullptr;
    QString title;
    // Question and message text, input label; empty for the others.
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    // Input: the initial text. File choosers: the folder or the suggested file name.
    QString value;
    // File choosers: the name filter ("Отчеты (*.fr3)").
    QString filter;
    // Colour chooser: the initial colour.
    QColor color;
    // Window: the dialog to run modally (never null for that kind).
    QDialog *dialog = nullptr;
};

struct DialogAnswer
{
    // Question and message: the button pressed (a message answers Ok).
    QMessageBox::StandardButton button = QMessageBox::NoButton;
    // Input, colour and file choosers: false when the user cancelled.
    bool accepted = false;
    QString text; // input
    QStringList files; // file choosers: the chosen paths (one for OpenFile and SaveFile)
    QColor color; // colour chooser
    int result = 0; // window: what exec() returned (QDialog::Accepted or Rejected, or done(n))

    static DialogAnswer pressed(QMessageBox::StandardButton b);
    static DialogAnswer typed(const QString &text);
    static DialogAnswer chosen(const QStringList &files);
    static DialogAnswer chosen(const QColor &color);
    static DialogAnswer finished(int result);
    static DialogAnswer cancelled(); // every kind: the user closed the dialog
};

class DialogResponder
{
public:
    virtual ~DialogResponder() = default;
    virtual DialogAnswer respond(const DialogRequest &request) = 0;
};

// Shows the real Qt dialogs (and runs a window with exec()).
DialogResponder &standardResponder();
// The responder in force: the innermost installed one, else the standard one.
DialogResponder &currentResponder();

// Installs a responder for its own lifetime; the one before comes back afterwards.
class ScopedDialogResponder
{
public:
    explicit ScopedDialogResponder(DialogResponder &responder);
    ~ScopedDialogResponder();
    ScopedDialogResponder(const ScopedDialogResponder &) = delete;
    ScopedDialogResponder &operator=(const ScopedDialogResponder &) = delete;

private:
    DialogResponder *m_previous;
};

// Shows the request through the responder in force. The calls below build requests.
DialogAnswer showDialog(const DialogRequest &request);

// A question; returns the button pressed, or NoButton/escape when the box was closed.
QMessageBox::StandardButton ask(QWidget *parent, const QString &title, const QString &text,
                                QMessageBox::StandardButtons buttons
                                = QMessageBox::Yes | QMessageBox::No,
                                QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
// A message the user only acknowledges (the standard error box is one, critical icon).
void inform(QWidget *parent, const QString &title, const QString &text,
            QMessageBox::Icon icon = QMessageBox::Information);
// The same with the warning icon: something the user asked for could not be done.
void warn(QWidget *parent, const QString &title, const QString &text);
// One line of text; nothing when the user cancelled.
std::optional<QString> inputText(QWidget *parent, const QString &title, const QString &label,
                                 const QString &initial = QString());
// A file to open, starting in `folder`; empty when the user cancelled.
QString openFileName(QWidget *parent, const QString &caption, const QString &folder,
                     const QString &filter);
// Several files to open; empty when the user cancelled.
QStringList openFileNames(QWidget *parent, const QString &caption, const QString &folder,
                          const QString &filter);
// A file to write, `suggested` pre-filled; empty when the user cancelled.
QString saveFileName(QWidget *parent, const QString &caption, const QString &suggested,
                     const QString &filter);
// A colour, starting at `initial`; nothing when the user cancelled.
std::optional<QColor> chooseColor(QWidget *parent, const QColor &initial,
                                  const QString &title = QString());
// Runs one of the program's own dialogs modally; returns what exec() returns.
int execDialog(QDialog &dialog);

} // namespace ui

/*
 * Turns each call for a dialog into a DialogRequest, passes it through showDialog to the responder
 * in force and unpacks the DialogAnswer into the plain value the caller wants. The standard
 * responder switches on the request's kind and runs the matching Qt dialog, which blocks in its
 * own event loop until it is closed. One global pointer names an installed responder, and null
 * there means the standard one. Scoped installers save and restore that pointer, so they must end
 * in the reverse order of their creation.
 */
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>

namespace ui {

DialogAnswer DialogAnswer::pressed(QMessageBox::StandardButton b)
{
    DialogAnswer a;
    a.button = b;
    // Any real button counts as accepted, No and Cancel included, so the outcome of a question has
    // to be read from the button.
    a.accepted = b != QMessageBox::NoButton;
    return a;
}

DialogAnswer DialogAnswer::typed(const QString &text)
{
    DialogAnswer a;
    // An empty text is still an accepted answer; this is how inputText tells OK on an empty box
    // from a cancel.
    a.accepted = true;
    a.text = text;
    return a;
}

DialogAnswer DialogAnswer::chosen(const QStringList &files)
{
    DialogAnswer a;
    a.accepted = !files.isEmpty();
    a.files = files;
    return a;
}

DialogAnswer DialogAnswer::chosen(const QColor &color)
{
    DialogAnswer a;
    // QColorDialog::getColor returns an invalid colour on cancel, so validity alone carries the
    // user's choice.
    a.accepted = color.isValid();
    a.color = color;
    return a;
}

DialogAnswer DialogAnswer::finished(int result)
{
    DialogAnswer a;
    // A dialog that ends with done(2) gives accepted false but result 2, so codes other than
    // Accepted survive only in the result.
    a.accepted = result == QDialog::Accepted;
    a.result = result;
    return a;
}

DialogAnswer DialogAnswer::cancelled()
{
    // The defaults already spell a refusal: no button, not accepted, no files, and result 0, which
    // equals QDialog::Rejected.
    return DialogAnswer();
}

namespace {

QWidget *owner(QWidget *parent)
{
    // Without a parent the dialog still belongs to the window the user is working in.
    return parent ? parent : QApplication::activeWindow();
}

class StandardResponder final : public DialogResponder
{
public:
    DialogAnswer respond(const DialogRequest &r) override
    {
        switch (r.kind) {
        case DialogKind::Question:
        case DialogKind::Message: {
            // A question without an icon gets the question mark, while a message keeps whatever it
            // was given, even no icon.
            const QMessageBox::Icon icon
                = r.icon != QMessageBox::NoIcon || r.kind == DialogKind::Message
                ? r.icon
                : QMessageBox::Question;
            // A message offers OK alone, whatever buttons the request holds.
            const QMessageBox::StandardButtons buttons = r.kind == DialogKind::Message
                ? QMessageBox::StandardButtons(QMessageBox::Ok)
                : r.buttons;
            QMessageBox box(icon, r.title, r.text, buttons, owner(r.parent));
            // The name follows the icon and not the kind, so a question with the critical icon is
            // called ErrorBox too.
            box.setObjectName(icon == QMessageBox::Critical ? QStringLiteral("ErrorBox")
                                                            : QStringLiteral("MessageBox"));
            if (r.defaultButton != QMessageBox::NoButton)
                box.setDefaultButton(r.defaultButton);
            box.exec();
            // Escape or closing the window counts as Qt's escape button: with Yes and No on offer
            // that is No. A box without a clicked button gives NoButton.
            return DialogAnswer::pressed(box.standardButton(box.clickedButton()));
        }
        case DialogKind::Input: {
            QInputDialog dialog(owner(r.parent));
            dialog.setWindowTitle(r.title);
            dialog.setLabelText(r.text);
            dialog.setTextValue(r.value);
            if (dialog.exec() != QDialog::Accepted)
                return DialogAnswer::cancelled();
            return DialogAnswer::typed(dialog.textValue());
        }
        case DialogKind::OpenFile: {
            // Cancel comes back as an empty path. It must become an empty list, because a list
            // holding one empty string would pass for a chosen file.
            const QString path
                = QFileDialog::getOpenFileName(owner(r.parent), r.title, r.value, r.filter);
            return DialogAnswer::chosen(path.isEmpty() ? QStringList() : QStringList {path});
        }
        case DialogKind::OpenFiles:
            return DialogAnswer::chosen(
                QFileDialog::getOpenFileNames(owner(r.parent), r.title, r.value, r.filter));
        case DialogKind::SaveFile: {
            const QString path
                = QFileDialog::getSaveFileName(owner(r.parent), r.title, r.value, r.filter);
            return DialogAnswer::chosen(path.isEmpty() ? QStringList() : QStringList {path});
        }
        case DialogKind::Color:
            return DialogAnswer::chosen(QColorDialog::getColor(r.color, owner(r.parent), r.title));
        case DialogKind::Window:
            // The exec() code goes through unchanged; a null dialog is answered as rejected.
            return DialogAnswer::finished(r.dialog ? r.dialog->exec() : int(QDialog::Rejected));
        }
        // Reached only when kind holds a value outside the enum, as each case above returns.
        return DialogAnswer::cancelled();
    }
};

// Borrowed, not owned: whoever installs a responder keeps it alive while it is in force.
DialogResponder *g_responder = nullptr;

QString firstFile(const DialogAnswer &a)
{
    // If a responder hands back several paths for a single-file request, the first one counts.
    return a.accepted && !a.files.isEmpty() ? a.files.front() : QString();
}

} // namespace

DialogResponder &standardResponder()
{
    static StandardResponder responder;
    return responder;
}

DialogResponder &currentResponder()
{
    return g_responder ? *g_responder : standardResponder();
}

ScopedDialogResponder::ScopedDialogResponder(DialogResponder &responder)
    : m_previous(g_responder)
{
    // With A installed and then B, B remembers A; the end of B brings A back, and the end of A
    // brings back the null that stands for the standard responder.
    g_responder = &responder;
}

ScopedDialogResponder::~ScopedDialogResponder()
{
    g_responder = m_previous;
}

DialogAnswer showDialog(const DialogRequest &request)
{
    return currentResponder().respond(request);
}

QMessageBox::StandardButton ask(QWidget *parent, const QString &title, const QString &text,
                                QMessageBox::StandardButtons buttons,
                                QMessageBox::StandardButton defaultButton)
{
    DialogRequest r;
    r.kind = DialogKind::Question;
    r.parent = parent;
    r.title = title;
    r.text = text;
    r.icon = QMessageBox::Question;
    r.buttons = buttons;
    r.defaultButton = defaultButton;
    // A cancelled answer carries NoButton, so callers should compare with the button they need, as
    // in "== Yes", and treat the rest as a refusal.
    return showDialog(r).button;
}

void inform(QWidget *parent, const QString &title, const QString &text, QMessageBox::Icon icon)
{
    DialogRequest r;
    r.kind = DialogKind::Message;
    r.parent = parent;
    r.title = title;
    r.text = text;
    r.icon = icon;
    showDialog(r);
}

void warn(QWidget *parent, const QString &title, const QString &text)
{
    inform(parent, title, text, QMessageBox::Warning);
}

std::optional<QString> inputText(QWidget *parent, const QString &title, const QString &label,
                                 const QString &initial)
{
    DialogRequest r;
    r.kind = DialogKind::Input;
    r.parent = parent;
    r.title = title;
    r.text = label;
    r.value = initial;
    const DialogAnswer a = showDialog(r);
    if (!a.accepted)
        return std::nullopt;
    return a.text;
}

namespace {

DialogRequest fileRequest(DialogKind kind, QWidget *parent, const QString &caption,
                          const QString &start, const QString &filter)
{
    DialogRequest r;
    r.kind = kind;
    r.parent = parent;
    r.title = caption;
    // The start value is a folder for the open choosers and a suggested file name for the save
    // chooser.
    r.value = start;
    r.filter = filter;
    return r;
}

} // namespace

QString openFileName(QWidget *parent, const QString &caption, const QString &folder,
                     const QString &filter)
{
    return firstFile(
        showDialog(fileRequest(DialogKind::OpenFile, parent, caption, folder, filter)));
}

QStringList openFileNames(QWidget *parent, const QString &caption, const QString &folder,
                          const QString &filter)
{
    const DialogAnswer a
        = showDialog(fileRequest(DialogKind::OpenFiles, parent, caption, folder, filter));
    return a.accepted ? a.files : QStringList();
}

QString saveFileName(QWidget *parent, const QString &caption, const QString &suggested,
                     const QString &filter)
{
    return firstFile(
        showDialog(fileRequest(DialogKind::SaveFile, parent, caption, suggested, filter)));
}

std::optional<QColor> chooseColor(QWidget *parent, const QColor &initial, const QString &title)
{
    DialogRequest r;
    r.kind = DialogKind::Color;
    r.parent = parent;
    r.title = title;
    r.color = initial;
    const DialogAnswer a = showDialog(r);
    // A responder may fill in an answer by hand, so an accepted one without a valid colour is
    // treated as a cancel as well.
    if (!a.accepted || !a.color.isValid())
        return std::nullopt;
    return a.color;
}

int execDialog(QDialog &dialog)
{
    DialogRequest r;
    r.kind = DialogKind::Window;
    // For this kind the standard responder reads only the dialog pointer; parent and title tell
    // other responders which window is meant.
    r.parent = dialog.parentWidget();
    r.title = dialog.windowTitle();
    r.dialog = &dialog;
    return showDialog(r).result;
}

} // namespace ui

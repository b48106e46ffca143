/*
 * Answers dialogs from a queue that the test fills beforehand. The chained methods each append an
 * expectation made of a kind, a text to look for, an optional icon and a handler that produces the
 * answer. When the program asks for a dialog, respond() records it, compares it with the front of
 * the queue, then tries the standing answers, and otherwise fails the test and cancels. The
 * destructor reports an expectation that is still waiting.
 */
#include "tests/support/ScriptedDialogs.h"

#include <QDialog>
#include <QtTest>

namespace testsupport {

namespace {

// Wording for failure messages. The switch has no default label, so compilers can warn when a new
// kind lacks a case; the final return covers values outside the enumeration.
const char *kindName(ui::DialogKind kind)
{
    switch (kind) {
    case ui::DialogKind::Question:
        return "question";
    case ui::DialogKind::Message:
        return "message";
    case ui::DialogKind::Input:
        return "input box";
    case ui::DialogKind::OpenFile:
        return "open-file chooser";
    case ui::DialogKind::OpenFiles:
        return "open-files chooser";
    case ui::DialogKind::SaveFile:
        return "save-file chooser";
    case ui::DialogKind::Color:
        return "colour chooser";
    case ui::DialogKind::Window:
        return "window";
    }
    return "dialog";
}

ui::DialogAnswer files(const QStringList &paths)
{
    return ui::DialogAnswer::chosen(paths);
}

} // namespace

// Builds one line from the parts that are present, such as: question "Delete": Remove it? For a
// window, the class and object name follow the kind.
QString describe(const ui::DialogRequest &r)
{
    QString s = QString::fromLatin1(kindName(r.kind));
    if (r.dialog)
        s += QStringLiteral(" %1 (%2)")
                 .arg(QString::fromLatin1(r.dialog->metaObject()->className()),
                      r.dialog->objectName());
    if (!r.title.isEmpty())
        s += QStringLiteral(" \"%1\"").arg(r.title);
    if (!r.text.isEmpty())
        s += QStringLiteral(": %1").arg(r.text);
    return s;
}

// `m_install` is declared after the lists, so they exist before the first request can arrive and
// outlive the installation.
ScriptedDialogs::ScriptedDialogs()
    : m_install(*this)
{
}

ScriptedDialogs::~ScriptedDialogs()
{
    // Names the first unmet expectation, since the later ones usually wait behind it. fail() stays
    // silent if the test has already failed.
    if (!m_expected.isEmpty()) {
        const Expected &e = m_expected.front();
        fail(QStringLiteral("expected %1 \"%2\" was never shown")
                 .arg(QString::fromLatin1(kindName(e.kind)), e.part));
    }
}

QStringList ScriptedDialogs::texts() const
{
    QStringList list;
    for (const DialogSeen &s : m_seen)
        list << s.text;
    return list;
}

// Appends at the back while respond() takes from the front, which gives the order of the script.
// Returning the object allows chaining.
ScriptedDialogs &ScriptedDialogs::add(Expected e)
{
    m_expected.append(std::move(e));
    return *this;
}

ScriptedDialogs &ScriptedDialogs::question(const QString &part, QMessageBox::StandardButton answer)
{
    return add({ui::DialogKind::Question, part, std::nullopt,
                [answer](const ui::DialogRequest &) { return ui::DialogAnswer::pressed(answer); }});
}

// The icon is left unset, so this expectation also accepts an error box.
ScriptedDialogs &ScriptedDialogs::message(const QString &part)
{
    return add({ui::DialogKind::Message, part, std::nullopt, [](const ui::DialogRequest &) {
                    return ui::DialogAnswer::pressed(QMessageBox::Ok);
                }});
}

ScriptedDialogs &ScriptedDialogs::error(const QString &part)
{
    // Shares its kind with message(); the critical icon is what tells the two apart.
    return add(
        {ui::DialogKind::Message, part, QMessageBox::Critical,
         [](const ui::DialogRequest &) { return ui::DialogAnswer::pressed(QMessageBox::Ok); }});
}

ScriptedDialogs &ScriptedDialogs::input(const QString &part, std::optional<QString> text)
{
    return add({ui::DialogKind::Input, part, std::nullopt, [text](const ui::DialogRequest &) {
                    // An empty string is typed as an empty answer, while nullopt cancels.
                    return text ? ui::DialogAnswer::typed(*text) : ui::DialogAnswer::cancelled();
                }});
}

ScriptedDialogs &ScriptedDialogs::openFile(const QString &path, const QString &part)
{
    return add({ui::DialogKind::OpenFile, part, std::nullopt, [path](const ui::DialogRequest &) {
                    // An empty path becomes an empty list rather than a list holding one empty
                    // string.
                    return files(path.isEmpty() ? QStringList() : QStringList {path});
                }});
}

ScriptedDialogs &ScriptedDialogs::openFiles(const QStringList &paths, const QString &part)
{
    return add({ui::DialogKind::OpenFiles, part, std::nullopt,
                [paths](const ui::DialogRequest &) { return files(paths); }});
}

ScriptedDialogs &ScriptedDialogs::saveFile(const QString &path, const QString &part)
{
    return add({ui::DialogKind::SaveFile, part, std::nullopt, [path](const ui::DialogRequest &) {
                    return files(path.isEmpty() ? QStringList() : QStringList {path});
                }});
}

ScriptedDialogs &ScriptedDialogs::color(std::optional<QColor> color, const QString &part)
{
    return add({ui::DialogKind::Color, part, std::nullopt, [color](const ui::DialogRequest &) {
                    return color ? ui::DialogAnswer::chosen(*color) : ui::DialogAnswer::cancelled();
                }});
}

ScriptedDialogs &ScriptedDialogs::window(const QString &nameOrClass,
                                         std::function<void(QDialog &)> drive)
{
    // `drive` is moved into the handler, because it runs later, when the window is requested.
    return add({ui::DialogKind::Window, nameOrClass, std::nullopt,
                [drive = std::move(drive)](const ui::DialogRequest &r) {
                    return ui::DialogAnswer::finished(driveShown(*r.dialog, drive));
                }});
}

ScriptedDialogs &ScriptedDialogs::expect(ui::DialogKind kind, const QString &part, Handler handler)
{
    return add({kind, part, std::nullopt, std::move(handler)});
}

// Standing answers are not used up. The first entry for a kind wins, so a second one for the same
// kind has no effect.
void ScriptedDialogs::allow(ui::DialogKind kind, ui::DialogAnswer answer)
{
    m_allowed.append({kind, answer});
}

// Kind and icon are checked before the empty-part shortcut, so error() without a text still
// insists on the critical icon.
bool ScriptedDialogs::matches(const Expected &e, const ui::DialogRequest &r) const
{
    if (e.kind != r.kind)
        return false;
    if (e.icon && *e.icon != r.icon)
        return false;
    if (e.part.isEmpty())
        return true;
    switch (r.kind) {
    case ui::DialogKind::Window:
        // Windows are compared by whole name, not by substring: "fAbout" does not match a window
        // named "fAboutBox".
        return r.dialog
            && (r.dialog->objectName() == e.part
                || QLatin1String(r.dialog->metaObject()->className()) == e.part);
    case ui::DialogKind::OpenFile:
    case ui::DialogKind::OpenFiles:
    case ui::DialogKind::SaveFile:
    case ui::DialogKind::Color:
        return r.title.contains(e.part);
    default:
        return r.text.contains(e.part);
    }
}

void ScriptedDialogs::fail(const QString &what)
{
    // One failure per script: what follows an unexpected dialog is mostly its echo.
    if (m_failed || QTest::currentTestFailed())
        return;
    m_failed = true;
    // The reported position is this line, so the message has to identify the dialog by itself.
    QTest::qFail(qPrintable(what), __FILE__, __LINE__);
}

// Recording comes first, so seen() and count() include unexpected dialogs as well. The dialog's
// names are copied as text and stay readable after it is gone.
ui::DialogAnswer ScriptedDialogs::respond(const ui::DialogRequest &r)
{
    DialogSeen seen;
    seen.kind = r.kind;
    seen.title = r.title;
    seen.text = r.text;
    seen.icon = r.icon;
    if (r.dialog) {
        seen.className = QString::fromLatin1(r.dialog->metaObject()->className());
        seen.objectName = r.dialog->objectName();
    }
    m_seen.append(seen);

    // The front alone is compared. With A and B queued, an early B goes to the standing answers or
    // fails, and A stays at the front.
    if (!m_expected.isEmpty() && matches(m_expected.front(), r)) {
        // Taken off first: the handler may run code that shows the next dialog.
        const Expected e = m_expected.takeFirst();
        return e.handler(r);
    }
    for (const auto &[kind, answer] : m_allowed) {
        if (kind == r.kind) {
            // Nothing here shows the window, so the result is stored on it directly and
            // dialog.result() agrees with the answer.
            if (r.kind == ui::DialogKind::Window && r.dialog)
                r.dialog->setResult(answer.result);
            return answer;
        }
    }
    fail(QStringLiteral("unexpected %1").arg(describe(r)));
    return ui::DialogAnswer::cancelled();
}

int ScriptedDialogs::driveShown(QDialog &dialog, const std::function<void(QDialog &)> &drive)
{
    // A dialog object used before may still hold an earlier result; this clears it before `drive`
    // runs.
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    // A window that is not exposed in time brings a warning and the run goes on, because `drive`
    // may still work without it.
    if (!QTest::qWaitForWindowExposed(&dialog))
        qWarning("dialog %s was not exposed", qPrintable(dialog.objectName()));
    drive(dialog);
    // Still visible means `drive` did not close it. This static method has no script object, so it
    // reports directly instead of through fail(). Rejecting then closes the window, and the caller
    // gets a rejected result.
    if (dialog.isVisible()) {
        QTest::qFail(
            qPrintable(QStringLiteral("the test left the window %1 open").arg(dialog.objectName())),
            __FILE__, __LINE__);
        dialog.reject();
    }
    return dialog.result();
}

} // namespace testsupport

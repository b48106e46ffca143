#pragma once

#include "platform/ui/Dialogs.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QDialog;

namespace testsupport {

// One dialog as the code under test asked for it.
struct DialogSeen
{
    ui::DialogKind kind = ui::DialogKind::Message;
    QString title;
    QString text; // question or message text, input label
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString className; // windows: the dialog's class ("TfAbout")
    QString objectName; // windows: the dialog's object name ("fAbout")
};

// Answers the program's dialogs from a script, through the dialog seam: it installs itself
// for its own lifetime. Expectations are met in the order they were given; a dialog that
// matches none (or comes when none is left) fails the test and is cancelled, and an
// expectation still unmet when the object goes fails the test too.
//
//     testsupport::ScriptedDialogs dialogs;
//     dialogs.question(QStringLiteral("Удалить"), QMessageBox::Yes)
//         .error(QStringLiteral("Сначала выберите"));
//     QTest::mouseClick(window->tbDelThing, Qt::LeftButton);
//     QVERIFY(dialogs.allAnswered());
//
// `part`, where a call takes one, must occur in the dialog's text (for choosers: in its
// title; for windows: it is the object name or the class name); an empty part matches any.
class ScriptedDialogs final : public ui::DialogResponder
{
public:
    using Handler = std::function<ui::DialogAnswer(const ui::DialogRequest &)>;

    ScriptedDialogs();
    ~ScriptedDialogs() override;
    ScriptedDialogs(const ScriptedDialogs &) = delete;
    ScriptedDialogs &operator=(const ScriptedDialogs &) = delete;

    // A question answered with `answer`.
    ScriptedDialogs &question(const QString &part, QMessageBox::StandardButton answer);
    // A message of any icon, acknowledged.
    ScriptedDialogs &message(const QString &part = QString());
    // The standard error box (critical icon), acknowledged.
    ScriptedDialogs &error(const QString &part = QString());
    // An input box answered with `text`, or cancelled (nullopt).
    ScriptedDialogs &input(const QString &part, std::optional<QString> text);
    // File choosers answered with the path(s); empty: cancelled.
    ScriptedDialogs &openFile(const QString &path, const QString &part = QString());
    ScriptedDialogs &openFiles(const QStringList &paths, const QString &part = QString());
    ScriptedDialogs &saveFile(const QString &path, const QString &part = QString());
    // A colour chooser answered with the colour, or cancelled (nullopt).
    ScriptedDialogs &color(std::optional<QColor> color, const QString &part = QString());
    // One of the program's own modal windows: it is shown (not modally) and handed to
    // `drive`, which sets its fields and closes it (a button click, accept(), reject());
    // exec() returns the result it closed with. A window `drive` leaves open fails the test.
    ScriptedDialogs &window(const QString &nameOrClass, std::function<void(QDialog &)> drive);
    // Anything else: `handler` answers a dialog of `kind` whose text contains `part`.
    ScriptedDialogs &expect(ui::DialogKind kind, const QString &part, Handler handler);

    // A standing answer to every dialog of `kind` that no expectation takes: recorded,
    // answered, no failure. For tests that only count what was shown.
    void allow(ui::DialogKind kind,
               ui::DialogAnswer answer = ui::DialogAnswer::pressed(QMessageBox::Ok));

    bool allAnswered() const { return m_expected.isEmpty(); }
    const QList<DialogSeen> &seen() const { return m_seen; }
    int count() const { return int(m_seen.size()); }
    QStringList texts() const;

    ui::DialogAnswer respond(const ui::DialogRequest &request) override;

    // Shows a dialog, lets `drive` work it and returns its result, as window() does.
    static int driveShown(QDialog &dialog, const std::function<void(QDialog &)> &drive);

private:
    struct Expected
    {
        ui::DialogKind kind;
        QString part;
        std::optional<QMessageBox::Icon> icon;
        Handler handler;
    };
    ScriptedDialogs &add(Expected e);
    bool matches(const Expected &e, const ui::DialogRequest &r) const;
    void fail(const QString &what);

    QList<Expected> m_expected;
    QList<std::pair<ui::DialogKind, ui::DialogAnswer>> m_allowed;
    QList<DialogSeen> m_seen;
    ui::ScopedDialogResponder m_install;
    bool m_failed = false;
};

QString describe(const ui::DialogRequest &request);

} // namespace testsupport

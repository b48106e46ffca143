// The dialog seam: what each call asks and returns, scripted answers in order, and the
// standard responder showing the real box.

#include "platform/ui/Dialogs.h"
#include "platform/ui/ErrorBox.h"
#include "tests/support/ScriptedDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using testsupport::ScriptedDialogs;

// A ScriptedDialogs on the stack becomes the current responder for as long as it lives, and the
// ui:: calls go to it instead of opening a box. The tests queue answers, make the calls, then
// check the results and the record of what was asked. The last test makes none, so that the real
// box appears.
class tst_Dialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // showError() is given no title, so the error box takes this name; the first test checks for
    // it.
    void initTestCase() { QApplication::setApplicationName(QStringLiteral("Корвана")); }

    void scriptedAnswersInOrder()
    {
        QWidget owner;
        ScriptedDialogs dialogs;
        // Answers are used up in the order queued, so this chain mirrors the calls below one for
        // one. The text given is a fragment to be found in what is asked: "Удалить" matches
        // "Удалить строку?". For openFile() the answer comes first and the fragment second.
        dialogs.question(QStringLiteral("Удалить"), QMessageBox::Yes)
            .question(QStringLiteral("Удалить"), QMessageBox::No)
            .error(QStringLiteral("нет связи"))
            .message()
            .input(QStringLiteral("Номер"), QStringLiteral("42"))
            .input(QStringLiteral("Номер"), std::nullopt)
            .openFile(QStringLiteral("/tmp/a.bmp"), QStringLiteral("Картинка"))
            .openFile(QString())
            .openFiles({QStringLiteral("/tmp/a"), QStringLiteral("/tmp/b")})
            .saveFile(QStringLiteral("/tmp/out.pdf"))
            .color(QColor(Qt::red))
            .color(std::nullopt);

        QCOMPARE(ui::ask(&owner, QStringLiteral("Корвана"), QStringLiteral("Удалить строку?")),
                 QMessageBox::Yes);
        QCOMPARE(ui::ask(&owner, QStringLiteral("Корвана"), QStringLiteral("Удалить строку?")),
                 QMessageBox::No);
        ui::showError(QStringLiteral("Сервер: нет связи"), &owner);
        ui::inform(&owner, QStringLiteral("Отчет"), QStringLiteral("Отчеты пока не готовы"));
        QCOMPARE(ui::inputText(&owner, QString(), QStringLiteral("Номер договора")),
                 std::optional<QString>(QStringLiteral("42")));
        // A cancelled input comes back as nullopt, which the caller can tell from an empty text.
        QCOMPARE(ui::inputText(&owner, QString(), QStringLiteral("Номер договора")), std::nullopt);
        QCOMPARE(ui::openFileName(&owner, QStringLiteral("Картинка окна"), QString(), QString()),
                 QStringLiteral("/tmp/a.bmp"));
        // A file dialog has no such separate value: an empty name means that nothing was chosen.
        QVERIFY(ui::openFileName(&owner, QStringLiteral("x"), QString(), QString()).isEmpty());
        QCOMPARE(ui::openFileNames(&owner, QString(), QString(), QString()).size(), 2);
        QCOMPARE(ui::saveFileName(&owner, QString(), QStringLiteral("out.pdf"), QString()),
                 QStringLiteral("/tmp/out.pdf"));
        QCOMPARE(ui::chooseColor(&owner, Qt::white), std::optional<QColor>(QColor(Qt::red)));
        QCOMPARE(ui::chooseColor(&owner, Qt::white), std::nullopt);
        QVERIFY(dialogs.allAnswered());

        // What was asked, as the code asked it; the error box has the program's title.
        QCOMPARE(dialogs.count(), 12);
        // Index 2 is the third call, after the two questions. An error is recorded as a Message
        // and differs by its Critical icon.
        const testsupport::DialogSeen error = dialogs.seen().at(2);
        QCOMPARE(error.kind, ui::DialogKind::Message);
        QCOMPARE(error.icon, QMessageBox::Critical);
        QCOMPARE(error.title, QStringLiteral("Корвана"));
        QCOMPARE(error.text, QStringLiteral("Сервер: нет связи"));
    }

    // The script's callback stands in for the user while execDialog() runs: it gets the visible
    // dialog, acts on it, and the way the dialog closes becomes the return value.
    void windowsAreDrivenAndReturnTheirResult()
    {
        QDialog dialog;
        dialog.setObjectName(QStringLiteral("fFilterPeriod"));
        auto *ok = new QPushButton(QStringLiteral("Далее"), &dialog);
        connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);

        ScriptedDialogs dialogs;
        bool shown = false;
        // One queue serves windows and questions alike. The question stands between the two
        // windows because it is asked while the first is still open. The first window is matched
        // by object name, the second by class name.
        dialogs
            .window(QStringLiteral("fFilterPeriod"),
                    [&](QDialog &d) {
                        shown = d.isVisible();
                        // A question asked from inside the window takes the next answer.
                        QCOMPARE(ui::ask(&d, QString(), QStringLiteral("Сохранить?")),
                                 QMessageBox::Yes);
                        // Goes through the button, so clicked leads to accept() and execDialog()
                        // returns Accepted.
                        QTest::mouseClick(ok, Qt::LeftButton);
                    })
            .question(QStringLiteral("Сохранить"), QMessageBox::Yes)
            .window(QStringLiteral("QDialog"), [](QDialog &d) { d.reject(); });
        QCOMPARE(ui::execDialog(dialog), int(QDialog::Accepted));
        QVERIFY(shown);
        QVERIFY(!dialog.isVisible());
        // The same dialog is run again; the second callback rejects it, so the earlier Accepted
        // must not linger.
        QCOMPARE(ui::execDialog(dialog), int(QDialog::Rejected));
        QVERIFY(dialogs.allAnswered());
        QCOMPARE(dialogs.seen().at(0).className, QStringLiteral("QDialog"));
        QCOMPARE(dialogs.seen().at(0).objectName, QStringLiteral("fFilterPeriod"));
    }

    // allow() answers a kind of dialog as often as it comes, with nothing queued: one call covers
    // both errors. The dialogs are still recorded in order, so texts() lists three.
    void standingAnswersCountWhatWasShown()
    {
        ScriptedDialogs dialogs;
        dialogs.allow(ui::DialogKind::Message);
        dialogs.allow(ui::DialogKind::Question, ui::DialogAnswer::pressed(QMessageBox::No));
        ui::showError(QStringLiteral("один"));
        ui::showError(QStringLiteral("два"));
        QCOMPARE(ui::ask(nullptr, QString(), QStringLiteral("три?")), QMessageBox::No);
        QCOMPARE(
            dialogs.texts(),
            (QStringList {QStringLiteral("один"), QStringLiteral("два"), QStringLiteral("три?")}));
    }

    // Responders nest. The inner one answers Yes while it lives, leaving the outer's No unused;
    // when its scope ends the outer is current again and gives that No.
    void innermostResponderAnswers()
    {
        ScriptedDialogs outer;
        outer.question(QString(), QMessageBox::No);
        {
            ScriptedDialogs inner;
            inner.question(QString(), QMessageBox::Yes);
            QCOMPARE(ui::ask(nullptr, QString(), QStringLiteral("?")), QMessageBox::Yes);
        }
        QCOMPARE(ui::ask(nullptr, QString(), QStringLiteral("?")), QMessageBox::No);
        QCOMPARE(&ui::currentResponder(), static_cast<ui::DialogResponder *>(&outer));
    }

    void standardResponderShowsTheRealBox()
    {
        // Holds only while no ScriptedDialogs is alive, so none may be made in this test.
        QCOMPARE(&ui::currentResponder(), &ui::standardResponder());
        // The real box runs its own loop; a timer presses "Yes" in it.
        QString title, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QTimer press;
        // The timer repeats because the first ticks may come before the box is up; those return at
        // the check below. It has to be started before ask(), which does not return until the box
        // is closed.
        press.setInterval(10);
        connect(&press, &QTimer::timeout, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            // Title, text and icon are read before the click, since the click closes the box.
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            box->button(QMessageBox::Yes)->click();
        });
        press.start();
        const QMessageBox::StandardButton answer
            = ui::ask(nullptr, QStringLiteral("Вопрос"), QStringLiteral("Удалить?"),
                      QMessageBox::Yes | QMessageBox::No);
        press.stop();
        QCOMPARE(answer, QMessageBox::Yes);
        QCOMPARE(title, QStringLiteral("Вопрос"));
        QCOMPARE(text, QStringLiteral("Удалить?"));
        QCOMPARE(icon, QMessageBox::Question);
    }
};

QTEST_MAIN(tst_Dialogs)
#include "tst_Dialogs.moc"

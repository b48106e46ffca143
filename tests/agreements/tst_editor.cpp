// The contract editor and the customer dialog: the half payment, the key filter, what
// "Далее" writes (and, when the server refuses part of it, what it does not), "Отмена".

#include "RegisterFixture.h"

#include "agreements/uAddAgreement.h"
#include "agreements/uAddClient.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBLookupCombo.h"
#include "tests/support/ScriptedDialogs.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QToolButton>

using registertest::Register;
using testsupport::ScriptedDialogs;

// Drives the contract editor and the customer dialog with mouse and key events, then compares the
// widgets with the rows the server holds. Every test function builds its own Register, shows March
// and queues a script for the dialog before the click that opens it, because the script runs while
// that click is still being handled. Scripts are answered in the order the dialogs appear, so an
// editor that raises an error box or a second dialog needs its own script queued first. After the
// click, allAnswered() confirms that the expected dialogs really came up, and the SQL checks
// follow.
class tst_Editor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        KORVANA_REQUIRE_SERVER();
        // The decimal comma depends on this: the payment check further down parses "7500,5" with a
        // default-constructed QLocale, which must read it as 7500.5.
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    }

    void sumGivesHalfAsPayment();
    void keyFilterLetsNumbersThrough();
    void newContractWithItsFirstPayment();
    void editingAnUnchangedContract();
    void cancelRemovesTheNewRow();
    void textThatIsNoNumberWritesNothing();
    void refusedPaymentLeavesNoContractBehind();
    void newCustomerIsListedButNotChosen();

private:
    // "Новый" of the contract panel with the editor driven by `drive`.
    static void newContract(Register &r, std::function<void(TfAddAgreement &)> drive,
                            ScriptedDialogs &dialogs)
    {
        // The script is queued before the click below, since the dialog opens and closes inside
        // that click. The lambda holds its own copy of `drive`. The static_cast is unchecked, so
        // the name given here must belong to a TfAddAgreement.
        dialogs.window(QStringLiteral("fAddAgreement"),
                       [drive](QDialog &d) { drive(static_cast<TfAddAgreement &>(d)); });
        QTest::mouseClick(r.window->fcAgreement1->tbAddAgreement, Qt::LeftButton);
    }
    static void type(QLineEdit *box, const QString &text)
    {
        // Clears the box with key events rather than clear(), so the old text goes the way a clerk
        // would remove it. With an empty `text` nothing is typed afterwards and the box stays
        // empty, which the cases with "" rely on.
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, text);
    }
};

void tst_Editor::sumGivesHalfAsPayment()
{
    Register r;
    QVERIFY(r.run->started);
    r.showMarch();
    const struct
    {
        // The text typed as the sum and the payment expected from it: 15001 gives 7500,5, with a
        // decimal comma and no rounding to whole units. An empty sum and a lone comma both count
        // as zero while typing; the lone comma is refused later, when the contract is confirmed.
        const char *sum;
        const char *payment;
    } cases[] = {{"15000", "7500"}, {"15001", "7500,5"}, {"1", "0,5"}, {"", "0"}, {",", "0"}};
    for (const auto &c : cases) {
        // A fresh script per case, so allAnswered() below speaks for this opening of the editor
        // and not for an earlier one.
        ScriptedDialogs dialogs;
        newContract(
            r,
            [&](TfAddAgreement &d) {
                // The payment must start from 0 at each opening. From the second pass on, this
                // also shows that the half worked out in the pass before, such as 7500, has not
                // stayed in the box.
                QCOMPARE(d.vPayment->text(), QStringLiteral("0"));
                QVERIFY(d.vPayment->isEnabled());
                type(d.DBEditEh2, QLatin1String(c.sum));
                QVERIFY2(d.vPayment->text() == QLatin1String(c.payment), c.sum);
                // Leaves through "Отмена", so no case adds a contract to the list the next one
                // starts from.
                QTest::mouseClick(d.Button2, Qt::LeftButton);
            },
            dialogs);
        QVERIFY(dialogs.allAnswered());
    }
}

void tst_Editor::keyFilterLetsNumbersThrough()
{
    Register r;
    QVERIFY(r.run->started);
    r.showMarch();
    ScriptedDialogs dialogs;
    // Every character a number cannot hold is refused with the reason, not dropped unseen.
    dialogs.allow(ui::DialogKind::Message);
    newContract(
        r,
        [](TfAddAgreement &d) {
            for (QLineEdit *box : {static_cast<QLineEdit *>(d.DBEditEh2), d.vPayment}) {
                box->clear();
                QTest::keyClicks(box, QStringLiteral("1a2"));
                // The key that types the comma's place on a Russian layout, typing "б".
                QKeyEvent be(QEvent::KeyPress, Qt::Key(0x431), Qt::NoModifier, QStringLiteral("б"));
                QApplication::sendEvent(box, &be);
                QTest::keyClicks(box, QStringLiteral(".3-,4 e"));
                QTest::keyClick(box, Qt::Key_5, Qt::KeypadModifier);
                QCOMPARE(box->text(), QStringLiteral("12,3,45"));
                QTest::keyClick(box, Qt::Key_Backspace);
                QTest::keyClick(box, Qt::Key_Left);
                QTest::keyClick(box, Qt::Key_Delete);
                QCOMPARE(box->text(), QStringLiteral("12,3,"));
                // The decimal point, of the main keys or the keypad, types the decimal
                // comma: "1500.50" is never 150050.
                for (const bool keypad : {false, true}) {
                    box->clear();
                    QTest::keyClicks(box, QStringLiteral("1500"));
                    QTest::keyClick(box, Qt::Key_Period,
                                    keypad ? Qt::KeypadModifier : Qt::NoModifier);
                    QTest::keyClicks(box, QStringLiteral("50"));
                    QCOMPARE(box->text(), QStringLiteral("1500,50"));
                }
            }
            QTest::mouseClick(d.Button2, Qt::LeftButton);
        },
        dialogs);
    QVERIFY(dialogs.allAnswered());
    QStringList refused;
    for (const testsupport::DialogSeen &seen : dialogs.seen()) {
        if (seen.kind == ui::DialogKind::Message)
            refused << seen.text.section(QLatin1Char(';'), 0, 0);
    }
    // "a", "б", "-", the blank and "e" in the sum, then in the payment.
    QCOMPARE(refused.size(), 10);
    QVERIFY2(refused.first().contains(QStringLiteral("Сумма")), qPrintable(refused.first()));
    QVERIFY2(refused.last().contains(QStringLiteral("Платеж")), qPrintable(refused.last()));
    QCOMPARE(TfAddAgreement::VirtualKeyOf(Qt::Key_7, Qt::KeypadModifier), 103);
    QVERIFY(TfAddAgreement::FilterNumberKey(188) && !TfAddAgreement::FilterNumberKey(190));
}

void tst_Editor::newContractWithItsFirstPayment()
{
    Register r;
    QVERIFY(r.run->started);
    r.showMarch();
    const struct
    {
        const char *payment;
        int payments;
    } cases[] = {{"0", 0}, {"", 0}, {"7500", 1}, {"7500,5", 1}};
    int number = 0;
    for (const auto &c : cases) {
        const QString contractNumber = QStringLiteral("N%1").arg(++number);
        ScriptedDialogs dialogs;
        newContract(
            r,
            [&](TfAddAgreement &d) {
                registertest::typeText(d.DBEditEh1, contractNumber);
                d.DBDateTimeEditEh1->setDate(QDate(2024, 3, 20));
                d.DBLookupComboboxEh1->chooseRow(1); // the second office
                d.DBLookupComboboxEh3->chooseRow(0); // a contract needs its customer
                type(d.DBEditEh2, QStringLiteral("15000"));
                type(d.vPayment, QLatin1String(c.payment));
                QTest::mouseClick(d.Button1, Qt::LeftButton);
            },
            dialogs);
        QVERIFY(dialogs.allAnswered());
        const QString where
            = QStringLiteral(" FROM agreement WHERE Number = '%1'").arg(contractNumber);
        const int key = r.scalar("SELECT AgreementId" + where).toInt();
        QVERIFY2(key > 0, c.payment);
        QCOMPARE(r.scalar("SELECT WorkmanId" + where).toInt(), 1);
        QCOMPARE(r.scalar("SELECT OfficeId" + where).toInt(), 2);
        QCOMPARE(r.scalar("SELECT summa" + where).toDouble(), 15000.0);
        QCOMPARE(
            r.scalar(QStringLiteral("SELECT COUNT(*) FROM agreement_payment WHERE AgreementId = %1")
                         .arg(key))
                .toInt(),
            c.payments);
        if (c.payments) {
            QCOMPARE(r.scalar(QStringLiteral(
                                  "SELECT summa FROM agreement_payment WHERE AgreementId = %1")
                                  .arg(key))
                         .toDouble(),
                     QLocale().toDouble(QLatin1String(c.payment)));
            QCOMPARE(r.scalar(QStringLiteral(
                                  "SELECT AData FROM agreement_payment WHERE AgreementId = %1")
                                  .arg(key))
                         .toDate(),
                     QDate(2024, 3, 20));
        }
        // The register stands on the new contract with its details open.
        QCOMPARE(r.data->qAgreement->fieldByName(QStringLiteral("AgreementId")).asInteger(), key);
        for (db::Dataset *ds :
             {r.data->qAgreementWindow, r.data->qAgreementPayment, r.data->qAgreementWorkman})
            QVERIFY2(ds->isActive() && ds->param(QStringLiteral("IDAgreement")).toInt() == key,
                     qPrintable(ds->name()));
        QCOMPARE(r.data->qAgreementPayment->recordCount(), c.payments);
    }
}

void tst_Editor::editingAnUnchangedContract()
{
    Register r;
    QVERIFY(r.run->started);
    r.showMarch();
    r.moveToContract(3);
    // Counts the payments of all contracts, so an extra row would be noticed even if it were
    // written under another contract.
    const int payments = r.scalar("SELECT COUNT(*) FROM agreement_payment").toInt();
    ScriptedDialogs dialogs; // an error box fails the test
    dialogs.window(QStringLiteral("fAddAgreement"), [](QDialog &dialog) {
        auto &d = static_cast<TfAddAgreement &>(dialog);
        // The edit button has to put the editor into EditMode before it is shown. The payment box
        // is disabled then, because a first payment belongs to a new contract.
        QVERIFY(d.EditMode);
        QVERIFY(!d.vPayment->isEnabled());
        // setText works on a disabled box, so this puts in an amount a clerk could not type. The
        // unchanged payment count below shows that confirming an edit does not read it.
        d.vPayment->setText(QStringLiteral("100")); // ignored
        QTest::mouseClick(d.Button1, Qt::LeftButton);
    });
    QTest::mouseClick(r.window->fcAgreement1->ToolButton1, Qt::LeftButton);
    QVERIFY(dialogs.allAnswered());
    QCOMPARE(r.scalar("SELECT WorkmanId FROM agreement WHERE AgreementId = 3").toInt(), 1);
    QCOMPARE(r.scalar("SELECT COUNT(*) FROM agreement_payment").toInt(), payments);
    // Confirming without a change must still end the edit, and the cursor must stay on contract 3.
    QVERIFY(!r.data->qAgreement->isEditing());
    QCOMPARE(r.data->qAgreement->fieldByName(QStringLiteral("AgreementId")).asInteger(), 3);
    // Fetches the editor by its window name after it has closed. EditMode has to be off again, or
    // the next new contract would be handled as an edit with its payment box disabled.
    auto &editor = r.run->program->Windows.get<TfAddAgreement>(QStringLiteral("fAddAgreement"));
    QVERIFY(!editor.EditMode); // one showing only
}

void tst_Editor::cancelRemovesTheNewRow()
{
    Register r;
    QVERIFY(r.run->started);
    r.showMarch();
    const int before = r.data->qAgreement->recordCount();
    ScriptedDialogs dialogs;
    newContract(
        r,
        [](TfAddAgreement &d) {
            // Something is typed first, so the cancel has to discard a row that already holds
            // data.
            registertest::typeText(d.DBEditEh1, QStringLiteral("брошен"));
            QTest::mouseClick(d.Button2, Qt::LeftButton);
        },
        dialogs);
    // Checks both sides: the row added for the editor is gone from the dataset in memory, and the
    // query below finds nothing on the server.
    QCOMPARE(r.data->qAgreement->recordCount(), before);
    QVERIFY(!r.data->qAgreement->isEditing());
    QCOMPARE(r.scalar("SELECT COUNT(*) FROM agreement WHERE Number = 'брошен'").toInt(), 0);
}

void tst_Editor::textThatIsNoNumberWritesNothing()
{
    Register r;
    QVERIFY(r.run->started);
    r.showMarch();
    // Taken once before the loop, since no case may add a contract; one that slipped through would
    // also fail the cases after it.
    const int contracts = r.scalar("SELECT COUNT(*) FROM agreement").toInt();
    const struct
    {
        const char *sum;
        const char *payment;
        // The field the error must name. With "," and "0" it is the sum; with "15000" and "1-2"
        // the sum is good and the payment is named.
        const char *blamed;
    } cases[] = {{",", "0", "Сумма"},
                 {"15000", ",", "Платеж"},
                 {"15000", "1-2", "Платеж"},
                 {"1,2,3", "1", "Сумма"}};
    for (const auto &c : cases) {
        ScriptedDialogs dialogs;
        dialogs.window(QStringLiteral("fAddAgreement"), [&](QDialog &dialog) {
            auto &d = static_cast<TfAddAgreement &>(dialog);
            registertest::typeText(d.DBEditEh1, QStringLiteral("плохой"));
            d.DBEditEh2->setText(QLatin1String(c.sum)); // as pasted
            // Set after the sum, because a change of the sum can recalculate the payment and would
            // replace the bad text the case is about.
            d.vPayment->setText(QLatin1String(c.payment));
            QTest::mouseClick(d.Button1, Qt::LeftButton);
            QVERIFY(d.isVisible()); // left open to put right
            QTest::mouseClick(d.Button2, Qt::LeftButton);
        });
        // Queued after the editor's script, because the error box appears while the editor is
        // open. That is also why newContract is not used here: it clicks as soon as the editor's
        // script is queued.
        dialogs.error(QString::fromUtf8(c.blamed));
        QTest::mouseClick(r.window->fcAgreement1->tbAddAgreement, Qt::LeftButton);
        QVERIFY2(dialogs.allAnswered(), c.sum);
        // Entry 0 is the editor itself and entry 1 the error box raised from it.
        QVERIFY(dialogs.seen().at(1).text.contains(QStringLiteral("не число")));
        QCOMPARE(r.scalar("SELECT COUNT(*) FROM agreement").toInt(), contracts);
    }
}

void tst_Editor::refusedPaymentLeavesNoContractBehind()
{
    Register r(registertest::seed() + QStringLiteral(R"sql(
DELIMITER $$
CREATE TRIGGER refuse_payment BEFORE INSERT ON agreement_payment FOR EACH ROW
BEGIN
  IF NEW.summa = 666 THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Платеж отклонен';
  END IF;
END$$
DELIMITER ;
)sql"));
    QVERIFY(r.run->started);
    r.showMarch();
    const int contracts = r.scalar("SELECT COUNT(*) FROM agreement").toInt();
    ScriptedDialogs dialogs;
    dialogs.window(QStringLiteral("fAddAgreement"), [&](QDialog &dialog) {
        auto &d = static_cast<TfAddAgreement &>(dialog);
        registertest::typeText(d.DBEditEh1, QStringLiteral("Д-666"));
        d.DBDateTimeEditEh1->setDate(QDate(2024, 3, 21));
        d.DBLookupComboboxEh3->chooseRow(0);
        type(d.DBEditEh2, QStringLiteral("1332"));
        QCOMPARE(d.vPayment->text(), QStringLiteral("666"));
        QTest::mouseClick(d.Button1, Qt::LeftButton);
        QVERIFY(d.isVisible());
        QCOMPARE(r.scalar("SELECT COUNT(*) FROM agreement").toInt(), contracts);
        QCOMPARE(r.data->qAgreement->state(), db::Dataset::State::Insert);
        QVERIFY(r.data->qAgreement->fieldByName(QStringLiteral("AgreementId")).isNull());
        QCOMPARE(d.DBEditEh1->text(), QStringLiteral("Д-666"));
        QVERIFY(!r.data->qAgreementPayment->isActive());
        type(d.vPayment, QStringLiteral("600"));
        QTest::mouseClick(d.Button1, Qt::LeftButton);
    });
    dialogs.error(QStringLiteral("Платеж отклонен"));
    QTest::mouseClick(r.window->fcAgreement1->tbAddAgreement, Qt::LeftButton);
    QVERIFY(dialogs.allAnswered());
    QCOMPARE(r.scalar("SELECT COUNT(*) FROM agreement WHERE Number = 'Д-666'").toInt(), 1);
    QCOMPARE(r.scalar("SELECT COUNT(*) FROM agreement_payment p JOIN agreement a USING "
                      "(AgreementId) WHERE a.Number = 'Д-666' AND p.summa = 600")
                 .toInt(),
             1);
}

void tst_Editor::newCustomerIsListedButNotChosen()
{
    Register r;
    QVERIFY(r.run->started);
    r.showMarch();
    ScriptedDialogs dialogs;
    dialogs.window(QStringLiteral("fAddAgreement"), [&](QDialog &dialog) {
        auto &d = static_cast<TfAddAgreement &>(dialog);
        QTest::mouseClick(d.DBLookupComboboxEh3->editButton(0), Qt::LeftButton);
        QVERIFY(d.DBLookupComboboxEh3->keyValue().isNull());
        QTest::mouseClick(d.Button2, Qt::LeftButton);
    });
    dialogs.window(QStringLiteral("fAddClient"), [](QDialog &dialog) {
        auto &c = static_cast<TfAddClient &>(dialog);
        QCOMPARE(c.windowTitle(), QStringLiteral("Новый клиент"));
        // Each box stands clear of the next one, all within the dialog.
        const QList<QWidget *> line {c.DBEditEh4, c.DBEditEh5, c.DBEditEh6, c.DBEditEh7,
                                     c.DBEditEh8};
        for (int i = 1; i < line.size(); ++i)
            QVERIFY2(line.at(i - 1)->geometry().right() < line.at(i)->geometry().left(),
                     qPrintable(line.at(i)->objectName()));
        for (QWidget *box : line)
            QVERIFY(c.rect().contains(box->geometry()));
        // The street box takes what its column holds, 25 characters, as it is typed.
        registertest::typeText(c.DBEditEh4, QStringLiteral("Константинопольско-Преображенская"));
        QCOMPARE(c.DBEditEh4->text(), QStringLiteral("Константинопольско-Преобр"));
        registertest::typeText(c.DBEditEh1, QStringLiteral("Сидоров"));
        registertest::typeText(c.DBEditEh9, QStringLiteral("22-33-44"));
        QTest::mouseClick(c.Button1, Qt::LeftButton);
    });
    QTest::mouseClick(r.window->fcAgreement1->tbAddAgreement, Qt::LeftButton);
    QVERIFY(dialogs.allAnswered());
    QCOMPARE(r.scalar("SELECT PhoneHome FROM client WHERE FirstName = 'Сидоров'").toString(),
             QStringLiteral("22-33-44"));
    QVERIFY(registertest::Register::column(*r.data->qClient, "FirstName")
                .contains(QStringLiteral("Сидоров")));
    QCOMPARE(r.scalar("SELECT Street FROM client WHERE FirstName = 'Сидоров'").toString(),
             QStringLiteral("Константинопольско-Преобр"));

    // Read again, the customers are listed by surname, name and patronymic.
    r.data->connection()->execute(
        QStringLiteral("INSERT INTO client(FirstName, SecondName, LastName) VALUES "
                       "('Яковлев', 'Яков', ''), ('Алексеев', 'Борис', ''), "
                       "('Алексеев', 'Анна', 'Петровна'), ('Алексеев', 'Анна', 'Ивановна')"));
    r.data->qClient->close();
    r.data->qClient->open();
    QStringList names;
    const db::Dataset &clients = *r.data->qClient;
    for (int row = 0; row < clients.recordCount(); ++row)
        names << QStringList {clients.valueAt(row, clients.fieldIndex(QStringLiteral("FirstName")))
                                  .toString(),
                              clients.valueAt(row, clients.fieldIndex(QStringLiteral("SecondName")))
                                  .toString(),
                              clients.valueAt(row, clients.fieldIndex(QStringLiteral("LastName")))
                                  .toString()}
                     .join(QLatin1Char(' '))
                     .trimmed();
    QCOMPARE(names,
             (QStringList {QStringLiteral("Алексеев Анна Ивановна"),
                           QStringLiteral("Алексеев Анна Петровна"),
                           QStringLiteral("Алексеев Борис"), QStringLiteral("Иванов Иван Иванович"),
                           QStringLiteral("Сидоров"), QStringLiteral("Яковлев Яков")}));
}

// Supplies main() with an application object. The moc include after it is needed because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(tst_Editor)
#include "tst_editor.moc"

// The contract register: which contracts its menu shows, the period and condition dialogs
// it reopens after, and what it keeps between showings.

#include "RegisterFixture.h"

#include "agreements/uFilterCondition.h"
#include "platform/ui/MenuToolBar.h"
#include "tests/support/ScriptedDialogs.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

using registertest::Register;
using testsupport::ScriptedDialogs;

// Checks the register window's menu, the dialogs it opens, and the rows it shows in each selection
// mode. A menu action sets the mode and reopens the contracts for the dates held in the period
// dialog; the detail datasets then follow the current contract, and their own details follow the
// current window. Tests trigger the actions directly and queue answers beforehand where a dialog
// will open. The mode, the dates and the search text outlive a single action, so the order of
// steps within a test matters.
class tst_Register : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { KORVANA_REQUIRE_SERVER(); }

    void firstShowingIsTheCurrentMonth();
    void findComparesTheTypedTextAsItStands();
    void findTextLeavesNothingBehindToFailLater();
    void paidAndNotPaidGoByWhatIsOwed();
    void newPeriodAfterFindAsksAgain();
    void cancelledPeriodChangesNothingButIsUsedNext();
    void conditionReopensWithTheCurrentMode();
    void emptyPeriodEmptiesEveryPanel();
    void footersSumTheRowsShown();
    void closingAndShowingAgainKeepsState();
    void paintingMovesNoDataset();
    void rowsTypedUnderAContractSurviveItsMove();
};

namespace {

QDialog &confirmPeriod(QDialog &d, const QDate &first, const QDate &last)
{
    // The caller must pass the period dialog, as the cast is unchecked. The dates are set before
    // the click because the click closes the dialog. They are not put in order, so a reversed
    // period can be sent as well.
    auto &period = static_cast<TfFilterPeriod &>(d);
    period.DateTimePicker1->setDate(first);
    period.DateTimePicker2->setDate(last);
    QTest::mouseClick(period.Button3, Qt::LeftButton);
    return d;
}

} // namespace

void tst_Register::firstShowingIsTheCurrentMonth()
{
    // One contract today, others 40 days either side: always outside this month.
    Register r(QStringLiteral("INSERT INTO agreement(Number, AData) VALUES ('before', CURDATE() - "
                              "INTERVAL 40 DAY), ('now', CURDATE()), ('after', CURDATE() + "
                              "INTERVAL 40 DAY);"));
    QVERIFY(r.run->started);
    const QDate today = QDate::currentDate();
    QCOMPARE(r.period->DateTimePicker1->date(), QDate(today.year(), today.month(), 1));
    QCOMPARE(r.period->DateTimePicker2->date(),
             QDate(today.year(), today.month(), today.daysInMonth()));
    QCOMPARE(r.numbers(), QStringList {"now"});
    QVERIFY(r.window->miAgreementAll->isChecked());
    QCOMPARE(r.window->SelectionMode, int(TfAgreement::All));
    QVERIFY(!r.data->qAgreement->isFiltered());
    QVERIFY(r.data->qAgreement->filterText().isEmpty());
    // The menu is the tool bar: "Фильтр" and "  Отчет  ".
    QCOMPARE(r.window->ToolBar1->buttons().size(), 2);
    QCOMPARE(r.window->windowTitle(), QStringLiteral("Договора"));
}

void tst_Register::findComparesTheTypedTextAsItStands()
{
    Register r;
    QVERIFY(r.run->started);
    r.showMarch();
    const QStringList all {"15", "150", "15", "Д'1", "A=1"};
    QCOMPARE(r.numbers(), all);

    struct Case
    {
        const char *name;
        std::optional<QString> answer; // nullopt: cancelled
        QStringList shown;
        bool notFound = false; // said so, and the list stays as the case before left it
    };
    // In order: each case starts from the filter the one before left.
    const Case cases[] = {
        {"empty answer after all: no filter", QString(), all},
        {"cancelled after all", std::nullopt, all},
        {"a plain number", QStringLiteral("15"), {"15", "15"}},
        {"empty answer keeps the number", QString(), {"15", "15"}},
        {"cancel keeps the number", std::nullopt, {"15", "15"}},
        {"a longer number", QStringLiteral("150"), {"150"}},
        {"a lone quote", QStringLiteral("'"), {"150"}, true},
        {"cancel after nothing found keeps the list", std::nullopt, {"150"}},
        {"quote and apostrophe", QStringLiteral("Д'1"), {"Д'1"}},
        {"an equals sign", QStringLiteral("A=1"), {"A=1"}},
        {"SQL-looking", QStringLiteral("15' OR '1'='1"), {"A=1"}, true},
        {"the filter's own form", QStringLiteral("number=15"), {"A=1"}, true},
        {"a surname", QStringLiteral("Иванов"), {"A=1"}, true},
        {"leading blank", QStringLiteral(" 15"), {"A=1"}, true},
        {"blanks only", QStringLiteral("   "), {"A=1"}, true},
        {"a number again", QStringLiteral("15"), {"15", "15"}},
    };
    for (const Case &c : cases) {
        ScriptedDialogs dialogs;
        dialogs.input(QStringLiteral("Введите #договора"), c.answer);
        if (c.notFound)
            dialogs.message(QStringLiteral("в периоде нет"));
        r.window->miAgreementFind->trigger();
        QVERIFY2(dialogs.allAnswered(), c.name);
        QVERIFY2(dialogs.seen().front().title == QStringLiteral("Поиск договора"), c.name);
        QVERIFY2(
            r.numbers() == c.shown,
            qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(c.name), r.numbers().join('|'))));
        QCOMPARE(r.window->SelectionMode, int(TfAgreement::Find));
    }
}

void tst_Register::findTextLeavesNothingBehindToFailLater()
{
    Register r;
    QVERIFY(r.run->started);
    r.showMarch();
    ScriptedDialogs dialogs; // an error box would fail the test
    dialogs.input(QString(), QStringLiteral("x' = '"))
        .message(QStringLiteral("в периоде нет"))
        .window(QStringLiteral("fFilterCondition"),
                [](QDialog &d) {
                    QTest::mouseClick(static_cast<TfFilterCondition &>(d).Button3, Qt::LeftButton);
                })
        .input(QString(), QStringLiteral("=")) // the confirmed condition asks again
        .message(QStringLiteral("в периоде нет"));
    // Nothing found: the list stays as it was, and the texts leave no filter behind.
    r.window->miAgreementFind->trigger();
    QCOMPARE(r.keys().size(), 5);
    r.window->miAgreementPayment->trigger();
    QCOMPARE(r.keys(), (QStringList {"1", "4", "5"}));
    r.window->SelectionMode = TfAgreement::Find;
    r.window->N17->trigger();
    QCOMPARE(r.keys(), (QStringList {"1", "4", "5"}));
    r.window->miAgreementAll->trigger();
    QVERIFY(dialogs.allAnswered());
    QCOMPARE(r.keys().size(), 5);
}

void tst_Register::paidAndNotPaidGoByWhatIsOwed()
{
    Register r;
    QVERIFY(r.run->started);
    r.showMarch();
    struct Case
    {
        const char *name;
        std::optional<QString> find; // a search first
        // A pointer to the member that holds the menu action, so the table can be written before a
        // window is at hand and the loop can trigger whichever action a case names.
        QAction *TfAgreement::*item;
        // After a search the two conditions combine: "15" finds contracts 1 and 3, the paid ones
        // are 1, 4 and 5, and 1 is left. In the same way the unpaid 2 and 3 shrink to 3.
        QStringList keys;
    };
    const Case cases[] = {
        {"paid after all", std::nullopt, &TfAgreement::miAgreementPayment, {"1", "4", "5"}},
        {"not paid after all", std::nullopt, &TfAgreement::miAgreementNotPayment, {"2", "3"}},
        {"paid after a search", QStringLiteral("15"), &TfAgreement::miAgreementPayment, {"1"}},
        {"not paid after a search",
         QStringLiteral("15"),
         &TfAgreement::miAgreementNotPayment,
         {"3"}},
        {"all after paid", std::nullopt, &TfAgreement::miAgreementAll, {"1", "2", "3", "4", "5"}},
    };
    for (const Case &c : cases) {
        // Clears what the case before left, above all its search text, which would otherwise
        // narrow this case too.
        r.window->miAgreementAll->trigger();
        // The last case needs the paid filter in place first; otherwise it would only repeat the
        // line above. string_view makes this a comparison of text rather than of pointers.
        if (c.name == std::string_view("all after paid"))
            r.window->miAgreementPayment->trigger();
        if (c.find) {
            ScriptedDialogs dialogs;
            dialogs.input(QString(), c.find);
            r.window->miAgreementFind->trigger();
        }
        (r.window->*c.item)->trigger();
        QVERIFY2(
            r.keys() == c.keys,
            qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(c.name), r.keys().join(','))));
    }
    // A payment taken since counts at the next reopen.
    r.window->miAgreementNotPayment->trigger();
    // Written past the register, directly to the database. The 300 settles contract 3, which must
    // show once the contracts are read again.
    r.run->database.runSql(
        QStringLiteral("INSERT INTO agreement_payment(AgreementId, summa) VALUES (3, 300);"));
    // KeepMode reads again in the current mode, not paid, so contract 2 alone is left.
    r.window->ReopenAgreements(TfAgreement::KeepMode);
    QCOMPARE(r.keys(), QStringList {"2"});
}

void tst_Register::newPeriodAfterFindAsksAgain()
{
    Register r;
    QVERIFY(r.run->started);
    r.showMarch();
    {
        ScriptedDialogs dialogs;
        dialogs.input(QString(), QStringLiteral("15"));
        r.window->miAgreementFind->trigger();
    }
    QCOMPARE(r.keys(), (QStringList {"1", "3"}));
    ScriptedDialogs dialogs;
    // The order counts: the period is confirmed first, and because the mode is still Find the
    // reopened list then asks for a number. The earlier answer, 15, is not reused without asking.
    dialogs
        .window(QStringLiteral("fFilterPeriod"),
                [](QDialog &d) { confirmPeriod(d, QDate(2024, 4, 1), QDate(2024, 4, 30)); })
        .input(QStringLiteral("Введите #договора"), QStringLiteral("A-apr"));
    r.window->N1->trigger();
    QVERIFY(dialogs.allAnswered());
    QCOMPARE(r.keys(), QStringList {"6"});
}

void tst_Register::cancelledPeriodChangesNothingButIsUsedNext()
{
    Register r;
    QVERIFY(r.run->started);
    r.showMarch();
    {
        ScriptedDialogs dialogs;
        dialogs.window(QStringLiteral("fFilterPeriod"), [](QDialog &d) {
            auto &period = static_cast<TfFilterPeriod &>(d);
            // Both dates are changed and the dialog is then cancelled. The pickers keep the new
            // dates, since the dialog does not restore the old ones.
            period.DateTimePicker1->setDate(QDate(2024, 3, 31));
            period.DateTimePicker2->setDate(QDate(2024, 4, 30));
            QTest::mouseClick(period.Button4, Qt::LeftButton);
        });
        r.window->N1->trigger();
        QVERIFY(dialogs.allAnswered());
    }
    QVERIFY(!r.period->Confirmed);
    QCOMPARE(r.keys().size(), 5); // not reopened
    // This action opens no dialog but reads the dates from the pickers, so the cancelled period of
    // 31 March to 30 April takes effect and contract 6 replaces the five of March.
    r.window->miAgreementAll->trigger();
    QCOMPARE(r.keys(), QStringList {"6"}); // the changed dates, at the next reopen

    // A first day after the last goes to the server as it stands: no contracts.
    ScriptedDialogs dialogs;
    dialogs.window(QStringLiteral("fFilterPeriod"),
                   [](QDialog &d) { confirmPeriod(d, QDate(2024, 3, 31), QDate(2024, 3, 1)); });
    r.window->N1->trigger();
    // The pickers must still hold the reversed dates: the dialog neither swaps nor corrects them.
    QCOMPARE(r.period->DateTimePicker1->date(), QDate(2024, 3, 31));
    QVERIFY(r.keys().isEmpty());
}

void tst_Register::conditionReopensWithTheCurrentMode()
{
    Register r;
    QVERIFY(r.run->started);
    r.showMarch();
    r.window->miAgreementNotPayment->trigger();
    // Added behind the register's back as an unpaid contract with key 7. It can appear only if the
    // list is read again, which tells a reopened list from one left alone.
    r.run->database.runSql(QStringLiteral(
        "INSERT INTO agreement(Number, summa, AData) VALUES ('new', 10, '2024-03-20');"));
    // Cancel goes first. Were the order reversed, the confirmed pass would already have brought in
    // contract 7, and the cancelled pass could not show that nothing was reopened.
    for (const bool confirm : {false, true}) {
        ScriptedDialogs dialogs;
        dialogs.window(QStringLiteral("fFilterCondition"), [confirm](QDialog &d) {
            auto &condition = static_cast<TfFilterCondition &>(d);
            QTest::mouseClick(confirm ? condition.Button3 : condition.Button4, Qt::LeftButton);
        });
        r.window->N17->trigger();
        QVERIFY(dialogs.allAnswered());
        QVERIFY(r.window->N17->isChecked());
        // The check mark moves to the condition item, but that item is not a selection mode: the
        // register stays in NotPaid and reopens with it.
        QCOMPARE(r.window->SelectionMode, int(TfAgreement::NotPaid));
        QCOMPARE(r.keys(), confirm ? (QStringList {"2", "3", "7"}) : (QStringList {"2", "3"}));
        // The mark moved; the next click on the marked item removes it.
        r.window->miAgreementNotPayment->setChecked(true);
    }
}

void tst_Register::emptyPeriodEmptiesEveryPanel()
{
    Register r;
    QVERIFY(r.run->started);
    r.showMarch();
    // There must be rows to lose, or the empty panels below would prove nothing.
    QVERIFY(r.data->qAgreementWindowMaterial->recordCount() > 0);
    r.showPeriod(QDate(2023, 1, 1), QDate(2023, 1, 31));
    QVERIFY(r.keys().isEmpty());
    // Covers both levels, the details of a contract and the details of a window, because closing
    // the first has to close the second as well.
    for (db::Dataset *detail :
         {r.data->qAgreementPayment, r.data->qAgreementWindow, r.data->qAgreementWorkman,
          r.data->qAgreementOperationParamColor, r.data->qAgreementWindowMaterial,
          r.data->qAgreementWindowOtliv, r.data->qAgreementWindowSizePosition,
          r.data->qAgreementWindowOtlivSizePosition})
        QVERIFY2(!detail->isActive(), qPrintable(detail->name()));
    QCOMPARE(r.window->fcAgreementWindowMaterial1->grid()->model()->rowCount(), 0);

    // Buttons that need a contract do nothing and ask nothing.
    ScriptedDialogs dialogs; // fails on any dialog
    // Besides the add buttons, this presses delete and edit on an empty contract list. Delete must
    // not even ask its question.
    for (QToolButton *button :
         {r.window->fcAgreement1->tbDelAgreement, r.window->fcAgreement1->ToolButton1,
          r.window->fcAgreementWorkman1->tbAddAgreementWorkman,
          r.window->fcAgreementPayment1->tbAddAgreementPayment,
          r.window->fcAgreementWindow1->tbAddAgreementWindow,
          r.window->fcAgreementWindowOtliv1->tbAddAgreementWindowOtliv})
        QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(dialogs.count(), 0);
    for (db::Dataset *ds :
         {r.data->qAgreement, r.data->qAgreementWorkman, r.data->qAgreementWindow})
        QVERIFY(!ds->isEditing());
}

void tst_Register::footersSumTheRowsShown()
{
    Register r;
    QVERIFY(r.run->started);
    r.showMarch();
    ui::DBGrid *contracts = r.window->fcAgreement1->DBGridEh1;
    ui::DBGrid *payments = r.window->fcAgreementPayment1->grid();
    const int sum = contracts->columnOfField(QStringLiteral("summa"));
    // The footer adds up the rows the register shows: 3800 for the five March contracts, and 1300
    // below once the search leaves the two numbered 15.
    QCOMPARE(contracts->footerText(sum, 0), QStringLiteral("3800"));
    QCOMPARE(payments->footerText(payments->columnOfField(QStringLiteral("summa")), 0),
             QStringLiteral("1000"));
    ScriptedDialogs dialogs;
    dialogs.input(QString(), QStringLiteral("15"));
    r.window->miAgreementFind->trigger();
    QCOMPARE(contracts->footerText(sum, 0), QStringLiteral("1300"));
    r.moveToContract(3);
    // Contract 3 has no payments, and the footer must then read 0 rather than stay blank or keep
    // the 1000 of the contract before.
    QCOMPARE(payments->footerText(payments->columnOfField(QStringLiteral("summa")), 0),
             QStringLiteral("0"));
}

void tst_Register::closingAndShowingAgainKeepsState()
{
    Register r;
    QVERIFY(r.run->started);
    // The register has to sit in the main window here, because the test closes its frame there and
    // reopens it from the main menu.
    QVERIFY(r.showInMainWindow());
    r.showMarch();
    r.window->miAgreementNotPayment->trigger();
    r.moveToContract(3);
    const QList<int> sizes {300, 60, 60, 200, 60};
    r.window->Splitter1->setSizes(sizes);
    // Read back after setting, since a splitter may adjust the sizes it is given to fit its
    // widgets.
    const QList<int> laidOut = r.window->Splitter1->sizes();

    QMdiSubWindow *frame = fMainForm->MdiArea->activeSubWindow();
    QVERIFY(frame);
    // Closing the frame hides the register without destroying it; the checks after this use the
    // same window object.
    frame->close();
    QVERIFY(!r.window->isVisible());
    fMainForm->findChild<QAction *>(QStringLiteral("MenuItem4"))->trigger();
    QVERIFY(r.window->isVisible());
    QCOMPARE(r.period->DateTimePicker1->date(), QDate(2024, 3, 1));
    QCOMPARE(r.window->SelectionMode, int(TfAgreement::NotPaid));
    // The period, the mode, the rows and the current contract must all come back without a dialog,
    // as no script is queued here.
    QCOMPARE(r.keys(), (QStringList {"2", "3"}));
    QCOMPARE(r.data->qAgreement->fieldByName(QStringLiteral("AgreementId")).asInteger(), 3);
    QCOMPARE(r.window->Splitter1->sizes().size(), laidOut.size());
}

void tst_Register::paintingMovesNoDataset()
{
    Register r;
    QVERIFY(r.run->started);
    QVERIFY(r.showInMainWindow());
    r.showMarch();
    QCOMPARE(r.data->qAgreementWindow->recordCount(), 2);
    // Moves off the first row, so a painting routine that walks the windows and ends up on another
    // row would be noticed.
    r.data->qAgreementWindow->moveTo(1);
    QList<db::Dataset *> all;
    for (const TfDBData::DatasetEntry &e : r.data->Datasets())
        all << e.dataset;
    QList<int> rows;
    QStringList filters;
    for (db::Dataset *ds : all) {
        rows << ds->recNo();
        // Joins the filter text and its on or off state into one string, so a filter that was only
        // switched on or off also counts as a change.
        filters << ds->filterText() + (ds->isFiltered() ? "+" : "-");
    }
    // Every panel painted, the drawings included.
    const QImage shot = r.window->grab().toImage();
    QVERIFY(!shot.isNull());
    for (int i = 0; i < all.size(); ++i) {
        QCOMPARE(all[i]->recNo(), rows[i]);
        QCOMPARE(all[i]->filterText() + (all[i]->isFiltered() ? "+" : "-"), filters[i]);
    }
}

// A payment, workman, material or drip edge typed and not yet posted with Enter is written
// for the contract or window it was typed under when the clerk moves on or reopens the list.
void tst_Register::rowsTypedUnderAContractSurviveItsMove()
{
    Register r;
    QVERIFY(r.run->started);
    QVERIFY(r.showInMainWindow());
    r.showMarch();

    // Through the grids: a payment typed into a new row, then a click on another contract.
    r.moveToContract(3);
    ui::DBGrid *contracts = r.window->fcAgreement1->DBGridEh1;
    ui::DBGrid *payments = r.window->fcAgreementPayment1->DBGridEh4;
    {
        ScriptedDialogs dialogs; // an error box fails the test
        QTest::mouseClick(r.window->fcAgreementPayment1->tbAddAgreementPayment, Qt::LeftButton);
        payments->setCurrentIndex(
            payments->model()->index(0, payments->columnOfField(QStringLiteral("summa"))));
        QVERIFY(payments->editCurrentCell());
        QTest::keyClicks(payments->cellEditor(), QStringLiteral("250"));
        // findRow gives a row of the stored data, while the grid counts the visible ones, so the
        // index has to be converted before asking where the cell is.
        const int row = r.data->qAgreement->visibleRowOfRaw(
            r.data->qAgreement->findRow(QStringLiteral("AgreementId"), 2));
        const QRect cell = contracts->visualRect(
            contracts->model()->index(row, contracts->columnOfField(QStringLiteral("Number"))));
        // The rectangle is in viewport coordinates, so the click goes to the viewport. No Enter
        // was pressed, so leaving the contract is what has to post the payment.
        QTest::mouseClick(contracts->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(r.data->qAgreement->fieldByName(QStringLiteral("AgreementId")).value().toInt(), 2);
    }
    // The register stands on contract 2 by now, but the payment must carry 3, the contract it was
    // typed under.
    QCOMPARE(r.scalar("SELECT AgreementId FROM agreement_payment WHERE summa = 250").toInt(), 3);

    // Through the datasets: each detail row typed, then the list moved or read again; the
    // row is written with the key of the contract or window it was typed under.
    using Step = std::function<void(Register &)>;
    // Builds a step that leaves a payment unposted, either in a new row or in a changed one. It
    // copies its two arguments because the step runs after this call has returned. The amount
    // doubles as a mark: 251, 252 and 253 let the query find the row again.
    const auto payment = [](double summa, bool add) {
        return Step([summa, add](Register &r) {
            if (add)
                r.data->AddRecord(r.data->dAgreementPayment);
            else
                r.data->qAgreementPayment->edit();
            r.data->qAgreementPayment->fieldByName(QStringLiteral("summa")).setValue(summa);
        });
    };
    const struct
    {
        const char *what;
        int contract;
        Step type;
        Step leave;
        const char *written;
        // What the query must return: a contract key for the payments, but a window key for the
        // material and the drip edge.
        int key;
    } cases[] = {
        {"payment, then another contract", 2, payment(251, true),
         [](Register &r) { r.moveToContract(1); },
         "SELECT AgreementId FROM agreement_payment WHERE summa = 251", 2},
        {"payment, then \"Все\"", 2, payment(252, true),
         [](Register &r) { r.window->miAgreementAll->trigger(); },
         "SELECT AgreementId FROM agreement_payment WHERE summa = 252", 2},
        {"changed payment, then a new period", 2, payment(253, false),
         [](Register &r) { r.showPeriod(QDate(2024, 3, 2), QDate(2024, 3, 31)); },
         "SELECT AgreementId FROM agreement_payment WHERE summa = 253", 2},
        {"material of the second window, then another contract", 1,
         [](Register &r) {
             // Row 1 is the second window, key 2. It is chosen over the first so that a material
             // written under the wrong window of the same contract would be caught.
             r.data->qAgreementWindow->moveTo(1);
             r.data->AddRecord(r.data->dAgreementWindowMaterial);
             db::Dataset &m = *r.data->qAgreementWindowMaterial;
             m.fieldByName(QStringLiteral("MaterialId")).setValue(1);
             m.fieldByName(QStringLiteral("value")).setValue(QStringLiteral("254"));
         },
         [](Register &r) { r.moveToContract(2); },
         "SELECT AgreementWindowId FROM agreement_window_material WHERE value = '254'", 2},
        {"drip edge count, then the other window", 1,
         [](Register &r) {
             r.data->qAgreementWindow->moveTo(0);
             r.data->qAgreementWindowOtliv->edit();
             r.data->qAgreementWindowOtliv->fieldByName(QStringLiteral("amount")).setValue(255);
         },
         [](Register &r) { r.data->qAgreementWindow->moveTo(1); },
         "SELECT AgreementWindowId FROM agreement_window_otliv WHERE amount = 255", 1},
    };
    for (const auto &c : cases) {
        // Shows March afresh for each case, because the third one changes the period, and then
        // returns to the contract the case starts from.
        r.showMarch();
        r.moveToContract(c.contract);
        ScriptedDialogs dialogs; // an error box fails the test
        c.type(r);
        // No post is called between the two steps, so leaving the row has to write it, and with
        // the old key rather than the one moved to.
        c.leave(r);
        QVERIFY2(r.scalar(QLatin1String(c.written)).toInt() == c.key, c.what);
    }
}

QTEST_MAIN(tst_Register)
#include "tst_register.moc"

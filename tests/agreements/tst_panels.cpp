// The register's detail panels: deleting with and without a question, adding without a
// master row, Enter in the grids.

#include "RegisterFixture.h"

#include "agreements/ucAgreementWindowSizePosition.h"
#include "tests/support/ScriptedDialogs.h"

#include <QAbstractItemModel>
#include <QGroupBox>

using registertest::Register;
using testsupport::ScriptedDialogs;

// Presses the buttons and keys of the detail panels and checks the datasets in memory and the rows
// on the server. Each test moves the register to a seeded contract chosen for what it has, such as
// two windows or none, and the details follow that contract. An empty ScriptedDialogs object acts
// as a guard: with nothing queued, an unexpected dialog fails the test.
class tst_Panels : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { KORVANA_REQUIRE_SERVER(); }

    void deletingAContractAsksFirst();
    void otherPanelsDeleteWithoutAsking();
    void addingWithoutAMasterRowDoesNothing();
    void enterPostsTheRowBeingEdited();
    void panelsOfTheEditorShareTheRows();
};

void tst_Panels::deletingAContractAsksFirst()
{
    Register r;
    QVERIFY(r.run->started);
    r.showMarch();
    r.moveToContract(2);
    // "Нет" has to come first: it leaves contract 2 in place, so the same contract can be deleted
    // in the second pass.
    for (const auto answer : {QMessageBox::No, QMessageBox::Yes}) {
        ScriptedDialogs dialogs;
        dialogs.question(QStringLiteral("Вы пытаетесь удалить договор!"), answer);
        QTest::mouseClick(r.window->fcAgreement1->tbDelAgreement, Qt::LeftButton);
        QVERIFY(dialogs.allAnswered());
        QCOMPARE(dialogs.seen().front().text,
                 QStringLiteral("Внимание!\n\nВы пытаетесь удалить договор!\n\n"
                                "Для отмены нажмите Нет, чтобы продолжения нажмите Да.\n\n"
                                "Продолжить?"));
        QCOMPARE(dialogs.seen().front().icon, QMessageBox::Information);
        const bool deleted = answer == QMessageBox::Yes;
        // Deleting sets a flag and keeps the row, so the query still finds contract 2 after "Да"
        // and reads its IsDeleted. The register has to leave out rows marked this way.
        QCOMPARE(r.scalar("SELECT IsDeleted FROM agreement WHERE AgreementId = 2").toBool(),
                 deleted);
        QCOMPARE(r.keys().contains("2"), !deleted);
    }
    // Its windows went with it.
    QCOMPARE(r.scalar("SELECT SUM(IsDeleted) FROM agreement_window WHERE AgreementId = 2").toInt(),
             1);
}

void tst_Panels::otherPanelsDeleteWithoutAsking()
{
    Register r;
    QVERIFY(r.run->started);
    r.showMarch();
    r.moveToContract(1);
    // The starting count for the check at the end, where one of the two windows must be gone from
    // the list.
    QCOMPARE(r.data->qAgreementWindow->recordCount(), 2);
    // Ties a delete button to the row it should hit. The table and key are placed straight into
    // the SQL text, so they must stay literals written here.
    struct Case
    {
        QToolButton *button;
        const char *table;
        const char *key;
    };
    // Deepest first, so that each row is still there when its button is pressed.
    const Case cases[] = {
        {r.window->fcAgreementWindowOtliv1->tbDelAgreementWindowOtliv, "agreement_window_otliv",
         "AgreementWindowOtlivId = 1"},
        {r.window->fcAgreementWindowMaterial1->tbDelAgreementWindowMaterial,
         "agreement_window_material", "AgreementWindowMaterialId = 1"},
        {r.window->fcAgreementWindow1->tbDelAgreementWindow, "agreement_window",
         "AgreementWindowId = 1"},
        {r.window->fcAgreementPayment1->tbDelAgreementPayment, "agreement_payment",
         "AgreementPaymentId = 1"},
        {r.window->fcAgreementWorkman1->tbDelAgreementWorkman, "agreement_workman",
         "AgreementWorkmanId = 1"},
    };
    ScriptedDialogs dialogs; // any question fails the test
    for (const Case &c : cases) {
        QTest::mouseClick(c.button, Qt::LeftButton);
        // The row is still in its table after the click, with its flag set, just as with a
        // contract.
        QVERIFY2(r.scalar(QStringLiteral("SELECT IsDeleted FROM %1 WHERE %2")
                              .arg(QLatin1String(c.table), QLatin1String(c.key)))
                     .toBool(),
                 c.table);
    }
    QCOMPARE(dialogs.count(), 0);
    QCOMPARE(r.data->qAgreementWindow->recordCount(), 1);
}

void tst_Panels::addingWithoutAMasterRowDoesNothing()
{
    Register r;
    QVERIFY(r.run->started);
    r.showMarch();
    r.moveToContract(3); // no windows
    // The window dataset must be open but empty here. This differs from the second half of the
    // test, where the details are closed because the contract has no key yet.
    QVERIFY(r.data->qAgreementWindow->isActive() && r.data->qAgreementWindow->isEmpty());
    ScriptedDialogs dialogs;
    QTest::mouseClick(r.window->fcAgreementWindowOtliv1->tbAddAgreementWindowOtliv, Qt::LeftButton);
    QCOMPARE(dialogs.count(), 0);
    QVERIFY(!r.data->qAgreementWindowOtliv->isEditing());

    // A new contract being entered has no details to add to.
    r.data->AddRecord(r.data->dAgreement);
    for (QToolButton *button : {r.window->fcAgreementWorkman1->tbAddAgreementWorkman,
                                r.window->fcAgreementPayment1->tbAddAgreementPayment,
                                r.window->fcAgreementWindow1->tbAddAgreementWindow})
        QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(dialogs.count(), 0);
    // The buttons must not open the details on their own: without a contract key there is nothing
    // to attach a new row to.
    for (db::Dataset *ds :
         {r.data->qAgreementWorkman, r.data->qAgreementPayment, r.data->qAgreementWindow})
        QVERIFY2(!ds->isActive(), qPrintable(ds->name()));
}

void tst_Panels::enterPostsTheRowBeingEdited()
{
    Register r;
    QVERIFY(r.run->started);
    QVERIFY(r.showInMainWindow());
    r.showMarch();
    r.moveToContract(3);

    ui::DBGrid *grid = r.window->fcAgreementPayment1->DBGridEh4;
    ScriptedDialogs dialogs; // an error box fails the test
    // Enter on a row that is not being edited does nothing.
    QTest::keyClick(grid, Qt::Key_Return);
    QTest::mouseClick(r.window->fcAgreementPayment1->tbAddAgreementPayment, Qt::LeftButton);
    QCOMPARE(r.data->qAgreementPayment->state(), db::Dataset::State::Insert);
    // The new payment is expected in row 0. The column is looked up by field name, so the test
    // survives a change in the column order.
    grid->setCurrentIndex(grid->model()->index(0, grid->columnOfField(QStringLiteral("summa"))));
    QVERIFY(grid->editCurrentCell());
    QTest::keyClicks(grid->cellEditor(), QStringLiteral("250"));
    // Enter goes to the cell's editor, not to the grid. One key press has to store the cell text
    // in the field and also post the row, which the Browse state below confirms.
    QTest::keyClick(grid->cellEditor(), Qt::Key_Return);
    QCOMPARE(r.data->qAgreementPayment->state(), db::Dataset::State::Browse);
    // The contract key was not typed; the new row takes it from the contract it was added under.
    QCOMPARE(r.scalar("SELECT AgreementId FROM agreement_payment WHERE summa = 250").toInt(), 3);
    QCOMPARE(dialogs.count(), 0);
}

void tst_Panels::panelsOfTheEditorShareTheRows()
{
    Register r;
    QVERIFY(r.run->started);
    r.showMarch();
    r.moveToContract(1);
    // A second instance, as the window editor embeds it, shows the same rows and cursor.
    TfcAgreementWindowMaterial materials(*r.data);
    TfcAgreementWindowSizePosition sizes(*r.data);
    // With its buttons inactive the panel still shows the rows, but the add and delete clicks
    // below must have no effect.
    sizes.ButtonsActive = false;
    // Both panels are built on the same data object, so their grids have to agree on the number of
    // rows.
    QCOMPARE(materials.grid()->model()->rowCount(),
             r.window->fcAgreementWindowMaterial1->grid()->model()->rowCount());
    QCOMPARE(sizes.grid()->model()->rowCount(), 1);
    QTest::mouseClick(sizes.tbAddAgreementWindowSizePosition, Qt::LeftButton);
    QTest::mouseClick(sizes.tbDelAgreementWindowSizePosition, Qt::LeftButton);
    // The Browse state rules out a started insert, and the count of unmarked rows rules out a
    // deletion.
    QCOMPARE(r.data->qAgreementWindowSizePosition->state(), db::Dataset::State::Browse);
    QCOMPARE(
        r.scalar("SELECT COUNT(*) FROM agreement_window_size_position WHERE IsDeleted = 0").toInt(),
        1);
    QCOMPARE(sizes.DBGridEh1->columns().size(), 2);
    QCOMPARE(materials.GroupBox1->title(), QStringLiteral("Материалы"));
}

QTEST_MAIN(tst_Panels)
#include "tst_panels.moc"

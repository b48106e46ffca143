// The advertising money window on a started program over a real server: opened from the
// menu, its rows restricted by period and office on the server, the total of the rows
// shown, rows added and deleted, and the report button.

#include "app/MainMenu.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBLookupCombo.h"
#include "staff/uAdvertismentMoney.h"
#include "tests/app/AppFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QGroupBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

namespace {

// Two offices with a contract each; sums on four dates, one row without a contract and
// one deleted row that is never shown.
QString seed()
{
    // The catalogue rows go in first because the contracts refer to offices 1 and 2. The money
    // rows in turn count on the contracts getting ids 1 and 2. The live sums add up to 1000, and
    // the deleted 999 would be obvious in a total. They are inserted out of date order, so the
    // expected 400, 300, 200, 100 also proves the sorting.
    return apptest::catalogSeed() + QStringLiteral(R"sql(
INSERT INTO agreement(OfficeId, Number, AData) VALUES (1, 'Ц-1', '2024-05-01'), (2, 'С-1', '2024-05-01');
INSERT INTO advertisment_money(AgreementId, summa, AData, IsDeleted) VALUES
  (1, 100, '2024-05-15', 0),
  (2, 200, '2024-05-03', 0),
  (1, 300, '2024-02-10', 0),
  (NULL, 400, '2023-12-31', 0),
  (1, 999, '2024-05-15', 1);
)sql");
}

QAction *menuItem(const char *name)
{
    // Looks the action up by object name and gives null when there is none; callers use the result
    // unchecked, so a renamed menu item crashes the test instead of failing it.
    return fMainForm->findChild<QAction *>(QLatin1String(name));
}

void typeText(const QString &text)
{
    // The focused widget is asked for again at each character, so typing follows the focus if a
    // key moves it. Key_A is just a filler key code: the character to be entered travels in the
    // event's text.
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_A, QString(ch),
                            Qt::NoModifier);
}

// The sums of the rows the grid shows, in its order.
QList<double> shownSums()
{
    // Reads the dataset behind the grid, not the painted cells, so the order compared in the tests
    // is the order in which the server returned the rows.
    QList<double> sums;
    db::Dataset *ds = fDBData->qAdvertismentMoney;
    const int field = ds->fieldByName(QStringLiteral("summa")).index();
    for (int r = 0; r < ds->recordCount(); ++r)
        sums << ds->valueAt(r, field).toDouble();
    return sums;
}

} // namespace

class tst_AdvertismentMoney : public QObject
{
    Q_OBJECT

    std::unique_ptr<apptest::StartedProgram> run;
    // Borrowed from the running program, which owns the window; valid from init() until cleanup()
    // destroys the program.
    TfAdvertismentMoney *window = nullptr;

    // The window as its menu item shows it, on the given date and filter item.
    void showOn(const QDate &date, QAction *TfAdvertismentMoney::*item)
    {
        // Opening comes first because the dataset is not read before the window is shown. The
        // filter item is triggered last, so the final read uses the new date.
        menuItem("N32")->trigger();
        window->DateTimePicker1->setDate(date);
        (window->*item)->trigger();
    }

private Q_SLOTS:
    void init()
    {
        // QtTest calls init() before each test function and again for each data row; if a check
        // fails here, the test body is not run.
        KORVANA_REQUIRE_SERVER();
        run = std::make_unique<apptest::StartedProgram>(seed());
        QVERIFY(run->started);
        fMainForm->showMaximized();
        // Later tests send mouse clicks and rely on keyboard focus, which need a window that is
        // really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(fMainForm));
        window
            = &run->program->Windows.get<TfAdvertismentMoney>(QStringLiteral("fAdvertismentMoney"));
    }

    void cleanup()
    {
        // Cleared before the program goes, so the pointer does not outlive the window it refers
        // to. QtTest also runs cleanup() after a failed test.
        window = nullptr;
        run.reset();
    }

    void createdHiddenAndOpenedWhenShown()
    {
        QCOMPARE(fAdvertismentMoney, window);
        QCOMPARE(window->parent(), fMainForm);
        QVERIFY(!window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("Рекламные деньги"));
        QCOMPARE(window->GroupBox1->title(), QStringLiteral("Рекламные деньги"));
        QCOMPARE(window->DateTimePicker1->date(), QDate::currentDate());
        QCOMPARE(window->DateTimePicker1->text(), QDate::currentDate().toString(u"dd.MM.yyyy"));
        QVERIFY(window->miAll->isChecked());
        QVERIFY(!fDBData->qAdvertismentMoney->isActive()); // not read at start-up
        QCOMPARE(window->DBGridEh1->dataSource(), fDBData->dAdvertismentMoney);

        testsupport::ScriptedDialogs dialogs; // none expected
        menuItem("N32")->trigger();
        QMdiSubWindow *frame = fMainForm->MdiArea->activeSubWindow();
        QVERIFY(frame);
        QCOMPARE(frame->widget(), window);
        QVERIFY(frame->isMaximized());
        QVERIFY(fMainForm->StatusBar1->currentMessage().isEmpty());

        // Every live row, by date; the footer carries their total.
        QCOMPARE(shownSums(), (QList<double> {400, 300, 200, 100}));
        QVERIFY(window->DBGridEh1->footerText(0, 0).startsWith(QStringLiteral("1000")));
        QCOMPARE(window->DBGridEh1->footerRowCount(), 2);

        // Closing leaves it minimised with its rows; the item brings it back maximised.
        frame->close();
        QCoreApplication::processEvents();
        QVERIFY(frame->isMinimized());
        menuItem("N32")->trigger();
        QCOMPARE(fMainForm->MdiArea->activeSubWindow()->widget(), window);
        QVERIFY(fMainForm->MdiArea->activeSubWindow()->isMaximized());
        QCOMPARE(fDBData->qAdvertismentMoney->recordCount(), 4);
    }

    void periodRestrictsTheRowsOnTheServer_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QList<double>>("sums");
        QTest::addColumn<QString>("total");
        const QDate may15(2024, 5, 15);
        // All cases but the last restrict by the date. For 15 May 2024, the day gives 100, the
        // month adds the 200 of 3 May, and the year adds the 300 of 10 February.
        QTest::newRow("day") << "miDay" << may15 << QList<double> {100} << "100";
        QTest::newRow("a day without sums")
            << "miDay" << QDate(2024, 5, 16) << QList<double> {} << "0";
        QTest::newRow("month") << "miMonth" << may15 << QList<double> {200, 100} << "300";
        QTest::newRow("year") << "miYear" << may15 << QList<double> {300, 200, 100} << "600";
        // This row has no contract, so the case also shows that a read without an office keeps
        // rows whose AgreementId is NULL.
        QTest::newRow("last year") << "miYear" << QDate(2023, 1, 1) << QList<double> {400} << "400";
        // The start date is included: the 200 is dated 3 May itself. The period has no connection
        // with the month or year, it simply drops what is earlier.
        QTest::newRow("since the date")
            << "miPeriod" << QDate(2024, 5, 3) << QList<double> {200, 100} << "300";
        QTest::newRow("all") << "miAll" << may15 << QList<double> {400, 300, 200, 100} << "1000";
    }

    void periodRestrictsTheRowsOnTheServer()
    {
        QFETCH(QString, item);
        QFETCH(QDate, date);
        QFETCH(QList<double>, sums);
        QFETCH(QString, total);
        menuItem("N32")->trigger();
        window->DateTimePicker1->setDate(date);
        QAction *action = window->pmFilter->findChild<QAction *>(item);
        // The item name comes from the data table as a string, so a misspelt one is reported here
        // instead of being dereferenced.
        QVERIFY(action);
        action->trigger();
        QVERIFY(action->isChecked());
        QCOMPARE(shownSums(), sums);
        // The prefix "100" would also fit a total of 1000; the comparison of the sums just above
        // tells those two apart.
        QVERIFY2(window->DBGridEh1->footerText(0, 0).startsWith(total),
                 qPrintable(window->DBGridEh1->footerText(0, 0)));
        // The server chose the rows: the dataset holds no others, and no local filter.
        QVERIFY(!fDBData->qAdvertismentMoney->isFiltered());
        QCOMPARE(fDBData->qAdvertismentMoney->recordCount(), sums.size());
    }

    void theDateMovesThePeriod()
    {
        showOn(QDate(2024, 5, 15), &TfAdvertismentMoney::miMonth);
        QCOMPARE(shownSums(), (QList<double> {200, 100}));
        // The month filter stays chosen and is not triggered again, so the change of date alone
        // must cause a new read. February 2024 holds just the 300.
        window->DateTimePicker1->setDate(QDate(2024, 2, 1));
        QCOMPARE(shownSums(), (QList<double> {300}));
        // Under "Все" the date restricts nothing.
        window->miAll->trigger();
        window->DateTimePicker1->setDate(QDate(2024, 5, 15));
        QCOMPARE(shownSums().size(), 4);
    }

    void officeRestrictsToItsContracts()
    {
        showOn(QDate(2024, 5, 15), &TfAdvertismentMoney::miAll);
        // chooseRow takes a position in the list, not an office id: position 1 is the office with
        // id 2, as Office() confirms below.
        window->DBLookupComboboxEh1->chooseRow(1); // "Северный"
        QCOMPARE(shownSums().size(), 4); // the list alone restricts nothing
        QTest::mouseClick(window->tbOffice, Qt::LeftButton);
        QVERIFY(window->tbOffice->isChecked());
        QCOMPARE(window->Office(), QVariant(2));
        // Office 2 has the one contract behind the 200. The 400 has no contract and therefore
        // belongs to no office, so it disappears under either choice.
        QCOMPARE(shownSums(), (QList<double> {200}));
        // While the button is down, choosing another office reads the rows again without a further
        // click.
        window->DBLookupComboboxEh1->chooseRow(0); // "Центральный"
        QCOMPARE(shownSums(), (QList<double> {300, 100}));
        window->miMonth->trigger(); // with the period
        QCOMPARE(shownSums(), (QList<double> {100}));
        QVERIFY(window->DBGridEh1->footerText(0, 0).startsWith(QStringLiteral("100")));
        // Releasing the button lifts the office restriction but not the month, so May's 200 comes
        // back while 300 and 400 stay out.
        QTest::mouseClick(window->tbOffice, Qt::LeftButton);
        QCOMPARE(shownSums(), (QList<double> {200, 100}));
    }

    void rowIsAddedPostedAndDeleted()
    {
        showOn(QDate(2024, 5, 15), &TfAdvertismentMoney::miAll);
        ui::DBGrid *grid = window->DBGridEh1;
        fMainForm->activateWindow();
        // Keyboard focus is given to the active window, and the grid must have it before typing
        // starts.
        QVERIFY(QTest::qWaitForWindowActive(fMainForm));
        testsupport::ScriptedDialogs dialogs; // adding and deleting ask nothing
        QTest::mouseClick(window->tbAddAdvertismentMoney, Qt::LeftButton);
        db::Dataset *ds = fDBData->qAdvertismentMoney;
        QCOMPARE(ds->state(), db::Dataset::State::Insert);
        // Focus may arrive some time after the click, so the check is retried until it does or
        // times out.
        QTRY_VERIFY(grid->hasFocus());

        QVERIFY(grid->editCurrentCell());
        typeText(QStringLiteral("250"));
        // Tab leaves the cell editor and hands the typed text to the field. The date is then set
        // through the dataset, which spares the test the date editor.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ds->fieldByName(QStringLiteral("AData")).setValue(QDate(2024, 5, 20));
        // Return in the grid is what posts the row; the Browse state and the count on the server
        // show that the insert went through.
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(ds->state(), db::Dataset::State::Browse);
        QCOMPARE(
            run->scalar(QStringLiteral("SELECT COUNT(*) FROM advertisment_money WHERE "
                                       "summa = 250 AND AData = '2024-05-20' AND IsDeleted = 0"))
                .toInt(),
            1);
        // Shown with its sum and date, and counted in the total.
        const int row = grid->currentIndex().row();
        // The row is taken from the grid's current index because a new row is not yet in date
        // order. Column 0 is the sum and column 1 the date, read through the edit role to get a
        // date value and not its display text.
        QCOMPARE(grid->model()->index(row, 0).data().toDouble(), 250.0);
        QCOMPARE(grid->model()->index(row, 1).data(Qt::EditRole).toDate(), QDate(2024, 5, 20));
        // The footer follows the post without a new read: 1000 plus 250.
        QVERIFY(grid->footerText(0, 0).startsWith(QStringLiteral("1250")));

        // Read again, it is among the month's rows.
        window->miMonth->trigger();
        // Now the server orders the rows, and 20 May puts the new one last. The deletion below
        // relies on that, since last() must make it the current row.
        QCOMPARE(shownSums(), (QList<double> {200, 100, 250}));

        ds->last();
        QTest::mouseClick(window->tbDelAdvertismentMoney, Qt::LeftButton);
        QCOMPARE(shownSums(), (QList<double> {200, 100}));
        // Deleting sets a flag and keeps the row in the table; a row really removed would have no
        // IsDeleted to return.
        QCOMPARE(run->scalar(QStringLiteral("SELECT IsDeleted FROM advertisment_money WHERE "
                                            "summa = 250"))
                     .toInt(),
                 1);
        QVERIFY(dialogs.allAnswered());
    }

    void typedSumIsKeptWhenTheFilterChanges()
    {
        showOn(QDate(2024, 5, 15), &TfAdvertismentMoney::miAll);
        db::Dataset *ds = fDBData->qAdvertismentMoney;
        ds->first(); // 400
        // The record is left in edit state on purpose: nothing here posts it, so changing the
        // filter has to do so before it replaces the rows.
        ds->edit();
        ds->fieldByName(QStringLiteral("summa")).setValue(450.0);
        window->miYear->trigger();
        // The server has to be asked, because the edited row is dated 2023 and drops out of the
        // 2024 rows now shown.
        QCOMPARE(run->scalar(QStringLiteral("SELECT summa FROM advertisment_money WHERE "
                                            "AData = '2023-12-31'"))
                     .toDouble(),
                 450.0);
        QCOMPARE(shownSums(), (QList<double> {300, 200, 100}));
    }

    void reportOpensTheReportChooser()
    {
        menuItem("N32")->trigger();
        testsupport::ScriptedDialogs dialogs;
        // The answer must be in place before the click, as the chooser opens and is dismissed
        // while the click is being handled. allAnswered() then fails if it did not appear.
        dialogs.window(QStringLiteral("fChangeReport"), [](QDialog &d) { d.reject(); });
        QTest::mouseClick(window->tbReport, Qt::LeftButton);
        QVERIFY(dialogs.allAnswered());
    }

    void plainReadStaysForReports()
    {
        // The dataset's own read, used when a report opens it closed, lists every live row.
        const db::Result r
            = fDBCustom->MyConnect.execute(QStringLiteral("call GetAdvertismentMoney();"));
        // The call takes no period or office; of the five seeded rows it leaves out the deleted
        // one.
        QCOMPARE(int(r.rows.size()), 4);
    }
};

// Widgets need a QApplication, which this macro creates when the test links Qt Widgets.
QTEST_MAIN(tst_AdvertismentMoney)
#include "tst_advertisment.moc"

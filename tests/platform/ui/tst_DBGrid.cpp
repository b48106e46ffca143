/*
 * Drives the grid with simulated keys and clicks and checks three places after each step: what the
 * grid shows, what the dataset holds and what the server has stored. The fixture's database and
 * datasets live for the whole run, while its rows and the window are made anew for each test and
 * each data row. A typical test makes a grid over the person data source, shows it with the focus,
 * moves to a cell, types and then leaves the cell or the row. Where a message box is expected, its
 * answer is scripted before the key or click that brings it up, since the box opens inside that
 * call.
 */
#include "Fixture.h"

#include "platform/ui/DBGrid.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/LookupBox.h"
#include "tests/support/ScriptedDialogs.h"

#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

using testsupport::ScriptedDialogs;

class tst_DBGrid : public QObject
{
    Q_OBJECT

private:
    // Declared before the window, so the window and its grids are destroyed first and no grid
    // outlives the datasets it shows.
    Fixture fx;
    std::unique_ptr<QWidget> window;

    // The parent owns the grid, so cleanup() deletes it together with the window. No columns are
    // set here: a test that sets none gets those made from the visible fields.
    ui::DBGrid *makeGrid(QWidget *parent = nullptr)
    {
        auto *grid = new ui::DBGrid(parent ? parent : window.get());
        grid->setDataSource(fx.dPerson.get());
        grid->resize(600, 220);
        return grid;
    }

    // Shows the grid in an active window with the focus, as a user sees it.
    void showFocused(ui::DBGrid *grid)
    {
        // High enough for two grids one under the other: 220 pixels each, the second placed at
        // 240, ends at 460.
        window->resize(640, 480);
        grid->move(0, 0);
        window->show();
        window->activateWindow();
        // Qt reports a focus widget only in an active window. Without this wait typeText and
        // pressKey could find none and would send every key to the grid, even with a cell editor
        // open.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        grid->setFocus();
        QTRY_VERIFY(grid->hasFocus());
    }

    // Finds the column by field name, so a test keeps working when the column order changes.
    // Making the cell current also moves the dataset to that row, which is why tests read recNo()
    // afterwards.
    void goTo(ui::DBGrid *grid, int row, const QString &field)
    {
        grid->setCurrentIndex(grid->model()->index(row, grid->columnOfField(field)));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QApplication::setApplicationDisplayName(QStringLiteral("Корвана"));
        // Comes before create(), which needs the server to connect to.
        KORVANA_REQUIRE_SERVER();
        fx.create();
    }

    void init()
    {
        // The previous window is already gone here, so no grid is watching while the datasets
        // close and reopen.
        fx.reload();
        window = std::make_unique<QWidget>();
    }

    // Runs after a failed test too, so a grid left with an open editor or a half-entered row does
    // not reach the next test.
    void cleanup() { window.reset(); }

    // The dataset has seven fields; PersonId and TradeId are hidden, which leaves five columns in
    // the order the fields were added.
    void defaultColumnsAreTheShownFieldsByLabel()
    {
        ui::DBGrid *grid = makeGrid();
        QStringList titles;
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            titles << grid->model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(titles,
                 (QStringList {QStringLiteral("Имя"), QStringLiteral("Профессия"),
                               QStringLiteral("Активен"), QStringLiteral("Родился"),
                               QStringLiteral("Оклад")}));
        QCOMPARE(grid->model()->rowCount(), 3);
        // The three cells show three ways a value becomes text: TradeId 1 looked up as a name, a
        // double with a point, and 1980-05-01 written day first.
        QCOMPARE(grid->model()->index(0, 1).data().toString(), QStringLiteral("Плотник"));
        QCOMPARE(grid->model()->index(1, 4).data().toString(), QStringLiteral("2500.5"));
        QCOMPARE(grid->model()->index(0, 3).data().toString(), QStringLiteral("01.05.1980"));
        // A lookup whose key is empty shows nothing.
        QCOMPARE(grid->model()->index(2, 1).data().toString(), QString());
        // With the bar always there, the viewport keeps its width when rows come and go, so fitted
        // columns do not jump.
        QVERIFY(grid->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn);
    }

    void columnListWithFixedAndFittedWidths()
    {
        ui::DBGrid *grid = makeGrid();
        // An empty title given outright stays empty, as the header check below shows; the salary
        // column gives no title and takes the field's label.
        ui::GridColumn flag = ui::GridColumn::of(QStringLiteral("IsActive"), QString(), 20);
        flag.fixedWidth = true;
        ui::GridColumn drawing; // a column without a field
        drawing.width = 86;
        drawing.fixedWidth = true;
        grid->setColumns({flag, drawing,
                          ui::GridColumn::of(QStringLiteral("name"), QStringLiteral("Фамилия")),
                          ui::GridColumn::of(QStringLiteral("salary"))});
        grid->setFitColumns(true);
        grid->resize(500, 200);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));

        QCOMPARE(grid->model()->columnCount(), 4);
        QCOMPARE(grid->model()->headerData(0, Qt::Horizontal).toString(), QString());
        QCOMPARE(grid->model()->headerData(2, Qt::Horizontal).toString(),
                 QStringLiteral("Фамилия"));
        QCOMPARE(grid->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Оклад"));
        QCOMPARE(grid->columnWidth(0), 20);
        QCOMPARE(grid->columnWidth(1), 86);
        // The fixed columns take 20 + 86 = 106 pixels, and name and salary share the rest. The sum
        // must match the viewport to the pixel, so whatever rounding leaves over has to go to one
        // of the columns.
        const int total = grid->columnWidth(0) + grid->columnWidth(1) + grid->columnWidth(2)
            + grid->columnWidth(3);
        QCOMPARE(total, grid->viewport()->width());
        // The column without a field shows nothing and cannot be edited.
        QVERIFY(!(grid->model()->flags(grid->model()->index(0, 1)) & Qt::ItemIsEditable));

        grid->resize(700, 200);
        // Retried, because the new widths may be set only once the resize has been processed.
        QTRY_COMPARE(grid->columnWidth(0) + grid->columnWidth(1) + grid->columnWidth(2)
                         + grid->columnWidth(3),
                     grid->viewport()->width());
        QCOMPARE(grid->columnWidth(1), 86);
    }

    // Neither grid knows of the other: the current row belongs to the dataset, and both follow it
    // through the shared data source.
    void gridsOnOneSourceShareTheCurrentRow()
    {
        ui::DBGrid *a = makeGrid();
        ui::DBGrid *b = makeGrid();
        // Below the first grid, so that the click later on lands in this one and is not covered.
        b->move(0, 240);
        showFocused(a);
        QCOMPARE(a->currentIndex().row(), 0);
        QCOMPARE(b->currentIndex().row(), 0);

        pressKey(a, Qt::Key_Down);
        pressKey(a, Qt::Key_Down);
        QCOMPARE(fx.person->recNo(), 2);
        QCOMPARE(a->currentIndex().row(), 2);
        QCOMPARE(b->currentIndex().row(), 2);

        // A click in the other grid moves the dataset and the first grid with it.
        const QRect cell = b->visualRect(b->model()->index(1, 0));
        // Sent to the viewport because visualRect() gives viewport coordinates; the grid itself
        // also includes the header.
        QTest::mouseClick(b->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(fx.person->recNo(), 1);
        QCOMPARE(a->currentIndex().row(), 1);

        // And the dataset moved by code moves both grids.
        fx.person->first();
        QCOMPARE(a->currentIndex().row(), 0);
        QCOMPARE(b->currentIndex().row(), 0);
    }

    // Counts the model's signals to show that a change touches just the rows concerned. A reset
    // would throw away the current cell, the scroll position and any open editor.
    void updatesAreIncremental()
    {
        ui::DBGrid *grid = makeGrid();
        showFocused(grid);
        // The spies are attached after the grid is set up and shown, so whatever the model signals
        // while being filled is not counted.
        QSignalSpy resets(grid->model(), &QAbstractItemModel::modelReset);
        QSignalSpy changes(grid->model(), &QAbstractItemModel::dataChanged);
        QSignalSpy inserts(grid->model(), &QAbstractItemModel::rowsInserted);
        QSignalSpy removals(grid->model(), &QAbstractItemModel::rowsRemoved);

        // The current row goes 0, 1, 2 and back to 1. Moving alone must not report any data as
        // changed.
        pressKey(grid, Qt::Key_Down);
        fx.person->last();
        fx.person->prior();
        QCOMPARE(changes.count(), 0);

        goTo(grid, 1, QStringLiteral("name"));
        typeText(grid, QStringLiteral("X"));
        pressKey(grid, Qt::Key_Return);
        QVERIFY(changes.count() > 0);
        // Both corners of each reported range lie in row 1, so no other row is repainted for this
        // edit.
        for (const QList<QVariant> &change : std::as_const(changes)) {
            QCOMPARE(change.at(0).toModelIndex().row(), 1);
            QCOMPARE(change.at(1).toModelIndex().row(), 1);
        }
        QCOMPARE(fx.stored(QStringLiteral("name"), 2).toString(), QStringLiteral("X"));

        // The unposted row appears in the model at once and cancel takes it out again, each as a
        // single signal and without a reset.
        fx.person->append();
        QCOMPARE(inserts.count(), 1);
        fx.person->cancel();
        QCOMPARE(removals.count(), 1);
        QCOMPARE(resets.count(), 0);

        // Reopening is the one thing that rebuilds the model.
        fx.person->close();
        fx.person->open();
        // One reset for the close, which empties the model, and one for the open, which fills it.
        QCOMPARE(resets.count(), 2);
        QCOMPARE(grid->currentIndex().row(), 0);
    }

    // Enter twice, or on a row merely looked at, has nothing to post and says nothing.
    void enterOnARowNotBeingEditedDoesNothing()
    {
        ui::DBGrid *grid = makeGrid();
        showFocused(grid);
        // Set up before the first key, so that a message box from any of the steps below would be
        // counted.
        ScriptedDialogs dialogs; // no dialog is expected
        pressKey(grid, Qt::Key_Return);
        goTo(grid, 1, QStringLiteral("name"));
        typeText(grid, QStringLiteral("Z"));
        // The first Enter closes the editor and posts the row; the second finds the dataset
        // already back in Browse.
        pressKey(grid, Qt::Key_Return);
        pressKey(grid, Qt::Key_Return);
        QCOMPARE(dialogs.count(), 0);
        QCOMPARE(fx.person->state(), db::Dataset::State::Browse);
        QCOMPARE(fx.person->recNo(), 1);
        QCOMPARE(fx.stored(QStringLiteral("name"), 2).toString(), QStringLiteral("Z"));
    }

    void typingAndEnterPostsTheRow_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        // A QVariant, so that text and number rows can share one column and be compared with what
        // stored() returns.
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("text") << "name"
                              << "Ковалёв" << QVariant(QStringLiteral("Ковалёв"));
        QTest::newRow("decimal comma") << "salary"
                                       << "1234,5" << QVariant(1234.5);
        QTest::newRow("decimal point") << "salary"
                                       << "77.25" << QVariant(77.25);
        // Whatever the machine's locale, a comma is never a thousands separator.
        QTest::newRow("comma before three digits") << "salary"
                                                   << "1,250" << QVariant(1.25);
        // Thousands set apart with spaces, as the staff write them or an office program
        // copies them (no-break spaces).
        QTest::newRow("spaces between thousands") << "salary"
                                                  << "1 234 567,5" << QVariant(1234567.5);
        // The character's code is 160, so typeText sends it as a key event of its own and not
        // through keyClicks.
        QTest::newRow("no-break spaces") << "salary" << QStringLiteral("12\u00a0500")
                                         << QVariant(12500.0);
        // Fifteen digits. A double holds whole numbers exactly up to 2^53, about 9.007e15, so this
        // one comes back from the server unchanged.
        QTest::newRow("the largest amount") << "salary"
                                            << "999 999 999 999 999" << QVariant(999999999999999.0);
    }

    void typingAndEnterPostsTheRow()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QVariant, expected);
        ui::DBGrid *grid = makeGrid();
        showFocused(grid);
        // Grid row 2 is the person with id 3, whose salary is NULL, so a stored number can only
        // come from the typing.
        goTo(grid, 2, field);
        typeText(grid, typed);
        // The first character opened the editor and put the row in Edit. The single Enter that
        // follows does two things: it takes the text into the row and posts the row.
        QVERIFY(grid->cellEditor());
        QCOMPARE(fx.person->state(), db::Dataset::State::Edit);
        pressKey(grid, Qt::Key_Return);
        QVERIFY(!grid->cellEditor());
        QCOMPARE(fx.person->state(), db::Dataset::State::Browse);
        QCOMPARE(fx.stored(field, 3), expected);
        QCOMPARE(fx.person->recNo(), 2);
    }

    // The same steps are run with two ways of finishing the row: Enter, which stays on it, and Up,
    // which leaves it.
    void newRowIsPostedOnEnterOrWhenLeft_data()
    {
        QTest::addColumn<bool>("leaveByMoving");
        QTest::newRow("enter") << false;
        QTest::newRow("leaving the row") << true;
    }

    void newRowIsPostedOnEnterOrWhenLeft()
    {
        QFETCH(bool, leaveByMoving);
        ui::DBGrid *grid = makeGrid();
        showFocused(grid);
        goTo(grid, 2, QStringLiteral("name"));
        pressKey(grid, Qt::Key_Down); // Down on the last row appends
        QCOMPARE(fx.person->state(), db::Dataset::State::Insert);
        // The three stored rows are 0 to 2, so the appended one is row 3.
        QCOMPARE(grid->currentIndex().row(), 3);
        typeText(grid, QStringLiteral("Новиков"));
        // The cell editor is still open here. Up has to take its text into the row first and post
        // the row after that; otherwise the name would be lost.
        pressKey(grid, leaveByMoving ? Qt::Key_Up : Qt::Key_Return);
        QCOMPARE(fx.person->state(), db::Dataset::State::Browse);
        QCOMPARE(fx.storedCount(), 4);
        // The id is asked for, not assumed to be 4, because rows added by earlier tests have
        // already moved the counter on.
        const int id = fx.person->lastInsertId().toInt();
        QVERIFY(id > 3);
        QCOMPARE(fx.stored(QStringLiteral("name"), id).toString(), QStringLiteral("Новиков"));
        QCOMPARE(grid->model()->rowCount(), 4);
    }

    // "+" and then Enter before anything is entered: no empty row is stored; the new row
    // stays to be filled in, and what is then typed is posted by the next Enter.
    void enterOnAnUntouchedNewRowStoresNothing()
    {
        ui::DBGrid *grid = makeGrid();
        showFocused(grid);
        goTo(grid, 2, QStringLiteral("name"));
        // Unlike Down, which appends from the last row, Insert appends from wherever the cursor
        // is.
        pressKey(grid, Qt::Key_Insert);
        QCOMPARE(fx.person->state(), db::Dataset::State::Insert);
        ScriptedDialogs dialogs; // no dialog is expected
        pressKey(grid, Qt::Key_Return);
        pressKey(grid, Qt::Key_Return);
        // The server still has three rows while the model shows four: until it is posted, the new
        // row exists in the dataset alone.
        QCOMPARE(fx.storedCount(), 3);
        QCOMPARE(fx.person->state(), db::Dataset::State::Insert);
        QCOMPARE(grid->model()->rowCount(), 4);
        typeText(grid, QStringLiteral("Новиков"));
        pressKey(grid, Qt::Key_Return);
        QCOMPARE(fx.person->state(), db::Dataset::State::Browse);
        QCOMPARE(fx.storedCount(), 4);
        QCOMPARE(dialogs.count(), 0);
    }

    // The opposite of a new row with something typed in, which is posted when left. What decides
    // is whether a value was entered, not whether an editor was opened.
    void leavingAnUntouchedNewRowDiscardsIt()
    {
        ui::DBGrid *grid = makeGrid();
        showFocused(grid);
        goTo(grid, 2, QStringLiteral("name"));
        pressKey(grid, Qt::Key_Down);
        QCOMPARE(grid->model()->rowCount(), 4);
        // A second Down on the untouched new row adds nothing more.
        pressKey(grid, Qt::Key_Down);
        QCOMPARE(grid->model()->rowCount(), 4);
        // Opening and leaving its editor unchanged does not count as touching it.
        QVERIFY(grid->editCurrentCell());
        // Pressed with the editor open: the editor closes with its text unchanged, then the row is
        // dropped as the cursor leaves it.
        pressKey(grid, Qt::Key_Up);
        QCOMPARE(grid->model()->rowCount(), 3);
        QCOMPARE(fx.person->recordCount(), 3);
        QCOMPARE(fx.person->state(), db::Dataset::State::Browse);
        // Row 3 is gone and the cursor stands on row 2, the last stored row, where Up would have
        // taken it anyway.
        QCOMPARE(grid->currentIndex().row(), 2);
        QCOMPARE(fx.storedCount(), 3);
    }

    // The grid accepts -5 as a number, and it is the server's check that refuses it. The value is
    // therefore already in the row when the post fails, and it must stay there for the user to
    // correct.
    void refusedPostKeepsTheRowAndTheUsersValues()
    {
        ui::DBGrid *grid = makeGrid();
        showFocused(grid);
        goTo(grid, 1, QStringLiteral("salary"));
        typeText(grid, QStringLiteral("-5"));
        ScriptedDialogs dialogs;
        // Scripted before the key, because the box comes up while pressKey is still running. The
        // text is the constraint's name, which the server puts in its error.
        dialogs.error(QStringLiteral("salary_ok"));
        pressKey(grid, Qt::Key_Return);
        QVERIFY(dialogs.allAnswered());
        QCOMPARE(dialogs.count(), 1);
        QCOMPARE(fx.person->state(), db::Dataset::State::Edit);
        QCOMPARE(fx.person->fieldByName(QStringLiteral("salary")).asFloat(), -5.0);

        // Leaving the row posts it again, which the server refuses again: the grid stays.
        dialogs.error(QStringLiteral("salary_ok"));
        // Leaving the row would lose the unposted values if the cursor moved in spite of the
        // refusal, so dataset and grid both have to stay on row 1.
        pressKey(grid, Qt::Key_Up);
        QVERIFY(dialogs.allAnswered());
        QCOMPARE(dialogs.count(), 2);
        QCOMPARE(fx.person->recNo(), 1);
        QCOMPARE(grid->currentIndex().row(), 1);
        QCOMPARE(grid->model()
                     ->index(1, grid->columnOfField(QStringLiteral("salary")))
                     .data()
                     .toString(),
                 QStringLiteral("-5"));
        // The dataset and the grid show -5 while the server keeps the old 2500.5.
        QCOMPARE(fx.stored(QStringLiteral("salary"), 2).toDouble(), 2500.5);
    }

    // Letters in a number column: the message names the column by its title, the editor
    // stays open with the text as typed, nothing reaches the row or the server, whichever
    // way the user tries to leave the cell; corrected, the value goes in.
    void refusedValueKeepsTheCellEditorOpen_data()
    {
        QTest::addColumn<QString>("typed");
        // Each way out reaches the commit by a different route, so the check must not depend on
        // Enter alone.
        QTest::addColumn<QString>("leave"); // enter, up, tab, click
        QTest::newRow("letters, enter") << "12abc"
                                        << "enter";
        QTest::newRow("letters, arrow up") << "x"
                                           << "up";
        QTest::newRow("letters, tab") << "abc"
                                      << "tab";
        // With both signs present neither can be taken for the decimal one: "1,2.5" has no single
        // reading.
        QTest::newRow("comma and point, click on another row") << "1,2.5"
                                                               << "click";
        // The group after the space has two digits. "12 500" would be read as 12500, but "12 50"
        // may be a slip and is not guessed at.
        QTest::newRow("spaces not between thousands") << "12 50"
                                                      << "enter";
        // More digits than a double holds: it would be stored as another number (1e+20).
        QTest::newRow("too large") << "99999999999999999999"
                                   << "enter";
        // Just four characters, so the size has to be judged by the value and not by the number of
        // digits typed.
        QTest::newRow("too large, written with an exponent") << "1e20"
                                                              << "tab";
    }

    void refusedValueKeepsTheCellEditorOpen()
    {
        QFETCH(QString, typed);
        QFETCH(QString, leave);
        ui::DBGrid *grid = makeGrid();
        showFocused(grid);
        goTo(grid, 1, QStringLiteral("salary"));
        typeText(grid, typed);
        // Kept to compare later: the very same widget must survive the refusal, not a new one
        // opened with the old text.
        QWidget *editor = grid->cellEditor();
        QVERIFY(editor);

        ScriptedDialogs dialogs;
        // The quoted word is the column's title as the user sees it, not the field name salary.
        dialogs.error(QStringLiteral("\"Оклад\""));
        if (leave == QLatin1String("enter"))
            pressKey(grid, Qt::Key_Return);
        else if (leave == QLatin1String("up"))
            pressKey(grid, Qt::Key_Up);
        else if (leave == QLatin1String("tab"))
            pressKey(grid, Qt::Key_Tab);
        else
            QTest::mouseClick(
                grid->viewport(), Qt::LeftButton, {},
                grid->cellRect(0, grid->columnOfField(QStringLiteral("name"))).center());
        QVERIFY(dialogs.allAnswered());
        QCOMPARE(dialogs.count(), 1);
        QVERIFY2(dialogs.seen().at(0).text.contains(typed), qPrintable(dialogs.seen().at(0).text));

        QCOMPARE(grid->cellEditor(), editor);
        QCOMPARE(qobject_cast<QLineEdit *>(editor)->text(), typed);
        // Retried, since the focus comes back to the editor only after the message box has closed.
        QTRY_VERIFY(editor->hasFocus());
        QCOMPARE(grid->currentIndex().row(), 1);
        QCOMPARE(grid->currentIndex().column(), grid->columnOfField(QStringLiteral("salary")));
        QCOMPARE(fx.person->recNo(), 1);
        // The text was refused before it reached the dataset. This differs from a refused post,
        // where the row already holds the new value.
        QVERIFY(!fx.person->isModified());
        QCOMPARE(fx.stored(QStringLiteral("salary"), 2).toDouble(), 2500.5);

        // Corrected, it is taken and posted.
        qobject_cast<QLineEdit *>(editor)->setText(QStringLiteral("12,5"));
        pressKey(grid, Qt::Key_Return);
        // Still the one message from before: the corrected text "12,5" goes in without another.
        QCOMPARE(dialogs.count(), 1);
        QVERIFY(!grid->cellEditor());
        QCOMPARE(fx.stored(QStringLiteral("salary"), 2).toDouble(), 12.5);
    }

    // Escape is the way out of a value that cannot be accepted; without it the user would be held
    // in the cell until a valid number was typed.
    void escapeDropsARefusedValue()
    {
        ui::DBGrid *grid = makeGrid();
        showFocused(grid);
        goTo(grid, 1, QStringLiteral("salary"));
        typeText(grid, QStringLiteral("abc"));
        ScriptedDialogs dialogs;
        dialogs.error(QStringLiteral("\"Оклад\""));
        // The refusal leaves the editor open and focused, which is what lets the following Escape
        // reach it.
        pressKey(grid, Qt::Key_Return);
        pressKey(grid, Qt::Key_Escape); // the editor goes, its text with it
        QVERIFY(!grid->cellEditor());
        pressKey(grid, Qt::Key_Up); // the row is left untouched
        QCOMPARE(dialogs.count(), 1);
        // The cursor is free to move again: with the text dropped there is nothing to check and
        // nothing to post.
        QCOMPARE(fx.person->recNo(), 0);
        QCOMPARE(fx.stored(QStringLiteral("salary"), 2).toDouble(), 2500.5);
    }

    void typingIntoARowWhoseEditEndsAtOnceTakesNothing()
    {
        // A rule that ends the edit as soon as it starts (the program posts such rows).
        fx.person->setAfterEdit([](db::Dataset &ds) { ds.cancel(); });
        // The rule sits on the shared dataset and stays after this test; the next reload() removes
        // it.
        ui::DBGrid *grid = makeGrid();
        showFocused(grid);
        goTo(grid, 0, QStringLiteral("name"));
        // Typing first puts the row in Edit, and the rule cancels that at once. The grid must
        // notice that the row is no longer being edited and open no editor, or the letter would go
        // into a row that cannot take it.
        typeText(grid, QStringLiteral("Q"));
        QVERIFY(!grid->cellEditor());
        QCOMPARE(fx.person->state(), db::Dataset::State::Browse);
        QCOMPARE(grid->model()->index(0, 0).data().toString(), QStringLiteral("Иванов"));
    }

    void lookupDropDownSetsTheKeyAndMovesTheLookupDataset()
    {
        ui::DBGrid *grid = makeGrid();
        ui::GridColumn trade = ui::GridColumn::of(QStringLiteral("TradeName"));
        // Two fields make two columns in the list. TradeId appears here although it is hidden in
        // the dataset, because it is named outright.
        trade.dropDownFields = {QStringLiteral("name"), QStringLiteral("TradeId")};
        grid->setColumns({ui::GridColumn::of(QStringLiteral("name")), trade});
        grid->setDropDownShowTitles(true);
        grid->setDropDownSizable(true);
        showFocused(grid);
        goTo(grid, 0, QStringLiteral("TradeName"));

        // The edit button of the current cell drops the list down.
        const QRect button = grid->editButtonRect(0, 1);
        QVERIFY(button.isValid());
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, button.center());
        // For a lookup column the cell editor is a LookupBox, and the same click both opens the
        // editor and shows its list.
        auto *box = qobject_cast<ui::LookupBox *>(grid->cellEditor());
        QVERIFY(box);
        ui::DropDownList *list = box->dropDown();
        QTRY_VERIFY(list->isVisible());
        // Person 1 has TradeId 1, which is the first row of trade.
        QCOMPARE(list->markedRow(), 0); // the row of the current key
        QCOMPARE(list->model()->columnCount(), 2);
        QVERIFY(list->view()->horizontalHeader()->isVisible());
        QCOMPARE(list->model()->headerData(0, Qt::Horizontal).toString(),
                 QStringLiteral("Профессия"));
        QVERIFY(list->isSizable());
        QCOMPARE(fx.trade->recNo(), 0); // browsing the list moves nothing

        const QRect third = list->view()->visualRect(list->model()->index(2, 0));
        // The third row of the list is TradeId 3. Choosing it writes that key into the person row
        // and moves the trade dataset to the chosen record, 0 to 2.
        QTest::mouseClick(list->view()->viewport(), Qt::LeftButton, {}, third.center());
        QVERIFY(!list->isVisible());
        QCOMPARE(fx.trade->recNo(), 2);
        QCOMPARE(fx.person->fieldByName(QStringLiteral("TradeId")).asInteger(), 3);
        // A choice only edits the row; it reaches the server with the Enter below.
        QCOMPARE(fx.person->state(), db::Dataset::State::Edit);
        // The name shown is looked up again from the new key, so it changes before anything is
        // posted.
        QCOMPARE(grid->model()->index(0, 1).data().toString(), QStringLiteral("Монтажник"));

        pressKey(grid, Qt::Key_Return);
        QCOMPARE(fx.stored(QStringLiteral("TradeId"), 1).toInt(), 3);
    }

    void checkBoxesToggle()
    {
        ui::DBGrid *grid = makeGrid();
        showFocused(grid);
        const int col = grid->columnOfField(QStringLiteral("IsActive"));
        // A plain index, valid for as long as no rows are added, removed or reset. Ticking and
        // posting change data only, so it can be reused below.
        const QModelIndex petrov = grid->model()->index(1, col);
        QCOMPARE(petrov.data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));

        // A click on another row's box moves there and ticks it.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(petrov).center());
        QCOMPARE(fx.person->recNo(), 1);
        QCOMPARE(fx.person->state(), db::Dataset::State::Edit);
        QCOMPARE(petrov.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        // Space clears it again; Enter posts.
        pressKey(grid, Qt::Key_Space);
        QCOMPARE(petrov.data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        // Ticked once more before posting: after the first Space the flag is back at 0, the value
        // already stored, and posting that would prove nothing.
        pressKey(grid, Qt::Key_Space);
        pressKey(grid, Qt::Key_Return);
        QCOMPARE(fx.stored(QStringLiteral("IsActive"), 2).toInt(), 1);

        // An unset flag ticks to true; a read-only grid does not toggle.
        const QModelIndex sidorov = grid->model()->index(2, col);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(sidorov).center());
        // The field was NULL, not false. The first tick gives true and does not stop at false on
        // the way.
        QCOMPARE(fx.person->fieldByName(QStringLiteral("IsActive")).value(), QVariant(true));
        // Check boxes open no cell editor, so a single Escape cancels the row and the flag is NULL
        // again. The read-only click below starts from there.
        pressKey(grid, Qt::Key_Escape);
        grid->setReadOnly(true);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(sidorov).center());
        QCOMPARE(fx.person->state(), db::Dataset::State::Browse);
        QVERIFY(fx.person->fieldByName(QStringLiteral("IsActive")).isNull());
    }

    void dateCellsEditThroughADateBox()
    {
        ui::DBGrid *grid = makeGrid();
        showFocused(grid);
        goTo(grid, 1, QStringLiteral("born"));
        // Opened by code, without typing a character that would itself become part of the date.
        QVERIFY(grid->editCurrentCell());
        auto *editor = qobject_cast<QDateEdit *>(grid->cellEditor());
        QVERIFY(editor);
        // A QDateEdit always holds some date, so an empty field has to be shown as blank text.
        // Trimmed, because that blank may be made of spaces.
        QCOMPARE(editor->text().trimmed(), QString()); // no date yet
        editor->setDate(QDate(1990, 4, 3));
        // One Enter takes the date from the editor and posts the row, as it does for text.
        pressKey(grid, Qt::Key_Return);
        QCOMPARE(fx.stored(QStringLiteral("born"), 2).toDate(), QDate(1990, 4, 3));
        QCOMPARE(
            grid->model()->index(1, grid->columnOfField(QStringLiteral("born"))).data().toString(),
            QStringLiteral("03.04.1990"));
    }

    void ellipsisButtonCallsItsHandler()
    {
        ui::DBGrid *grid = makeGrid();
        int calls = 0;
        ui::GridColumn colour = ui::GridColumn::of(QStringLiteral("name"));
        colour.button = ui::EditButton::Ellipsis;
        // The grid does not write anything for an ellipsis button. The handler puts the row in
        // Edit and sets the field itself, and the grid shows the result through the dataset.
        colour.onEditButton = [&] {
            ++calls;
            fx.person->edit();
            fx.person->fieldByName(QStringLiteral("name")).setValue(QStringLiteral("255"));
        };
        grid->setColumns({colour, ui::GridColumn::of(QStringLiteral("salary"))});
        showFocused(grid);
        goTo(grid, 1, QStringLiteral("name"));
        QSignalSpy clicked(grid, &ui::DBGrid::editButtonClicked);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->editButtonRect(1, 0).center());
        QCOMPARE(calls, 1);
        // The click reaches the listener in two ways, the column's own handler and the grid's
        // signal, each once.
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(grid->model()->index(1, 0).data().toString(), QStringLiteral("255"));
        // A click elsewhere in the cell is an ordinary click.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(1, 0)).topLeft() + QPoint(4, 4));
        QCOMPARE(calls, 1);

        // A handler that throws shows the error box; the grid carries on.
        colour.onEditButton = [] { throw std::runtime_error("no colour"); };
        // The list passed to setColumns() holds copies, so changing colour above has no effect
        // until the columns are set again.
        grid->setColumns({colour});
        // The button acts on the current row, so a cell is chosen again after the columns were
        // replaced.
        goTo(grid, 1, QStringLiteral("name"));
        ScriptedDialogs dialogs;
        dialogs.error(QStringLiteral("no colour"));
        // An exception must not pass through Qt's event handling, so the grid has to catch it here
        // and turn it into a message.
        grid->clickEditButton(0);
        QVERIFY(dialogs.allAnswered());
        QCOMPARE(dialogs.count(), 1);
    }

    void footersShowTheirValues()
    {
        ui::DBGrid *grid = makeGrid();
        grid->setFooterRowCount(2);
        const int salary = grid->columnOfField(QStringLiteral("salary"));
        // The arguments are column, footer row, value. The salary column gets its sum in the upper
        // row; the first column gets the count there and a fixed text below it.
        grid->setFooter(salary, 0, ui::FooterValue::sum());
        grid->setFooter(0, 1, ui::FooterValue::fixedText(QStringLiteral("Итого")));
        grid->setFooter(0, 0, ui::FooterValue::count());
        showFocused(grid);
        // 1000 + 2500.5 = 3500.5. The third person's NULL salary adds nothing to the sum, yet the
        // row is included in the count of 3.
        QCOMPARE(grid->footerText(salary, 0), QStringLiteral("3500.5"));
        QCOMPARE(grid->footerText(0, 0), QStringLiteral("3"));
        QCOMPARE(grid->footerText(0, 1), QStringLiteral("Итого"));
        QCOMPARE(grid->footerText(1, 1), QString()); // footer rows without values

        fx.person->edit();
        fx.person->fieldByName(QStringLiteral("salary")).setValue(500.0);
        // 500 + 2500.5 = 3000.5, while the row is still unposted: the footer adds up what the
        // dataset holds, not what the server has.
        QCOMPARE(grid->footerText(salary, 0), QStringLiteral("3000.5"));

        // Two yellow rows over the bottom of the viewport; the rows above stay reachable.
        QWidget *footer = grid->footerWidget();
        QVERIFY(footer->isVisible());
        const QImage image = footer->grab().toImage();
        // Turns a position in the viewport into one in the footer widget, three pixels inside
        // column 1. That column has no footer value, so no text can cover the pixel that is read.
        const int x = grid->viewport()->x() - footer->x() + grid->columnViewportPosition(1) + 3;
        // A quarter and three quarters of the height are the middles of the two footer rows.
        QCOMPARE(image.pixelColor(x, image.height() / 4), QColor(255, 255, 0));
        QCOMPARE(image.pixelColor(x, image.height() * 3 / 4), QColor(255, 255, 0));
        // The footer lies over the lowest part of the viewport and does not shorten it, so the
        // grid has to keep rows from being hidden behind it.
        QCOMPARE(footer->geometry().bottom(), grid->viewport()->geometry().bottom());
    }

    void footerLeavesTheLastRowsReachable()
    {
        for (int i = 0; i < 30; ++i)
            fx.connection->execute(QStringLiteral("insert into person (name) values (:n)"),
                                   {{QStringLiteral("n"), QStringLiteral("p%1").arg(i)}});
        // The rows were inserted past the dataset, which sees them only when reopened. With 33
        // rows the list is much longer than the grid is high.
        fx.person->close();
        fx.person->open();
        ui::DBGrid *grid = makeGrid();
        grid->setFooterRowCount(2);
        showFocused(grid);
        // The height left above the footer, in viewport coordinates, so it can be compared with
        // visualRect() directly.
        const int usable = grid->footerWidget()->geometry().top() - grid->viewport()->y();
        const QModelIndex lastRow = grid->model()->index(fx.person->recordCount() - 1, 0);
        // Moving to the last row, and scrolling to the end, both show it above the footer.
        fx.person->last();
        QVERIFY(grid->visualRect(lastRow).isValid());
        QVERIFY(grid->visualRect(lastRow).bottom() < usable);
        fx.person->first();
        grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
        QVERIFY(grid->visualRect(lastRow).bottom() < usable);
        // The other limit: at the end of the scroll range the last row ends within one row height
        // of the footer, so there is no large empty gap.
        QVERIFY(grid->visualRect(lastRow).bottom() >= usable - grid->rowHeight());
    }

    void paintCallbacksColourAndDrawOverCells()
    {
        ui::DBGrid *grid = makeGrid();
        ui::GridColumn picture;
        picture.width = 40;
        picture.fixedWidth = true;
        // A picture column has no field: the callback is given the row number and returns the
        // image to draw. Only row 1 is green, so a picture drawn in the wrong row would show.
        picture.picture = [](int row) {
            QImage image(10, 10, QImage::Format_RGB32);
            image.fill(row == 1 ? Qt::green : Qt::white);
            return image;
        };
        grid->setColumns({ui::GridColumn::of(QStringLiteral("name")), picture,
                          ui::GridColumn::of(QStringLiteral("salary"))});
        QList<int> paintedRows;
        // Called for each cell as it is painted, and may change the font and colours. It reads the
        // salary with valueAt() for the cell's own row, because the current record is usually
        // another one. Of the three salaries only 2500.5 is above 2000, so only that name turns
        // red.
        grid->setCellParamsHandler(
            [&](const ui::CellInfo &cell, QFont &, QColor &text, QColor &bg) {
                paintedRows << cell.row;
                if (cell.column == 0
                    && cell.dataset
                            ->valueAt(cell.row, cell.dataset->fieldIndex(QStringLiteral("salary")))
                            .toDouble()
                        > 2000) {
                    text = Qt::white;
                    bg = Qt::red;
                }
            });
        // Draws on top of the finished cell: a 4 by 4 blue square in the corner of the third
        // column.
        grid->setDrawCellHandler([](QPainter &p, const QRect &rect, const ui::CellInfo &cell) {
            if (cell.column == 2)
                p.fillRect(QRect(rect.topLeft(), QSize(4, 4)), Qt::blue);
        });
        window->resize(640, 480);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // Watches the dataset from before the picture is taken, so any move made by painting would
        // be counted.
        QSignalSpy moves(fx.person.get(), &db::Dataset::currentChanged);
        const int before = fx.person->recNo();

        // grab() paints at once, so the handlers have run by the time it returns. Rows 1 and 2 are
        // sampled below; row 0 is current and may be drawn with its own colours.
        const QImage image = grid->viewport()->grab().toImage();
        const QRect petrovName = grid->visualRect(grid->model()->index(1, 0));
        const QRect ivanovName = grid->visualRect(grid->model()->index(2, 0));
        // Two pixels from the right edge, clear of the short name at the left, so the background
        // is read and not a letter.
        QCOMPARE(image.pixelColor(petrovName.right() - 2, petrovName.center().y()),
                 QColor(Qt::red));
        QCOMPARE(image.pixelColor(ivanovName.right() - 2, ivanovName.center().y()),
                 QColor(Qt::white));
        const QRect pic = grid->visualRect(grid->model()->index(1, 1));
        // The image is 10 by 10 in a column 40 wide. Point 5,5 lies inside it and 20,5 beside it,
        // where white shows that the picture is not stretched.
        QCOMPARE(image.pixelColor(pic.topLeft() + QPoint(5, 5)), QColor(Qt::green));
        QCOMPARE(image.pixelColor(pic.topLeft() + QPoint(20, 5)), QColor(Qt::white));
        const QRect sum = grid->visualRect(grid->model()->index(2, 2));
        QCOMPARE(image.pixelColor(sum.topLeft() + QPoint(1, 1)), QColor(Qt::blue));

        // Painting read the rows without moving the dataset.
        QVERIFY(paintedRows.contains(2));
        QCOMPARE(moves.count(), 0);
        QCOMPARE(fx.person->recNo(), before);
    }

    void retargetingLeavesTheOldRowAsLeavingItWould_data()
    {
        QTest::addColumn<bool>("typed");
        QTest::newRow("typed new row is posted") << true;
        QTest::newRow("untouched new row goes") << false;
    }

    // Changing the data source takes the cursor away from the old row, so the same rule applies as
    // for moving off it: a row with something entered is posted, an untouched one is dropped.
    void retargetingLeavesTheOldRowAsLeavingItWould()
    {
        QFETCH(bool, typed);
        ui::DBGrid *grid = makeGrid();
        showFocused(grid);
        goTo(grid, 2, QStringLiteral("name"));
        pressKey(grid, Qt::Key_Down);
        if (typed)
            typeText(grid, QStringLiteral("Орлов")); // the cell editor is still open
        // The typed text is still in the editor at this point. It has to go into the old dataset
        // before the switch, or the name would be lost.
        grid->setDataSource(fx.dTrade.get());
        QCOMPARE(fx.person->state(), db::Dataset::State::Browse);
        QCOMPARE(fx.storedCount(), typed ? 4 : 3);
        // Checked besides the server's count, so that the dataset has neither kept the dropped row
        // nor missed the posted one.
        QCOMPARE(fx.person->recordCount(), typed ? 4 : 3);
        if (typed)
            QCOMPARE(
                fx.stored(QStringLiteral("name"), fx.person->lastInsertId().toInt()).toString(),
                QStringLiteral("Орлов"));
    }

    void retargetingFollowsTheNewDataSourceOnly()
    {
        ui::DBGrid *grid = makeGrid();
        showFocused(grid);
        grid->setDataSource(fx.dTrade.get());
        // trade has two fields and TradeId is hidden, so the columns are rebuilt for the new
        // dataset and one remains.
        QCOMPARE(grid->model()->columnCount(), 1);
        QCOMPARE(grid->model()->headerData(0, Qt::Horizontal).toString(),
                 QStringLiteral("Профессия"));
        QCOMPARE(grid->model()->rowCount(), 3);
        pressKey(grid, Qt::Key_Down);
        // Down now moves trade from 0 to 1, and person stays where it was.
        QCOMPARE(fx.trade->recNo(), 1);
        QCOMPARE(fx.person->recNo(), 0);
        fx.person->last(); // the old source no longer moves the grid
        QCOMPARE(grid->currentIndex().row(), 1);
    }

    void rowKeysCancelAndDelete()
    {
        ui::DBGrid *grid = makeGrid();
        showFocused(grid);
        goTo(grid, 1, QStringLiteral("name"));
        typeText(grid, QStringLiteral("Z"));
        pressKey(grid, Qt::Key_Escape); // closes the cell editor
        pressKey(grid, Qt::Key_Escape); // cancels the row
        QCOMPARE(fx.person->state(), db::Dataset::State::Browse);
        QCOMPARE(grid->model()->index(1, 0).data().toString(), QStringLiteral("Петров"));

        // Off unless the window asks for it: the key alone deletes nothing.
        pressKey(grid, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(fx.storedCount(), 3);
        grid->setDeleteByKey(true);
        grid->setDeleteConfirmation(QStringLiteral("Удалить запись?"));
        ScriptedDialogs dialogs;
        // The answer No must leave the row in place; only the Yes further down deletes it.
        dialogs.question(QStringLiteral("Удалить запись?"), QMessageBox::No);
        pressKey(grid, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(dialogs.texts(), QStringList {QStringLiteral("Удалить запись?")});
        QCOMPARE(fx.storedCount(), 3);
        dialogs.question(QStringLiteral("Удалить запись?"), QMessageBox::Yes);
        pressKey(grid, Qt::Key_Delete, Qt::ControlModifier);
        QVERIFY(dialogs.allAnswered());
        QCOMPARE(fx.storedCount(), 2);
        // stored() returns a null value when no row has the id, so this shows that person 2 is the
        // one deleted.
        QVERIFY(fx.stored(QStringLiteral("name"), 2).isNull());
        QCOMPARE(grid->model()->rowCount(), 2);
        // The dataset chooses the row that becomes current after a delete, and the grid has to
        // follow it.
        QCOMPARE(grid->currentIndex().row(), fx.person->recNo());

        // Insert appends a row wherever the cursor is.
        goTo(grid, 0, QStringLiteral("name"));
        pressKey(grid, Qt::Key_Insert);
        QCOMPARE(fx.person->state(), db::Dataset::State::Insert);
        // Two rows are left, 0 and 1, so the appended one is row 2 although the cursor stood on
        // row 0.
        QCOMPARE(grid->currentIndex().row(), 2);
    }

    void rowHeightAndTitleHeight()
    {
        ui::DBGrid *grid = makeGrid();
        grid->setRowHeight(86);
        grid->setTitleHeight(24);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QCOMPARE(grid->rowHeight(), 86);
        // Measured between two rows as laid out, which shows that the height is really applied and
        // not just remembered.
        QCOMPARE(grid->rowViewportPosition(2) - grid->rowViewportPosition(1), 86);
        QCOMPARE(grid->horizontalHeader()->height(), 24);
    }
};

// Supplies main() with a QApplication, which widgets need. The moc file is included after it
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(tst_DBGrid)
#include "tst_DBGrid.moc"

/*
 * Drives the data-bound widgets with real keys and clicks and checks both ends: what the box shows
 * and what the dataset under it holds. Fixture fx supplies a person and a trade dataset with their
 * data sources, and each test hangs its widgets on a fresh window. A value typed or picked goes
 * through the data source into the current row's field, puts the dataset into Edit, and reaches
 * storage only with post(). In the other direction, moving, posting or closing the dataset changes
 * the box with no call to it. Widgets are built and bound first, then showActive() is called,
 * since focus and key events need an active window.
 */
#include "Fixture.h"

#include "platform/ui/DBEdit.h"
#include "platform/ui/DBLookupCombo.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/LookupBox.h"
#include "platform/ui/Values.h"
#include "tests/support/ScriptedDialogs.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QToolButton>

class tst_DataControls : public QObject
{
    Q_OBJECT

private:
    // Declared before window so that it is destroyed after it: the widgets in the window are bound
    // to data sources that fx owns.
    Fixture fx;
    std::unique_ptr<QWidget> window;

    // Call it once the widgets exist: a child added to a parent already shown stays hidden until
    // shown itself. The wait matters because a widget gets keyboard focus only in an active
    // window.
    void showActive()
    {
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QApplication::setApplicationDisplayName(QStringLiteral("Корвана"));
        KORVANA_REQUIRE_SERVER();
        fx.create();
    }

    // Runs before every test and every data row. Tests leave the data changed, unposted or even
    // closed, and the next one still expects open datasets on their first row with the starting
    // values, such as salary 1000.
    void init()
    {
        fx.reload();
        window = std::make_unique<QWidget>();
    }

    // Deletes the widgets the test made with plain new, as they are children of the window. It
    // also means that no old box is still bound to fx when the next init() reloads it.
    void cleanup() { window.reset(); }

    void editShowsAndWritesItsField()
    {
        auto *name = new ui::DBEdit(window.get());
        name->setDataSource(fx.dPerson.get());
        name->setDataField(QStringLiteral("name"));
        showActive();
        QCOMPARE(name->text(), QStringLiteral("Иванов"));
        // Only the dataset moves here; the box has to follow by itself.
        fx.person->next();
        QCOMPARE(name->text(), QStringLiteral("Петров"));

        name->setFocus();
        // Focus may arrive through the event loop, so it is waited for rather than checked at
        // once. Keys sent earlier could miss the box.
        QTRY_VERIFY(name->hasFocus());
        name->selectAll();
        QTest::keyClicks(name, QStringLiteral("Bob"));
        // Nobody called edit(): the first key typed has to switch the dataset from Browse to Edit.
        QCOMPARE(fx.person->state(), db::Dataset::State::Edit);
        QCOMPARE(fx.person->fieldByName(QStringLiteral("name")).asString(), QStringLiteral("Bob"));
        QCOMPARE(name->text(), QStringLiteral("Bob"));
        fx.person->post();
        // Reads the value back from storage, not from the row buffer checked above, so it proves
        // that post() carried the change through. The 2 picks the second person, where next()
        // stopped.
        QCOMPARE(fx.stored(QStringLiteral("name"), 2).toString(), QStringLiteral("Bob"));

        // A closed dataset shows nothing and takes nothing.
        fx.person->close();
        QCOMPARE(name->text(), QString());
        QVERIFY(name->isReadOnly());
    }

    // The field follows the typing key by key and does not wait for the box to lose focus. After
    // "12," it holds 12.0, after one more key 12.5, while the text keeps the comma as typed.
    void numberEditWritesOnceTheTextParses()
    {
        auto *salary = new ui::DBEdit(window.get());
        auto *other = new ui::DBEdit(window.get());
        other->move(0, 40);
        salary->setDataSource(fx.dPerson.get());
        salary->setDataField(QStringLiteral("salary"));
        showActive();
        QCOMPARE(salary->text(), QStringLiteral("1000"));
        salary->setFocus();
        QTRY_VERIFY(salary->hasFocus());
        salary->selectAll();
        QTest::keyClicks(salary, QStringLiteral("12,"));
        QCOMPARE(fx.person->fieldByName(QStringLiteral("salary")).asFloat(), 12.0);
        QTest::keyClicks(salary, QStringLiteral("5"));
        QCOMPARE(fx.person->fieldByName(QStringLiteral("salary")).asFloat(), 12.5);
        QCOMPARE(salary->text(), QStringLiteral("12,5"));
        // A comma is the decimal one, never a thousands separator; the point serves as well.
        salary->selectAll();
        // Read with a thousands separator this would be 1250; the expected 1.25 rules that out.
        QTest::keyClicks(salary, QStringLiteral("1,250"));
        QCOMPARE(fx.person->fieldByName(QStringLiteral("salary")).asFloat(), 1.25);
        salary->selectAll();
        QTest::keyClicks(salary, QStringLiteral("3.75"));
        QCOMPARE(fx.person->fieldByName(QStringLiteral("salary")).asFloat(), 3.75);
    }

    // A text that is no number when the box is left: said so, nothing written, the text
    // and the focus kept to put it right.
    void numberEditRefusesWhatIsNoNumberWhenLeft()
    {
        auto *salary = new ui::DBEdit(window.get());
        auto *other = new ui::DBEdit(window.get());
        other->move(0, 40);
        salary->setDataSource(fx.dPerson.get());
        salary->setDataField(QStringLiteral("salary"));
        showActive();
        // Three ways to be no number: too many separators, a letter after digits, a separator with
        // no digit. The box still holds the refused text when the next pass starts, so selectAll()
        // is needed to replace it.
        for (const char *typed : {"1,2,3", "12a", "."}) {
            // Made anew in each pass, so seen().front() below is this pass's message. The answer
            // must be queued before the focus moves, because the error comes up during that move.
            testsupport::ScriptedDialogs dialogs;
            dialogs.error(QStringLiteral("\"%1\" is not one").arg(QLatin1String(typed)));
            salary->setFocus();
            QTRY_VERIFY(salary->hasFocus());
            salary->selectAll();
            QTest::keyClicks(salary, QLatin1String(typed));
            other->setFocus();
            QVERIFY2(dialogs.allAnswered(), typed);
            // The message names the field by its label, which differs from the field name
            // "salary".
            QVERIFY(dialogs.seen().front().text.contains(QStringLiteral("Оклад")));
            QCOMPARE(salary->text(), QLatin1String(typed));
            QTRY_VERIFY(salary->hasFocus());
            // The old value must be there even where the typing passed through a valid number, as
            // "12" on the way to "12a".
            QCOMPARE(fx.person->fieldByName(QStringLiteral("salary")).asFloat(), 1000.0);
        }
    }

    // Typed at a clerk's pace, with the row shown again after every key, the text stays as
    // typed: "15000," is not put back as "15000", so the comma is not lost.
    void numberEditKeepsTheTextAsTyped()
    {
        auto *salary = new ui::DBEdit(window.get());
        salary->setDataSource(fx.dPerson.get());
        salary->setDataField(QStringLiteral("salary"));
        showActive();
        salary->setFocus();
        QTRY_VERIFY(salary->hasFocus());
        // Each text passes through a state that reformatting would spoil. "7,0" shown again as "7"
        // would turn the next key into "75", and "12." would lose its point.
        for (const char *typed : {"15000,5", "12.", "7,05"}) {
            salary->selectAll();
            for (const char *c = typed; *c; ++c) {
                QTest::keyClick(salary, *c);
                // Lets the event loop run between keys, so that any queued refresh of the box
                // happens now and not after the whole text is in.
                QTest::qWait(5);
            }
            QCOMPARE(salary->text(), QLatin1String(typed));
            QCOMPARE(fx.person->fieldByName(QStringLiteral("salary")).asFloat(),
                     QString::fromLatin1(typed).replace(u',', u'.').toDouble());
        }
        // Once posted, the box shows the stored value.
        fx.person->post();
        // 7.05 is the last of the typed texts. The expected string comes from displayText(), so
        // the test does not fix the number format itself.
        QCOMPARE(salary->text(), ui::displayText(7.05, db::FieldType::Float));
    }

    void dateEditShowsAndWritesDates()
    {
        auto *born = new ui::DBDateEdit(window.get());
        born->setDataSource(fx.dPerson.get());
        born->setDataField(QStringLiteral("born"));
        showActive();
        QCOMPARE(born->date(), QDate(1980, 5, 1));
        fx.person->next(); // no date
        QVERIFY(born->isNull());
        QCOMPARE(born->text().trimmed(), QString());
        // Showing an empty date must not count as an edit, though a date edit always holds some
        // date inside.
        QCOMPARE(fx.person->state(), db::Dataset::State::Browse);

        // Setting the date on the box takes the same path as a user's choice: it starts the edit
        // and writes the field.
        born->setDate(QDate(2001, 2, 3)); // as the user picking a day
        QCOMPARE(fx.person->state(), db::Dataset::State::Edit);
        QCOMPARE(fx.person->fieldByName(QStringLiteral("born")).asDate(), QDate(2001, 2, 3));
        fx.person->post();
        QCOMPARE(fx.stored(QStringLiteral("born"), 2).toDate(), QDate(2001, 2, 3));
    }

    // A date typed digit by digit from the day is the date typed, whatever month the box
    // showed; eight digits that make no date leave the date as it was, and say so.
    void dateTypedDigitByDigit()
    {
        auto *born = new ui::DBDateEdit(window.get());
        born->setDataSource(fx.dPerson.get());
        born->setDataField(QStringLiteral("born"));
        auto *plain = new ui::DateBox(81, window.get());
        plain->move(0, 40);
        showActive();
        // The shown month is chosen to get in the way. Day 31 does not fit February or April, and
        // 29 February does not exist in the shown year 2026, only in the typed 2024. So a day
        // cannot be judged or cut back before the month and year are in.
        const struct
        {
            QDate shown;
            const char *typed;
            QDate meant; // invalid: no such date
        } cases[] = {{QDate(2026, 2, 1), "31032026", QDate(2026, 3, 31)},
                     {QDate(2026, 12, 1), "29022024", QDate(2024, 2, 29)},
                     {QDate(2026, 4, 1), "31.12.2026", QDate(2026, 12, 31)},
                     {QDate(2026, 12, 1), "15062025", QDate(2025, 6, 15)},
                     {QDate(2026, 12, 1), "31022026", QDate()}};
        // The bound box and the plain one must behave alike, so both run through the same cases by
        // their common base.
        for (QDateEdit *box : {static_cast<QDateEdit *>(born), static_cast<QDateEdit *>(plain)}) {
            for (const auto &c : cases) {
                box->setDate(c.shown);
                box->setFocus();
                QTRY_VERIFY(box->hasFocus());
                // The digits are meant from the day on; with another section selected the first
                // two would land there.
                box->setSelectedSection(QDateTimeEdit::DaySection);
                testsupport::ScriptedDialogs dialogs;
                // Only the impossible date scripts an error. For the others any dialog would be
                // unexpected.
                if (!c.meant.isValid())
                    dialogs.error(QStringLiteral("31.02.2026"));
                for (const char *k = c.typed; *k; ++k) {
                    QTest::keyClick(box, *k);
                    QTest::qWait(2);
                }
                QVERIFY2(dialogs.allAnswered(), c.typed);
                QCOMPARE(box->date(), c.meant.isValid() ? c.meant : c.shown);
            }
        }
        // The last case shows 1 December 2026 and then refuses 31.02.2026, so the bound field
        // keeps what setDate() put there.
        QCOMPARE(fx.person->fieldByName(QStringLiteral("born")).asDate(), QDate(2026, 12, 1));
    }

    // Two datasets meet here: the person row holds the key in TradeId, and the trade list turns it
    // into a name. A pick must move the list to the chosen row, write its key into the person row
    // and emit changed once.
    void lookupBoxBoundToAField()
    {
        auto *combo = new ui::DBLookupCombo(window.get());
        combo->setDataSource(fx.dPerson.get());
        combo->setDataField(QStringLiteral("TradeId"));
        combo->setListSource(fx.dTrade.get());
        combo->setKeyField(QStringLiteral("TradeId"));
        combo->setListField(QStringLiteral("name"));
        combo->setDropDownFields({QStringLiteral("name"), QStringLiteral("TradeId")});
        combo->setShowTitles(true);
        combo->setSizable(true);
        int added = 0;
        combo->addEditButton(ui::EditButton::Plus, [&] { ++added; });
        showActive();
        QCOMPARE(combo->text(), QStringLiteral("Плотник"));
        fx.person->last(); // no trade
        QCOMPARE(combo->text(), QString());
        fx.person->first();

        // Attached after the row moves above, so that it counts picks only.
        QSignalSpy changed(combo, &ui::DBLookupCombo::changed);
        combo->box()->showPopup();
        ui::DropDownList *list = combo->box()->dropDown();
        QTRY_VERIFY(list->isVisible());
        // The list opens with the row of the current key marked, here the first trade.
        QCOMPARE(list->markedRow(), 0);
        QCOMPARE(list->model()->columnCount(), 2);
        QVERIFY(list->view()->horizontalHeader()->isVisible());
        // visualRect() gives viewport coordinates, so the click goes to the viewport and not to
        // the view around it.
        const QRect second = list->view()->visualRect(list->model()->index(1, 0));
        QTest::mouseClick(list->view()->viewport(), Qt::LeftButton, {}, second.center());
        QCOMPARE(fx.trade->recNo(), 1);
        QCOMPARE(fx.person->state(), db::Dataset::State::Edit);
        QCOMPARE(fx.person->fieldByName(QStringLiteral("TradeId")).asInteger(), 2);
        QCOMPARE(combo->text(), QStringLiteral("Маляр"));
        QCOMPARE(changed.count(), 1);

        // Arrow keys on the closed box choose the neighbouring row.
        combo->box()->setFocus();
        // From row 1 Down goes to row 2, whose key is 3, without opening the list.
        QTest::keyClick(combo->box(), Qt::Key_Down);
        QCOMPARE(fx.person->fieldByName(QStringLiteral("TradeId")).asInteger(), 3);
        QCOMPARE(fx.trade->recNo(), 2);
        QCOMPARE(changed.count(), 2);

        QTest::mouseClick(combo->editButton(0), Qt::LeftButton);
        QCOMPARE(added, 1);
    }

    // "rows" is the most the list may show and "shown" what must fit: the smaller of that limit
    // and the three trades. Titles and grip take height of their own, which must not come out of
    // the rows.
    void dropDownShowsItsRowsWhole_data()
    {
        QTest::addColumn<bool>("titles");
        QTest::addColumn<bool>("sizable");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("shown");
        QTest::newRow("plain, room for all") << false << false << 7 << 3;
        QTest::newRow("titles and grip, room for all") << true << true << 7 << 3;
        QTest::newRow("titles and grip, room for two") << true << true << 2 << 2;
        QTest::newRow("grip, room for three") << false << true << 3 << 3;
    }

    void dropDownShowsItsRowsWhole()
    {
        QFETCH(bool, titles);
        QFETCH(bool, sizable);
        QFETCH(int, rows);
        QFETCH(int, shown);
        auto *box = new ui::LookupBox(window.get());
        box->setList(fx.trade.get(), QStringLiteral("TradeId"), {QStringLiteral("name")});
        box->setShowTitles(titles);
        box->setSizable(sizable);
        box->setDropDownRows(rows);
        box->resize(160, box->sizeHint().height());
        showActive();
        box->showPopup();
        ui::DropDownList *list = box->dropDown();
        QTRY_VERIFY(list->isVisible());
        QTableView *view = list->view();
        // A row counts as shown only if its whole rectangle lies inside the viewport. With a limit
        // of 2, row 1 must fit and row 2 must not.
        const QRect viewport = view->viewport()->rect();
        // Exactly `shown` rows fit whole; with room for every row nothing scrolls.
        QVERIFY(viewport.contains(view->visualRect(list->model()->index(shown - 1, 0))));
        if (shown < fx.trade->recordCount())
            QVERIFY(!viewport.contains(view->visualRect(list->model()->index(shown, 0))));
        else
            QCOMPARE(view->verticalScrollBar()->maximum(), 0);
    }

    // With no data source the value is the current row of the list itself: moving the trade
    // dataset changes the text, and choosing a row moves the dataset. The person row stays
    // untouched.
    void lookupBoxOverAListOnly()
    {
        auto *combo = new ui::DBLookupCombo(window.get());
        combo->setListSource(fx.dTrade.get());
        combo->setKeyField(QStringLiteral("TradeId"));
        combo->setListField(QStringLiteral("name"));
        showActive();
        QCOMPARE(combo->text(), QStringLiteral("Плотник"));
        fx.trade->last();
        QCOMPARE(combo->text(), QStringLiteral("Монтажник"));

        QSignalSpy changed(combo, &ui::DBLookupCombo::changed);
        combo->chooseRow(1);
        QCOMPARE(fx.trade->recNo(), 1);
        QCOMPARE(combo->text(), QStringLiteral("Маляр"));
        QCOMPARE(combo->keyValue().toInt(), 2);
        QCOMPARE(changed.count(), 1);
        combo->chooseRow(1); // the same row again changes nothing
        QCOMPARE(changed.count(), 1);
        QCOMPARE(fx.person->state(), db::Dataset::State::Browse);
    }

    void navigatorMovesAndReportsAfterTheMove()
    {
        auto *nav = new ui::DBNavigator(window.get());
        nav->setDataSource(fx.dPerson.get());
        showActive();
        using B = ui::DBNavigator::Button;
        // On the first row there is nothing before it, so only the forward buttons are live.
        QVERIFY(!nav->button(B::First)->isEnabled());
        QVERIFY(!nav->button(B::Prior)->isEnabled());
        QVERIFY(nav->button(B::Next)->isEnabled());

        QList<int> rowsSeen;
        // Notes the row at the moment of the signal. Next and Last give 1 and 2; a signal sent
        // before the move would give 0 and 1.
        connect(nav, &ui::DBNavigator::clicked, this, [&] { rowsSeen << fx.person->recNo(); });
        QTest::mouseClick(nav->button(B::Next), Qt::LeftButton);
        QTest::mouseClick(nav->button(B::Last), Qt::LeftButton);
        QCOMPARE(rowsSeen, (QList<int> {1, 2}));
        QVERIFY(!nav->button(B::Next)->isEnabled());
        QVERIFY(!nav->button(B::Last)->isEnabled());
        QTest::mouseClick(nav->button(B::First), Qt::LeftButton);
        QCOMPARE(fx.person->recNo(), 0);

        // The set replaces the earlier choice: First is not in it and hides, Next is in it and
        // stays.
        nav->setVisibleButtons({B::Prior, B::Next});
        QVERIFY(nav->button(B::First)->isHidden());
        QVERIFY(!nav->button(B::Next)->isHidden());
    }
};

// The class is declared in a .cpp, so its moc output has to be included below for the slots to be
// found.
QTEST_MAIN(tst_DataControls)
#include "tst_DataControls.moc"

// The period and condition dialogs on their own: the start-up period, the presets and
// what Confirmed says after each way of closing.

#include "agreements/uFilterCondition.h"
#include "agreements/uFilterPeriod.h"

#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QtTest>

// Exercises the two filter dialogs without a database or a register. The tests of the period
// dialog replace its Today function with a fixed date, act on the dialog and compare the two
// pickers; the first also checks one dialog that runs on the real clock. The last test passes both
// dialogs through the same sequence of showing and closing and reads their Confirmed flags after
// each step.
class tst_Filters : public QObject
{
    Q_OBJECT

private slots:
    void startsWithTheMonthOfToday_data();
    void startsWithTheMonthOfToday();
    void presets_data();
    void presets();
    void confirmedOnlyThroughNext();
};

void tst_Filters::startsWithTheMonthOfToday_data()
{
    // The column names and types must match the QFETCH lines of the test. The rows cover month
    // ends that simple arithmetic gets wrong: 29 February in a leap year, and December, where the
    // following month lies in another year.
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    QTest::newRow("leap February") << QDate(2024, 2, 15) << QDate(2024, 2, 1) << QDate(2024, 2, 29);
    QTest::newRow("New Year's Eve")
        << QDate(2023, 12, 31) << QDate(2023, 12, 1) << QDate(2023, 12, 31);
    QTest::newRow("first day") << QDate(2025, 6, 1) << QDate(2025, 6, 1) << QDate(2025, 6, 30);
}

void tst_Filters::startsWithTheMonthOfToday()
{
    QFETCH(QDate, today);
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    TfFilterPeriod real;
    const QDate now = QDate::currentDate();
    QCOMPARE(real.DateTimePicker1->date(), QDate(now.year(), now.month(), 1));
    QCOMPARE(real.DateTimePicker2->date(), QDate(now.year(), now.month(), now.daysInMonth()));
    QCOMPARE(real.ComboBox1->currentIndex(), -1);
    QCOMPARE(real.windowTitle(), QStringLiteral("Период"));

    TfFilterPeriod period;
    period.Today = [today] { return today; };
    period.FormCreate();
    QCOMPARE(period.DateTimePicker1->date(), first);
    QCOMPARE(period.DateTimePicker2->date(), last);
}

void tst_Filters::presets_data()
{
    // The item is an index into the drop-down list. Item 0 copies the first picker's date to the
    // second, giving 3 March twice, while items 1 and 2 take the month or year of Today and ignore
    // the pickers. Index -1 leaves both dates alone.
    QTest::addColumn<int>("item");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    // Today is 15 May 2024; the pickers hold 3 March to 10 April.
    QTest::newRow("День") << 0 << QDate(2024, 3, 3) << QDate(2024, 3, 3);
    QTest::newRow("Месяц") << 1 << QDate(2024, 5, 1) << QDate(2024, 5, 31);
    QTest::newRow("Год") << 2 << QDate(2024, 1, 1) << QDate(2024, 12, 31);
    QTest::newRow("nothing chosen") << -1 << QDate(2024, 3, 3) << QDate(2024, 4, 10);
}

void tst_Filters::presets()
{
    QFETCH(int, item);
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    TfFilterPeriod period;
    period.Today = [] { return QDate(2024, 5, 15); };
    // The pickers are put in other months than Today, so the result tells which of the two a
    // preset worked from.
    period.DateTimePicker1->setDate(QDate(2024, 3, 3));
    period.DateTimePicker2->setDate(QDate(2024, 4, 10));
    period.show();
    // The list can open properly only over a window that is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&period));
    // Chosen in the drop-down list: the preset applies when the list closes.
    period.ComboBox1->showPopup();
    period.ComboBox1->setCurrentIndex(item);
    period.ComboBox1->hidePopup();
    QCOMPARE(period.DateTimePicker1->date(), first);
    QCOMPARE(period.DateTimePicker2->date(), last);
    // Typing into the text part does nothing.
    period.ComboBox1->setEditText(QStringLiteral("Год"));
    // After "Месяц", for example, the first day must still be 1 May and not 1 January, though the
    // text now reads as the year preset.
    QCOMPARE(period.DateTimePicker1->date(), first);
}

void tst_Filters::confirmedOnlyThroughNext()
{
    TfFilterPeriod period;
    TfFilterCondition condition;
    const auto check = [](QDialog &d, bool &confirmed, QPushButton *next, QPushButton *cancel) {
        d.show();
        QVERIFY(!confirmed);
        QTest::mouseClick(next, Qt::LeftButton);
        QVERIFY(confirmed && !d.isVisible());
        d.show(); // shown again: not confirmed until "Далее"
        QVERIFY(!confirmed);
        QTest::mouseClick(cancel, Qt::LeftButton);
        QVERIFY(!confirmed && !d.isVisible());
        d.show();
        QTest::keyClick(&d, Qt::Key_Escape); // closed another way
        QVERIFY(!confirmed && !d.isVisible());
    };
    check(period, period.Confirmed, period.Button3, period.Button4);
    check(condition, condition.Confirmed, condition.Button3, condition.Button4);
    QCOMPARE(condition.windowTitle(), QStringLiteral("Условие отбора"));
    QVERIFY(!(period.windowFlags() & Qt::WindowCloseButtonHint));
}

QTEST_MAIN(tst_Filters)
#include "tst_filters.moc"

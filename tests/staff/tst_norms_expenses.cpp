// The material norm, pay norm and expenses windows on a started program over a real
// server, with sums checked against figures worked out by hand from the seed below.

#include "agreements/uFilterPeriod.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/MenuToolBar.h"
#include "staff/uApartmentWindowMaterial.h"
#include "staff/uApartmentWindowWorkmanSalary.h"
#include "staff/uWorkmanConsuption.h"
#include "tests/app/AppFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QGroupBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// This month (m) and the one before (p). Keys follow the order of insertion.
//   kinds K1, K2 (windows W1, W2); plannings P1, P2; trades T1 Монтажник, T2 Замерщик
//   pay norms: T1 P1 K1 100, T1 P1 K2 40, T2 P1 K1 7, T1 P2 K1 1000
//   A1 (P1, m/01, W1 W2): Иванов 100 + 40, Петров 7
//   A2 (P2, m/10, W1): Иванов 1000
//   A3 (P1, p/15, W1): Иванов 100, last month
//   payments: Иванов Аванс 500 m/05, Штраф 20 m/06, Аванс 300 p/20; Сидоров Аванс 50 m/03
// This month: Иванов earned 1140 and was paid 520, owed 620; Петров earned 7; Сидоров
// earned nothing but was paid 50. Earned 1147, paid 570, owed 577.
QString seed(const QDate &m, const QDate &p)
{
    const auto day = [](const QDate &month, int d) -> QString {
        return u"'"_s + month.addDays(d - 1).toString(u"yyyy-MM-dd"_s) + u"'"_s;
    };
    return u"INSERT INTO window_group(name) VALUES ('K1'), ('K2');\n"
           "INSERT INTO `window`(WindowGroupId) VALUES (1), (2);\n"
           "INSERT INTO apartment_planning(name) VALUES ('P1'), ('P2');\n"
           "INSERT INTO workman_group(name) VALUES ('Монтажник'), ('Замерщик');\n"
           "INSERT INTO material(name, IsMaterial, IsPodokonnik, IsOtliv) VALUES"
           " ('Пена монтажная', 1, 0, 0), ('Подоконник', 0, 1, 0);\n"
           "INSERT INTO apartment_window_material(ApartmentPlanningId, WindowGroupId,"
           " MaterialId, value) VALUES (1, 1, 1, 1.5), (1, 2, 2, 2), (2, 1, 2, 3);\n"
           "INSERT INTO apartment_window_workman_salary(WorkmanGroupId, ApartmentPlanningId,"
           " WindowGroupId, value) VALUES (1, 1, 1, 100), (1, 1, 2, 40), (2, 1, 1, 7),"
           " (1, 2, 1, 1000);\n"
           "INSERT INTO workman(WorkmanGroupId, FirstName, SecondName, LastName) VALUES"
           " (1, 'Иванов', 'Иван', 'Иванович'), (2, 'Петров', 'Пётр', 'Петрович'),"
           " (1, 'Сидоров', 'Семён', 'Семёнович');\n"
           "INSERT INTO Office(Name) VALUES ('Центральный');\n"
           "INSERT INTO money_operation(name, IsGeneral) VALUES ('Аванс', 1), ('Штраф', 0);\n"
           "INSERT INTO agreement(OfficeId, ApartmentPlanningId, Number, summa, AData) VALUES"
           " (1, 1, 'A1', 1000, "_s
        + day(m, 1) + u"), (1, 2, 'A2', 500, "_s + day(m, 10) + u"), (1, 1, 'A3', 700, "_s
        + day(p, 15)
        + u");\n"
          "INSERT INTO agreement_window(AgreementId, WindowId) VALUES (1, 1), (1, 2), (2, 1),"
          " (3, 1);\n"
          "INSERT INTO agreement_workman(AgreementId, WorkmanId) VALUES (1, 1), (1, 2), (2, 1),"
          " (3, 1);\n"
          "INSERT INTO workman_consuption(WorkmanId, MoneyOperationId, summa, AData) VALUES"
          " (1, 1, 500, "_s
        + day(m, 5) + u"), (1, 2, 20, "_s + day(m, 6) + u"), (1, 1, 300, "_s + day(p, 20)
        + u"), (3, 1, 50, "_s + day(m, 3) + u");\n"_s;
}

QDate thisMonth()
{
    const QDate today = QDate::currentDate();
    return QDate(today.year(), today.month(), 1);
}

QVariantList column(db::Dataset *ds, const char *field)
{
    QVariantList out;
    const int index = ds->fieldIndex(QLatin1String(field));
    for (int row = 0; row < ds->recordCount(); ++row)
        out << ds->valueAt(row, index);
    return out;
}

void typeText(const QString &text)
{
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_A, QString(ch),
                            Qt::NoModifier);
}

void clickRow(ui::DBGrid *grid, int row)
{
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->cellRect(row, 0).center());
}

} // namespace

class tst_Staff : public QObject
{
    Q_OBJECT

    std::unique_ptr<apptest::StartedProgram> run;
    TfDBData *data = nullptr;

    template<class T> T &window(const char *name)
    {
        return run->program->Windows.get<T>(QLatin1String(name));
    }

    // Shows a window through its menu item, as the clerk opens it.
    template<class T> T &open(const char *item, const char *name)
    {
        fMainForm->findChild<QAction *>(QLatin1String(item))->trigger();
        T &w = window<T>(name);
        (void)QTest::qWaitFor([&w] { return w.isVisible(); });
        return w;
    }

    void focus(QWidget *w)
    {
        fMainForm->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(fMainForm));
        w->setFocus();
        QTRY_VERIFY(w->hasFocus());
    }

    // Moves the kinds, plannings and trades back to their first rows.
    void firstMasters()
    {
        data->qWindowGroup->first();
        data->qApartmentPlanning->first();
        data->qWorkmanGroup->first();
    }

private Q_SLOTS:
    void initTestCase()
    {
        KORVANA_REQUIRE_SERVER();
        run = std::make_unique<apptest::StartedProgram>(
            seed(thisMonth(), thisMonth().addMonths(-1)));
        QVERIFY(run->started);
        data = run->program->DBData.get();
        fMainForm->showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(fMainForm));
    }

    void cleanupTestCase() { run.reset(); }

    // ---------------------------------------------------------------- material norms

    void normsFollowBothMasters()
    {
        auto &w = open<TfApartmentWindowMaterial>("N16", "fApartmentWindowMaterial");
        QVERIFY(w.isVisible());
        QCOMPARE(w.windowTitle(), u"Виды окон - Планировка - Материалы"_s);
        QCOMPARE(fMainForm->MdiArea->activeSubWindow()->widget(), &w);
        QVERIFY(fMainForm->MdiArea->activeSubWindow()->isMaximized());
        QCOMPARE(w.DBGridEh3->model()->headerData(0, Qt::Horizontal).toString(), u"Материал"_s);
        firstMasters();
        db::Dataset *norms = data->qApartmentWindowMaterial;
        QCOMPARE(column(norms, "MaterialName"), QVariantList {u"Пена монтажная"_s});
        clickRow(w.DBGridEh1, 1); // K2
        QCOMPARE(column(norms, "MaterialName"), QVariantList {u"Подоконник"_s});
        QCOMPARE(column(norms, "value"), QVariantList {2.0});
        clickRow(w.DBGridEh2, 1); // P2, K2: none
        QCOMPARE(norms->recordCount(), 0);
        clickRow(w.DBGridEh1, 0); // P2, K1
        QCOMPARE(column(norms, "value"), QVariantList {3.0});
    }

    // A new norm takes the current pair's keys, whatever its hidden keys held.
    void newNormStoredForTheCurrentPair()
    {
        auto &w = open<TfApartmentWindowMaterial>("N16", "fApartmentWindowMaterial");
        firstMasters();
        data->qWindowGroup->moveTo(1); // K2, P1
        QTest::mouseClick(w.tbAddAPWGM, Qt::LeftButton);
        db::Dataset *norms = data->qApartmentWindowMaterial;
        QCOMPARE(norms->state(), db::Dataset::State::Insert);
        norms->fieldByName(u"ApartmentPlanningId"_s).setValue(2);
        norms->fieldByName(u"WindowGroupId"_s).setValue(1);
        norms->fieldByName(u"MaterialId"_s).setValue(1);
        norms->fieldByName(u"value"_s).setValue(4.25);
        norms->post();
        const QString id = norms->fieldByName(u"ApartmentWindowMaterialId"_s).asString();
        QCOMPARE(run->scalar(u"SELECT CONCAT(ApartmentPlanningId, ':', WindowGroupId, ':', value)"
                             " FROM apartment_window_material WHERE ApartmentWindowMaterialId = "_s
                             + id)
                     .toString(),
                 u"1:2:4.25"_s);
        QTest::mouseClick(w.tbDelAPWGM, Qt::LeftButton);
        QCOMPARE(column(norms, "value"), QVariantList {2.0});
    }

    // What is typed into a norm is posted under its pair before another kind or planning is
    // chosen, not thrown away.
    void movingToAnotherKindPostsTheTypedNorm()
    {
        auto &w = open<TfApartmentWindowMaterial>("N16", "fApartmentWindowMaterial");
        firstMasters(); // P1, K1: Пена монтажная 1.5
        focus(w.DBGridEh3);
        w.DBGridEh3->setCurrentIndex(w.DBGridEh3->model()->index(0, 1));
        QVERIFY(w.DBGridEh3->editCurrentCell());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        typeText(u"2.5"_s);
        clickRow(w.DBGridEh1, 1);
        QCOMPARE(data->qWindowGroup->recNo(), 1);
        QCOMPARE(
            run->scalar(u"SELECT CONCAT(ApartmentPlanningId, ':', WindowGroupId, ':', value)"
                        " FROM apartment_window_material WHERE ApartmentWindowMaterialId = 1"_s)
                .toString(),
            u"1:1:2.5"_s);
        clickRow(w.DBGridEh1, 0);
        QCOMPARE(column(data->qApartmentWindowMaterial, "value"), QVariantList {2.5});
    }

    // ---------------------------------------------------------------- pay norms

    void payNormsFollowTheThreeMasters()
    {
        auto &w = open<TfApartmentWindowWorkmanSalary>("N21", "fApartmentWindowWorkmanSalary");
        QCOMPARE(w.windowTitle(), u"Сотрудники - Зарплата"_s);
        firstMasters();
        db::Dataset *pay = data->qApartmentWindowWorkmanSalary;
        QCOMPARE(column(pay, "value"), QVariantList {100.0});
        clickRow(w.DBGridEh4, 1); // T1 P1 K2
        QCOMPARE(column(pay, "value"), QVariantList {40.0});
        clickRow(w.DBGridEh1, 1); // T2 P1 K2: none
        QCOMPARE(pay->recordCount(), 0);
        clickRow(w.DBGridEh4, 0); // T2 P1 K1
        QCOMPARE(column(pay, "value"), QVariantList {7.0});
        clickRow(w.DBGridEh2, 1); // T2 P2 K1: none
        QCOMPARE(pay->recordCount(), 0);
    }

    // The add button appends a pay norm that is stored with the current trade, kind and
    // planning; the delete button takes it away again.
    void payNormButtonsAndKeys()
    {
        auto &w = open<TfApartmentWindowWorkmanSalary>("N21", "fApartmentWindowWorkmanSalary");
        firstMasters();
        data->qWorkmanGroup->moveTo(1);
        data->qApartmentPlanning->moveTo(1);
        data->qWindowGroup->moveTo(1); // T2 P2 K2
        db::Dataset *pay = data->qApartmentWindowWorkmanSalary;
        QCOMPARE(pay->recordCount(), 0);
        QTest::mouseClick(w.tbAddAPWGWGS, Qt::LeftButton);
        QCOMPARE(pay->state(), db::Dataset::State::Insert);
        pay->fieldByName(u"WorkmanGroupId"_s).setValue(1);
        pay->fieldByName(u"value"_s).setValue(55.5);
        pay->post();
        const QString id = pay->fieldByName(u"ApartmentWindowWorkmanSalaryId"_s).asString();
        QCOMPARE(run->scalar(u"SELECT CONCAT(WorkmanGroupId, ':', ApartmentPlanningId, ':',"
                             " WindowGroupId, ':', value) FROM apartment_window_workman_salary"
                             " WHERE ApartmentWindowWorkmanSalaryId = "_s
                             + id)
                     .toString(),
                 u"2:2:2:55.5"_s);

        // Typed into and left for another planning: posted under T2 P2 K2.
        focus(w.DBGridEh3);
        w.DBGridEh3->setCurrentIndex(w.DBGridEh3->model()->index(0, 0));
        QVERIFY(w.DBGridEh3->editCurrentCell());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        typeText(u"60"_s);
        clickRow(w.DBGridEh2, 0);
        QCOMPARE(run->scalar(u"SELECT value FROM apartment_window_workman_salary"
                             " WHERE ApartmentWindowWorkmanSalaryId = "_s
                             + id)
                     .toDouble(),
                 60.0);

        clickRow(w.DBGridEh2, 1);
        QCOMPARE(column(pay, "value"), QVariantList {60.0});
        QTest::mouseClick(w.tbDelAPWGWGS, Qt::LeftButton);
        QCOMPARE(pay->recordCount(), 0);
        QCOMPARE(run->scalar(u"SELECT IsDeleted FROM apartment_window_workman_salary"
                             " WHERE ApartmentWindowWorkmanSalaryId = "_s
                             + id)
                     .toInt(),
                 1);
    }

    // ---------------------------------------------------------------- expenses

    // The window starts on this month: who earned what, and who was paid.
    void summaryOfThisMonth()
    {
        auto &w = open<TfWorkmanConsuption>("N15", "fWorkmanConsuption");
        QCOMPARE(w.windowTitle(), u"Сотрудники - Расходы"_s);
        QCOMPARE(w.periodBegin(), thisMonth());
        QCOMPARE(w.periodEnd(), thisMonth().addMonths(1).addDays(-1));
        db::Dataset *summary = data->qWorkmanSalary;
        summary->first();
        QCOMPARE(column(summary, "FirstName"),
                 (QVariantList {u"Иванов"_s, u"Петров"_s, u"Сидоров"_s}));
        QCOMPARE(column(summary, "summa"), (QVariantList {1140.0, 7.0, 0.0}));
        QCOMPARE(column(summary, "Name"),
                 (QVariantList {u"Монтажник"_s, u"Замерщик"_s, u"Монтажник"_s}));
        QCOMPARE(w.DBGridEh1->footerText(0, 0), u"Заработано"_s);
        QCOMPARE(w.DBGridEh1->footerText(4, 0), u"1147"_s);
        QCOMPARE(w.DBGridEh1->footerText(0, 1), u"Долг"_s);
        QCOMPARE(w.DBGridEh1->footerText(4, 1), u"577"_s);
    }

    // The first workman's contracts and payments of every date, and what he is owed for
    // the period.
    void detailsOfTheCurrentWorkman()
    {
        auto &w = open<TfWorkmanConsuption>("N15", "fWorkmanConsuption");
        clickRow(w.DBGridEh1, 0); // Иванов
        db::Dataset *detail = data->qWorkmanSalaryDetail;
        QCOMPARE(column(detail, "Number"), (QVariantList {u"A3"_s, u"A1"_s, u"A2"_s}));
        QCOMPARE(column(detail, "WindowCount"), (QVariantList {1, 2, 1}));
        QCOMPARE(column(detail, "Summa"), (QVariantList {100.0, 140.0, 1000.0}));
        QCOMPARE(column(detail, "OfficeName").first(), u"Центральный"_s);
        QCOMPARE(w.DBGridEh2->footerText(2, 0), u"4"_s);
        QCOMPARE(w.DBGridEh2->footerText(3, 0), u"1240"_s);
        QCOMPARE(w.DBGridEh2->footerText(0, 1), u"За период"_s);
        QCOMPARE(w.DBGridEh2->footerText(2, 1), u"3"_s);
        QCOMPARE(w.DBGridEh2->footerText(3, 1), u"1140"_s);

        db::Dataset *payments = data->qWorkmanConsuption;
        QCOMPARE(column(payments, "summa"), (QVariantList {300.0, 500.0, 20.0}));
        QCOMPARE(column(payments, "MoneyOperationName"),
                 (QVariantList {u"Аванс"_s, u"Аванс"_s, u"Штраф"_s}));
        QCOMPARE(w.DBGridEh3->footerText(1, 0), u"520"_s);
        QCOMPARE(w.DBGridEh3->footerText(1, 1), u"620"_s);

        clickRow(w.DBGridEh1, 1); // Петров: one contract, nothing paid
        QCOMPARE(column(detail, "Number"), QVariantList {u"A1"_s});
        QCOMPARE(payments->recordCount(), 0);
        QCOMPARE(w.DBGridEh3->footerText(1, 1), u"7"_s);
    }

    // "Основные", "Прочие" and "Все" show the payments by their operation's flag; what is
    // owed counts every payment whichever are shown.
    void paymentsByKindOfOperation()
    {
        auto &w = open<TfWorkmanConsuption>("N15", "fWorkmanConsuption");
        clickRow(w.DBGridEh1, 0);
        db::Dataset *payments = data->qWorkmanConsuption;
        w.N4->trigger();
        QVERIFY(w.N4->isChecked());
        QCOMPARE(column(payments, "summa"), (QVariantList {300.0, 500.0}));
        QCOMPARE(w.DBGridEh3->footerText(1, 0), u"500"_s);
        QCOMPARE(w.DBGridEh3->footerText(1, 1), u"620"_s);
        w.N5->trigger();
        QCOMPARE(column(payments, "summa"), QVariantList {20.0});
        // The choice holds when another workman is chosen.
        clickRow(w.DBGridEh1, 2);
        QCOMPARE(payments->recordCount(), 0);
        clickRow(w.DBGridEh1, 0);
        QCOMPARE(column(payments, "summa"), QVariantList {20.0});
        w.N6->trigger();
        QVERIFY(!w.N4->isChecked() && !w.N5->isChecked() && w.N6->isChecked());
        QCOMPARE(payments->recordCount(), 3);
    }

    // A payment booked here belongs to the workman current in the summary, and the totals
    // take it in at once; deleting it takes it out again.
    void bookingAPayment()
    {
        auto &w = open<TfWorkmanConsuption>("N15", "fWorkmanConsuption");
        clickRow(w.DBGridEh1, 1); // Петров
        data->qWorkman->first(); // another workman current in the catalog changes nothing
        QTest::mouseClick(w.tbAddWorkmanConsuption, Qt::LeftButton);
        db::Dataset *payments = data->qWorkmanConsuption;
        QCOMPARE(payments->state(), db::Dataset::State::Insert);
        payments->fieldByName(u"MoneyOperationId"_s).setValue(1);
        payments->fieldByName(u"summa"_s).setValue(7.0);
        payments->fieldByName(u"AData"_s).setValue(thisMonth().addDays(1));
        payments->post();
        const QString id = payments->fieldByName(u"WorkmanConsuptionId"_s).asString();
        QCOMPARE(
            run->scalar(u"SELECT WorkmanId FROM workman_consuption WHERE WorkmanConsuptionId = "_s
                        + id)
                .toInt(),
            2);
        QCOMPARE(w.DBGridEh3->footerText(1, 1), u"0"_s);
        QCOMPARE(w.DBGridEh1->footerText(4, 1), u"570"_s);
        QTest::mouseClick(w.tbDelWorkmanConsuption, Qt::LeftButton);
        QCOMPARE(payments->recordCount(), 0);
        QCOMPARE(w.DBGridEh1->footerText(4, 1), u"577"_s);
        QCOMPARE(w.DBGridEh3->footerText(1, 1), u"7"_s);
    }

    // "Дата" reloads for the period chosen in the period dialog; cancelled, it changes
    // nothing. A period without earnings or payments lists nobody and leaves the details
    // as they were.
    void choosingThePeriod()
    {
        auto &w = open<TfWorkmanConsuption>("N15", "fWorkmanConsuption");
        db::Dataset *summary = data->qWorkmanSalary;
        const QDate last = thisMonth().addMonths(-1);
        const auto choose = [&](const QDate &first, const QDate &lastDay, bool confirm) {
            testsupport::ScriptedDialogs dialogs;
            dialogs.window(u"fFilterPeriod"_s, [&](QDialog &d) {
                auto &period = static_cast<TfFilterPeriod &>(d);
                period.DateTimePicker1->setDate(first);
                period.DateTimePicker2->setDate(lastDay);
                QTest::mouseClick(confirm ? period.Button3 : period.Button4, Qt::LeftButton);
            });
            w.N1->trigger();
            QVERIFY(dialogs.allAnswered());
        };

        choose(last, last.addMonths(1).addDays(-1), false);
        QCOMPARE(w.periodBegin(), thisMonth());
        QCOMPARE(column(summary, "summa"), (QVariantList {1140.0, 7.0, 0.0}));

        choose(last, last.addMonths(1).addDays(-1), true);
        QCOMPARE(w.periodBegin(), last);
        QCOMPARE(column(summary, "FirstName"), QVariantList {u"Иванов"_s});
        QCOMPARE(column(summary, "summa"), QVariantList {100.0});
        QCOMPARE(w.DBGridEh1->footerText(4, 1), u"-200"_s);
        QCOMPARE(w.DBGridEh2->footerText(3, 1), u"100"_s);
        QCOMPARE(w.DBGridEh3->footerText(1, 0), u"300"_s);
        QCOMPARE(w.DBGridEh3->footerText(1, 1), u"-200"_s);

        const QDate before = last.addMonths(-1);
        choose(before, before.addMonths(1).addDays(-1), true);
        QCOMPARE(summary->recordCount(), 0);
        QCOMPARE(w.DBGridEh1->footerText(4, 0), u"0"_s);
        QCOMPARE(data->qWorkmanSalaryDetail->recordCount(), 3); // Иванов's, as before
        QCOMPARE(w.DBGridEh3->footerText(1, 1), QString());

        choose(thisMonth(), thisMonth().addMonths(1).addDays(-1), true);
        QCOMPARE(summary->recordCount(), 3);
    }

    void reportItemOpensTheReportChooser()
    {
        auto &w = open<TfWorkmanConsuption>("N15", "fWorkmanConsuption");
        testsupport::ScriptedDialogs dialogs;
        dialogs.window(u"fChangeReport"_s, [](QDialog &d) { d.reject(); });
        w.N26->trigger();
        QVERIFY(dialogs.allAnswered());
    }
};

QTEST_MAIN(tst_Staff)
#include "tst_norms_expenses.moc"

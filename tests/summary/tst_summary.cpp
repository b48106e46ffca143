// The firm's summary over a small firm of two offices, three advertising channels and a
// year of contracts: every figure against the test's own SQL, for several periods and
// offices; a click on a bar lists its contracts in the register; the print and the
// workbook. Beside it the channels where they are entered: the catalog, the contract
// editor, and the advertising window, whose office filter shows the office's sums.

#include "agreements/uAddAgreement.h"
#include "agreements/uAgreement.h"
#include "agreements/ucAgreement.h"
#include "platform/report/Engine.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBLookupCombo.h"
#include "staff/uAdvertismentMoney.h"
#include "summary/SummaryChart.h"
#include "summary/SummaryPrint.h"
#include "summary/uSummary.h"
#include "tests/app/AppFixture.h"
#include "tests/platform/report/ReportTestUtil.h"
#include "tests/support/ScriptedDialogs.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <set>

namespace {

// Two offices (1 Центральный, 2 Северный), three channels (1 Газета, 2 Радио, 3 Интернет).
// 2023: contracts in several months, one without an office, one without a channel, a
// deleted one; debts of every age on 31.12.2023 (91 days is over 90, 30 is 30 to 90), an
// overpaid contract, a deleted payment. 2022: the year before. Advertising money for an
// office, for none (firm-wide), for none but tied to a contract, without a channel,
// outside the year, deleted. Two workmen on two contracts, with norms, and what they were
// paid.
QString seed()
{
    return apptest::catalogSeed() + QStringLiteral(R"sql(
INSERT INTO workman(WorkmanGroupId, FirstName, SecondName, LastName) VALUES (2, 'Сидоров', 'Иван', 'Ильич');
INSERT INTO advert_channel(name) VALUES ('Газета'), ('Радио'), ('Интернет');
INSERT INTO client(FirstName, SecondName) VALUES ('Иванов', 'Иван');
INSERT INTO apartment_planning(name) VALUES ('Хрущёвка');
INSERT INTO window_group(name) VALUES ('Одностворчатое');
INSERT INTO `window`(WindowGroupId) VALUES (1);
INSERT INTO apartment_window_workman_salary(ApartmentPlanningId, WindowGroupId, WorkmanGroupId, value)
  VALUES (1, 1, 2, 500), (1, 1, 1, 150);
INSERT INTO agreement(AgreementId, OfficeId, AdvertChannelId, ApartmentPlanningId, Number, summa, AData, IsDeleted) VALUES
  (1, 1, 1, 1, 'A-1', 10000, '2023-01-15', 0),
  (2, 1, 3, 1, 'A-2', 20000, '2023-03-03', 0),
  (3, 2, 3, 1, 'A-3', 15000, '2023-03-20', 0),
  (4, 2, 2, 1, 'A-4', 30000, '2023-06-30', 0),
  (5, 1, NULL, 1, 'A-5', 5000, '2023-10-01', 0),
  (6, 2, 1, 1, 'A-6', 12000, '2023-12-10', 0),
  (7, NULL, 3, 1, 'A-7', 8000, '2023-12-28', 0),
  (8, 1, 1, 1, 'A-8', 9000, '2022-03-10', 0),
  (9, 2, 2, 1, 'A-9', 11000, '2022-12-31', 0),
  (10, 1, 3, 1, 'A-10', 7000, '2024-01-05', 0),
  (11, 1, 1, 1, 'A-11', 99999, '2023-05-05', 1),
  (12, 1, 2, 1, 'A-12', 6000, '2023-11-01', 0),
  (13, 2, NULL, 1, 'A-13', 4000, '2023-12-01', 0);
INSERT INTO agreement_payment(AgreementId, summa, AData, IsDeleted) VALUES
  (1, 10000, '2023-01-20', 0), (2, 5000, '2023-03-03', 0), (2, 5000, '2023-04-01', 0),
  (3, 15000, '2023-03-20', 0), (4, 10000, '2023-06-30', 0), (6, 2000, '2023-12-10', 0),
  (6, 5000, '2023-12-11', 1), (7, 9000, '2023-12-28', 0), (12, 1000, '2023-11-01', 0),
  (8, 9000, '2022-03-10', 0);
INSERT INTO advertisment_money(AgreementId, AdvertChannelId, OfficeId, summa, AData, IsDeleted) VALUES
  (NULL, 1, 1, 3000, '2023-01-05', 0),
  (NULL, 1, 2, 2500, '2023-02-05', 0),
  (NULL, 2, NULL, 8000, '2023-06-01', 0),
  (3, 3, NULL, 1200, '2023-03-15', 0),
  (NULL, 3, 1, 800, '2023-07-01', 0),
  (NULL, NULL, NULL, 500, '2023-08-01', 0),
  (NULL, 1, 1, 4000, '2022-05-01', 0),
  (NULL, 1, 1, 7777, '2023-05-01', 1);
INSERT INTO agreement_workman(AgreementId, WorkmanId) VALUES (2, 2), (4, 2), (4, 1);
INSERT INTO agreement_window(AgreementId, WindowId) VALUES (2, 1), (2, 1), (4, 1);
INSERT INTO workman_consuption(WorkmanId, MoneyOperationId, summa, AData) VALUES
  (2, 1, 600, '2023-04-01'), (1, 1, 100, '2023-07-01'), (2, 1, 50, '2022-01-01');
)sql");
}

QAction *menuItem(const char *name)
{
    return fMainForm->findChild<QAction *>(QLatin1String(name));
}

// The keys of the contracts the register shows, in its order.
QList<int> registerKeys()
{
    QList<int> keys;
    db::Dataset *ds = fDBData->qAgreement;
    const int key = ds->fieldIndex(QStringLiteral("AgreementId"));
    for (int r = 0; r < ds->recordCount(); ++r)
        keys << ds->valueAt(r, key).toInt();
    return keys;
}

} // namespace

class tst_Summary : public QObject
{
    Q_OBJECT

    std::unique_ptr<apptest::StartedProgram> run;
    TfSummary *window = nullptr;

    // Every row of a query of the test's own, through a connection of its own.
    std::vector<std::vector<QVariant>> rows(const QString &sql,
                                            const QList<db::Param> &params = {}) const
    {
        db::Connection c;
        c.settings() = run->database.settings();
        c.open();
        return c.execute(sql, params, db::Connection::Access::Read).rows;
    }

    // The window on the year 2023, or on days chosen, for an office.
    void showOn(const QDate &first, const QDate &last, const QVariant &office)
    {
        menuItem("miSummary")->trigger();
        QVERIFY(window->isVisible());
        window->cbPeriodKind->setCurrentIndex(TfSummary::Chosen);
        window->dtFirst->setDate(first);
        window->dtLast->setDate(last);
        const int at = office.isNull() ? 0 : window->cbOffice->findData(office);
        QVERIFY(at >= 0);
        window->cbOffice->setCurrentIndex(at);
        QCOMPARE(window->Period(), std::pair(first, last));
        // Read once the controls have settled.
        QTRY_COMPARE(window->Figures().begin, first);
        QTRY_COMPARE(window->Figures().end, last);
        QTRY_COMPARE(window->Figures().office, office);
    }

private Q_SLOTS:
    void init()
    {
        KORVANA_REQUIRE_SERVER();
        run = std::make_unique<apptest::StartedProgram>(seed());
        QVERIFY(run->started);
        fMainForm->showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(fMainForm));
        window = &run->program->Windows.get<TfSummary>(QStringLiteral("fSummary"));
    }

    void cleanup()
    {
        window = nullptr;
        run.reset();
    }

    void openedFromTheMenuOnTheLastTwelveMonths()
    {
        QVERIFY(!window->isVisible());
        window->Today = [] { return QDate(2023, 7, 14); };
        menuItem("miSummary")->trigger();
        QMdiSubWindow *frame = fMainForm->MdiArea->activeSubWindow();
        QVERIFY(frame);
        QCOMPARE(frame->widget(), window);
        QVERIFY(frame->isMaximized());
        QCOMPARE(window->windowTitle(), QStringLiteral("Сводка"));
        // The twelve months up to today, every office, read when first shown.
        QCOMPARE(window->Period(), std::pair(QDate(2022, 8, 1), QDate(2023, 7, 14)));
        QCOMPARE(window->Figures().months.size(), size_t(12));
        QCOMPARE(window->Figures().months.back().contracts, 0);
        QCOMPARE(window->Figures().months[7].contracts, 2); // March 2023
        QCOMPARE(window->Figures().debt.asOf, QDate(2023, 7, 14));
        QCOMPARE(window->cbOffice->count(), 3);
        QCOMPARE(window->cbOffice->itemText(0), QStringLiteral("Все офисы"));
        // The month, the quarter and the year of the day in the box.
        window->cbPeriodKind->setCurrentIndex(TfSummary::Month);
        QCOMPARE(window->Period(), std::pair(QDate(2023, 7, 1), QDate(2023, 7, 31)));
        window->cbPeriodKind->setCurrentIndex(TfSummary::Quarter);
        QCOMPARE(window->Period(), std::pair(QDate(2023, 7, 1), QDate(2023, 9, 30)));
        QTRY_COMPARE(window->Figures().begin, QDate(2023, 7, 1));
        QCOMPARE(window->Figures().months.size(), size_t(3));
        QVERIFY(!window->dtFirst->isEnabled());
        window->cbPeriodKind->setCurrentIndex(TfSummary::Year);
        QCOMPARE(window->Period(), std::pair(QDate(2023, 1, 1), QDate(2023, 12, 31)));
        window->cbPeriodKind->setCurrentIndex(TfSummary::Chosen);
        QVERIFY(window->dtFirst->isEnabled());
        QVERIFY(!window->dtDay->isEnabled());
    }

    void everyFigureAgainstTheServer_data()
    {
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<QVariant>("office");
        QTest::newRow("year, every office")
            << QDate(2023, 1, 1) << QDate(2023, 12, 31) << QVariant();
        QTest::newRow("year, Центральный")
            << QDate(2023, 1, 1) << QDate(2023, 12, 31) << QVariant(1);
        QTest::newRow("year, Северный") << QDate(2023, 1, 1) << QDate(2023, 12, 31) << QVariant(2);
        QTest::newRow("first quarter") << QDate(2023, 1, 1) << QDate(2023, 3, 31) << QVariant();
        QTest::newRow("March, Северный") << QDate(2023, 3, 1) << QDate(2023, 3, 31) << QVariant(2);
        QTest::newRow("days across a year's end")
            << QDate(2022, 12, 15) << QDate(2023, 1, 20) << QVariant();
        QTest::newRow("nothing in it") << QDate(2025, 5, 1) << QDate(2025, 5, 31) << QVariant(1);
    }

    void everyFigureAgainstTheServer()
    {
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(QVariant, office);
        showOn(first, last, office);
        const TSummaryFigures &f = window->Figures();
        const QList<db::Param> p {{"First", first}, {"Last", last}, {"Office", office}};
        const QString contracts = QStringLiteral(
            "FROM agreement a WHERE a.IsDeleted = 0 AND a.AData BETWEEN :First AND :Last "
            "AND (:Office IS NULL OR a.OfficeId = :Office)");

        // By month, and the same days a year earlier under the month they compare with.
        std::map<QDate, std::pair<int, double>> now, before;
        for (const auto &r : rows("SELECT YEAR(a.AData), MONTH(a.AData), COUNT(*), SUM(a.summa) "
                                      + contracts + " GROUP BY 1, 2",
                                  p))
            now[QDate(r[0].toInt(), r[1].toInt(), 1)] = {r[2].toInt(), r[3].toDouble()};
        const QList<db::Param> earlier {
            {"First", first.addYears(-1)}, {"Last", last.addYears(-1)}, {"Office", office}};
        for (const auto &r : rows("SELECT YEAR(a.AData), MONTH(a.AData), COUNT(*), SUM(a.summa) "
                                      + contracts + " GROUP BY 1, 2",
                                  earlier))
            before[QDate(r[0].toInt() + 1, r[1].toInt(), 1)] = {r[2].toInt(), r[3].toDouble()};
        int months = 0;
        for (QDate m(first.year(), first.month(), 1); m <= last; m = m.addMonths(1))
            ++months;
        QCOMPARE(int(f.months.size()), months);
        for (const TSummaryFigures::Month &m : f.months) {
            QCOMPARE(m.contracts, now[m.month].first);
            QCOMPARE(m.summa, now[m.month].second);
            QCOMPARE(m.contractsYearAgo, before[m.month].first);
            QCOMPARE(m.summaYearAgo, before[m.month].second);
        }

        // By office.
        const auto offices
            = rows("SELECT a.OfficeId, COUNT(*), SUM(a.summa) " + contracts
                       + " GROUP BY a.OfficeId ORDER BY a.OfficeId IS NULL, a.OfficeId",
                   p);
        QCOMPARE(f.offices.size(), offices.size());
        for (size_t i = 0; i < offices.size(); ++i) {
            QCOMPARE(f.offices[i].id.isNull(), offices[i][0].isNull());
            QCOMPARE(f.offices[i].id.toInt(), offices[i][0].toInt());
            QCOMPARE(f.offices[i].contracts, offices[i][1].toInt());
            QCOMPARE(f.offices[i].summa, offices[i][2].toDouble());
        }

        // Paid and owed, the owed by the contract's age on the period's last day.
        double summa = 0, paid = 0, owed = 0, under30 = 0, to90 = 0, over90 = 0;
        int debtors = 0;
        for (const auto &r : rows("SELECT a.summa, (SELECT COALESCE(SUM(p.summa), 0) FROM "
                                  "agreement_payment p WHERE p.AgreementId = a.AgreementId AND "
                                  "p.IsDeleted = 0), DATEDIFF(:Last, a.AData) "
                                      + contracts,
                                  p)) {
            summa += r[0].toDouble();
            paid += r[1].toDouble();
            const double o = std::max(0.0, r[0].toDouble() - r[1].toDouble());
            const int age = r[2].toInt();
            owed += o;
            (age < 30 ? under30 : age <= 90 ? to90 : over90) += o;
            debtors += o > 0;
        }
        QCOMPARE(f.debt.asOf, last);
        QCOMPARE(f.debt.summa, summa);
        QCOMPARE(f.debt.paid, paid);
        QCOMPARE(f.debt.owed, owed);
        QCOMPARE(f.debt.owedUnder30, under30);
        QCOMPARE(f.debt.owed30To90, to90);
        QCOMPARE(f.debt.owedOver90, over90);
        QCOMPARE(f.debt.debtors, debtors);
        QCOMPARE(f.debt.owedUnder30 + f.debt.owed30To90 + f.debt.owedOver90, f.debt.owed);

        // Per channel: every live one, and the one for what has none when there is any.
        std::map<int, double> spent; // -1: no channel
        for (const auto &r :
             rows("SELECT COALESCE(m.AdvertChannelId, -1), SUM(m.summa) FROM advertisment_money m "
                  "LEFT JOIN agreement a ON a.AgreementId = m.AgreementId AND a.IsDeleted = 0 "
                  "WHERE m.IsDeleted = 0 AND m.AData BETWEEN :First AND :Last AND (:Office IS NULL "
                  "OR m.OfficeId = :Office OR (m.OfficeId IS NULL AND a.OfficeId = :Office)) "
                  "GROUP BY 1",
                  p))
            spent[r[0].toInt()] = r[1].toDouble();
        std::map<int, std::pair<int, double>> brought;
        for (const auto &r : rows("SELECT COALESCE(a.AdvertChannelId, -1), COUNT(*), SUM(a.summa) "
                                      + contracts + " GROUP BY 1",
                                  p))
            brought[r[0].toInt()] = {r[1].toInt(), r[2].toDouble()};
        std::set<int> expected {1, 2, 3};
        if (spent.count(-1) || brought.count(-1))
            expected.insert(-1);
        std::set<int> shown;
        for (const TSummaryFigures::Channel &c : f.channels) {
            const int id = c.id.isNull() ? -1 : c.id.toInt();
            shown.insert(id);
            QCOMPARE(c.spent, spent[id]);
            QCOMPARE(c.contracts, brought[id].first);
            QCOMPARE(c.summa, brought[id].second);
            if (brought[id].first > 0)
                QCOMPARE(c.costPerContract.toDouble(), spent[id] / brought[id].first);
            else
                QVERIFY(c.costPerContract.isNull());
            if (brought[id].second > 0)
                QCOMPARE(c.costPerRouble.toDouble(), spent[id] / brought[id].second);
            else
                QVERIFY(c.costPerRouble.isNull());
        }
        QCOMPARE(shown, expected);
        QCOMPARE(f.channels.front().name, QStringLiteral("Газета"));

        // Workmen, for the whole firm: earned by the norm for every window of their contracts
        // of the period, and paid in it.
        std::map<int, double> earned, paidOut;
        for (const auto &r : rows(
                 "SELECT aw.WorkmanId, SUM(n.value) FROM agreement a "
                 "JOIN agreement_workman aw ON aw.AgreementId = a.AgreementId AND aw.IsDeleted = 0 "
                 "JOIN agreement_window w ON w.AgreementId = a.AgreementId AND w.IsDeleted = 0 "
                 "JOIN `window` pic ON pic.WindowId = w.WindowId "
                 "JOIN workman wk ON wk.WorkmanId = aw.WorkmanId "
                 "JOIN apartment_window_workman_salary n ON n.WorkmanGroupId = wk.WorkmanGroupId "
                 "AND n.ApartmentPlanningId = a.ApartmentPlanningId AND n.WindowGroupId = "
                 "pic.WindowGroupId AND n.IsDeleted = 0 "
                 "WHERE a.IsDeleted = 0 AND a.AData BETWEEN :First AND :Last GROUP BY 1",
                 p))
            earned[r[0].toInt()] = r[1].toDouble();
        for (const auto &r : rows("SELECT c.WorkmanId, SUM(c.summa) FROM workman_consuption c "
                                  "WHERE c.IsDeleted = 0 AND c.AData BETWEEN :First AND :Last "
                                  "GROUP BY 1",
                                  p))
            paidOut[r[0].toInt()] = r[1].toDouble();
        std::set<int> workmen;
        for (const auto &[id, v] : earned)
            workmen.insert(id);
        for (const auto &[id, v] : paidOut)
            workmen.insert(id);
        QCOMPARE(f.workmen.size(), workmen.size());
        for (const TSummaryFigures::Workman &w : f.workmen) {
            QVERIFY(workmen.count(w.id.toInt()));
            QCOMPARE(w.earned, earned[w.id.toInt()]);
            QCOMPARE(w.paid, paidOut[w.id.toInt()]);
        }

        // The tables under the plots carry the same figures, written the Russian way.
        QCOMPARE(window->tvMonths->rowCount(), months + 1);
        QCOMPARE(window->tvOffices->rowCount(), int(offices.size()) + 1);
        QCOMPARE(window->tvChannels->rowCount(), int(f.channels.size()));
        QCOMPARE(window->tvWorkmen->rowCount(), int(f.workmen.size()) + 1);
        QCOMPARE(window->tvDebt->item(2, 1)->text(), summaryText(owed));
        QCOMPARE(window->tvMonths->item(months, 2)->text(), summaryText(summa));
    }

    void yearFiguresOfTheFixture()
    {
        // The fixture read by hand, so the queries above are known to test something.
        showOn(QDate(2023, 1, 1), QDate(2023, 12, 31), QVariant());
        const TSummaryFigures &f = window->Figures();
        QCOMPARE(f.months[2].contracts, 2); // March: A-2, A-3
        QCOMPARE(f.months[2].summaYearAgo, 9000.0); // A-8
        QCOMPARE(f.debt.owedOver90, 10000.0 + 20000 + 5000); // A-2, A-4, A-5 (91 days)
        QCOMPARE(f.debt.owed30To90, 5000.0 + 4000); // A-12, A-13 (30 days)
        QCOMPARE(f.debt.owedUnder30, 10000.0); // A-6; A-7 overpaid owes nothing
        QCOMPARE(f.channels[0].spent, 5500.0); // Газета, both offices
        QCOMPARE(f.channels[0].costPerContract.toDouble(), 5500.0 / 2);
        showOn(QDate(2023, 1, 1), QDate(2023, 12, 31), QVariant(2));
        // Северный: its Газета sum, and the Интернет sum of no office tied to its A-3; the
        // firm-wide radio money belongs to no office.
        QCOMPARE(window->Figures().channels[0].spent, 2500.0);
        QCOMPARE(window->Figures().channels[1].spent, 0.0);
        QCOMPARE(window->Figures().channels[2].spent, 1200.0);
        QCOMPARE(window->gbWorkmen->title(), QStringLiteral("Сотрудники (по всей фирме)"));
    }

    void barListsItsContractsInTheRegister_data()
    {
        QTest::addColumn<QString>("chart");
        QTest::addColumn<QVariant>("office");
        QTest::addColumn<int>("point");
        QTest::addColumn<int>("series");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<std::pair<QDate, QDate>>("period");
        const std::pair year(QDate(2023, 1, 1), QDate(2023, 12, 31));
        QTest::newRow("March") << "chMonthSumma" << QVariant() << 2 << 0 << QList<int> {2, 3}
                               << std::pair(QDate(2023, 3, 1), QDate(2023, 3, 31));
        QTest::newRow("March a year earlier")
            << "chMonthContracts" << QVariant() << 2 << 1 << QList<int> {8}
            << std::pair(QDate(2022, 3, 1), QDate(2022, 3, 31));
        QTest::newRow("December of Северный")
            << "chMonthContracts" << QVariant(2) << 11 << 0 << QList<int> {13, 6}
            << std::pair(QDate(2023, 12, 1), QDate(2023, 12, 31));
        QTest::newRow("office Северный")
            << "chOffice" << QVariant() << 1 << 0 << QList<int> {3, 4, 13, 6} << year;
        QTest::newRow("no office") << "chOffice" << QVariant() << 2 << 0 << QList<int> {7} << year;
        QTest::newRow("paid up") << "chPaid" << QVariant() << 0 << 0 << QList<int> {1, 3, 7}
                                 << year;
        QTest::newRow("owing") << "chPaid" << QVariant() << 0 << 1
                               << QList<int> {2, 4, 5, 12, 13, 6} << year;
        QTest::newRow("owing over 90 days")
            << "chAge" << QVariant() << 2 << 0 << QList<int> {2, 4, 5}
            << std::pair(QDate(2023, 1, 1), QDate(2023, 10, 1));
        QTest::newRow("owing 30 to 90 days")
            << "chAge" << QVariant() << 1 << 0 << QList<int> {12, 13}
            << std::pair(QDate(2023, 10, 2), QDate(2023, 12, 1));
        QTest::newRow("Интернет") << "chChannelMoney" << QVariant() << 2 << 0
                                  << QList<int> {2, 3, 7} << year;
        QTest::newRow("Интернет of Северный")
            << "chChannelCost" << QVariant(2) << 2 << 0 << QList<int> {3} << year;
        QTest::newRow("no channel")
            << "chChannelMoney" << QVariant() << 3 << 0 << QList<int> {5, 13} << year;
    }

    void barListsItsContractsInTheRegister()
    {
        QFETCH(QString, chart);
        QFETCH(QVariant, office);
        QFETCH(int, point);
        QFETCH(int, series);
        QFETCH(QList<int>, keys);
        using Period = std::pair<QDate, QDate>;
        QFETCH(Period, period);
        showOn(QDate(2023, 1, 1), QDate(2023, 12, 31), office);
        auto *plot = window->findChild<TSummaryChart *>(chart);
        QVERIFY(plot);
        QVERIFY(QTest::qWaitForWindowExposed(plot));
        testsupport::ScriptedDialogs dialogs; // none expected
        QTest::mouseClick(plot, Qt::LeftButton, {}, plot->barCentre(point, series));
        QCOMPARE(fMainForm->MdiArea->activeSubWindow()->widget(), fAgreement);
        QCOMPARE(registerKeys(), keys);
        QCOMPARE(fFilterPeriodPeriod(), period);

        // Any choice of the register's own gives its whole period back.
        fAgreement->miAgreementAllClick();
        QVERIFY(registerKeys().size() >= keys.size());
        QVERIFY(dialogs.allAnswered());
    }

    void printBuildsTheShippedTemplate()
    {
        showOn(QDate(2023, 1, 1), QDate(2023, 12, 31), QVariant());
        TSummaryReport r(window->Figures(), window->lbPeriod->text());
        QString error;
        QVERIFY2(r.Prepare(&error), qPrintable(error));
        const report::PreparedDocument &doc = r.engine().document();
        QVERIFY(doc.pageCount() >= 2);
        QStringList texts;
        int paths = 0;
        for (const report::PreparedPage &page : doc.pages) {
            for (const report::PreparedItem &item : page.items) {
                if (item.kind == report::PreparedItem::Kind::Text)
                    texts << item.lines.join(QLatin1Char(' '));
                paths += item.kind == report::PreparedItem::Kind::Path;
            }
        }
        const QString all = texts.join(QLatin1Char('\n'));
        for (const QString &expected :
             {QStringLiteral("Сводка за 01.01.2023 – 31.12.2023, все офисы"),
              QStringLiteral("Реклама по каналам"), QStringLiteral("Интернет"),
              QStringLiteral("Год назад"), QStringLiteral("более 90 дней"),
              QStringLiteral("Сидоров Иван Ильич"), summaryText(35000)})
            QVERIFY2(all.contains(expected), qPrintable(expected));
        QVERIFY(paths > 40); // the bars of the eight plots
    }

    void exportWritesNumbersWithFormats()
    {
        showOn(QDate(2023, 1, 1), QDate(2023, 12, 31), QVariant());
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("сводка.xlsx"));
        testsupport::ScriptedDialogs dialogs;
        dialogs.saveFile(path);
        QTest::mouseClick(window->tbExport, Qt::LeftButton);
        QVERIFY(dialogs.allAnswered());
        const QMap<QString, QByteArray> zip = reporttest::readZip(path);
        QVERIFY2(zip.contains("xl/worksheets/sheet5.xml"), qPrintable(zip.keys().join(' ')));
        const QString workbook = QString::fromUtf8(zip.value("xl/workbook.xml"));
        for (const char *sheet :
             {"По месяцам", "По офисам", "Оплата и долг", "Реклама", "Сотрудники"})
            QVERIFY2(workbook.contains(QString::fromUtf8(sheet)), sheet);
        const QString styles = QString::fromUtf8(zip.value("xl/styles.xml"));
        QVERIFY2(styles.contains(QStringLiteral("formatCode=\"#,##0.00\"")), qPrintable(styles));
        QVERIFY(styles.contains(QStringLiteral("formatCode=\"0.0%\"")));

        // The months: March's count and sum are numbers in their row, with a number format.
        const QString months = QString::fromUtf8(zip.value("xl/worksheets/sheet1.xml"));
        const QRegularExpression cell(QStringLiteral("<c r=\"([A-Z]+)(\\d+)\"( s=\"(\\d+)\")?( "
                                                     "t=\"(\\w+)\")?><v>([^<]*)</v>"));
        QMap<QString, QPair<QString, QString>> cells; // ref: value, type
        QMap<QString, QString> styleOf;
        for (auto it = cell.globalMatch(months); it.hasNext();) {
            const auto m = it.next();
            cells[m.captured(1) + m.captured(2)] = {m.captured(7), m.captured(6)};
            styleOf[m.captured(1) + m.captured(2)] = m.captured(4);
        }
        // Row 1 the heading, 3 the titles, 4 January: March is row 6.
        QCOMPARE(cells.value("B6").first, QStringLiteral("2"));
        QCOMPARE(cells.value("B6").second, QString()); // a number, not a text
        QCOMPARE(cells.value("C6").first, QStringLiteral("35000"));
        QCOMPARE(cells.value("E6").first, QStringLiteral("9000"));
        QVERIFY(!styleOf.value("C6").isEmpty());
        QCOMPARE(cells.value("A6").second, QStringLiteral("s"));
        // The total of the year under the months.
        QCOMPARE(cells.value("C16").first, QString::number(window->Figures().debt.summa));

        const QString channels = QString::fromUtf8(zip.value("xl/worksheets/sheet4.xml"));
        QVERIFY2(channels.contains(QStringLiteral("<v>5500</v>")), qPrintable(channels));
        QVERIFY(channels.contains(QStringLiteral("<v>2750</v>")));
    }

    void channelCatalogAndTheContractEditor()
    {
        // The catalog: under the catalogs' menu, in the one catalog window.
        menuItem("miAdvertChannel")->trigger();
        db::Dataset *channels = fDBData->qAdvertChannel;
        QCOMPARE(channels->recordCount(), 3);
        fDBData->AddRecord(fDBData->dAdvertChannel);
        channels->fieldByName(QStringLiteral("name")).setValue(QStringLiteral("Рекомендация"));
        channels->post();
        QCOMPARE(
            run->scalar("SELECT COUNT(*) FROM advert_channel WHERE name = 'Рекомендация'").toInt(),
            1);

        // The editor: a new contract with the channel its customer came through.
        menuItem("MenuItem4")->trigger();
        testsupport::ScriptedDialogs dialogs;
        dialogs.window(QStringLiteral("fAddAgreement"), [](QDialog &dialog) {
            auto &d = static_cast<TfAddAgreement &>(dialog);
            d.DBEditEh1->setFocus();
            QTest::keyClicks(d.DBEditEh1, QStringLiteral("S-17"));
            d.DBDateTimeEditEh1->setDate(QDate(2023, 5, 5));
            d.DBLookupComboboxEh3->chooseRow(0); // a contract needs its customer
            d.cbAdvertChannel->chooseRow(3); // "Рекомендация"
            QCOMPARE(d.cbAdvertChannel->text(), QStringLiteral("Рекомендация"));
            QTest::mouseClick(d.Button1, Qt::LeftButton);
        });
        QTest::mouseClick(fAgreement->fcAgreement1->tbAddAgreement, Qt::LeftButton);
        QVERIFY(dialogs.allAnswered());
        QCOMPARE(run->scalar("SELECT c.name FROM agreement a JOIN advert_channel c ON "
                             "c.AdvertChannelId = a.AdvertChannelId WHERE a.Number = 'S-17'")
                     .toString(),
                 QStringLiteral("Рекомендация"));
    }

    void advertisingOfficeFilterShowsTheOfficesSums()
    {
        menuItem("N32")->trigger();
        auto &money
            = run->program->Windows.get<TfAdvertismentMoney>(QStringLiteral("fAdvertismentMoney"));
        db::Dataset *ds = fDBData->qAdvertismentMoney;
        // A sum entered in the window for Северный, on no contract.
        money.tbAddAdvertismentMoneyClick();
        ds->fieldByName(QStringLiteral("summa")).setValue(650.0);
        ds->fieldByName(QStringLiteral("AData")).setValue(QDate(2023, 9, 1));
        ds->fieldByName(QStringLiteral("AdvertChannelId")).setValue(2);
        ds->fieldByName(QStringLiteral("OfficeId")).setValue(2);
        ds->post();
        QCOMPARE(run->scalar("SELECT OfficeId FROM advertisment_money WHERE summa = 650").toInt(),
                 2);
        QCOMPARE(money.DBGridEh1->model()->columnCount(), 4);
        const auto sums = [ds] {
            QList<double> out;
            const int f = ds->fieldIndex(QStringLiteral("summa"));
            for (int r = 0; r < ds->recordCount(); ++r)
                out << ds->valueAt(r, f).toDouble();
            std::sort(out.begin(), out.end());
            return out;
        };
        money.DBLookupComboboxEh1->chooseRow(1); // Северный
        QTest::mouseClick(money.tbOffice, Qt::LeftButton);
        // Its sums, the one tied to its contract A-3, and the one just entered.
        QCOMPARE(sums(), (QList<double> {650, 1200, 2500}));
        money.DBLookupComboboxEh1->chooseRow(0); // Центральный
        QCOMPARE(sums(), (QList<double> {800, 3000, 4000}));
        // The channel and the office show in the grid by name.
        const int row = 0;
        QVERIFY(!money.DBGridEh1->model()->index(row, 2).data().toString().isEmpty());
        QCOMPARE(money.DBGridEh1->model()->index(row, 3).data().toString(),
                 QStringLiteral("Центральный"));
    }

private:
    static QString summaryText(double v);
    static std::pair<QDate, QDate> fFilterPeriodPeriod();
};

#include "agreements/uFilterPeriod.h"
#include "summary/SummaryFormat.h"

QString tst_Summary::summaryText(double v)
{
    return summaryformat::money(v);
}

std::pair<QDate, QDate> tst_Summary::fFilterPeriodPeriod()
{
    return {fFilterPeriod->DateTimePicker1->date(), fFilterPeriod->DateTimePicker2->date()};
}

QTEST_MAIN(tst_Summary)
#include "tst_summary.moc"

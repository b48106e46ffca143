// A clerk's day in the register, step by step on the real windows: choose a period, type
// contracts and payments, move, delete, close and open windows again. After every step the
// rows on the server and the rows on the screen are what the clerk would expect.

#include "RegisterFixture.h"

#include "agreements/uAddAgreement.h"
#include "app/Translations.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBLookupCombo.h"
#include "platform/ui/DateBox.h"
#include "staff/uWorkmanConsuption.h"
#include "tests/support/ScriptedDialogs.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

using registertest::Register;
using testsupport::ScriptedDialogs;

namespace {

const QDate today = QDate::currentDate();
const QDate monthFirst(today.year(), today.month(), 1);
const QDate monthLast = monthFirst.addMonths(1).addDays(-1);
const QDate lastMonthFirst = monthFirst.addMonths(-1);
const QDate lastMonthLast = monthFirst.addDays(-1);

QString sqlDate(const QDate &d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}
QString shown(const QDate &d)
{
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

// Last month: "A" (with a window, its material and drip edge, paid) and "B" (nothing under
// it). This month, on its first day: "C" (a window with material "7" and drip edge 5, owes
// 300) and "D" (paid). Customers: 1 Иванов, 2 Сидоров.
QString seed()
{
    return apptest::catalogSeed()
        + QStringLiteral(R"sql(
INSERT INTO apartment_planning(name) VALUES ('Хрущёвка');
INSERT INTO client(FirstName, SecondName, LastName, Street) VALUES
  ('Иванов', 'Иван', 'Иванович', 'Ленина'), ('Сидоров', 'Пётр', 'Ильич', 'Мира');
INSERT INTO window_group(name) VALUES ('Двустворчатое');
INSERT INTO `window`(WindowGroupId) VALUES (1);
INSERT INTO window_type(name) VALUES ('Поворотное');
INSERT INTO window_profile(name) VALUES ('KBE');
INSERT INTO otliv_group(name) VALUES ('Отлив');
INSERT INTO otliv(OtlivGroupId) VALUES (1);
INSERT INTO agreement(ClientId, OfficeId, ApartmentPlanningId, Number, summa, AData) VALUES
  (1, 1, 1, 'A', 1000, '%1'), (1, 1, 1, 'B', 500, '%2'),
  (2, 1, 1, 'C', 300, '%3'), (1, 1, 1, 'D', 100, '%3');
INSERT INTO agreement_payment(AgreementId, summa, AData) VALUES (1, 1000, '%1'), (4, 100, '%3');
INSERT INTO agreement_window(AgreementId, WindowId, WindowTypeId, WindowProfileId) VALUES
  (1, 1, 1, 1), (3, 1, 1, 1);
INSERT INTO agreement_window_material(AgreementWindowId, MaterialId, value) VALUES (1, 1, '2'), (2, 1, '7');
INSERT INTO agreement_window_otliv(AgreementWindowId, OtlivId, amount) VALUES (1, 1, 2), (2, 1, 5);
INSERT INTO apartment_window_workman_salary(WorkmanGroupId, ApartmentPlanningId, WindowGroupId, value)
  VALUES (1, 1, 1, 500);
)sql")
              .arg(sqlDate(lastMonthFirst.addDays(9)), sqlDate(lastMonthFirst.addDays(11)),
                   sqlDate(monthFirst));
}

// The program over that firm, the register shown in the main window.
struct Day : Register
{
    Day()
        : Register(seed())
    {
    }

    // Rows of a query, columns parted by "|", rows by "; ".
    QString server(const QString &sql) const
    {
        db::Connection c;
        c.settings() = run->database.settings();
        c.open();
        QStringList rows;
        for (const auto &row : c.execute(sql).rows) {
            QStringList values;
            for (const QVariant &v : row)
                values << (v.typeId() == QMetaType::QDate ? shown(v.toDate()) : v.toString());
            rows << values.join(QLatin1Char('|'));
        }
        return rows.join(QStringLiteral("; "));
    }

    // What a grid shows in the columns of these fields, as the clerk reads it.
    static QString screen(ui::DBGrid *grid, const QStringList &fields)
    {
        QStringList rows;
        const QAbstractItemModel *m = grid->model();
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList values;
            for (const QString &f : fields)
                values << m->index(r, grid->columnOfField(f)).data().toString();
            rows << values.join(QLatin1Char('|'));
        }
        return rows.join(QStringLiteral("; "));
    }

    ui::DBGrid *contracts() const { return window->fcAgreement1->DBGridEh1; }
    ui::DBGrid *payments() const { return window->fcAgreementPayment1->DBGridEh4; }
    ui::DBGrid *materials() const { return window->fcAgreementWindowMaterial1->DBGridEh2; }
    ui::DBGrid *dripEdges() const { return window->fcAgreementWindowOtliv1->DBGridEh6; }
    QString contractsShown() const { return screen(contracts(), {"Number", "FirstName", "summa"}); }
    QString paymentsShown() const { return screen(payments(), {"summa", "AData"}); }
    QString detailsShown() const
    {
        return QStringLiteral("материалы: %1 / отливы: %2")
            .arg(screen(materials(), {"value"}), screen(dripEdges(), {"amount"}));
    }

    // A click on the row of the contract numbered `number`.
    void clickContract(const QString &number)
    {
        ui::DBGrid *grid = contracts();
        const int column = grid->columnOfField(QStringLiteral("Number"));
        for (int row = 0; row < grid->model()->rowCount(); ++row) {
            const QModelIndex cell = grid->model()->index(row, column);
            if (cell.data().toString() == number) {
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                                  grid->visualRect(cell).center());
                return;
            }
        }
        QFAIL(qPrintable(QStringLiteral("no contract %1 on the screen").arg(number)));
    }

    // "Новый" in the payments and `sum` typed into its cell, the cell still being edited.
    void typePayment(const QString &sum)
    {
        QTest::mouseClick(window->fcAgreementPayment1->tbAddAgreementPayment, Qt::LeftButton);
        typeIntoCell(payments(), payments()->model()->rowCount() - 1, "summa", sum);
    }
    static void typeIntoCell(ui::DBGrid *grid, int row, const char *field, const QString &text)
    {
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(row, grid->columnOfField(QLatin1String(field))));
        QVERIFY(grid->editCurrentCell());
        auto *editor = qobject_cast<QLineEdit *>(grid->cellEditor());
        if (!editor)
            editor = grid->cellEditor()->findChild<QLineEdit *>();
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Backspace);
        registertest::typeText(editor, text);
    }

    // The period dialog from "Фильтр" → "Дата", driven by `drive`.
    void choosePeriod(std::function<void(TfFilterPeriod &)> drive)
    {
        ScriptedDialogs dialogs;
        dialogs.window(QStringLiteral("fFilterPeriod"),
                       [drive](QDialog &d) { drive(static_cast<TfFilterPeriod &>(d)); });
        window->N1->trigger();
        QVERIFY(dialogs.allAnswered());
    }

    // "Новый" of the contracts with the editor driven by `drive`; the editor's error
    // messages on the way are expected to contain `errors`, in order.
    void newContract(ScriptedDialogs &dialogs, std::function<void(TfAddAgreement &)> drive,
                     const QStringList &errors = {})
    {
        dialogs.window(QStringLiteral("fAddAgreement"),
                       [drive](QDialog &d) { drive(static_cast<TfAddAgreement &>(d)); });
        for (const QString &error : errors)
            dialogs.error(error);
        QTest::mouseClick(window->fcAgreement1->tbAddAgreement, Qt::LeftButton);
    }

    QMdiSubWindow *registerFrame() const { return ui::mdiFrame(window); }
};

// One step of the day and what it leaves: `sql` read on the server gives `server`, and
// `screen` read off the windows gives `shown`.
struct Step
{
    const char *what;
    std::function<void(Day &)> act;
    QString sql;
    QString server;
    std::function<QString(Day &)> screen;
    QString shown;
};

void walk(Day &day, const std::vector<Step> &steps)
{
    for (const Step &s : steps) {
        s.act(day);
        if (QTest::currentTestFailed())
            QFAIL(qPrintable(QStringLiteral("while: %1").arg(QLatin1String(s.what))));
        if (!s.sql.isEmpty()) {
            const QString rows = day.server(s.sql);
            QVERIFY2(rows == s.server, qPrintable(QStringLiteral("%1: on the server «%2», not «%3»")
                                                      .arg(QLatin1String(s.what), rows, s.server)));
        }
        if (s.screen) {
            const QString rows = s.screen(day);
            QVERIFY2(rows == s.shown, qPrintable(QStringLiteral("%1: on the screen «%2», not «%3»")
                                                     .arg(QLatin1String(s.what), rows, s.shown)));
        }
    }
}

const QString livePayments = QStringLiteral(
    "SELECT AgreementId, summa, AData FROM agreement_payment WHERE IsDeleted = 0 "
    "ORDER BY AgreementPaymentId");

} // namespace

class tst_ClerkDay : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        KORVANA_REQUIRE_SERVER();
        loadTranslations(*QCoreApplication::instance()); // as the program starts
    }

    void periodIsTheOneTyped();
    void detailsFollowTheirContract();
    void contractsAndPaymentsNeedTheirDates();
    void typedValuesStayAsTyped();
    void paymentTypedIsNeverLost();
    void customerColumnsAreShownOnly();
    void searchLooksAtEveryContract();
    void windowsOpenWithWhatIsThere();
    void closingTheRegisterWritesTheRow();
};

void tst_ClerkDay::periodIsTheOneTyped()
{
    Day day;
    QVERIFY(day.run->started);
    QVERIFY(day.showInMainWindow());
    const auto period = [](Day &d) -> QString {
        return QStringLiteral("%1–%2: %3")
            .arg(shown(d.period->DateTimePicker1->date()), shown(d.period->DateTimePicker2->date()),
                 d.screen(d.contracts(), {"Number"}));
    };
    const QString thisMonth = QStringLiteral("%1–%2: C; D").arg(shown(monthFirst), shown(monthLast));
    const QString lastMonth
        = QStringLiteral("%1–%2: A; B").arg(shown(lastMonthFirst), shown(lastMonthLast));
    walk(day,
         {
             {"\"Месяц\" chosen in the list, \"Далее\"",
              [](Day &d) {
                  d.period->DateTimePicker1->setDate(lastMonthFirst);
                  d.choosePeriod([](TfFilterPeriod &p) {
                      p.ComboBox1->showPopup();
                      p.ComboBox1->setCurrentIndex(1);
                      p.ComboBox1->hidePopup();
                      QTest::mouseClick(p.Button3, Qt::LeftButton);
                  });
              },
              {}, {}, period, thisMonth},
             {"last month typed, \"Далее\"",
              [](Day &d) {
                  d.choosePeriod([](TfFilterPeriod &p) {
                      p.DateTimePicker1->setDate(lastMonthFirst);
                      p.DateTimePicker2->setDate(lastMonthLast);
                      QTest::mouseClick(p.Button3, Qt::LeftButton);
                  });
              },
              {}, {}, period, lastMonth},
             {"this month typed, \"Отмена\": nothing read, the dates stay as typed",
              [](Day &d) {
                  d.choosePeriod([](TfFilterPeriod &p) {
                      p.DateTimePicker1->setDate(monthFirst);
                      p.DateTimePicker2->setDate(monthLast);
                      QTest::mouseClick(p.Button4, Qt::LeftButton);
                  });
              },
              {}, {}, [](Day &d) -> QString { return d.screen(d.contracts(), {"Number"}); },
              QStringLiteral("A; B")},
             {"last month typed, Esc, then \"Все\"",
              [](Day &d) {
                  d.choosePeriod([](TfFilterPeriod &p) {
                      p.DateTimePicker1->setDate(lastMonthFirst);
                      p.DateTimePicker2->setDate(lastMonthLast);
                      QTest::keyClick(&p, Qt::Key_Escape);
                  });
                  d.window->miAgreementAll->trigger();
              },
              {}, {}, period, lastMonth},
             {"\"Год\" typed into the list's text and Enter: nothing happens",
              [](Day &d) {
                  d.choosePeriod([](TfFilterPeriod &p) {
                      p.ComboBox1->setFocus();
                      registertest::typeText(p.ComboBox1, QStringLiteral("Год"));
                      QTest::keyClick(p.ComboBox1, Qt::Key_Return);
                      QVERIFY(p.isVisible());
                      QCOMPARE(p.ComboBox1->count(), 3);
                      QTest::mouseClick(p.Button4, Qt::LeftButton);
                  });
              },
              {}, {}, period, lastMonth},
         });
    // The workman expenses window reads the period the clerk chose, not a preset.
    auto &expenses = day.run->program->Windows.get<TfWorkmanConsuption>(
        QStringLiteral("fWorkmanConsuption"));
    expenses.ReopenWorkmanSalary();
    QCOMPARE(expenses.periodBegin(), lastMonthFirst);
    QCOMPARE(expenses.periodEnd(), lastMonthLast);
}

void tst_ClerkDay::detailsFollowTheirContract()
{
    Day day;
    QVERIFY(day.run->started);
    QVERIFY(day.showInMainWindow());
    const QString materialAndDrip = QStringLiteral(
        "SELECT m.value, o.amount FROM agreement_window_material m JOIN agreement_window_otliv o "
        "ON o.AgreementWindowId = m.AgreementWindowId WHERE m.AgreementWindowId = 2 "
        "AND m.IsDeleted = 0 AND o.IsDeleted = 0");
    const auto details = [](Day &d) -> QString { return d.detailsShown(); };
    QString seenInEditor;
    walk(day,
         {
             {"first showing: contract C", [](Day &) {}, materialAndDrip, "7|5", details,
              QStringLiteral("материалы: 7 / отливы: 5")},
             {"a click on D, which has no windows", [](Day &d) { d.clickContract("D"); },
              materialAndDrip, "7|5", details, QStringLiteral("материалы:  / отливы: ")},
             {"\"Удалить\" in the materials and drip edges of D",
              [](Day &d) {
                  ScriptedDialogs none;
                  QTest::mouseClick(d.window->fcAgreementWindowMaterial1->tbDelAgreementWindowMaterial,
                                    Qt::LeftButton);
                  QTest::mouseClick(d.window->fcAgreementWindowOtliv1->tbDelAgreementWindowOtliv,
                                    Qt::LeftButton);
              },
              materialAndDrip, "7|5", details, QStringLiteral("материалы:  / отливы: ")},
             {"back to C, then \"Новый\": the new contract has no materials yet",
              [&seenInEditor](Day &d) {
                  d.clickContract("C");
                  ScriptedDialogs dialogs;
                  d.newContract(dialogs, [&](TfAddAgreement &e) {
                      seenInEditor = d.detailsShown();
                      QTest::mouseClick(e.Button2, Qt::LeftButton);
                  });
              },
              materialAndDrip, "7|5", [&seenInEditor](Day &) -> QString { return seenInEditor; },
              QStringLiteral("материалы:  / отливы: ")},
             {"C deleted: D, without windows, is current",
              [](Day &d) {
                  d.clickContract("C");
                  ScriptedDialogs dialogs;
                  dialogs.question(QStringLiteral("удалить договор"), QMessageBox::Yes);
                  QTest::mouseClick(d.window->fcAgreement1->tbDelAgreement, Qt::LeftButton);
              },
              QStringLiteral("SELECT Number FROM agreement WHERE IsDeleted = 0 ORDER BY 1"),
              "A; B; D", details, QStringLiteral("материалы:  / отливы: ")},
             {"last month: B, then A deleted, the last of the list",
              [](Day &d) {
                  d.showPeriod(lastMonthFirst, lastMonthLast);
                  d.clickContract("A");
                  ScriptedDialogs dialogs;
                  dialogs.question(QStringLiteral("удалить договор"), QMessageBox::Yes);
                  QTest::mouseClick(d.window->fcAgreement1->tbDelAgreement, Qt::LeftButton);
              },
              QStringLiteral("SELECT Number FROM agreement WHERE IsDeleted = 0 ORDER BY 1"), "B; D",
              [](Day &d) -> QString { return d.screen(d.contracts(), {"Number"}) + " " + d.detailsShown(); },
              QStringLiteral("B материалы:  / отливы: ")},
         });
}

void tst_ClerkDay::contractsAndPaymentsNeedTheirDates()
{
    Day day;
    QVERIFY(day.run->started);
    QVERIFY(day.showInMainWindow());
    const QString contracts = QStringLiteral(
        "SELECT Number, ClientId, summa, AData FROM agreement ORDER BY AgreementId");
    const QString seeded = QStringLiteral("A|1|1000|%1; B|1|500|%2; C|2|300|%3; D|1|100|%3")
                               .arg(shown(lastMonthFirst.addDays(9)),
                                    shown(lastMonthFirst.addDays(11)), shown(monthFirst));
    QString dateShown;
    walk(day,
         {
             {"\"Новый\" and Enter at once: refused, nothing written",
              [&dateShown](Day &d) {
                  ScriptedDialogs dialogs;
                  d.newContract(
                      dialogs,
                      [&](TfAddAgreement &e) {
                          dateShown = e.DBDateTimeEditEh1->text();
                          QTest::keyClick(e.DBEditEh1, Qt::Key_Return);
                          QVERIFY(e.isVisible());
                          QTest::mouseClick(e.Button2, Qt::LeftButton);
                      },
                      {QStringLiteral("укажите #договора, клиента")});
                  QVERIFY(dialogs.allAnswered());
              },
              contracts, seeded, [&dateShown](Day &d) -> QString { return dateShown + " " + d.contractsShown(); },
              shown(today) + QStringLiteral(" C|Сидоров|300; D|Иванов|100")},
             {"a number and a customer, the date left as it came: written with its payment",
              [](Day &d) {
                  ScriptedDialogs dialogs;
                  d.newContract(dialogs, [](TfAddAgreement &e) {
                      registertest::typeText(e.DBEditEh1, QStringLiteral("N-7"));
                      e.DBLookupComboboxEh3->chooseRow(1);
                      e.DBEditEh2->setFocus();
                      registertest::typeText(e.DBEditEh2, QStringLiteral("600"));
                      QTest::mouseClick(e.Button1, Qt::LeftButton);
                  });
                  QVERIFY(dialogs.allAnswered());
              },
              contracts, seeded + QStringLiteral("; N-7|2|600|%1").arg(shown(today)),
              [](Day &d) -> QString { return d.contractsShown() + " / " + d.paymentsShown(); },
              QStringLiteral("C|Сидоров|300; D|Иванов|100; N-7|Сидоров|600 / 300|") + shown(today)},
             {"\"Новый\" payment: today is filled in, 7000 typed, Enter",
              [&dateShown](Day &d) {
                  d.typePayment(QStringLiteral("7000"));
                  dateShown = d.paymentsShown();
                  QTest::keyClick(d.payments()->cellEditor(), Qt::Key_Return);
              },
              livePayments,
              QStringLiteral("1|1000|%1; 4|100|%2; 5|300|%3; 5|7000|%3")
                  .arg(shown(lastMonthFirst.addDays(9)), shown(monthFirst), shown(today)),
              [&dateShown](Day &) -> QString { return dateShown; },
              QStringLiteral("300|%1; |%1").arg(shown(today))},
             {"a payment whose date was cleared: refused at Enter, kept on the screen",
              [](Day &d) {
                  ScriptedDialogs dialogs;
                  dialogs.error(QStringLiteral("Укажите дату"));
                  d.typePayment(QStringLiteral("100"));
                  QVERIFY(d.payments()->commitEditor());
                  d.data->qAgreementPayment->fieldByName(QStringLiteral("AData")).setValue(QVariant());
                  QTest::keyClick(d.payments(), Qt::Key_Return);
                  QVERIFY(dialogs.allAnswered());
              },
              QStringLiteral("SELECT COUNT(*) FROM agreement_payment WHERE AData IS NULL"), "0",
              [](Day &d) -> QString { return d.paymentsShown(); },
              QStringLiteral("300|%1; 7000|%1; 100|").arg(shown(today))},
             {"the main window closed over it: refused, the program stays",
              [](Day &) {
                  ScriptedDialogs dialogs;
                  dialogs.error(QStringLiteral("Укажите дату"));
                  fMainForm->close();
                  QVERIFY(dialogs.allAnswered());
                  QVERIFY(fMainForm->isVisible());
              },
              QStringLiteral("SELECT COUNT(*) FROM agreement_payment WHERE AData IS NULL"), "0",
              [](Day &d) -> QString { return d.paymentsShown(); },
              QStringLiteral("300|%1; 7000|%1; 100|").arg(shown(today))},
         });
    day.data->qAgreementPayment->cancel();
}

void tst_ClerkDay::typedValuesStayAsTyped()
{
    Day day;
    QVERIFY(day.run->started);
    QVERIFY(day.showInMainWindow());
    walk(day,
         {
             {"\"45 тыс\" as the sum: refused at the first letter, nothing written",
              [](Day &d) {
                  ScriptedDialogs dialogs;
                  d.newContract(
                      dialogs,
                      [](TfAddAgreement &e) {
                          e.DBEditEh2->setFocus();
                          registertest::typeText(e.DBEditEh2, QStringLiteral("45 тыс"));
                          QCOMPARE(e.DBEditEh2->text(), QStringLiteral("45"));
                          QCOMPARE(e.vPayment->text(), QStringLiteral("22,5"));
                          QTest::mouseClick(e.Button2, Qt::LeftButton);
                      },
                      {QStringLiteral("Сумма"), QStringLiteral("Сумма"), QStringLiteral("Сумма"),
                       QStringLiteral("Сумма")});
                  QVERIFY(dialogs.allAnswered());
              },
              QStringLiteral("SELECT COUNT(*) FROM agreement"), "4", {}, {}},
             {"45000,50: the half, the contract and its payment shown with the decimal comma",
              [](Day &d) {
                  ScriptedDialogs dialogs;
                  QString half;
                  d.newContract(dialogs, [&half](TfAddAgreement &e) {
                      registertest::typeText(e.DBEditEh1, QStringLiteral("N-8"));
                      e.DBLookupComboboxEh3->chooseRow(0);
                      e.DBEditEh2->setFocus();
                      registertest::typeText(e.DBEditEh2, QStringLiteral("45000,50"));
                      half = e.vPayment->text();
                      QTest::mouseClick(e.Button1, Qt::LeftButton);
                  });
                  QCOMPARE(half, QStringLiteral("22500,25"));
              },
              QStringLiteral("SELECT a.summa, p.summa FROM agreement a JOIN agreement_payment p "
                             "ON p.AgreementId = a.AgreementId WHERE a.Number = 'N-8'"),
              "45000.5|22500.25",
              [](Day &d) -> QString {
                  const int sum = d.contracts()->columnOfField(QStringLiteral("summa"));
                  return d.screen(d.contracts(), {"Number", "summa"}) + " / " + d.paymentsShown()
                      + " / " + d.contracts()->footerText(sum, 0);
              },
              QStringLiteral("C|300; D|100; N-8|45000,5 / 22500,25|%1 / 45400,5").arg(shown(today))},
             {"a payment refused (no date), then a click on another contract: the move stops",
              [](Day &d) {
                  d.clickContract("C");
                  d.typePayment(QStringLiteral("12,5"));
                  QVERIFY(d.payments()->commitEditor());
                  d.data->qAgreementPayment->fieldByName(QStringLiteral("AData")).setValue(QVariant());
                  ScriptedDialogs dialogs;
                  dialogs.error(QStringLiteral("Укажите дату"));
                  d.clickContract("D");
                  QVERIFY(dialogs.allAnswered());
              },
              QStringLiteral("SELECT COUNT(*) FROM agreement_payment WHERE summa = 12.5"), "0",
              [](Day &d) -> QString {
                  return d.data->qAgreement->fieldByName(QStringLiteral("Number")).asString()
                      + " / " + d.paymentsShown();
              },
              QStringLiteral("C / 12,5|")},
             {"a text that is no number in the cell, then a click on another contract",
              [](Day &d) {
                  d.data->qAgreementPayment->cancel();
                  d.typePayment(QStringLiteral("12x"));
                  ScriptedDialogs dialogs;
                  dialogs.error(QStringLiteral("12x"));
                  d.clickContract("D");
                  QVERIFY(dialogs.allAnswered());
              },
              QStringLiteral("SELECT COUNT(*) FROM agreement_payment WHERE AgreementId = 3"), "0",
              [](Day &d) -> QString {
                  return d.data->qAgreement->fieldByName(QStringLiteral("Number")).asString();
              },
              QStringLiteral("C")},
         });
}

// 7000 typed into a new payment's cell, the cell still open, and then each way of going
// on with the day: the payment is on the server, for the contract it was typed under.
void tst_ClerkDay::paymentTypedIsNeverLost()
{
    Day day;
    QVERIFY(day.run->started);
    QVERIFY(day.showInMainWindow());
    const struct
    {
        const char *what;
        std::function<void(Day &)> leave;
    } ways[] = {
        {"a click on another contract", [](Day &d) { d.clickContract("D"); }},
        {"the key Down in the contracts",
         [](Day &d) {
             d.contracts()->setFocus();
             QTest::keyClick(d.contracts(), Qt::Key_Down);
         }},
        {"\"Дата\", \"Далее\"",
         [](Day &d) {
             d.choosePeriod([](TfFilterPeriod &p) { QTest::mouseClick(p.Button3, Qt::LeftButton); });
         }},
        {"\"Все\"", [](Day &d) { d.window->miAgreementAll->trigger(); }},
        {"\"Не оплачено\"", [](Day &d) { d.window->miAgreementNotPayment->trigger(); }},
        {"\"Поиск\" cancelled",
         [](Day &d) {
             ScriptedDialogs dialogs;
             dialogs.input(QString(), std::nullopt);
             d.window->miAgreementFind->trigger();
         }},
        {"the register closed", [](Day &d) { d.registerFrame()->close(); }},
        {"another window opened from the menu",
         [](Day &) { fMainForm->findChild<QAction *>(QStringLiteral("N15"))->trigger(); }},
        {"\"Новый\" contract, \"Отмена\"",
         [](Day &d) {
             ScriptedDialogs dialogs;
             d.newContract(dialogs,
                           [](TfAddAgreement &e) { QTest::mouseClick(e.Button2, Qt::LeftButton); });
         }},
        {"\"Редактировать\", \"Отмена\"",
         [](Day &d) {
             ScriptedDialogs dialogs;
             dialogs.window(QStringLiteral("fAddAgreement"), [](QDialog &e) {
                 QTest::mouseClick(static_cast<TfAddAgreement &>(e).Button2, Qt::LeftButton);
             });
             QTest::mouseClick(d.window->fcAgreement1->ToolButton1, Qt::LeftButton);
         }},
    };
    int sum = 7000;
    for (const auto &way : ways) {
        ++sum;
        if (!day.window->isVisible())
            fMainForm->findChild<QAction *>(QStringLiteral("MenuItem4"))->trigger();
        day.window->miAgreementAll->trigger();
        day.clickContract("C");
        day.typePayment(QString::number(sum));
        way.leave(day);
        // Written, or still there to be written: typed under C and on the screen.
        const QString stored = day.server(
            QStringLiteral("SELECT AgreementId, AData FROM agreement_payment WHERE summa = %1")
                .arg(sum));
        const db::Dataset &payments = *day.data->qAgreementPayment;
        const auto *cell = qobject_cast<QLineEdit *>(day.payments()->cellEditor());
        const bool pending = payments.isEditing()
            && day.data->qAgreement->fieldByName(QStringLiteral("Number")).asString() == "C"
            && (payments.fieldByName(QStringLiteral("summa")).value().toInt() == sum
                || (cell && cell->text() == QString::number(sum)));
        QVERIFY2(stored == QStringLiteral("3|") + shown(today) || (stored.isEmpty() && pending),
                 qPrintable(QStringLiteral("%1: «%2»").arg(QLatin1String(way.what), stored)));
    }
}

void tst_ClerkDay::customerColumnsAreShownOnly()
{
    Day day;
    QVERIFY(day.run->started);
    QVERIFY(day.showInMainWindow());
    walk(day,
         {
             {"the customer's surname typed over in the contracts",
              [](Day &d) {
                  ui::DBGrid *g = d.contracts();
                  for (const char *f : {"FirstName", "Street", "PhoneMobile"}) {
                      g->setCurrentIndex(g->model()->index(0, g->columnOfField(QLatin1String(f))));
                      QVERIFY2(!g->editCurrentCell(), f);
                      QVERIFY2(!(g->model()->flags(g->currentIndex()) & Qt::ItemIsEditable), f);
                  }
                  g->setCurrentIndex(g->model()->index(0, g->columnOfField("FirstName")));
                  g->setFocus();
                  registertest::typeText(g, QStringLiteral("Петров"));
                  QTest::keyClick(g, Qt::Key_Return);
                  d.window->miAgreementAll->trigger();
              },
              QStringLiteral("SELECT FirstName FROM client ORDER BY ClientId"), "Иванов; Сидоров",
              [](Day &d) -> QString { return d.contractsShown(); },
              QStringLiteral("C|Сидоров|300; D|Иванов|100")},
             {"the number is still typed in the grid",
              [](Day &d) {
                  Day::typeIntoCell(d.contracts(), 0, "Number", QStringLiteral("C-1"));
                  QTest::keyClick(d.contracts()->cellEditor(), Qt::Key_Return);
              },
              QStringLiteral("SELECT Number FROM agreement WHERE AgreementId = 3"), "C-1",
              [](Day &d) -> QString { return d.contractsShown(); },
              QStringLiteral("C-1|Сидоров|300; D|Иванов|100")},
         });
}

void tst_ClerkDay::searchLooksAtEveryContract()
{
    Day day;
    QVERIFY(day.run->started);
    QVERIFY(day.showInMainWindow());
    const auto numbers = [](Day &d) -> QString { return d.screen(d.contracts(), {"Number"}); };
    walk(day,
         {
             {"\"Не оплачено\"", [](Day &d) { d.window->miAgreementNotPayment->trigger(); }, {},
              {}, numbers, QStringLiteral("C")},
             {"\"Поиск\" D, which is paid",
              [](Day &d) {
                  ScriptedDialogs dialogs;
                  dialogs.input(QStringLiteral("Введите #договора"), QStringLiteral("D"));
                  d.window->miAgreementFind->trigger();
                  QVERIFY(d.window->miAgreementFind->isChecked());
              },
              {}, {}, numbers, QStringLiteral("D")},
             {"\"Оплачено\" after the search keeps it", [](Day &d) {
                  d.window->miAgreementPayment->trigger();
              },
              {}, {}, numbers, QStringLiteral("D")},
         });
}

void tst_ClerkDay::windowsOpenWithWhatIsThere()
{
    Day day;
    QVERIFY(day.run->started);
    QVERIFY(day.showInMainWindow());
    auto &expenses = day.run->program->Windows.get<TfWorkmanConsuption>(
        QStringLiteral("fWorkmanConsuption"));
    const auto openExpenses = [](Day &) {
        fMainForm->findChild<QAction *>(QStringLiteral("N15"))->trigger();
        QCoreApplication::processEvents();
    };
    const auto workmen = [&expenses](Day &) -> QString {
        return Day::screen(expenses.DBGridEh1, {"FirstName"});
    };
    walk(day,
         {
             {"the expenses window opened: nobody worked this month", openExpenses, {}, {},
              workmen, QString()},
             {"in the register Петров put on contract C",
              [](Day &d) {
                  fMainForm->findChild<QAction *>(QStringLiteral("MenuItem4"))->trigger();
                  d.clickContract("C");
                  d.data->AddRecord(d.data->dAgreementWorkman);
                  d.data->qAgreementWorkman->fieldByName(QStringLiteral("WorkmanId")).setValue(1);
                  d.data->qAgreementWorkman->post();
              },
              QStringLiteral("SELECT AgreementId, WorkmanId FROM agreement_workman"), "3|1", {},
              {}},
             {"the expenses window opened again", openExpenses, {}, {}, workmen,
              QStringLiteral("Петров")},
         });
}

void tst_ClerkDay::closingTheRegisterWritesTheRow()
{
    Day day;
    QVERIFY(day.run->started);
    QVERIFY(day.showInMainWindow());
    walk(day,
         {
             {"a payment without a date typed, the register closed: refused, it stays",
              [](Day &d) {
                  d.clickContract("C");
                  d.typePayment(QStringLiteral("55"));
                  QVERIFY(d.payments()->commitEditor());
                  d.data->qAgreementPayment->fieldByName(QStringLiteral("AData")).setValue(QVariant());
                  ScriptedDialogs dialogs;
                  dialogs.error(QStringLiteral("Укажите дату"));
                  d.registerFrame()->close();
                  QVERIFY(dialogs.allAnswered());
              },
              QStringLiteral("SELECT COUNT(*) FROM agreement_payment WHERE summa = 55"), "0",
              [](Day &d) -> QString { return QString::number(d.window->isVisible()) + " " + d.paymentsShown(); },
              QStringLiteral("1 55|")},
             {"its date typed, the register closed: written",
              [](Day &d) {
                  d.data->qAgreementPayment->fieldByName(QStringLiteral("AData")).setValue(today);
                  d.registerFrame()->close();
              },
              QStringLiteral("SELECT AgreementId, AData FROM agreement_payment WHERE summa = 55"),
              QStringLiteral("3|") + shown(today),
              [](Day &d) -> QString { return QString::number(d.window->isVisible()); }, QStringLiteral("0")},
         });
}

QTEST_MAIN(tst_ClerkDay)
#include "tst_clerkday.moc"

// The find box of the register: what each text finds in every period, that it is matched as
// plain text, and that choosing a contract shows it in the register with its period.

#include "FollowupFixture.h"

#include "data/FollowupData.h"
#include "followup/uFindAgreement.h"
#include "platform/ui/MenuToolBar.h"
#include "tests/support/ScriptedDialogs.h"

#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

using registertest::Register;
using testsupport::ScriptedDialogs;

class tst_Find : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { KORVANA_REQUIRE_SERVER(); }

    void textsFindWhatTheyShould();
    void choosingShowsTheContractInItsPeriod();
    void nothingFoundLeavesTheRegisterAsItWas();
    void editedCustomerIsFoundByTheNewText();
};

namespace {

TfFindAgreement &findWindow(Register &r)
{
    return r.run->program->Windows.get<TfFindAgreement>(QStringLiteral("fFindAgreement"));
}

} // namespace

void tst_Find::textsFindWhatTheyShould()
{
    Register r(followuptest::seed());
    QVERIFY(r.run->started);
    TFollowupData &f = TFollowupData::of(*r.data);
    struct Case
    {
        const char *text;
        QStringList numbers; // newest first
    };
    const Case cases[] = {
        {"Иванов", {"15"}},
        {"ивано", {"15"}},
        {"Иван", {"15-2", "15"}}, // Иваненко too
        {"иванович", {"15"}},
        {"петров", {"A-77"}}, // ё typed as е
        {"Пётров", {"A-77"}},
        {"+7 912 345", {"15-2", "15"}}, // 89123450000 holds 912345 too
        {"8(912)345-67", {"15"}},
        {"912-345-67", {"15"}},
        {"9123456789", {"15"}},
        {"8 900 000", {"A-77"}}, // the second number of a phone text
        {"22-33-44", {"15"}},
        {"ленина 5", {"15"}},
        {"Ленина, 7", {"100"}},
        {"ленина", {"100", "15"}},
        {"мира 15а", {"A-77"}},
        {"15", {"15-2", "15", "A-77"}}, // number, and Мира 15а
        {"A-7", {"A-77"}},
        {"O'B", {"100"}},
        {"'", {"100"}},
        {"%", {"100"}},
        {"_", {"100"}},
        {"a_b", {"100"}},
        {"a%b", {}},
        {"16", {}}, // deleted contract
        {"Сидоров", {}},
        {"ленина 9", {}},
    };
    for (const Case &c : cases) {
        f.FindAgreements(QString::fromUtf8(c.text));
        QVERIFY2(Register::column(*f.qFindAgreement, "Number") == c.numbers,
                 qPrintable(QString::fromUtf8(c.text) + u": "
                            + Register::column(*f.qFindAgreement, "Number").join(u'|')));
    }
    // The columns the list shows, as the server computes them.
    f.FindAgreements(QStringLiteral("Иванов"));
    QCOMPARE(f.qFindAgreement->fieldByName(QStringLiteral("Customer")).value().toString(),
             QStringLiteral("Иванов Иван Иванович"));
    QCOMPARE(f.qFindAgreement->fieldByName(QStringLiteral("Address")).value().toString(),
             QStringLiteral("Ленина, д. 5, кв. 12"));
    QCOMPARE(f.qFindAgreement->fieldByName(QStringLiteral("Debt")).value().toDouble(), 600.0);
}

void tst_Find::choosingShowsTheContractInItsPeriod()
{
    Register r(followuptest::seed());
    QVERIFY(r.run->started);
    QVERIFY(r.showInMainWindow());
    r.showMarch();
    TfFindAgreement &find = findWindow(r);
    // The box is on the register's tool bar, and Ctrl+F puts the cursor in it.
    QCOMPARE(find.edFindAgreement->parentWidget()->parentWidget(),
             static_cast<QWidget *>(r.window->ToolBar1));
    r.window->fcAgreement1->DBGridEh1->setFocus();
    QTest::keyClick(r.window->fcAgreement1->DBGridEh1, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(find.edFindAgreement->hasFocus());

    // A search by number before: choosing a contract of another year lifts it.
    {
        ScriptedDialogs dialogs;
        dialogs.input(QString(), QStringLiteral("15"));
        r.window->miAgreementFind->trigger();
    }
    QCOMPARE(r.numbers(), QStringList {"15"});
    ScriptedDialogs dialogs;
    dialogs.window(QStringLiteral("fFindAgreement"), [](QDialog &d) {
        auto &w = static_cast<TfFindAgreement &>(d);
        QCOMPARE(w.DBGridEh1->model()->rowCount(), 2); // 15-2 and 15
        w.Followup.qFindAgreement->moveTo(0);
        QTest::mouseClick(w.Button1, Qt::LeftButton);
    });
    registertest::typeText(find.edFindAgreement, QStringLiteral("+7 912 345"));
    QTest::keyClick(find.edFindAgreement, Qt::Key_Return);
    QVERIFY(dialogs.allAnswered());
    QCOMPARE(r.data->qAgreement->fieldByName(QStringLiteral("Number")).value().toString(),
             QStringLiteral("15-2"));
    QCOMPARE(r.numbers(), (QStringList {"15", "15-2"})); // all of March again

    // Another year: the period becomes that contract's month.
    dialogs.window(QStringLiteral("fFindAgreement"),
                   [](QDialog &d) { QTest::keyClick(static_cast<TfFindAgreement &>(d).DBGridEh1,
                                                    Qt::Key_Return); });
    QVERIFY(find.Find(QStringLiteral("мира")));
    QCOMPARE(r.period->DateTimePicker1->date(), QDate(2023, 1, 1));
    QCOMPARE(r.period->DateTimePicker2->date(), QDate(2023, 1, 31));
    QCOMPARE(r.keys(), QStringList {"2"});
    QCOMPARE(r.data->qAgreement->fieldByName(QStringLiteral("AgreementId")).value().toInt(), 2);
    QCOMPARE(r.window->SelectionMode, int(TfAgreement::All));

    // A contract inside the period shown keeps the period.
    dialogs.window(QStringLiteral("fFindAgreement"),
                   [](QDialog &d) { static_cast<TfFindAgreement &>(d).accept(); });
    r.showPeriod(QDate(2020, 1, 1), QDate(2025, 12, 31));
    QVERIFY(find.Find(QStringLiteral("O'Brien")));
    QCOMPARE(r.period->DateTimePicker1->date(), QDate(2020, 1, 1));
    QCOMPARE(r.data->qAgreement->fieldByName(QStringLiteral("AgreementId")).value().toInt(), 3);
    QVERIFY(dialogs.allAnswered());

    // Cancelled: the register stays on the contract it showed.
    dialogs.window(QStringLiteral("fFindAgreement"),
                   [](QDialog &d) { QTest::mouseClick(static_cast<TfFindAgreement &>(d).Button2,
                                                      Qt::LeftButton); });
    QVERIFY(!find.Find(QStringLiteral("Иванов")));
    QCOMPARE(r.data->qAgreement->fieldByName(QStringLiteral("AgreementId")).value().toInt(), 3);
    QVERIFY(dialogs.allAnswered());
}

void tst_Find::nothingFoundLeavesTheRegisterAsItWas()
{
    Register r(followuptest::seed());
    QVERIFY(r.run->started);
    r.showMarch();
    r.moveToContract(4);
    TfFindAgreement &find = findWindow(r);
    for (const QString &text : {QStringLiteral("Сидоров"), QStringLiteral("a%b"),
                                QStringLiteral("15' OR '1'='1")}) {
        ScriptedDialogs dialogs; // the list must not open
        dialogs.message(QStringLiteral("Ничего не найдено"));
        QVERIFY(!find.Find(text));
        QVERIFY2(dialogs.allAnswered(), qPrintable(text));
        QCOMPARE(r.numbers(), (QStringList {"15", "15-2"}));
        QCOMPARE(r.data->qAgreement->fieldByName(QStringLiteral("AgreementId")).value().toInt(), 4);
    }
    ScriptedDialogs none; // blanks only: nothing is asked of the server or the user
    QVERIFY(!find.Find(QStringLiteral("   ")));
}

void tst_Find::editedCustomerIsFoundByTheNewText()
{
    Register r(followuptest::seed());
    QVERIFY(r.run->started);
    TFollowupData &f = TFollowupData::of(*r.data);
    r.run->database.runSql(QStringLiteral(
        "UPDATE client SET FirstName = 'Смирнов', PhoneMobile = '+7 (999) 000-11-22' "
        "WHERE ClientId = 1;"
        "UPDATE agreement SET Number = 'N-900' WHERE AgreementId = 3;"
        "INSERT INTO agreement(ClientId, Number, AData) VALUES (4, 'Z-1', '2024-06-01');"));
    f.FindAgreements(QStringLiteral("смирнов"));
    QCOMPARE(Register::column(*f.qFindAgreement, "Number"), QStringList {"15"});
    f.FindAgreements(QStringLiteral("8 999 000"));
    QCOMPARE(Register::column(*f.qFindAgreement, "Number"), QStringList {"15"});
    f.FindAgreements(QStringLiteral("912 345-67")); // the old phone
    QVERIFY(Register::column(*f.qFindAgreement, "Number").isEmpty());
    f.FindAgreements(QStringLiteral("N-9"));
    QCOMPARE(Register::column(*f.qFindAgreement, "Number"), QStringList {"N-900"});
    f.FindAgreements(QStringLiteral("иваненко"));
    QCOMPARE(Register::column(*f.qFindAgreement, "Number"), (QStringList {"Z-1", "15-2"}));
}

QTEST_MAIN(tst_Find)
#include "tst_find.moc"

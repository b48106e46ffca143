// Who owes, the customer's card and the production list, each against what the server's
// rows say computed in SQL of the test's own, and each printed from its shipped template.

#include "FollowupFixture.h"

#include "data/FollowupData.h"
#include "followup/uClientCard.h"
#include "followup/uDebtors.h"
#include "followup/uProductionList.h"
#include "platform/ui/MenuToolBar.h"
#include "platform/report/Engine.h"
#include "tests/support/ScriptedDialogs.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>

using registertest::Register;
using testsupport::ScriptedDialogs;

namespace {

// Contracts dated 0, 10, 40 and 100 days ago, the customers of the find fixture; what is
// owed: c1 "D0" 500 paid 100 -> 400; c2 "D10" 300 -> 300; c1 "D40" 1000 paid 1000 -> 0;
// c3 "D40b" 800 paid 50.5 + 49.5 -> 700; c4 "D100" 250.75 -> 250.75; "D100x" deleted;
// "D100o" overpaid.
QString debtorsSeed()
{
    return followuptest::seed() + QStringLiteral(R"sql(
INSERT INTO agreement(ClientId, OfficeId, Number, summa, AData) VALUES
  (1, 1, 'D0', 500, CURDATE()), (2, 1, 'D10', 300, CURDATE() - INTERVAL 10 DAY),
  (1, 2, 'D40', 1000, CURDATE() - INTERVAL 40 DAY), (3, 1, 'D40b', 800, CURDATE() - INTERVAL 40 DAY),
  (4, 1, 'D100', 250.75, CURDATE() - INTERVAL 100 DAY), (4, 1, 'D100x', 900, CURDATE() - INTERVAL 100 DAY),
  (2, 1, 'D100o', 100, CURDATE() - INTERVAL 100 DAY);
UPDATE agreement SET IsDeleted = 1 WHERE Number = 'D100x';
INSERT INTO agreement_payment(AgreementId, summa, AData)
  SELECT AgreementId, 100, CURDATE() FROM agreement WHERE Number = 'D0'
  UNION ALL SELECT AgreementId, 1000, CURDATE() - INTERVAL 5 DAY FROM agreement WHERE Number = 'D40'
  UNION ALL SELECT AgreementId, 50.5, CURDATE() - INTERVAL 30 DAY FROM agreement WHERE Number = 'D40b'
  UNION ALL SELECT AgreementId, 49.5, CURDATE() - INTERVAL 20 DAY FROM agreement WHERE Number = 'D40b'
  UNION ALL SELECT AgreementId, 150, CURDATE() FROM agreement WHERE Number = 'D100o';
)sql");
}

QStringList sqlColumn(Register &r, const QString &sql)
{
    db::Connection c;
    c.settings() = r.run->database.settings();
    c.open();
    QStringList out;
    for (const auto &row : c.execute(sql).rows)
        out << row.front().toString();
    return out;
}

// The text of the pages the preview shows, through a PDF read back.

} // namespace

class tst_Lists : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        KORVANA_REQUIRE_SERVER();
        QVERIFY(dir.isValid());
    }

    void debtorsAtThreeAges();
    void debtorsPrintAndExport();
    void cardSumsAreTheServersSums();
    void productionListOfAPeriod();

private:
    QTemporaryDir dir;
};

void tst_Lists::debtorsAtThreeAges()
{
    Register r(debtorsSeed());
    QVERIFY(r.run->started);
    auto &debtors = r.run->program->Windows.get<TfDebtors>(QStringLiteral("fDebtors"));
    for (const int days : {0, 30, 90}) {
        // The rows the test computes itself: live contracts that old or older, owing.
        const QString sql = QStringLiteral(
            "SELECT a.Number FROM agreement a WHERE a.IsDeleted = 0 "
            "AND a.AData <= CURDATE() - INTERVAL %1 DAY "
            "AND COALESCE(a.summa, 0) - COALESCE((SELECT SUM(p.summa) FROM agreement_payment p "
            "WHERE p.AgreementId = a.AgreementId AND p.IsDeleted = 0), 0) > 0.005 "
            "ORDER BY COALESCE(a.summa, 0) - COALESCE((SELECT SUM(p.summa) FROM agreement_payment p "
            "WHERE p.AgreementId = a.AgreementId AND p.IsDeleted = 0), 0) DESC, a.AData")
                                .arg(days);
        debtors.sbDays->setValue(days);
        QTest::mouseClick(debtors.btShow, Qt::LeftButton);
        const QStringList shown = Register::column(debtors.Rows, "Number");
        QCOMPARE(shown, sqlColumn(r, sql));
        QVERIFY(!shown.contains(QStringLiteral("D100x")));
        QVERIFY(!shown.contains(QStringLiteral("D100o")));
    }
    // At 30 days, the most owed first: D40b (last paid 20 days ago), the find fixture's
    // three of earlier years, D100 (never paid).
    debtors.sbDays->setValue(30);
    QTest::mouseClick(debtors.btShow, Qt::LeftButton);
    QCOMPARE(Register::column(debtors.Rows, "Number"),
             (QStringList {"D40b", "15", "A-77", "D100", "100"}));
    QCOMPARE(Register::column(debtors.Rows, "Debt"),
             (QStringList {"700", "600", "500", "250.75", "10"}));
    QCOMPARE(Register::column(debtors.Rows, "Paid"), (QStringList {"100", "400", "0", "0", "0"}));
    QCOMPARE(debtors.Rows.valueAt(0, debtors.Rows.fieldIndex(QStringLiteral("LastPayment"))).toDate(),
             QDate::currentDate().addDays(-20));
    QVERIFY(debtors.Rows.valueAt(3, debtors.Rows.fieldIndex(QStringLiteral("LastPayment"))).isNull());
    QCOMPARE(Register::column(debtors.Rows, "PhoneMobile").at(0), QString()); // O'Brien has none
    QCOMPARE(Register::column(debtors.Rows, "PhoneMobile").at(1),
             QStringLiteral("+7 912 345-67-89"));
    const int debt = debtors.DBGridEh1->columnOfField(QStringLiteral("Debt"));
    QCOMPARE(debtors.DBGridEh1->footerText(debt, 0), QString::number(2060.75));
}

void tst_Lists::debtorsPrintAndExport()
{
    Register r(debtorsSeed());
    QVERIFY(r.run->started);
    auto &debtors = r.run->program->Windows.get<TfDebtors>(QStringLiteral("fDebtors"));
    debtors.sbDays->setValue(0);
    QTest::mouseClick(debtors.btShow, Qt::LeftButton);
    QString text;
    ScriptedDialogs dialogs;
    dialogs.window(QStringLiteral("frxPreview"), [&](QDialog &d) {
        text = followuptest::preparedText(*r.data->frxMainReport, dir.filePath(QStringLiteral("debtors.pdf")));
        d.reject();
    });
    QTest::mouseClick(debtors.btPrint, Qt::LeftButton);
    QVERIFY(dialogs.allAnswered());
    QVERIFY2(text.contains(QStringLiteral("Должники: договоры старше 0 дн.")), qPrintable(text));
    for (const char *number : {"D40b", "D0", "D10", "D100", "A-77"})
        QVERIFY2(text.contains(QString::fromUtf8(number)), number);
    QVERIFY(!text.contains(QStringLiteral("D100x")));
    QVERIFY2(text.contains(QStringLiteral("Должников: 7")), qPrintable(text));
    // The total owed as the server sums it, written as the list writes sums ("2 760,75").
    QString owed = QString::number(
        sqlColumn(r, QStringLiteral(
                         "SELECT ROUND(SUM(d), 2) FROM (SELECT COALESCE(a.summa, 0) - "
                         "COALESCE((SELECT SUM(p.summa) FROM agreement_payment p WHERE "
                         "p.AgreementId = a.AgreementId AND p.IsDeleted = 0), 0) AS d FROM "
                         "agreement a WHERE a.IsDeleted = 0) t WHERE d > 0.005"))
            .at(0)
            .toDouble(),
        'f', 2)
                        .replace(u'.', u',');
    for (int i = int(owed.indexOf(u',')) - 3; i > 0; i -= 3)
        owed.insert(i, u' ');
    QCOMPARE(owed, QStringLiteral("2 760,75"));
    QVERIFY2(text.contains(owed), qPrintable(owed + u" in " + text));

    const QString xlsx = dir.filePath(QStringLiteral("Должники.xlsx"));
    dialogs.saveFile(xlsx);
    QTest::mouseClick(debtors.btExport, Qt::LeftButton);
    QVERIFY(dialogs.allAnswered());
    QFile file(xlsx);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.read(2) == "PK"); // a spreadsheet is a zip
}

void tst_Lists::cardSumsAreTheServersSums()
{
    Register r(debtorsSeed());
    QVERIFY(r.run->started);
    r.showMarch();
    r.moveToContract(1); // Иванов: "15" of March 2024, and D0, D40 of now
    auto &card = r.run->program->Windows.get<TfClientCard>(QStringLiteral("fClientCard"));
    QCOMPARE(card.tbClientCard->parentWidget(), static_cast<QWidget *>(r.window->ToolBar1));
    ScriptedDialogs dialogs;
    QStringList numbers, sums;
    dialogs.window(QStringLiteral("fClientCard"), [&](QDialog &d) {
        auto &c = static_cast<TfClientCard &>(d);
        QCOMPARE(c.lbName->text(), QStringLiteral("Иванов Иван Иванович"));
        QCOMPARE(c.lbAddress->text(), QStringLiteral("Адрес: Ленина, д. 5, кв. 12"));
        QCOMPARE(c.lbPhones->text(),
                 QStringLiteral("Телефоны: мобильный: +7 912 345-67-89; домашний: 22-33-44"));
        db::Dataset &rows = *c.Followup.qClientAgreement;
        numbers = Register::column(rows, "Number");
        for (const char *f : {"summa", "Paid", "Debt"})
            sums << c.DBGridEh1->footerText(c.DBGridEh1->columnOfField(QLatin1String(f)), 0);
        // The contract chosen in the card is shown in the register, with its period.
        rows.moveTo(numbers.indexOf(QStringLiteral("D40")));
        QTest::mouseClick(c.Button1, Qt::LeftButton);
    });
    QTest::mouseClick(card.tbClientCard, Qt::LeftButton);
    QVERIFY(dialogs.allAnswered());
    QCOMPARE(numbers, sqlColumn(r, QStringLiteral("SELECT Number FROM agreement WHERE ClientId = 1 "
                                                  "AND IsDeleted = 0 ORDER BY AData DESC, AgreementId DESC")));
    const QStringList expected = sqlColumn(
        r, QStringLiteral("SELECT CONCAT_WS('|', ROUND(SUM(a.summa), 2), ROUND(SUM(COALESCE(p.paid, 0)), 2), "
                          "ROUND(SUM(a.summa - COALESCE(p.paid, 0)), 2)) FROM agreement a LEFT JOIN "
                          "(SELECT AgreementId, SUM(summa) paid FROM agreement_payment WHERE IsDeleted = 0 "
                          "GROUP BY AgreementId) p ON p.AgreementId = a.AgreementId "
                          "WHERE a.ClientId = 1 AND a.IsDeleted = 0"));
    QStringList want = expected.at(0).split(u'|');
    for (QString &w : want)
        w = QString::number(w.toDouble());
    QCOMPARE(sums, want);
    QCOMPARE(r.data->qAgreement->fieldByName(QStringLiteral("Number")).value().toString(),
             QStringLiteral("D40"));

    // A period without contracts: the card's button says what to do first.
    r.showPeriod(QDate(2001, 1, 1), QDate(2001, 1, 31));
    dialogs.message(QStringLiteral("Сначала выберите договор"));
    QTest::mouseClick(card.tbClientCard, Qt::LeftButton);
    QVERIFY(dialogs.allAnswered());
}

void tst_Lists::productionListOfAPeriod()
{
    // Two window kinds: "Окно" with its width and height marked on the second and third
    // positions, "Дверь" unmarked (its first two values stand for width and height).
    Register r(registertest::seed() + QStringLiteral(R"sql(
INSERT INTO window_group(name) VALUES ('Дверь');
INSERT INTO `window`(WindowGroupId) VALUES (2);
INSERT INTO window_profile(name) VALUES ('Rehau');
INSERT INTO size_position(name) VALUES ('Ширина'), ('Высота'), ('Створка');
INSERT INTO window_group_size_position(WindowGroupId, SizePositionId, Measure) VALUES
  (1, 1, NULL), (1, 2, 1), (1, 3, 2);
INSERT INTO agreement_window(AgreementId, WindowId, WindowTypeId, WindowProfileId) VALUES
  (3, 2, 1, 2), (6, 1, 1, 1);
INSERT INTO agreement_window_size_position(AgreementWindowId, SizePositionId, value) VALUES
  (2, 1, '5'), (2, 2, '1400'), (2, 3, '1300'),
  (4, 1, '700'), (4, 4, '2100');
INSERT INTO material(name) VALUES ('Москитная сетка');
INSERT INTO window_option(MaterialId) VALUES (2);
INSERT INTO agreement_window_option(AgreementWindowId, AgreementWindowMaterialId, WindowOptionId, xpos, ypos)
  VALUES (2, NULL, 1, 1, 1);
INSERT INTO operation_param_color(Name) VALUES ('Заказано'), ('Изготовлено');
INSERT INTO agreement_window_operation_param_color(AgreementWindowId, OperationParamColorId, IsFinished)
  VALUES (2, 1, 1), (2, 2, 1), (3, 1, 1), (3, 2, 0);
)sql"));
    QVERIFY(r.run->started);
    auto &list = r.run->program->Windows.get<TfProductionList>(QStringLiteral("fProductionList"));
    list.dtBegin->setDate(QDate(2024, 3, 1));
    list.dtEnd->setDate(QDate(2024, 3, 31));
    list.show();
    QTest::mouseClick(list.btShow, Qt::LeftButton);
    // What the test reads itself: the live windows of the period's live contracts.
    QCOMPARE(Register::column(list.Rows, "AgreementWindowId"),
             sqlColumn(r, QStringLiteral(
                 "SELECT w.AgreementWindowId FROM agreement_window w JOIN agreement a ON "
                 "a.AgreementId = w.AgreementId WHERE a.IsDeleted = 0 AND w.IsDeleted = 0 AND "
                 "a.AData BETWEEN '2024-03-01' AND '2024-03-31' ORDER BY a.AData, a.AgreementId, "
                 "w.AgreementWindowId")));
    QCOMPARE(Register::column(list.Rows, "Number"), (QStringList {"15", "15", "150", "15"}));
    // The first window's kind marks its width and height, which it has no values for.
    QCOMPARE(Register::column(list.Rows, "Width"), (QStringList {"", "1400", "", "700"}));
    QCOMPARE(Register::column(list.Rows, "Height"), (QStringList {"", "1300", "", "2100"}));
    QCOMPARE(Register::column(list.Rows, "WindowGroupName"),
             (QStringList {"Двустворчатое", "Двустворчатое", "Двустворчатое", "Дверь"}));
    QCOMPARE(Register::column(list.Rows, "WindowProfileName"),
             (QStringList {"KBE", "KBE", "KBE", "Rehau"}));
    QCOMPARE(Register::column(list.Rows, "Options"), (QStringList {"", "Москитная сетка", "", ""}));
    QCOMPARE(Register::column(list.Rows, "Otlivs"), (QStringList {"Отлив × 2", "", "Отлив × 5", ""}));
    QCOMPARE(Register::column(list.Rows, "State"), (QStringList {"", "Изготовлено", "Заказано", ""}));
    QCOMPARE(Register::column(list.Rows, "Customer").at(0), QStringLiteral("Иванов Иван Иванович"));

    // By office and by profile, chosen in the boxes.
    list.cbOffice->setCurrentIndex(list.cbOffice->findText(QStringLiteral("Северный")));
    QTest::mouseClick(list.btShow, Qt::LeftButton);
    QCOMPARE(Register::column(list.Rows, "AgreementWindowId"), QStringList {"4"});
    list.cbOffice->setCurrentIndex(0);
    list.cbProfile->setCurrentIndex(list.cbProfile->findText(QStringLiteral("KBE")));
    QTest::mouseClick(list.btShow, Qt::LeftButton);
    QCOMPARE(Register::column(list.Rows, "AgreementWindowId"), (QStringList {"1", "2", "3"}));

    // The order to the manufacturer.
    QString text;
    ScriptedDialogs dialogs;
    dialogs.window(QStringLiteral("frxPreview"), [&](QDialog &d) {
        text = followuptest::preparedText(*r.data->frxMainReport, dir.filePath(QStringLiteral("production.pdf")));
        d.reject();
    });
    QTest::mouseClick(list.btPrint, Qt::LeftButton);
    QVERIFY(dialogs.allAnswered());
    QVERIFY2(text.contains(QStringLiteral("01.03.2024 – 31.03.2024, профиль KBE")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("1400 × 1300")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Окон: 3")), qPrintable(text));
    QVERIFY(!text.contains(QStringLiteral("Rehau")));
}

QTEST_MAIN(tst_Lists)
#include "tst_lists.moc"

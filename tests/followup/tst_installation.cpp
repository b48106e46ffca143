// The installation: booking a contract from the register, the week per installer and day
// with its warnings, moving a booking by dragging it, and the installers' order by date.

#include "FollowupFixture.h"

#include "data/FollowupData.h"
#include "followup/uInstallationEdit.h"
#include "followup/uInstallations.h"
#include "platform/report/Engine.h"
#include "platform/ui/MenuToolBar.h"
#include "tests/support/ScriptedDialogs.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimeEdit>

using registertest::Register;
using testsupport::ScriptedDialogs;

namespace {

// Two installers (Сидоров, Кузьмин) beside the measurer Петров: contract 1 has Петров and
// Сидоров, 2 Сидоров and Кузьмин, 3 Кузьмин (listed twice, booked once).
QString seed()
{
    return registertest::seed() + QStringLiteral(R"sql(
INSERT INTO workman(WorkmanGroupId, FirstName, SecondName) VALUES (2, 'Сидоров', 'Семён'), (2, 'Кузьмин', 'Карп');
INSERT INTO agreement_workman(AgreementId, WorkmanId) VALUES (1, 2), (2, 2), (2, 3), (3, 3), (3, 3);
UPDATE client SET Street = 'Ленина', Home = '5', PhoneMobile = '+7 912 000-00-01' WHERE ClientId = 1;
)sql");
}

QString booking(Register &r, int agreement)
{
    return r.scalar(QStringLiteral("SELECT CONCAT_WS(' ', InstallDate, TIME_FORMAT(InstallTime, "
                                   "'%H:%i')) FROM agreement_installation WHERE AgreementId = %1")
                        .arg(agreement))
        .toString();
}

// Books the register's current contract through the editor its tool bar opens.
void book(Register &r, TfInstallationEdit &editor, int agreement, const QDate &day,
          const QTime &time = QTime())
{
    r.moveToContract(agreement);
    ScriptedDialogs dialogs;
    dialogs.window(QStringLiteral("fInstallationEdit"), [&](QDialog &d) {
        auto &e = static_cast<TfInstallationEdit &>(d);
        e.dtDate->setDate(day);
        e.cbTime->setChecked(time.isValid());
        if (time.isValid())
            e.tmTime->setTime(time);
        QTest::mouseClick(e.Button1, Qt::LeftButton);
    });
    QTest::mouseClick(editor.tbInstallation, Qt::LeftButton);
    QVERIFY(dialogs.allAnswered());
}

void dropOn(TfInstallations &w, int agreement, int row, int column)
{
    const QRect cell = w.Week->visualRect(w.Week->model()->index(row, column));
    QMimeData mime;
    mime.setData(QLatin1String(TInstallationWeek::MimeType), QByteArray::number(agreement));
    QVERIFY(w.Week->dropAt(cell.center(), mime));
}


} // namespace

class tst_Installation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { KORVANA_REQUIRE_SERVER(); }

    void bookedWeekWarnsMovesAndPrintsByDate();
};

void tst_Installation::bookedWeekWarnsMovesAndPrintsByDate()
{
    Register r(seed());
    QVERIFY(r.run->started);
    r.showMarch();
    auto &editor = r.run->program->Windows.get<TfInstallationEdit>(QStringLiteral("fInstallationEdit"));
    auto &week = r.run->program->Windows.get<TfInstallations>(QStringLiteral("fInstallations"));
    QCOMPARE(editor.tbInstallation->parentWidget(), static_cast<QWidget *>(r.window->ToolBar1));

    // Booked from the register: the editor names the contract's installers only.
    r.moveToContract(1);
    QCOMPARE(editor.CurrentInstallers(), QStringLiteral("Сидоров Семён"));
    book(r, editor, 1, QDate(2024, 3, 12), QTime(10, 0));
    QCOMPARE(booking(r, 1), QStringLiteral("2024-03-12 10:00"));
    book(r, editor, 2, QDate(2024, 3, 12));
    QCOMPARE(booking(r, 2), QStringLiteral("2024-03-12"));
    book(r, editor, 3, QDate(2024, 3, 14), QTime(15, 30));
    // Opened again, the editor shows the booking as stored.
    {
        r.moveToContract(1);
        ScriptedDialogs dialogs;
        dialogs.window(QStringLiteral("fInstallationEdit"), [](QDialog &d) {
            auto &e = static_cast<TfInstallationEdit &>(d);
            QCOMPARE(e.dtDate->date(), QDate(2024, 3, 12));
            QVERIFY(e.cbTime->isChecked());
            QCOMPARE(e.tmTime->time(), QTime(10, 0));
            QVERIFY(e.Button3->isEnabled());
            QTest::mouseClick(e.Button2, Qt::LeftButton); // cancelled: nothing changes
        });
        QTest::mouseClick(editor.tbInstallation, Qt::LeftButton);
        QVERIFY(dialogs.allAnswered());
        QCOMPARE(booking(r, 1), QStringLiteral("2024-03-12 10:00"));
    }

    // The week of 11 March: a row per installer, Сидоров twice on Tuesday.
    week.resize(1000, 600);
    week.show();
    week.ShowWeek(QDate(2024, 3, 13));
    QCOMPARE(week.Week->monday, QDate(2024, 3, 11));
    QCOMPARE(week.Week->rowCount(), 3);
    QCOMPARE(week.Week->verticalHeaderItem(0)->text(), QStringLiteral("Сидоров Семён"));
    QCOMPARE(week.Week->verticalHeaderItem(1)->text(), QStringLiteral("Кузьмин Карп"));
    QCOMPARE(week.Week->verticalHeaderItem(2)->text(), QStringLiteral("Без монтажника"));
    QCOMPARE(week.Week->horizontalHeaderItem(1)->text(), QStringLiteral("Вт 12.03"));
    QCOMPARE(week.AgreementsAt(0, 1), (QVariantList {1, 2}));
    QCOMPARE(week.AgreementsAt(1, 1), QVariantList {2});
    QCOMPARE(week.AgreementsAt(1, 3), QVariantList {3});
    QVERIFY(week.Week->item(0, 1)->text().startsWith(QStringLiteral("10:00 № 15, Ленина, д. 5")));
    QVERIFY(week.Week->item(0, 1)->background().color() != week.Week->item(1, 1)->background().color());
    QCOMPARE(week.Warnings().size(), 2);
    QVERIFY2(week.Warnings().at(0).contains(QStringLiteral("Сидоров Семён — 2 договора 12.03")),
             qPrintable(week.Warnings().join(u'|')));
    // The period's contracts 4 and 5 have no day.
    QVERIFY2(week.Warnings().at(1).contains(QStringLiteral("Без даты монтажа 2 договоров периода: "
                                                           "№ A=1, № Д'1")),
             qPrintable(week.Warnings().join(u'|')));
    QVERIFY(week.lbWarnings->text().contains(QStringLiteral("Сидоров")));

    // Dragged to Thursday, contract 2 keeps no time and leaves Сидоров one a day; Кузьмин now
    // has two on Thursday.
    dropOn(week, 2, 0, 3);
    QCOMPARE(booking(r, 2), QStringLiteral("2024-03-14"));
    QCOMPARE(week.AgreementsAt(0, 1), QVariantList {1});
    QCOMPARE(week.AgreementsAt(1, 3), (QVariantList {3, 2})); // by time: 15:30 first
    QVERIFY2(week.Warnings().at(0).contains(QStringLiteral("Кузьмин Карп — 2 договора 14.03")),
             qPrintable(week.Warnings().join(u'|')));
    QVERIFY(!week.Warnings().join(u'|').contains(QStringLiteral("Сидоров")));
    // Dropped on the day it has, nothing is written.
    dropOn(week, 1, 0, 1);
    QCOMPARE(booking(r, 1), QStringLiteral("2024-03-12 10:00"));

    // Edited from the week: "Снять" takes contract 3 back, and it joins those without a day.
    {
        ScriptedDialogs dialogs;
        dialogs.window(QStringLiteral("fInstallationEdit"), [](QDialog &d) {
            auto &e = static_cast<TfInstallationEdit &>(d);
            QCOMPARE(e.lbInstallers->text(), QStringLiteral("Кузьмин Карп"));
            QTest::mouseClick(e.Button3, Qt::LeftButton);
        });
        week.EditBooking(3, QDate(2024, 3, 14));
        QVERIFY(dialogs.allAnswered());
    }
    QCOMPARE(booking(r, 3), QString());
    QVERIFY(week.AgreementsAt(1, 3) == QVariantList {2});
    QVERIFY2(week.Warnings().join(u'|').contains(QStringLiteral("Без даты монтажа 3 договоров")),
             qPrintable(week.Warnings().join(u'|')));

    // The installers' order of one day, then of two, by installation date whatever the
    // register's period.
    QTemporaryDir dir;
    r.showPeriod(QDate(2020, 1, 1), QDate(2020, 1, 31));
    QString text;
    ScriptedDialogs dialogs;
    const auto print = [&](const QDate &first, const QDate &last) {
        week.dtOrderBegin->setDate(first);
        week.dtOrderEnd->setDate(last);
        dialogs.window(QStringLiteral("frxPreview"), [&](QDialog &d) {
            text = followuptest::preparedText(*r.data->frxMainReport, dir.filePath(QStringLiteral("order.pdf")));
            d.reject();
        });
        QTest::mouseClick(week.btOrder, Qt::LeftButton);
        QVERIFY(dialogs.allAnswered());
    };
    print(QDate(2024, 3, 12), QDate(2024, 3, 12));
    QVERIFY2(text.contains(QStringLiteral("Наряд на монтаж: 12.03.2024")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("12.03.2024 10:00 15 Иванов Иван")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Сидоров Семён")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Договоров: 1")), qPrintable(text));
    QCOMPARE(TFollowupData::of(*r.data).qInstallationOrder->recordCount(), 1);
    print(QDate(2024, 3, 12), QDate(2024, 3, 14));
    QVERIFY2(text.contains(QStringLiteral("Наряд на монтаж: 12.03.2024 – 14.03.2024")),
             qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Договоров: 2")), qPrintable(text));
    QCOMPARE(Register::column(*TFollowupData::of(*r.data).qInstallationOrder, "Number"),
             (QStringList {"15", "150"}));
    QVERIFY2(text.contains(QStringLiteral("1 500,00")), qPrintable(text)); // what 150 still owes
}

QTEST_MAIN(tst_Installation)
#include "tst_installation.moc"

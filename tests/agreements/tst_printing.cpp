// Printing from the register as the office does it: a contract entered and printed at
// once, printed again after each payment, and a report run with nothing ticked. Each run
// goes through the register's report item, the chooser and the preview, and the sheet is
// read back from the PDF the preview exports.

#include "RegisterFixture.h"

#include "agreements/uAddAgreement.h"
#include "data/ProgramFolders.h"
#include "platform/report/windows/PreviewWindow.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBLookupCombo.h"
#include "reports/uChangeReport.h"
#include "tests/support/ScriptedDialogs.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

using namespace Qt::StringLiterals;
using registertest::Register;
using testsupport::ScriptedDialogs;

namespace {

// The register's firm with a customer who has an address and phones, and the report
// catalog's contract sheet.
QString seed()
{
    return registertest::seed() + uR"sql(
UPDATE client SET Street = 'Ленина', Home = '5', Apartment = '12', Entrance = '2', FLOOR = '4',
                  PhoneMobile = '+7 900 111-22-33', PhoneHome = '45-67-89';
INSERT INTO report(Name, FileName) VALUES ('Договор', 'contract.xml');
)sql"_s;
}

void type(QLineEdit *box, const QString &text)
{
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, text);
}

} // namespace

class tst_Printing : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    int m_runs = 0;

    // "  Отчет  " of the register, the report chosen by name, "Далее", and the preview's
    // pages exported to PDF; the text of that PDF with its blanks folded.
    QString printFromRegister(Register &r, const QString &report)
    {
        ScriptedDialogs dialogs;
        dialogs.window(u"fChangeReport"_s, [&](QDialog &dialog) {
            auto &chooser = static_cast<TfChangeReport &>(dialog);
            const db::Dataset &catalog = *r.data->qReport;
            const int name = catalog.fieldIndex(u"Name"_s);
            for (int row = 0; row < catalog.recordCount(); ++row)
                if (catalog.valueAt(row, name).toString() == report)
                    chooser.DBLookupComboboxEh1->chooseRow(row);
            QTest::mouseClick(chooser.Button1, Qt::LeftButton);
        });
        const QString pdf = m_dir.filePath(u"print%1.pdf"_s.arg(++m_runs));
        dialogs.window(u"frxPreview"_s, [&](QDialog &dialog) {
            auto &preview = static_cast<report::PreviewWindow &>(dialog);
            QVERIFY(preview.exportDocument(report::ExportFormat::Pdf, pdf));
            preview.reject();
        });
        r.window->N26Click();
        if (!dialogs.allAnswered())
            return u"(the report did not run: %1)"_s.arg(dialogs.texts().join(u"; "_s));
        QProcess p;
        p.start(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput()).simplified();
    }

    static void tickOnly(Register &r, int key)
    {
        db::Dataset &list = *r.data->qAgreement;
        const int field = list.fieldIndex(u"AgreementId"_s);
        for (int row = 0; row < list.recordCount(); ++row) {
            list.moveTo(row);
            const bool mine = list.valueAt(row, field).toInt() == key;
            if (list.fieldByName(u"IsSelected"_s).asBoolean() == mine)
                continue;
            list.edit();
            list.fieldByName(u"IsSelected"_s).setValue(mine);
            list.post();
        }
        r.moveToContract(key);
    }

private slots:
    void initTestCase()
    {
        KORVANA_REQUIRE_SERVER();
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        QVERIFY(m_dir.isValid());
    }

    // Entered with its first payment and printed at once, then paid twice more (one
    // payment changed, one taken back) and printed after each: every sheet names the
    // customer, the address and the phones, and what was paid and is owed as stored.
    void sheetShowsTheContractAsStored()
    {
        Register r(seed());
        QVERIFY(r.run->started);
        r.showMarch();
        ScriptedDialogs dialogs;
        dialogs.window(u"fAddAgreement"_s, [](QDialog &dialog) {
            auto &d = static_cast<TfAddAgreement &>(dialog);
            registertest::typeText(d.DBEditEh1, u"П-7"_s);
            d.DBDateTimeEditEh1->setDate(QDate(2024, 3, 20));
            d.DBLookupComboboxEh3->chooseRow(0);
            d.DBLookupComboboxEh1->chooseRow(0);
            type(d.DBEditEh2, u"52700"_s);
            type(d.vPayment, u"20000"_s);
            QTest::mouseClick(d.Button1, Qt::LeftButton);
        });
        QTest::mouseClick(r.window->fcAgreement1->tbAddAgreement, Qt::LeftButton);
        QVERIFY(dialogs.allAnswered());
        const int key = r.scalar(u"SELECT AgreementId FROM agreement WHERE Number = 'П-7'"_s).toInt();
        QVERIFY(key > 0);
        tickOnly(r, key);

        db::Dataset &payments = *r.data->qAgreementPayment;
        const struct
        {
            const char *step;
            std::function<void()> act;
            const char *paid;
            const char *owed;
        } steps[] = {
            {"entered", [] {}, "20 000,00", "32 700,00"},
            {"paid 10000",
             [&] {
                 QTest::mouseClick(r.window->fcAgreementPayment1->tbAddAgreementPayment,
                                   Qt::LeftButton);
                 payments.fieldByName(u"summa"_s).setValue(10000);
                 payments.fieldByName(u"AData"_s).setValue(QDate(2024, 3, 25));
                 payments.post();
             },
             "30 000,00", "22 700,00"},
            {"payment changed to 12000",
             [&] {
                 payments.last();
                 payments.edit();
                 payments.fieldByName(u"summa"_s).setValue(12000);
                 payments.post();
             },
             "32 000,00", "20 700,00"},
            {"first payment taken back",
             [&] {
                 payments.first();
                 r.data->DelRecord(r.data->dAgreementPayment);
             },
             "12 000,00", "40 700,00"},
        };
        for (const auto &s : steps) {
            s.act();
            const QString sheet = printFromRegister(r, u"Договор"_s);
            QVERIFY2(sheet.contains(u"договору № П-7"_s), qPrintable(sheet.left(400)));
            for (const QString &shown : {u"Иванов Иван Иванович"_s, u"Ленина, д. 5, кв. 12"_s,
                                         u"+7 900 111-22-33"_s, u"45-67-89"_s})
                QVERIFY2(sheet.contains(shown), qPrintable(s.step + u": "_s + shown));
            QVERIFY2(!sheet.contains(u"nan"_s), s.step);
            QVERIFY2(sheet.contains(u"Оплачено: "_s + QLatin1String(s.paid) + u" ₽"_s),
                     qPrintable(s.step + u": "_s + sheet.left(600)));
            QVERIFY2(sheet.contains(u"Долг: "_s + QLatin1String(s.owed) + u" ₽"_s),
                     qPrintable(s.step + u": "_s + sheet.left(600)));
        }
    }

    // The preview's "PDF" of a ticked contract: named after the contract and the day, in
    // the folder the user chose before; nothing lands in the reports folder.
    void quickExportIsNamedAfterTheContract()
    {
        Register r(seed());
        QVERIFY(r.run->started);
        r.showMarch();
        tickOnly(r, 2);
        const QDir out(m_dir.filePath(u"documents"_s));
        QVERIFY(QDir().mkpath(out.path()));
        report::PreviewWindow::setQuickExportFolder(out.path());
        const QStringList before = QDir(programReportsFolder()).entryList(QDir::Files);
        ScriptedDialogs dialogs;
        dialogs.window(u"fChangeReport"_s, [](QDialog &d) {
            QTest::mouseClick(static_cast<TfChangeReport &>(d).Button1, Qt::LeftButton);
        });
        dialogs.window(u"frxPreview"_s, [](QDialog &d) {
            static_cast<report::PreviewWindow &>(d).action(u"actQuickExport"_s)->trigger();
            d.reject();
        });
        r.window->N26Click();
        QVERIFY(dialogs.allAnswered());
        const QString name
            = u"Договор № 150, %1.pdf"_s.arg(QDate::currentDate().toString(u"dd.MM.yyyy"_s));
        QVERIFY2(QFile::exists(out.filePath(name)), qPrintable(out.entryList().join(u"; "_s)));
        QCOMPARE(QDir(programReportsFolder()).entryList(QDir::Files), before);
        report::PreviewWindow::setQuickExportFolder(QString());
    }

    // Nothing ticked, the register on a contract with payments and a window sill: a
    // template that calls the functions from its title prints no contract's figures.
    // Afterwards the register shows the contract it was on, with its details.
    void nothingTickedPrintsNoContract()
    {
        Register r(seed() + u"INSERT INTO report(Name, FileName) VALUES ('Итоги', 'totals.xml');"_s);
        QVERIFY(r.run->started);
        r.showMarch();
        QFile f(m_dir.filePath(u"totals.xml"_s));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<report version="1">
 <datasets><dataset name="frxAgreement"/></datasets>
 <script>
function TitleOnBeforePrint() {
  GETAGREEMENTPAYMENT(); GETALLPODOKONNIK(); GETALLOTLIV(); GETALLWINDOWMATERIAL();
}
 </script>
 <page name="Page1">
  <band kind="ReportTitle" name="Title" height="40" before-print="TitleOnBeforePrint">
   <text name="Heading" left="0" top="0" width="100" height="6"><content>Итоги</content></text>
   <text name="vAgreementSumma" left="0" top="8" width="100" height="6"/>
   <text name="vPodokonnik" left="0" top="16" width="100" height="6" stretch="true"/>
   <text name="vOtliv" left="0" top="24" width="100" height="6" stretch="true"/>
   <text name="vMaterial" left="0" top="32" width="100" height="6" stretch="true"/>
  </band>
  <band kind="MasterData" name="M" height="6" dataset="frxAgreement">
   <text name="N" left="0" top="0" width="100" height="6"><content>№ [frxAgreement."Number"]</content></text>
  </band>
 </page>
</report>
)");
        f.close();
        r.data->frxMainDesigner->openFolder = m_dir.path();
        r.run->database.runSql(u"UPDATE agreement SET IsSelected = 0;"_s);
        r.window->ReopenAgreements(TfAgreement::KeepMode);
        r.moveToContract(2); // 2000, paid 500; its window has the sill "Подоконник 7"
        QCOMPARE(r.data->qAgreementPayment->recordCount(), 1);

        const QString sheet = printFromRegister(r, u"Итоги"_s);
        QVERIFY2(sheet.startsWith(u"Итоги"_s), qPrintable(sheet));
        QVERIFY2(!sheet.contains(u"Подоконник"_s), qPrintable(sheet));
        QVERIFY2(!sheet.contains(u"500"_s), qPrintable(sheet));
        QVERIFY2(!sheet.contains(u"№"_s), qPrintable(sheet));

        QCOMPARE(r.numbers().size(), 5);
        QCOMPARE(r.data->qAgreement->fieldByName(u"AgreementId"_s).asInteger(), 2);
        QCOMPARE(r.data->qAgreementPayment->recordCount(), 1);
        QCOMPARE(r.data->qAgreementWindow->recordCount(), 1);
    }
};

QTEST_MAIN(tst_Printing)
#include "tst_printing.moc"

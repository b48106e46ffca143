// The data module's datasets as the report engine sees them: every report name offered,
// fields titled by their labels, and a master/detail walk that follows the contract list
// the way the windows do.
#include "data/ProgramFolders.h"
#include "data/ReportDatasets.h"
#include "platform/report/Engine.h"
#include "tests/data/tst_dbdata_support.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

class tst_ReportDatasets : public QObject
{
    Q_OBJECT
private slots:
    void init() { KORVANA_REQUIRE_SERVER(); }

    void everyReportNameIsOffered()
    {
        dbdatatest::Modules m;
        report::Engine &engine = *m.data->frxMainReport;
        QStringList expected;
        for (const TfDBData::DatasetEntry &e : m.data->Datasets())
            if (!e.reportName.isEmpty())
                expected << e.reportName;
        QVERIFY(expected.contains(u"frxAgreement"_s));
        expected << u"frxAgreementMaterialTotal"_s; // the sheet's materials, computed
        QVERIFY(expected.contains(u"frxAgreementWindow"_s));
        // Beside the module's datasets: the itemised price of the contract.
        expected << u"frxAgreementPrice"_s << u"frxAgreementPriceSum"_s;
        QStringList offered = engine.datasetNames();
        offered.sort();
        expected.sort();
        QCOMPARE(offered, expected);
        // Listed with their labels, read without opening anything.
        const report::ReportDataset *contracts = engine.dataset(u"frxAgreement"_s);
        QVERIFY(contracts->fieldNames().contains(u"Number"_s));
        QCOMPARE(contracts->fieldLabel(u"Number"_s), u"#Договора"_s);
        QVERIFY(!contracts->isOpen());
    }

    // Two ticked contracts of the period: the first with two windows, the second with none.
    // The detail band shows each contract's own windows, as the cascade reopens them.
    void masterDetailFollowsTheContractList()
    {
        dbdatatest::Modules m(dbdatatest::standardSeed() + u"UPDATE agreement SET IsSelected = 1;"_s);
        QVERIFY(m.data->OpenReferenceData());
        m.data->qAgreement->setParam(u"BeginDate"_s, QDate(2024, 3, 1));
        m.data->qAgreement->setParam(u"EndDate"_s, QDate(2024, 3, 2));
        m.data->qAgreement->open();
        QCOMPARE(m.data->qAgreement->recordCount(), 2);

        QTemporaryDir dir;
        const QString path = dir.filePath(u"contracts.xml"_s);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<report version="1">
 <datasets><dataset name="frxAgreement"/><dataset name="frxAgreementWindow"/></datasets>
 <page name="Page1">
  <band kind="MasterData" name="M" height="8" dataset="frxAgreement">
   <text name="N" left="0" top="0" width="100" height="6"><content>Contract [frxAgreement."Number"]</content></text>
  </band>
  <band kind="DetailData" name="D" height="6" dataset="frxAgreementWindow">
   <text name="W" left="10" top="0" width="100" height="6"><content>Window [frxAgreementWindow."AgreementWindowId"] of [frxAgreement."Number"]</content></text>
  </band>
 </page>
</report>
)");
        f.close();
        report::Engine &engine = *m.data->frxMainReport;
        const report::LoadResult loaded = engine.loadFromFile(path);
        QVERIFY2(loaded.ok(), qPrintable(loaded.message));
        QVERIFY2(engine.prepare(), qPrintable(engine.errorString()));
        const QString html = dir.filePath(u"out.html"_s);
        QVERIFY2(engine.exportTo(report::ExportFormat::Html, html), qPrintable(engine.errorString()));
        QFile out(html);
        QVERIFY(out.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(out.readAll());
        QVERIFY(text.contains(u"Contract A1"_s));
        QVERIFY(text.contains(u"Contract A2"_s));
        QVERIFY(text.contains(u"Window 1 of A1"_s));
        QVERIFY(text.contains(u"Window 2 of A1"_s));
        QVERIFY(!text.contains(u"of A2"_s));
    }

    // The contract sheet the program ships builds over the firm's data.
    void shippedContractSheetBuilds()
    {
        dbdatatest::Modules m(dbdatatest::standardSeed() + u"UPDATE agreement SET IsSelected = 1;"_s);
        QVERIFY(m.data->OpenReferenceData());
        m.data->qAgreement->setParam(u"BeginDate"_s, QDate(2024, 3, 1));
        m.data->qAgreement->setParam(u"EndDate"_s, QDate(2024, 3, 1));
        m.data->qAgreement->open();
        report::Engine &engine = *m.data->frxMainReport;
        const report::LoadResult loaded
            = engine.loadFromFile(programReportsFolder() + u"/contract.xml"_s);
        QVERIFY2(loaded.ok(), qPrintable(loaded.message));
        QVERIFY2(engine.prepare(), qPrintable(engine.errorString()));
        QTemporaryDir dir;
        const QString html = dir.filePath(u"sheet.html"_s);
        QVERIFY2(engine.exportTo(report::ExportFormat::Html, html), qPrintable(engine.errorString()));
        QFile out(html);
        QVERIFY(out.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(out.readAll());
        QVERIFY2(text.contains(u"договору № A1"_s), qPrintable(text.left(2000)));
        QVERIFY(text.contains(u"Иванов"_s));
        QVERIFY(text.contains(u"WT"_s)); // the window type of each window
        QVERIFY2(text.contains(u"100,00 ₽"_s), qPrintable(text)); // paid
        QVERIFY(text.contains(u"900,00 ₽"_s)); // owed
    }
};

QTEST_MAIN(tst_ReportDatasets)
#include "tst_report_datasets.moc"

// The report catalog and the chooser over the data module: only a template's name is
// kept, a missing template is said so, and a run loads and builds the template afresh.
#include "platform/report/Engine.h"
#include "platform/report/windows/DesignDocument.h"
#include "reports/uChangeReport.h"
#include "reports/uReport.h"
#include "tests/data/tst_dbdata_support.h"
#include "tests/support/ScriptedDialogs.h"

#include <QDate>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

void writeTemplate(const QString &path, const QString &title)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<report version="1"><page name="Page1"><band kind="ReportTitle" name="T" height="10">
<text name="Title" left="0" top="0" width="100" height="8"><content>%1</content></text>
</band></page></report>
)").arg(title).toUtf8());
}

// A list of the contract numbers the report walks.
void writeNumberList(const QString &path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<report version="1"><datasets><dataset name="frxAgreement"/></datasets>
<page name="Page1"><band kind="MasterData" name="M" height="6" dataset="frxAgreement">
<text name="N" left="0" top="0" width="100" height="6"><content>[frxAgreement."Number"];</content></text>
</band></page></report>
)");
}

// The numbers of the contracts the list shows, in order.
QString shownNumbers(db::Dataset &list)
{
    QStringList numbers;
    const int field = list.fieldIndex(u"Number"_s);
    for (int row = 0; row < list.recordCount(); ++row)
        numbers << list.valueAt(row, field).toString();
    return numbers.join(u' ');
}

} // namespace

class tst_Reports : public QObject
{
    Q_OBJECT
private slots:
    void init() { KORVANA_REQUIRE_SERVER(); }

    void catalogKeepsOnlyTheFileName()
    {
        dbdatatest::Modules m(u"INSERT INTO report(Name, FileName) VALUES ('Договор', '');"_s);
        QVERIFY(m.data->OpenReferenceData());
        TfReport window(*m.data);
        testsupport::ScriptedDialogs dialogs;
        dialogs.openFile(u"/somewhere/else/contract.xml"_s);
        window.DBGridEh5Columns1EditButtons0Click();
        QVERIFY(dialogs.allAnswered());
        m.data->qReport->post();
        QCOMPARE(m.scalar(u"SELECT FileName FROM report"_s).toString(), u"contract.xml"_s);
    }

    // A file name longer than the catalog's column is refused with the reason, and the row
    // keeps its file: cut to fit, the name would never be found when the report runs.
    void catalogRefusesAFileNameItCannotHold()
    {
        dbdatatest::Modules m(
            u"INSERT INTO report(Name, FileName) VALUES ('Ведомость', 'salary.xml');"_s);
        QVERIFY(m.data->OpenReferenceData());
        TfReport window(*m.data);
        testsupport::ScriptedDialogs dialogs;
        const QString longName = u"Ведомость оплаты работ за месяц.xml"_s; // 35 characters
        dialogs.openFile(u"/reports/"_s + longName).error(u"«"_s + longName + u"»"_s);
        window.DBGridEh5Columns1EditButtons0Click();
        QVERIFY(dialogs.allAnswered());
        QVERIFY2(dialogs.seen().at(1).text.contains(u"не больше 25 знаков"_s),
                 qPrintable(dialogs.seen().at(1).text));
        QVERIFY(!m.data->qReport->isModified());
        QCOMPARE(m.data->qReport->fieldByName(u"FileName"_s).asString(), u"salary.xml"_s);
        // One that fits, 25 characters, is taken whole.
        dialogs.openFile(u"/reports/Оплата работ за месяц.xml"_s);
        window.DBGridEh5Columns1EditButtons0Click();
        m.data->qReport->post();
        QCOMPARE(m.scalar(u"SELECT FileName FROM report"_s).toString(),
                 u"Оплата работ за месяц.xml"_s);
    }

    void runningLoadsAndBuildsAfresh()
    {
        dbdatatest::Modules m(u"INSERT INTO report(Name, FileName) VALUES ('Лист', 'sheet.xml'), ('Нет', 'missing.xml');"_s);
        QVERIFY(m.data->OpenReferenceData());
        QTemporaryDir dir;
        m.data->frxMainDesigner->openFolder = dir.path();
        writeTemplate(dir.filePath(u"sheet.xml"_s), u"Первый"_s);

        TfChangeReport chooser(*m.data);
        QStringList shown;
        chooser.ShowPreview = [&shown](TfDBData &d) {
            const report::ReportObject *title = d.frxMainReport->findObject(u"Title"_s);
            shown << QString::number(d.frxMainReport->document().pageCount())
                    + (title ? title->text : QString());
        };
        m.data->qReport->first();
        QVERIFY(chooser.RunCurrentReport());
        // The same report again reads its file again: a changed template shows.
        writeTemplate(dir.filePath(u"sheet.xml"_s), u"Второй"_s);
        QVERIFY(chooser.RunCurrentReport());
        QCOMPARE(shown, QStringList({u"1Первый"_s, u"1Второй"_s}));

        // A row whose template is not in the folder says so and shows nothing.
        m.data->qReport->next();
        testsupport::ScriptedDialogs dialogs;
        dialogs.error(u"Файл отчета не найден"_s);
        QVERIFY(!chooser.RunCurrentReport());
        QVERIFY(dialogs.allAnswered());
        // It names the file and says where to put it right.
        QVERIFY(dialogs.seen().at(0).text.contains(u"missing.xml"_s));
        QVERIFY(dialogs.seen().at(0).text.contains(u"в окне «Отчеты»"_s));
        QCOMPARE(shown.size(), 2);
    }

    // While a report is built, and again while it is exported from the preview, the list
    // shows only the ticked contracts (a tick still being edited counts); afterwards the
    // register's own choice, its current contract and current window are back.
    void reportCoversTheTickedContracts_data()
    {
        QTest::addColumn<QString>("filter"); // the register's find filter, or "unpaid"
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("shownAfter");
        QTest::newRow("whole period") << QString() << u"A1"_s << u"A1 A2 A3"_s;
        QTest::newRow("found contract") << u"number='A3'"_s << u"A3"_s << u"A3"_s;
        // A1 and A2 owe part of their sums, A3 all of it.
        QTest::newRow("unpaid") << u"unpaid"_s << u"A2"_s << u"A1 A2 A3"_s;
    }

    void reportCoversTheTickedContracts()
    {
        QFETCH(QString, filter);
        QFETCH(QString, current);
        QFETCH(QString, shownAfter);
        dbdatatest::Modules m(dbdatatest::standardSeed()
                              + u"UPDATE report SET FileName = 'numbers.xml';"
                                "UPDATE agreement SET IsSelected = 1 WHERE Number = 'A1';"_s);
        TfDBData &d = *m.data;
        QVERIFY(d.OpenReferenceData());
        QTemporaryDir dir;
        d.frxMainDesigner->openFolder = dir.path();
        writeNumberList(dir.filePath(u"numbers.xml"_s));
        db::Dataset &list = *d.qAgreement;
        list.setParam(u"BeginDate"_s, QDate(2024, 3, 1));
        list.setParam(u"EndDate"_s, QDate(2024, 3, 31));
        list.open();
        if (filter == u"unpaid"_s) {
            d.PaymentSelection = {true, false};
            list.setFiltered(true);
        } else if (!filter.isEmpty()) {
            list.setFilterText(filter);
            list.setFiltered(true);
        }
        list.moveTo(list.visibleRowOfRaw(list.findRow(u"Number"_s, current)));
        if (current == u"A1"_s)
            d.qAgreementWindow->last(); // the second of its two windows
        const QVariant window = d.qAgreementWindow->isEmpty()
            ? QVariant()
            : d.qAgreementWindow->fieldByName(u"AgreementWindowId"_s).value();
        // A3 is ticked in the grid and not stored yet.
        const int a3 = list.visibleRowOfRaw(list.findRow(u"Number"_s, u"A3"_s));
        if (a3 >= 0) {
            list.moveTo(a3);
            list.edit();
            list.fieldByName(u"IsSelected"_s).setValue(true);
            list.moveTo(list.visibleRowOfRaw(list.findRow(u"Number"_s, current)));
            if (current == u"A1"_s)
                d.qAgreementWindow->last();
        }

        TfChangeReport chooser(d);
        QString built, exported;
        chooser.ShowPreview = [&](TfDBData &data) {
            built = data.frxMainReport->document().pageCount() > 0 ? u"built"_s : QString();
            QCOMPARE(shownNumbers(list), shownAfter); // the preview shows the list as it was
            QObject probe;
            QObject::connect(data.frxMainReport, &report::Engine::progressStarted, &probe,
                             [&] { exported = shownNumbers(list); });
            QVERIFY(data.frxMainReport->exportTo(dir.filePath(u"out.html"_s)));
        };
        QVERIFY(chooser.RunCurrentReport());
        QCOMPARE(built, u"built"_s);
        QFile html(dir.filePath(u"out.html"_s));
        QVERIFY(html.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(html.readAll());
        QVERIFY2(text.contains(u"A1;"_s) && !text.contains(u"A2;"_s), qPrintable(text));
        QCOMPARE(text.contains(u"A3;"_s), a3 >= 0);
        // The export itself, a step of its own, is narrowed as well (the probe runs after
        // the module's own handler).
        QCOMPARE(exported, a3 >= 0 ? u"A1 A3"_s : u"A1"_s);

        QCOMPARE(shownNumbers(list), shownAfter);
        QCOMPARE(list.filterText(), filter == u"unpaid"_s ? QString() : filter);
        QCOMPARE(list.fieldByName(u"Number"_s).asString(), current);
        if (window.isValid())
            QCOMPARE(d.qAgreementWindow->fieldByName(u"AgreementWindowId"_s).value(), window);
        QCOMPARE(m.scalar(u"SELECT COUNT(*) FROM agreement WHERE IsSelected = 1"_s).toInt(),
                 a3 >= 0 ? 2 : 1);
    }

    // Nothing ticked: the report has no contracts, and the list is whole again afterwards.
    void nothingTickedBuildsEmpty()
    {
        dbdatatest::Modules m(dbdatatest::standardSeed());
        TfDBData &d = *m.data;
        QVERIFY(d.OpenReferenceData());
        QTemporaryDir dir;
        writeNumberList(dir.filePath(u"numbers.xml"_s));
        d.qAgreement->setParam(u"BeginDate"_s, QDate(2024, 3, 1));
        d.qAgreement->setParam(u"EndDate"_s, QDate(2024, 3, 31));
        d.qAgreement->open();
        report::Engine &engine = *d.frxMainReport;
        QVERIFY(engine.loadFromFile(dir.filePath(u"numbers.xml"_s)).ok());
        QVERIFY(engine.prepare());
        QVERIFY(engine.exportTo(dir.filePath(u"out.html"_s)));
        QFile html(dir.filePath(u"out.html"_s));
        QVERIFY(html.open(QIODevice::ReadOnly));
        QVERIFY(!QString::fromUtf8(html.readAll()).contains(u"A1;"_s));
        QCOMPARE(shownNumbers(*d.qAgreement), u"A1 A2 A3"_s);
    }
};

QTEST_MAIN(tst_Reports)
#include "tst_reports.moc"

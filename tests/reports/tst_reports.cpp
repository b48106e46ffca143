// The report catalog and the chooser over the data module: only a template's name is
// kept, a missing template is said so, and a run loads and builds the template afresh.
#include "platform/report/Engine.h"
#include "platform/report/windows/DesignDocument.h"
#include "reports/uChangeReport.h"
#include "reports/uReport.h"
#include "tests/data/tst_dbdata_support.h"
#include "tests/support/ScriptedDialogs.h"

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
        QCOMPARE(shown.size(), 2);
    }
};

QTEST_MAIN(tst_Reports)
#include "tst_reports.moc"

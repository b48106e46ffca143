// The headless command: a template and data files in, a PDF (or another format) out.

#include "ReportTestUtil.h"

#include "platform/report/Template.h"
#include "tools/report/DataFiles.h"

#include <QTemporaryDir>
#include <QtTest>
#include <sys/resource.h>

using namespace report;
using namespace reporttest;

// Runs the report tool as a separate process and checks it from outside: exit code, messages and
// the files it leaves. Qt Test calls initTestCase first, which saves the master-detail template
// that later tests pass by path; each test then writes its data files into the same temporary
// directory and starts the tool on them. The CSV and JSON tests skip the process and call the
// parsers directly on bytes in memory. Slots with a _data partner run once per row, and rows share
// the directory, so a file written by one row is still there for the next.
class CliTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void buildsMasterDetailFromFiles();
    void failures_data();
    void failures();
    void csv_data();
    void csv();
    void jsonNumbers_data();
    void jsonNumbers();
    void scriptMemoryBound_data();
    void scriptMemoryBound();

private:
    QString write(const QString &name, const QByteArray &content);
    QTemporaryDir m_dir;
    QString m_template;
};

// Stores the bytes unchanged and returns the full path, ready for the command line. Writing the
// same name again replaces the content, which lets failures() recreate its inputs for each row.
QString CliTest::write(const QString &name, const QByteArray &content)
{
    const QString path = m_dir.filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(content);
    return path;
}

// A failed check here makes Qt Test skip the other tests, so none of them runs without a template.
void CliTest::initTestCase()
{
    QVERIFY(QFile::exists(KORVANA_REPORT_TOOL));
    Template t = withBands({
        band(BandKind::MasterData, "MasterData1", 8, "frxAgreement"),
        band(BandKind::DetailData, "DetailData1", 6, "frxWindow"),
        band(BandKind::ReportSummary, "Summary1", 6),
    });
    // A reference into the template, not a copy: the objects added through it must be in place
    // before save(). The indexes follow the order of the withBands list above.
    auto &bands = t.pages.front().bands;
    bands[0].objects.push_back(
        text("Number", QRectF(0, 0, 120, 6), "Contract [frxAgreement.\"Number\"] for [Customer]"));
    bands[1].objects.push_back(
        text("Window", QRectF(10, 0, 120, 6), "[frxWindow.\"Kind\"] [frxWindow.\"Width\"] mm"));
    bands[2].objects.push_back(
        text("Total", QRectF(0, 0, 120, 6), "windows: [COUNT(DetailData1)]"));
    m_template = m_dir.filePath("contract.xml");
    QVERIFY(t.save(m_template));
}

void CliTest::buildsMasterDetailFromFiles()
{
    const QString agreements = write("agreements.json", R"([
        {"AgreementId": 1, "Number": "A-17"},
        {"AgreementId": 2, "Number": "B-2"}
    ])");
    // The rows for agreement 1 are split by the row for agreement 2, so the expected order below
    // comes out only if --link picks the detail rows by key. The third row also covers doubled
    // quotes: "Глухое ""мини""" must print as Глухое "мини".
    const QString windows = write("windows.csv",
                                  "AgreementId,Kind,Width\n"
                                  "1,\"Двустворчатое, белое\",1200\n"
                                  "2,Балконная дверь,700\n"
                                  "1,\"Глухое \"\"мини\"\"\",450\n");
    const QString out = m_dir.filePath("contract.pdf");
    int code = 0;
    const QString said
        = run(KORVANA_REPORT_TOOL,
              {"--template", m_template, "--data", "frxAgreement=" + agreements, "--data",
               "frxWindow=" + windows, "--link", "frxWindow.AgreementId=frxAgreement.AgreementId",
               "--var", "Customer=Ivanov", "--output", out},
              &code);
    QCOMPARE(code, 0);
    QVERIFY2(said.contains("Записано страниц: 1"), qPrintable(said));
    const QString pdf = run("pdftotext", {"-layout", out, "-"});
    const QStringList lines = pdf.split('\n', Qt::SkipEmptyParts);
    QStringList trimmed;
    // simplified() also collapses the runs of spaces that -layout puts in to imitate the page, so
    // the comparison does not depend on column positions.
    for (const QString &l : lines)
        if (!l.simplified().isEmpty()) // the page ends in a form feed
            trimmed << l.simplified();
    QCOMPARE(trimmed,
             QStringList({"Contract A-17 for Ivanov", "Двустворчатое, белое 1200 mm",
                          "Глухое \"мини\" 450 mm", "Contract B-2 for Ivanov",
                          "Балконная дверь 700 mm", "windows: 3"}));

    // The same build as PNG pages, chosen by --format.
    const QString png = m_dir.filePath("contract-%1.img");
    run(KORVANA_REPORT_TOOL,
        {"-t", m_template, "-d", "frxAgreement=" + agreements, "-d", "frxWindow=" + windows,
         "--format", "png", "--dpi", "50", "--var", "Customer=x", "-o", png},
        &code);
    QCOMPARE(code, 0);
    // The page number replaces %1, giving contract-1.img. The suffix says nothing about the
    // format, so PNG is named here just as --format names it for the tool.
    QImage image(m_dir.filePath("contract-1.img"), "PNG");
    // An A4 page at 50 dpi: 210 / 25.4 * 50 = 413.4 and 297 / 25.4 * 50 = 584.6, each rounded to
    // the nearest pixel.
    QCOMPARE(image.size(), QSize(413, 585));

    // A picture whose data is no image is left blank with a warning; the report is made.
    Template pictured = withBands({band(BandKind::MasterData, "MasterData1", 20, "frxAgreement")});
    ReportObject pic = Template::makeObject(ObjectKind::Picture, "Photo", QRectF(0, 0, 20, 20));
    // The field holds text such as A-17, which cannot be decoded as a picture.
    pic.pictureField = "frxAgreement.\"Number\"";
    pictured.pages.front().bands.front().objects.push_back(pic);
    const QString pictures = m_dir.filePath("pictures.xml");
    QVERIFY(pictured.save(pictures));
    QProcess p;
    p.start(KORVANA_REPORT_TOOL, {"-t", pictures, "-d", "frxAgreement=" + agreements, "-o",
                                  m_dir.filePath("pictures.pdf")});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
    const QString err = QString::fromUtf8(p.readAllStandardError());
    QVERIFY2(err.contains("korvana-report: предупреждение: pictures.xml: Photo: картинку из "
                          "frxAgreement.\"Number\" на странице 1 прочитать нельзя"),
             qPrintable(err));
    QVERIFY(QFile::exists(m_dir.filePath("pictures.pdf")));
}

// The rows fix the exit codes callers can rely on: 1 for bad arguments, 2 for a template not
// found, 3 for unreadable data, 4 for a report that cannot be built. Names between @ signs stand
// for paths known only at run time; failures() fills them in.
void CliTest::failures_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("words");
    // x.xml is not created by the test, yet code 1 is expected rather than 2: the missing option
    // must be reported before the template is looked for.
    QTest::newRow("no output") << QStringList({"--template", "x.xml"}) << 1 << "--output";
    QTest::newRow("missing template")
        << QStringList({"--template", "/nonexistent/r.xml", "-o", "/tmp/x.pdf"}) << 2
        << "файл не найден";
    QTest::newRow("bad json") << QStringList({"-d", "frxAgreement=@BADJSON@"}) << 3 << "строка 3";
    // With no arguments of its own the row gets the shared template, whose master band asks for
    // frxAgreement while no --data supplies it.
    QTest::newRow("unknown dataset") << QStringList() << 4 << "frxAgreement";
    // Both datasets are supplied so that the format is the only thing left to complain about.
    QTest::newRow("unknown format") << QStringList(
        {"-d", "frxAgreement=@GOODJSON@", "-d", "frxWindow=@GOODJSON@", "--format", "doc"})
                                    << 1 << "doc";
    // The engine's own messages read Russian, as in the program.
    QTest::newRow("bad expression")
        << QStringList({"--template", "@BADEXPRESSION@", "-o", "@NEVER@"}) << 4
        << "непарные скобки в «SUM(1+»";
}

void CliTest::failures()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, words);
    // The value is missing in the second object, which stands on the third line of the text; the
    // "bad json" row expects that line number.
    const QString bad = write("bad.json", "[\n {\"a\": 1},\n {\"a\": }\n]");
    const QString good = write("good.json", "[{\"AgreementId\": 1, \"Number\": \"1\"}]");
    const QString badExpression = write("bad-expression.xml",
                                        R"(<?xml version="1.0" encoding="UTF-8"?>
<report version="1"><page name="Page1"><band kind="ReportTitle" name="T" height="10">
<text name="Title" left="0" top="0" width="100" height="8"><content>[SUM(1+]</content></text>
</band></page></report>
)");
    for (QString &a : args)
        a.replace("@BADJSON@", bad)
            .replace("@GOODJSON@", good)
            .replace("@BADEXPRESSION@", badExpression)
            .replace("@NEVER@", m_dir.filePath("never.pdf"));
    // Only rows without a template get the default pair. The "no output" row names a template, so
    // it keeps lacking --output.
    if (!args.contains("--template"))
        args << "--template" << m_template << "--output" << m_dir.filePath("never.pdf");
    QProcess p;
    p.start(KORVANA_REPORT_TOOL, args);
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), code);
    const QString err = QString::fromUtf8(p.readAllStandardError());
    QVERIFY2(err.contains(words), qPrintable(err));
    // A failed run must leave no output file. The path is the same for all rows, so a file left by
    // one row would fail the following ones too.
    QVERIFY(!QFile::exists(m_dir.filePath("never.pdf")));
}

void CliTest::csv_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("firstRow");
    QTest::newRow("plain") << QByteArray("a,b\n1,2\n") << QStringList({"a", "b"})
                           << QStringList({"1", "2"});
    // The literal is split after the byte order mark because a hex escape takes in every hex digit
    // that follows, and the a of the header is one. If the mark were not dropped, the first field
    // name would not equal "a".
    QTest::newRow("CR LF and BOM") << QByteArray("\xef\xbb\xbf"
                                                 "a,b\r\n1,2\r\n")
                                   << QStringList({"a", "b"}) << QStringList({"1", "2"});
    // The line break inside the quotes belongs to the value, so csv() must still count one row.
    QTest::newRow("quoted comma, quote, newline")
        << QByteArray("a,b\n\"x, y\",\"say \"\"hi\"\"\nthere\"\n") << QStringList({"a", "b"})
        << QStringList({"x, y", "say \"hi\"\nthere"});
    QTest::newRow("no final newline, empty value")
        << QByteArray("a,b,c\n1,,3") << QStringList({"a", "b", "c"}) << QStringList({"1", "", "3"});
}

void CliTest::csv()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, fields);
    QFETCH(QStringList, firstRow);
    MemoryDataset ds;
    QString error;
    QVERIFY2(reporttool::parseCsv(content, ds, &error), qPrintable(error));
    QCOMPARE(ds.fieldNames(), fields);
    QCOMPARE(ds.rowCount(), 1);
    // Values are compared as strings, so the check covers their text and not the type the parser
    // stores.
    QCOMPARE(QVariant(ds.rows().front()).toStringList(), firstRow);
    // A quote that is never closed must fail, naming the line where it opens.
    QVERIFY(!reporttool::parseCsv("a\n\"open", ds, &error));
    QVERIFY(error.contains("line 2"));
}

void CliTest::jsonNumbers_data()
{
    QTest::addColumn<QByteArray>("number");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("whole") << QByteArray("17") << QVariant(qint64(17));
    QTest::newRow("negative whole") << QByteArray("-3") << QVariant(qint64(-3));
    QTest::newRow("fraction") << QByteArray("48250.5") << QVariant(48250.5);
    // Too large for a whole number: kept as it was read, never cut to one.
    QTest::newRow("beyond 64 bits") << QByteArray("2.2e42") << QVariant(2.2e42);
    QTest::newRow("beyond 64 bits, negative") << QByteArray("-1e300") << QVariant(-1e300);
    // Below 2^53 = 9007199254740992, so a double still holds this number exactly and turning it
    // into a whole number loses nothing.
    QTest::newRow("largest exact whole") << QByteArray("8999999999999999")
                                         << QVariant(qint64(8999999999999999));
}

void CliTest::jsonNumbers()
{
    QFETCH(QByteArray, number);
    QFETCH(QVariant, value);
    MemoryDataset ds;
    QString error;
    // The number is spliced in without quotes, so the parser meets a JSON number and not a string.
    QVERIFY2(reporttool::parseJson("[{\"n\": " + number + "}]", ds, &error), qPrintable(error));
    QCOMPARE(ds.rows().front().front(), value);
}

// An empty handler means the loop stands at the top level of the script and runs without an event;
// the message then names the script itself in the event's place.
void CliTest::scriptMemoryBound_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("handler");
    QTest::addColumn<QString>("event");
    QTest::newRow("string doubled") << "var s = 'x'; for (;;) { s = s + s; }" << ""
                                    << "сценарий";
    // Reading the last character needs the joined string, so the bound is also tested where an
    // engine could otherwise put off the copying.
    QTest::newRow("string doubled and read")
        << "var s = 'x'; for (;;) { s = s + s; s.charCodeAt(s.length - 1); }" << ""
        << "сценарий";
    // Many small arrays and strings instead of one huge value. Declaring Fill allocates none of
    // them; the loop starts when the band's event calls it.
    QTest::newRow("array pushed in an event")
        << "function Fill() { var a = []; for (;;) a.push([a.length, 'row ' + a.length]); }"
        << "Fill" << "MasterData1.OnBeforePrint";
}

// A script that grows memory without end is stopped by the memory bound, with the report
// and the event named, long before the machine runs out: the process stays far below a
// gigabyte at its peak.
void CliTest::scriptMemoryBound()
{
    QFETCH(QString, script);
    QFETCH(QString, handler);
    QFETCH(QString, event);
    Template t = withBands({band(BandKind::MasterData, "MasterData1", 8)});
    t.script = script;
    t.pages.front().bands.front().events.beforePrint = handler;
    const QString path = m_dir.filePath("greedy.xml");
    QVERIFY(t.save(path));
    QProcess p;
    p.start(KORVANA_REPORT_TOOL, {"-t", path, "-o", m_dir.filePath("greedy.pdf")});
    // The scripts never end by themselves, so without the bound this wait would run out and fail
    // the test.
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 4);
    const QString err = QString::fromUtf8(p.readAllStandardError());
    QVERIFY2(err.contains("greedy.xml: " + event + ": сценарий занял больше 256 МБ памяти"),
             qPrintable(err));
    rusage usage {};
    // Covers children that have ended and been waited for, so it must follow waitForFinished. The
    // peak is that of the largest child so far, including programs started by earlier tests.
    QCOMPARE(getrusage(RUSAGE_CHILDREN, &usage), 0);
    // Linux gives ru_maxrss in kilobytes, so the limit is 700 MB: the script's 256 MB plus room
    // for the rest of the process.
    QVERIFY2(usage.ru_maxrss < 700 * 1024, qPrintable(QString::number(usage.ru_maxrss)));
}

QTEST_MAIN(CliTest)
#include "tst_cli.moc"

// The template model and its file: the empty template, a round trip through the file,
// missing, malformed and hostile files.

#include "ReportTestUtil.h"

#include "platform/report/Engine.h"
#include "platform/report/Template.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPalette>
#include <QTemporaryDir>
#include <QtTest>

using namespace report;
using namespace reporttest;

namespace {

// A file of the content in the folder; its path, empty when it cannot be written.
QString written(const QTemporaryDir &dir, const QString &name, const QByteArray &content)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size())
        return {};
    return path;
}

} // namespace

class TemplateTest : public QObject
{
    Q_OBJECT

private slots:
    void emptyTemplate();
    void roundTrip();
    void missingFile();
    void malformedFile_data();
    void malformedFile();
    void failedLoadLeavesEmptyTemplate();
    void unknownAttributesAreWarned();
    void plainText_data();
    void plainText();
    void uniqueNames();
};

void TemplateTest::emptyTemplate()
{
    const Template t = Template::empty();
    QCOMPARE(t.pages.size(), size_t(1));
    const TemplatePage &p = t.pages.front();
    QCOMPARE(p.name, QStringLiteral("Page1"));
    // A4 portrait in millimetres. The page size follows the orientation, so the round trip below
    // expects 297 x 210 once the page is horizontal.
    QCOMPARE(p.pageSize(), QSizeF(210, 297));
    QCOMPARE(p.orientation, Qt::Vertical);
    QCOMPARE(p.margins, QMarginsF(10, 10, 10, 10));
    QVERIFY(p.bands.empty());
    QVERIFY(t.datasets.isEmpty());
    QVERIFY(t.variables.empty());
    QVERIFY(t.styles.empty());
    QCOMPARE(t.script, Template::defaultScript());

    // The default font: Arial, 13 pixels at 96 dpi, in the window-text colour.
    const QFont f = Template::defaultFont();
    QCOMPARE(f.family(), QStringLiteral("Arial"));
    // Points are 1/72 inch, so 13 pixels at 96 dpi are 13 * 72 / 96 = 9.75 points. The font holds
    // points, and the test converts back to pixels.
    QCOMPARE(f.pointSizeF() * 96.0 / 72.0, 13.0);
    // A new text object must pick up the default font and colour by itself, without the caller
    // setting them.
    const ReportObject o = Template::makeObject(ObjectKind::Text, "Memo1", QRectF(0, 0, 10, 5));
    QCOMPARE(o.font, f);
    QCOMPARE(o.fontColor, QGuiApplication::palette().color(QPalette::WindowText));

    // An engine holds the empty template until it loads one.
    Engine engine;
    QCOMPARE(engine.reportTemplate().toXml(), Template::empty().toXml());

    // The script of the empty template runs.
    engine.reportTemplate().pages.front().bands.push_back(
        band(BandKind::ReportTitle, "ReportTitle1", 10));
    QVERIFY2(engine.prepare(), qPrintable(engine.errorString()));
    QCOMPARE(engine.document().pageCount(), 1);
}

void TemplateTest::roundTrip()
{
    Template t = Template::empty();
    // The script mixes characters that XML must escape, quotes, a line break and Cyrillic letters,
    // so escaping and encoding are both exercised.
    t.script = "function f() { return \"<&>\"; }\n// второй\n";
    t.datasets << "frxAgreement"
               << "frxAgreementWindow";
    t.variables.push_back({"Title", "\"Договор\""});
    Style s;
    s.name = "Heading";
    s.font = QFont("DejaVu Sans");
    s.font.setPointSizeF(14);
    s.font.setBold(true);
    s.fontColor = QColor(10, 20, 30);
    s.fill = QColor(200, 200, 255);
    s.frame.setAll(true);
    t.styles.push_back(s);
    // A reference into t.pages: it stays valid only as long as no page is added to or removed from
    // the template. Adding bands to the page is harmless.
    TemplatePage &p = t.pages.front();
    p.orientation = Qt::Horizontal;
    p.margins = QMarginsF(5, 6, 7, 8);
    p.titleBeforeHeader = false;

    Band b = band(BandKind::MasterData, "MasterData1", 12.5, "frxAgreement");
    b.stretch = true;
    b.keepTogether = true;
    b.startNewPage = true;
    b.events = {"MasterBefore", "MasterAfter"};
    ReportObject memo
        = text("Memo1", QRectF(1.5, 2, 80, 6), "Nr [frxAgreement.\"Number\"]\nline 2");
    memo.font.setItalic(true);
    memo.fontColor = Qt::red;
    memo.hAlign = HAlign::Right;
    memo.vAlign = VAlign::Center;
    memo.wordWrap = true;
    memo.stretch = true;
    memo.growToBottom = true;
    // The alpha of 128 matters: a colour written as plain red, green and blue would come back
    // opaque and fail the comparison of fills.
    memo.fill = QColor(1, 2, 3, 128);
    memo.frame.left = memo.frame.bottom = true;
    memo.frame.style = Qt::DashLine;
    memo.format.kind = DisplayFormat::Kind::Number;
    memo.format.decimals = 3;
    memo.format.decimalSeparator = ",";
    memo.format.thousandsSeparator = " ";
    memo.style = "Heading";
    memo.events.beforePrint = "MemoBefore";
    memo.rotation = 270;
    memo.shrinkToFit = memo.autoWidth = memo.hideIfEmpty = memo.richText = true;
    // push_back stores a copy, so every property of the memo has to be set before this point. The
    // local memo then serves as the expected value in the checks after loading. The same holds for
    // the band, which is copied into the page further down.
    b.objects.push_back(memo);
    b.level = 4;
    b.columns = 3;
    b.columnGap = 2.5;
    b.columnsDown = true;
    ReportObject pic = Template::makeObject(ObjectKind::Picture, "Picture1", QRectF(90, 0, 20, 10));
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(QColor(0, 128, 255));
    pic.picture = image;
    pic.pictureMode = PictureMode::Center;
    b.objects.push_back(pic);
    // A horizontal line has a rectangle of zero height, which QRectF counts as empty. It still has
    // to survive the file with its position and width.
    ReportObject line = Template::makeObject(ObjectKind::Line, "Line1", QRectF(0, 11, 190, 0));
    line.lineWidth = 0.5;
    line.diagonalUp = true;
    line.lineStyle = Qt::DotLine;
    b.objects.push_back(line);
    ReportObject rect = Template::makeObject(ObjectKind::Rectangle, "Rect1", QRectF(0, 0, 190, 12));
    rect.fill = Qt::yellow;
    b.objects.push_back(rect);
    p.bands.push_back(b);
    Band g = band(BandKind::GroupHeader, "GroupHeader1", 5);
    g.condition = "frxAgreement.\"Office\"";
    g.reprintOnNewPage = g.resetPageNumbers = g.keepWithData = true;
    p.watermark.text = "КОПИЯ";
    p.watermark.angle = -30;
    p.watermark.opacity = 0.4;
    p.watermark.color = QColor(0, 90, 0);
    p.watermark.picture = image;
    // The group header goes in front of the master data band, and the footer is appended later.
    // The order in the file must be kept, so after loading bands[0] is the group header and there
    // are three bands in all.
    p.bands.insert(p.bands.begin(), g);
    Band footer = band(BandKind::PageFooter, "PageFooter1", 8);
    footer.printOnFirstPage = false;
    footer.printOnLastPage = false;
    p.bands.push_back(footer);

    // The directory and the saved file are deleted when this object goes out of scope, so it must
    // outlive the load and the raw read at the end.
    QTemporaryDir dir;
    const QString path = dir.filePath("contract.xml");
    QString error;
    QVERIFY2(t.save(path, &error), qPrintable(error));
    Template back;
    const LoadResult r = back.load(path);
    QVERIFY2(r.ok(), qPrintable(r.message));
    // Saving what was read gives the same file: nothing was lost or changed.
    QCOMPARE(back.toXml(), t.toXml());

    // Spot checks of values that a writer or reader could drop silently.
    QCOMPARE(back.script, t.script);
    // Comparing XML with XML cannot reveal a property that toXml() itself leaves out, because it
    // would be absent on both sides. These checks compare the loaded fields with the original
    // values instead.
    QCOMPARE(back.variables.front().expression, QStringLiteral("\"Договор\""));
    const TemplatePage &bp = back.pages.front();
    QCOMPARE(bp.pageSize(), QSizeF(297, 210));
    QCOMPARE(bp.bands.size(), size_t(3));
    QCOMPARE(bp.bands[0].condition, g.condition);
    const ReportObject *m = back.findObject("Memo1");
    QVERIFY(m);
    QCOMPARE(m->text, memo.text);
    QCOMPARE(m->font.italic(), true);
    QCOMPARE(m->fill, memo.fill);
    QCOMPARE(m->frame, memo.frame);
    QCOMPARE(m->format, memo.format);
    QCOMPARE(m->events, memo.events);
    QCOMPARE(back.findBand("MasterData1")->events, b.events);
    const ReportObject *bpic = back.findObject("Picture1");
    QVERIFY(bpic);
    // QImage equality also compares the pixel format, and decoding may yield another format than
    // the one that was saved. Both pictures are brought to RGB32 so that only size and pixels
    // decide.
    QCOMPARE(bpic->picture.convertToFormat(QImage::Format_RGB32), image);
    QVERIFY(!back.findBand("PageFooter1")->printOnLastPage);
    QCOMPARE(m->rotation, 270);
    QVERIFY(m->shrinkToFit && m->autoWidth && m->hideIfEmpty && m->richText);
    const Band *bm = back.findBand("MasterData1");
    QCOMPARE(bm->dataLevel(), 4);
    QCOMPARE(bm->columns, 3);
    QCOMPARE(bm->columnGap, 2.5);
    QVERIFY(bm->columnsDown);
    const Band *bg = back.findBand("GroupHeader1");
    QVERIFY(bg->reprintOnNewPage && bg->resetPageNumbers && bg->keepWithData);
    QCOMPARE(bp.watermark.text, QStringLiteral("КОПИЯ"));
    QCOMPARE(bp.watermark.angle, -30.0);
    QCOMPARE(bp.watermark.opacity, 0.4);
    QCOMPARE(bp.watermark.color, QColor(0, 90, 0));
    // The test never sets the watermark font, so this checks the default size after loading.
    QCOMPARE(bp.watermark.font.pointSizeF(), 72.0);
    QCOMPARE(bp.watermark.picture.convertToFormat(QImage::Format_RGB32), image);

    // The file is UTF-8 and says which format version it is.
    QFile f(path);
    // The raw bytes are read because the encoding and the version attribute cannot be seen in the
    // loaded template.
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QVERIFY(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    QVERIFY(bytes.contains("<report version=\"1\">"));
    QVERIFY(bytes.contains(QStringLiteral("Договор").toUtf8()));
}

void TemplateTest::missingFile()
{
    Engine engine;
    // The band makes the engine's template differ from the empty one, so the comparison after the
    // load proves that it was really replaced.
    engine.reportTemplate().pages.front().bands.push_back(band(BandKind::MasterData, "M", 5));
    const LoadResult r = engine.loadFromFile("/nonexistent/folder/report.xml");
    // A missing file has its own status, distinct from the Failed that unreadable content gives,
    // so callers can tell the two apart.
    QCOMPARE(r.status, LoadResult::Status::NotFound);
    // The earlier template is gone: the engine holds the empty one.
    QCOMPARE(engine.reportTemplate().toXml(), Template::empty().toXml());
    // Showing it builds an empty report rather than failing.
    QVERIFY2(engine.prepare(), qPrintable(engine.errorString()));
    QCOMPARE(engine.document().pageCount(), 1);
    QVERIFY(engine.document().pages.front().items.empty());
}

void TemplateTest::malformedFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("words");

    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    QTest::newRow("empty") << QByteArray() << 0 << "";
    // The length is given because the data begins with a zero byte, where the constructor taking
    // only a pointer would stop. Three control bytes and seven letters make 10.
    QTest::newRow("not xml") << QByteArray("\x00\x01\x02garbage", 10) << 1 << "";
    QTest::newRow("unclosed") << head + "<report version=\"1\">\n<page name=\"P\">\n"
                              << 4 << "ends too early";
    QTest::newRow("wrong root") << head + "<html/>" << 2 << "<report>";
    // A file from a later format version is refused as a whole rather than read in part. Version 1
    // is what save() writes.
    QTest::newRow("newer version")
        << head + "<report version=\"99\"><page/></report>" << 2 << "newer";
    QTest::newRow("no version") << head + "<report><page/></report>" << 2 << "version";
    QTest::newRow("unknown element") << head
            + "<report version=\"1\">\n<page>\n<band kind=\"MasterData\" name=\"B\">\n<blink/>"
              "</band></page></report>"
                                     << 5 << "blink";
    QTest::newRow("bad number") << head
            + "<report version=\"1\">\n<page>\n<band kind=\"MasterData\" name=\"B\" height=\"x\"/>"
              "</page></report>" << 4
                                << "height";
    // Qt's number parsing accepts "nan" as a valid double, so a successful conversion alone is not
    // enough for a height.
    QTest::newRow("nan height") << head
            + "<report version=\"1\">\n<page>\n<band kind=\"MasterData\" name=\"B\" "
              "height=\"nan\"/>"
              "</page></report>" << 4
                                << "height";
    QTest::newRow("unknown band kind") << head
            + "<report version=\"1\">\n<page>\n<band kind=\"Bogus\" name=\"B\"/></page></report>"
                                       << 4 << "kind";
    QTest::newRow("rotation not a quarter") << head
            + "<report version=\"1\">\n<page>\n<band kind=\"MasterData\" name=\"B\">\n"
              "<text name=\"T\" rotation=\"45\"/></band></page></report>"
                                            << 5 << "rotation";
    QTest::newRow("no columns") << head
            + "<report version=\"1\">\n<page>\n<band kind=\"MasterData\" name=\"B\" "
              "columns=\"0\"/></page></report>"
                                << 4 << "columns";
    QTest::newRow("unknown column order") << head
            + "<report version=\"1\">\n<page>\n<band kind=\"MasterData\" name=\"B\" "
              "columns=\"2\" column-order=\"sideways\"/></page></report>"
                                          << 4 << "column-order";
    QTest::newRow("watermark more than opaque") << head
            + "<report version=\"1\">\n<page>\n<watermark text=\"X\" opacity=\"2\"/></page></report>"
                                                << 4 << "opacity";
    QTest::newRow("watermark after a band") << head
            + "<report version=\"1\">\n<page>\n<band kind=\"MasterData\" name=\"B\"/>\n"
              "<watermark text=\"X\"/></page></report>"
                                            << 5 << "watermark";
    // The margins add up to 150 + 70 = 220, more than the default page width of 210, so nothing
    // would be left to print on.
    QTest::newRow("margins eat the page")
        << head + "<report version=\"1\">\n<page margin-left=\"150\" margin-right=\"70\"/></report>"
        << 3 << "margins";
    // Bands and objects share one set of names: here a band and the text inside it are both called
    // A.
    QTest::newRow("duplicate names") << head
            + "<report version=\"1\"><page><band kind=\"MasterData\" name=\"A\">"
              "<text name=\"A\"/></band></page></report>"
                                     << 0 << "more than once";
    QTest::newRow("damaged picture") << head
            + "<report version=\"1\"><page><band kind=\"MasterData\" name=\"B\">\n"
              "<picture name=\"P\"><image "
              "format=\"png\">AAAA</image></picture></band></page></report>"
                                     << 3 << "image";
    // Document type declarations are refused outright: no entity of any kind, internal
    // or external, is ever expanded.
    QTest::newRow("external entity") << head
            + "<!DOCTYPE report [\n<!ENTITY x SYSTEM \"file:///etc/passwd\">\n]>\n"
              "<report version=\"1\"><script>&x;</script><page/></report>"
                                     << 4 << "document type";
    QTest::newRow("entity expansion") << head
            + "<!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;\">]>\n"
              "<report version=\"1\"><script>&b;</script><page/></report>"
                                      << 2 << "document type";
    // XML predefines only amp, lt, gt, apos and quot. The nbsp entity belongs to HTML and is
    // unknown here.
    QTest::newRow("undeclared entity")
        << head + "<report version=\"1\"><script>&nbsp;</script><page/></report>" << 2 << "";
    QTest::newRow("trailing element")
        << head + "<report version=\"1\"><page/></report>\n<report/>" << 3 << "";
}

void TemplateTest::malformedFile()
{
    QFETCH(QByteArray, content);
    QFETCH(int, line);
    QFETCH(QString, words);

    QTemporaryDir dir;
    const QString path = written(dir, "bad.xml", content);
    QVERIFY(!path.isEmpty());

    Engine engine;
    const LoadResult r = engine.loadFromFile(path);
    QCOMPARE(r.status, LoadResult::Status::Failed);
    QVERIFY(r.message.contains(path));
    if (line > 0) {
        QCOMPARE(r.line, line);
        QVERIFY2(r.message.contains(QStringLiteral("line %1").arg(line)), qPrintable(r.message));
    }
    QVERIFY2(r.message.contains(words, Qt::CaseInsensitive), qPrintable(r.message));
    QVERIFY(!r.message.contains("root:"));
    QCOMPARE(engine.reportTemplate().toXml(), Template::empty().toXml());
    // The engine carries on with the empty template.
    QVERIFY(engine.prepare());
}

void TemplateTest::unknownAttributesAreWarned()
{
    // A misspelt height on line 5 and a foreign attribute on line 4: the template loads,
    // and each is named with its line.
    const QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<report version=\"1\">\n"
                           " <page name=\"Page1\">\n"
                           "  <band kind=\"MasterData\" name=\"MasterData1\" height=\"10\" colour=\"red\">\n"
                           "   <text name=\"Memo1\" left=\"0\" top=\"0\" width=\"50\" heigth=\"5\">"
                           "<content>Текст</content></text>\n"
                           "  </band>\n"
                           " </page>\n"
                           "</report>\n";
    Template t;
    const LoadResult r = t.loadFromData(xml);
    QVERIFY2(r.ok(), qPrintable(r.message));
    QCOMPARE(r.warnings,
             QStringList({"line 4: <band> has an unknown attribute \"colour\"; it is left out",
                          "line 5: <text> has an unknown attribute \"heigth\"; it is left out"}));
    QCOMPARE(t.findObject("Memo1")->geometry.height(), Template::makeObject(ObjectKind::Text, "x", {}).geometry.height());
    // The reports built from it say so too, naming the file.
    QTemporaryDir dir;
    const QString path = written(dir, "typo.xml", xml);
    QVERIFY(!path.isEmpty());
    Engine engine;
    QVERIFY(engine.loadFromFile(path).ok());
    QVERIFY2(engine.prepare(), qPrintable(engine.errorString()));
    QVERIFY(engine.document().warnings.contains(
        "typo.xml: line 5: <text> has an unknown attribute \"heigth\"; it is left out"));
    // What the program writes it reads without a word: every shipped template, every
    // example and fixture, and the template of every kind of object through its file.
    const QString source = qEnvironmentVariable("KORVANA_SOURCE_DIR");
    QStringList files;
    for (const char *folder : {"/reports/templates", "/tools/report/examples", "/tests/platform/report/templates"})
        for (const QFileInfo &info : QDir(source + folder).entryInfoList({"*.xml"}, QDir::Files))
            files << info.filePath();
    QVERIFY(files.size() >= 6);
    for (const QString &file : files) {
        Template shipped;
        const LoadResult loaded = shipped.load(file);
        QVERIFY2(loaded.ok(), qPrintable(loaded.message));
        QVERIFY2(loaded.warnings.isEmpty(), qPrintable(file + ": " + loaded.warnings.join('\n')));
        Template back;
        const LoadResult again = back.loadFromData(shipped.toXml());
        QVERIFY2(again.ok() && again.warnings.isEmpty(),
                 qPrintable(file + ": " + again.message + again.warnings.join('\n')));
    }
}

void TemplateTest::failedLoadLeavesEmptyTemplate()
{
    Template t = Template::empty();
    // The dataset makes the template differ from the empty one, so a load that left old content
    // behind would be noticed.
    t.datasets << "frxA";
    QCOMPARE(t.loadFromData("<report version=\"1\">").status, LoadResult::Status::Failed);
    QCOMPARE(t.toXml(), Template::empty().toXml());
}

void TemplateTest::plainText_data()
{
    QTest::addColumn<QString>("received");
    QTest::addColumn<QStringList>("lines");
    // A carriage return ends a line rather than separating two, so "A 1\rB 2\r" is two lines and
    // not three. CR LF counts as one line end, while two CRs in a row enclose an empty line.
    QTest::newRow("final CR adds no line") << "A 1\rB 2\r" << QStringList {"A 1", "B 2"};
    QTest::newRow("no final CR") << "A 1\rB 2" << QStringList {"A 1", "B 2"};
    QTest::newRow("empty") << "" << QStringList {""};
    QTest::newRow("one CR") << "\r" << QStringList {""};
    QTest::newRow("empty line inside") << "A\r\rB\r" << QStringList {"A", "", "B"};
    QTest::newRow("CR LF") << "A\r\nB\r\n" << QStringList {"A", "B"};
    QTest::newRow("brackets stay text")
        << "Sill [white] 1200\r" << QStringList {"Sill [white] 1200"};
}

void TemplateTest::plainText()
{
    QFETCH(QString, received);
    QFETCH(QStringList, lines);
    Template t = withBands({band(BandKind::ReportTitle, "Title", 40)});
    // The object starts with a bracketed expression, which the received text must replace
    // completely. Brackets in the received text are not evaluated, as the "Sill [white] 1200" row
    // shows.
    ReportObject memo = text("vMaterial", QRectF(0, 0, 100, 40), "[1+1]");
    t.pages.front().bands.front().objects.push_back(memo);
    Engine engine;
    engine.setTemplate(t);
    // The text is set after the template and before prepare(), which builds the items inspected
    // below. The return value tells whether an object of that name exists.
    QVERIFY(engine.setObjectText("vMaterial", received));
    QVERIFY(!engine.setObjectText("Nothing", received));
    QVERIFY(engine.prepare());
    const PreparedItem *it = item(engine.document().pages.front(), "vMaterial");
    QVERIFY(it);
    QCOMPARE(it->lines, lines);
}

void TemplateTest::uniqueNames()
{
    Template t = withBands({band(BandKind::MasterData, "MasterData1", 5)});
    t.pages.front().bands.front().objects.push_back(text("Memo1", QRectF(), ""));
    // The number is chosen so that the name is free: Memo1 is taken, giving Memo2. Band names
    // count as well, hence MasterData2, and an unused prefix starts at 1.
    QCOMPARE(t.uniqueName("Memo"), QStringLiteral("Memo2"));
    QCOMPARE(t.uniqueName("MasterData"), QStringLiteral("MasterData2"));
    QCOMPARE(t.uniqueName("Picture"), QStringLiteral("Picture1"));
    QVERIFY(t.duplicateNames().isEmpty());
    t.pages.front().bands.front().objects.push_back(text("Memo1", QRectF(), ""));
    // A name used twice is listed once.
    QCOMPARE(t.duplicateNames(), QStringList {"Memo1"});
}

// Starts a Qt application object before the tests run, which the fonts and the palette used above
// depend on. The include after it brings in the moc output, needed because the Q_OBJECT class is
// defined in a source file.
QTEST_MAIN(TemplateTest)
#include "tst_template.moc"

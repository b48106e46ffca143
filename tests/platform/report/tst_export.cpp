// Outputs of a prepared report, read back by outside readers: PDF through poppler's tools,
// PNG through Qt, XLSX through its zip directory and sheet XML, HTML as text; printing to a
// PDF printer; the prepared-document file.

#include "ReportTestUtil.h"

#include "platform/report/Engine.h"
#include "platform/report/Export.h"
#include "platform/report/MemoryDataset.h"
#include "platform/report/Render.h"

#include <QBuffer>
#include <QtEndian>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>

using namespace report;
using namespace reporttest;

namespace {

// A two-page report with Cyrillic text, markup characters, a picture, a line and a filled
// rectangle.
Engine *makeReport(QObject *parent, MemoryDataset &items)
{
    auto *engine = new Engine(parent);
    Band master = band(BandKind::MasterData, "MasterData1", 140, "frxItems");
    master.objects.push_back(text("Name", QRectF(0, 0, 100, 8), "[frxItems.\"Name\"]"));
    master.objects.push_back(text("Sum", QRectF(110, 0, 40, 8), "[frxItems.\"Sum\"]"));
    ReportObject pic = Template::makeObject(ObjectKind::Picture, "Pic", QRectF(0, 20, 40, 40));
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(QColor(0, 0, 255));
    pic.picture = image;
    pic.pictureMode = PictureMode::Stretch;
    master.objects.push_back(pic);
    ReportObject rect = Template::makeObject(ObjectKind::Rectangle, "Box", QRectF(100, 20, 50, 40));
    rect.fill = QColor(255, 0, 0);
    master.objects.push_back(rect);
    master.objects.push_back(Template::makeObject(ObjectKind::Line, "Rule", QRectF(0, 70, 150, 0)));
    engine->setTemplate(withBands({master}));
    engine->setDataset("frxItems", &items);
    return engine;
}

} // namespace

class ExportTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pdf();
    void png();
    void html();
    void htmlFontNameStaysInItsString();
    void xlsx();
    void xlsxValues_data();
    void xlsxValues();
    void print();
    void justifiedText();
    void textStaysInsideItsBox();
    void plainLinesLandWhereQtLaysThemOut();
    void cancelledOutput_data();
    void cancelledOutput();
    void preparedDocumentFile();
    void preparedDocumentBadValues_data();
    void preparedDocumentBadValues();
    void pngNames_data();
    void pngNames();

private:
    MemoryDataset m_items {{"Name", "Sum"},
                           {{QStringLiteral("Окно <b>&1</b>"), 1500}, {"Second page", 2.5}}};
    Engine *m_engine = nullptr;
    QTemporaryDir m_dir;
};

void ExportTest::initTestCase()
{
    QVERIFY2(haveProgram("pdftotext") && haveProgram("pdffonts") && haveProgram("pdfinfo"),
             "poppler-utils are needed to read the PDF files back");
    m_engine = makeReport(this, m_items);
    QVERIFY2(m_engine->prepare(), qPrintable(m_engine->errorString()));
    QCOMPARE(m_engine->document().pageCount(), 2);
}

void ExportTest::pdf()
{
    const QString path = m_dir.filePath("report.pdf");
    ExportOptions options;
    options.title = "Contract";
    QVERIFY2(m_engine->exportTo(ExportFormat::Pdf, path, options),
             qPrintable(m_engine->errorString()));
    const QString info = run("pdfinfo", {path});
    QVERIFY2(info.contains(QRegularExpression("Pages:\\s+2")), qPrintable(info));
    QVERIFY2(info.contains(QRegularExpression("Page size:\\s+595(\\.\\d+)? x 84[12]")),
             qPrintable(info));
    QVERIFY(info.contains("Contract"));
    // The text is there as text, page by page.
    const QString page1 = run("pdftotext", {"-f", "1", "-l", "1", path, "-"});
    QVERIFY2(page1.contains(QStringLiteral("Окно <b>&1</b>")), qPrintable(page1));
    QVERIFY(page1.contains("1500"));
    QVERIFY(!page1.contains("Second page"));
    QVERIFY(run("pdftotext", {"-f", "2", "-l", "2", path, "-"}).contains("Second page"));
    // Every font is embedded.
    const QStringList fonts = run("pdffonts", {path}).split('\n', Qt::SkipEmptyParts).mid(2);
    QVERIFY(!fonts.isEmpty());
    for (const QString &line : fonts) {
        const QStringList cols = line.split(' ', Qt::SkipEmptyParts);
        // name type [encoding] emb sub uni object ID: "emb" is the fifth column from the end.
        QVERIFY2(cols.size() >= 7 && cols[cols.size() - 5] == "yes", qPrintable(line));
    }
}

void ExportTest::png()
{
    const QString path = m_dir.filePath("page.png");
    ExportOptions options;
    options.dpi = 100;
    QVERIFY2(m_engine->exportTo(ExportFormat::Png, path, options),
             qPrintable(m_engine->errorString()));
    QVERIFY(!QFile::exists(path));
    for (const QString name : {"page_1.png", "page_2.png"}) {
        QImage image(m_dir.filePath(name));
        QVERIFY2(!image.isNull(), qPrintable(name));
        QCOMPARE(image.size(), QSize(827, 1169));
        // The filled rectangle (x 110..160 mm, y 30..70 mm from the paper's corner) is red,
        // the picture (x 10..50 mm) blue, the corner white.
        const double s = 100 / 25.4;
        QCOMPARE(image.pixelColor(int(135 * s), int(50 * s)), QColor(255, 0, 0));
        QCOMPARE(image.pixelColor(int(30 * s), int(50 * s)), QColor(0, 0, 255));
        QCOMPARE(image.pixelColor(2, 2), QColor(Qt::white));
        // Some dark text pixels where the name is written.
        int dark = 0;
        for (int x = int(10 * s); x < int(60 * s); ++x)
            for (int y = int(10 * s); y < int(18 * s); ++y)
                dark += qGray(image.pixel(x, y)) < 128;
        QVERIFY(dark > 20);
    }
}

void ExportTest::html()
{
    const QString path = m_dir.filePath("report.html");
    QVERIFY2(m_engine->exportTo(path), qPrintable(m_engine->errorString()));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(f.readAll());
    QVERIFY(html.startsWith("<!DOCTYPE html>"));
    QVERIFY(html.contains(QStringLiteral("Окно &lt;b&gt;&amp;1&lt;/b&gt;")));
    QVERIFY(!html.contains("<b>&1"));
    QVERIFY(html.contains("id=\"page2\""));
    // The picture repeated on both pages is written once.
    QCOMPARE(html.count("data:image/png;base64,"), 1);
    QCOMPARE(html.count("class=\"p img0\""), 2);
}

void ExportTest::htmlFontNameStaysInItsString()
{
    // A font name from a template, trying to end the CSS string, the declaration and the
    // attribute: it must stay one escaped string value.
    const QString hostile
        = QStringLiteral("Arial';background:url(http://example.invalid/x)'\"><b>\\\n");
    PreparedDocument doc;
    doc.pages.emplace_back();
    PreparedItem t;
    t.objectName = "T";
    t.rect = QRectF(10, 10, 50, 8);
    t.lines = {"text"};
    t.lineHeight = 5;
    t.font.setFamily(hostile);
    doc.pages.back().items.push_back(t);
    const QString path = m_dir.filePath("font.html");
    QString error;
    QVERIFY2(exportHtml(doc, path, {}, &error), qPrintable(error));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(f.readAll());
    const QRegularExpression family("font-family:'([^']*)';font-size:");
    const QRegularExpressionMatch m = family.match(html);
    QVERIFY2(m.hasMatch(), qPrintable(html));
    const QString value = m.captured(1);
    for (const QString bad : {"'", "\"", "<", ">", ";", "(", "\n"})
        QVERIFY2(!value.contains(bad), qPrintable(value));
    QVERIFY(!html.contains("url(http"));
    QVERIFY2(value.startsWith("Arial\\27 "), qPrintable(value));
}

void ExportTest::xlsx()
{
    const QString path = m_dir.filePath("report.xlsx");
    QVERIFY2(m_engine->exportTo(path), qPrintable(m_engine->errorString()));
    const QMap<QString, QByteArray> zip = readZip(path);
    QVERIFY2(zip.contains("xl/worksheets/sheet1.xml"), qPrintable(zip.keys().join(' ')));
    QVERIFY(zip.contains("[Content_Types].xml"));
    QVERIFY(zip.contains("xl/workbook.xml"));
    QVERIFY(zip.contains("xl/media/image1.png"));
    const QString strings = QString::fromUtf8(zip.value("xl/sharedStrings.xml"));
    QVERIFY2(strings.contains(QStringLiteral("Окно &lt;b&gt;&amp;1&lt;/b&gt;")),
             qPrintable(strings));
    QVERIFY(strings.contains("Second page"));
    // Numbers are numbers, on the same row as their name; the second page further down.
    const QString sheet = QString::fromUtf8(zip.value("xl/worksheets/sheet1.xml"));
    QVERIFY2(sheet.contains("<v>1500</v>"), qPrintable(sheet));
    QVERIFY(sheet.contains("<v>2.5</v>"));
    const QRegularExpression cell("<c r=\"([A-Z]+)(\\d+)\"[^>]*>(?:<v>([^<]*)</v>)?");
    QMap<QString, int> rowOf;
    auto it = cell.globalMatch(sheet);
    QList<int> rows;
    while (it.hasNext()) {
        const auto m = it.next();
        if (!m.captured(3).isEmpty())
            rows << m.captured(2).toInt();
    }
    QCOMPARE(rows.size(), 4); // two names (shared strings) and two sums
    QCOMPARE(rows[0], rows[1]);
    QCOMPARE(rows[2], rows[3]);
    QVERIFY(rows[2] > rows[0]);
}

void ExportTest::xlsxValues_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("formatKind");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("number"); // the cell's number, empty for a text cell
    QTest::addColumn<QString>("shown"); // the number format, or the text of a text cell
    const int general = int(DisplayFormat::Kind::General);
    const int number = int(DisplayFormat::Kind::Number);
    const int date = int(DisplayFormat::Kind::Date);
    const QString field = "[frxV.\"V\"]";
    QTest::newRow("amount with grouping")
        << field << QVariant(48250.5) << number << "" << "48250.5" << "#,##0.00";
    QTest::newRow("integer, general") << field << QVariant(1500) << general << "" << "1500" << "";
    QTest::newRow("leading zeros") << field << QVariant("007") << general << "" << "" << "007";
    QTest::newRow("phone number")
        << field << QVariant("0501234567") << general << "" << "" << "0501234567";
    QTest::newRow("number-like text") << field << QVariant("1.10") << general << "" << ""
                                      << "1.10";
    QTest::newRow("number within text")
        << "Итого: " + field << QVariant(12.5) << number << "" << "" << "Итого: 12,50";
    QTest::newRow("date") << field << QVariant(QDate(2026, 3, 1)) << date << "dd.MM.yyyy"
                          << "46082" << "dd.mm.yyyy";
    QTest::newRow("expression") << "[2 * 21]" << QVariant(0) << general << "" << "42" << "";
}

// A cell holds the value of a text showing one numeric expression, in the number format
// its display format stands for; any other text arrives as the same text.
void ExportTest::xlsxValues()
{
    QFETCH(QString, content);
    QFETCH(QVariant, value);
    QFETCH(int, formatKind);
    QFETCH(QString, pattern);
    QFETCH(QString, number);
    QFETCH(QString, shown);
    MemoryDataset data({"V"}, {{value}});
    Band master = band(BandKind::MasterData, "MasterData1", 10, "frxV");
    ReportObject o = text("Cell", QRectF(0, 0, 60, 8), content);
    o.format.kind = DisplayFormat::Kind(formatKind);
    o.format.decimalSeparator = ",";
    o.format.thousandsSeparator = " ";
    o.format.pattern = pattern;
    master.objects.push_back(o);
    Engine engine;
    engine.setTemplate(withBands({master}));
    engine.setDataset("frxV", &data);
    QVERIFY2(engine.prepare(), qPrintable(engine.errorString()));
    const QString path = m_dir.filePath("values.xlsx");
    QVERIFY2(engine.exportTo(path), qPrintable(engine.errorString()));
    const QMap<QString, QByteArray> zip = readZip(path);
    const QString sheet = QString::fromUtf8(zip.value("xl/worksheets/sheet1.xml"));
    const QString styles = QString::fromUtf8(zip.value("xl/styles.xml"));
    const QString strings = QString::fromUtf8(zip.value("xl/sharedStrings.xml"));
    const QRegularExpressionMatch cell
        = QRegularExpression("<c r=\"[A-Z]+\\d+\"( s=\"(\\d+)\")?( t=\"(\\w+)\")?><v>([^<]*)</v>")
              .match(sheet);
    QVERIFY2(cell.hasMatch(), qPrintable(sheet));
    if (number.isEmpty()) {
        QCOMPARE(cell.captured(4), QString("s"));
        QVERIFY2(strings.contains("<t>" + shown + "</t>"), qPrintable(strings));
        return;
    }
    QVERIFY2(cell.captured(4).isEmpty(), qPrintable(sheet));
    QCOMPARE(cell.captured(5), number);
    // The cell's style points at the number format.
    const QStringList xfs = styles.section("<cellXfs", 1).section("</cellXfs>", 0, 0).split("<xf ");
    const int style = cell.captured(2).toInt();
    QVERIFY2(style + 1 < xfs.size(), qPrintable(styles));
    const QString numFmtId
        = QRegularExpression("numFmtId=\"(\\d+)\"").match(xfs[style + 1]).captured(1);
    if (shown.isEmpty()) {
        QCOMPARE(numFmtId, QString("0"));
        return;
    }
    QVERIFY2(styles.contains(QString("<numFmt numFmtId=\"%1\" formatCode=\"%2\"/>")
                                 .arg(numFmtId, shown)),
             qPrintable(styles));
}

void ExportTest::print()
{
    const QString path = m_dir.filePath("printed.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    QVERIFY2(m_engine->print(printer), qPrintable(m_engine->errorString()));
    QVERIFY(run("pdfinfo", {path}).contains(QRegularExpression("Pages:\\s+2")));
    const QString all = run("pdftotext", {path, "-"});
    QVERIFY(all.contains(QStringLiteral("Окно")));
    QVERIFY(all.contains("Second page"));

    // A page range prints only those pages.
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(2, 2);
    QVERIFY(m_engine->print(printer));
    QVERIFY(run("pdfinfo", {path}).contains(QRegularExpression("Pages:\\s+1")));
    QVERIFY(run("pdftotext", {path, "-"}).contains("Second page"));
}

void ExportTest::textStaysInsideItsBox()
{
    // A box too small for its text (two wrapped lines in a box one line high, and a long
    // unwrapped line): what does not fit is cut at the box, nothing is drawn below or
    // beside it.
    Band b = band(BandKind::ReportTitle, "Title1", 60);
    ReportObject tall = text("Tall", QRectF(10, 10, 40, 6), "Okno dva tri chetyre pyat shest");
    tall.wordWrap = true;
    tall.padding = 0;
    tall.font.setPointSizeF(12);
    ReportObject wide = text("Wide", QRectF(10, 30, 20, 8), "Odinnadcat dvenadcat trinadcat");
    wide.wordWrap = false;
    wide.padding = 0;
    wide.font.setPointSizeF(12);
    b.objects.push_back(tall);
    b.objects.push_back(wide);
    Engine engine;
    engine.setTemplate(withBands({b}));
    QVERIFY(engine.prepare());
    const PreparedPage &page = engine.document().pages.front();
    QVERIFY(item(page, "Tall")->lines.size() >= 2);
    const double dpi = 200, s = dpi / 25.4;
    const QImage image = renderPage(page, dpi);
    auto inkIn = [&](const QRectF &mm) {
        const QRect px
            = QRectF(mm.topLeft() * s, mm.size() * s).toAlignedRect().intersected(image.rect());
        int dark = 0;
        for (int y = px.top(); y <= px.bottom(); ++y)
            for (int x = px.left(); x <= px.right(); ++x)
                dark += qGray(image.pixel(x, y)) < 128;
        return dark;
    };
    for (const char *name : {"Tall", "Wide"}) {
        const QRectF box = item(page, name)->rect;
        QVERIFY2(inkIn(box) > 0, name);
        // A strip just below and just right of the box, clear of the box's own edge.
        QCOMPARE(inkIn(QRectF(box.left(), box.bottom() + 0.3, box.width(), 6)), 0);
        QCOMPARE(inkIn(QRectF(box.right() + 0.3, box.top(), 30, box.height())), 0);
    }
}

void ExportTest::plainLinesLandWhereQtLaysThemOut()
{
    // A line that surely fits its box is drawn at its baseline without a layout of its
    // own; it must land on the very pixels Qt's layout of it in its box gives, in every
    // style and at a screen's and a printer's resolution, and one too wide for its box
    // is still cut at the box. (An underline may come out a shade apart where it falls
    // between two rows of pixels: the two ways round it differently.)
    auto sameInk = [](const QImage &a, const QImage &b) {
        if (a.size() != b.size())
            return false;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                if (std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))) > 8)
                    return false;
        return true;
    };
    struct Case
    {
        const char *text;
        double width; // mm
        bool bold, italic, underline;
    };
    const Case cases[] = {
        {"AVATAR Tea, WAVE: 1 200 x 1 400", 80, false, false, false},
        {"Окно ПВХ «Рехау» № 12 — 48 250,50 ₽", 90, true, false, false},
        {"Подоконник, откосы; 7½ м²", 70, false, true, true},
        {"   leading blanks", 50, false, false, false},
        {"Слишком длинная строка для своей рамки", 20, false, false, false},
        {"", 20, false, false, false},
    };
    PreparedPage page;
    page.size = QSizeF(120, 80);
    double top = 2;
    for (const Case &c : cases) {
        PreparedItem it;
        it.kind = PreparedItem::Kind::Text;
        it.rect = QRectF(3, top, c.width, 8);
        it.padding = 0.5;
        it.font = Template::defaultFont();
        it.font.setPointSizeF(11);
        it.font.setBold(c.bold);
        it.font.setItalic(c.italic);
        it.font.setUnderline(c.underline);
        it.lines = {QString::fromUtf8(c.text)};
        it.lineHeight = 5;
        page.items.push_back(it);
        top += 10;
    }
    for (const double dpi : {96.0, 300.0}) {
        const double s = dpi / 25.4;
        QImage expected(renderPage(page, dpi).size(), QImage::Format_RGB32);
        expected.setDotsPerMeterX(qRound(dpi / 0.0254));
        expected.setDotsPerMeterY(qRound(dpi / 0.0254));
        expected.fill(Qt::white);
        QPainter p(&expected);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setRenderHint(QPainter::TextAntialiasing, true);
        p.setPen(Qt::black);
        for (const PreparedItem &it : page.items) {
            const QRectF inner = QRectF(it.rect.topLeft() * s, it.rect.size() * s)
                                     .adjusted(it.padding * s, it.padding * s, -it.padding * s,
                                               -it.padding * s);
            p.setFont(it.font);
            p.drawText(QRectF(inner.left(), inner.top(), inner.width(), 2 * it.lineHeight * s),
                       int(Qt::AlignLeft | Qt::AlignTop), it.lines.front());
        }
        p.end();
        const QImage image = renderPage(page, dpi);
        for (size_t i = 0; i < page.items.size(); ++i) {
            const QRectF &mm = page.items[i].rect.adjusted(-2, -1, 30, 1);
            const QRect px = QRectF(mm.topLeft() * s, mm.size() * s).toAlignedRect();
            QVERIFY2(sameInk(image.copy(px), expected.copy(px)),
                     qPrintable(QStringLiteral("%1 dpi: %2").arg(dpi).arg(cases[i].text)));
        }
    }
}

void ExportTest::justifiedText()
{
    // Wrapped lines of justified text reach the right edge; the last line of a paragraph
    // and a line ended by a line break keep to the left.
    const QString words = "Okno dva tri chetyre pyat shest sem vosem devyat desyat odinnadcat";
    Band b = band(BandKind::ReportTitle, "Title1", 60);
    ReportObject o = text("Memo1", QRectF(0, 0, 80, 60), words + "\nshort line\nend");
    o.wordWrap = true;
    o.padding = 0;
    o.font.setPointSizeF(12);
    b.objects.push_back(o);
    Engine engine;
    engine.setTemplate(withBands({b}));

    struct Ink
    {
        double left = 0, right = 0; // mm from the text's left edge
    };
    // The extent of the dark pixels of each line of Memo1 on the page rendered at 200 dpi.
    auto inkPerLine = [&](HAlign align) {
        engine.reportTemplate().findObject("Memo1")->hAlign = align;
        std::vector<Ink> out;
        if (!engine.prepare())
            return out;
        const PreparedPage &page = engine.document().pages.front();
        const PreparedItem *it = item(page, "Memo1");
        const double dpi = 200, s = dpi / 25.4;
        const QImage image = renderPage(page, dpi);
        for (int l = 0; l < it->lines.size(); ++l) {
            const int y0 = qRound((it->rect.top() + l * it->lineHeight) * s);
            const int y1 = qRound((it->rect.top() + (l + 1) * it->lineHeight) * s);
            int minX = image.width(), maxX = -1;
            for (int y = y0; y < y1; ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (qGray(image.pixel(x, y)) < 128) {
                        minX = qMin(minX, x);
                        maxX = qMax(maxX, x);
                    }
            out.push_back({minX / s - it->rect.left(), maxX / s - it->rect.left()});
        }
        return out;
    };
    const std::vector<Ink> left = inkPerLine(HAlign::Left);
    const QStringList lines = engine.document().pages.front().items.front().lines;
    QVERIFY2(lines.size() >= 4, qPrintable(lines.join('|')));
    const std::vector<Ink> justified = inkPerLine(HAlign::Justify);
    QCOMPARE(engine.document().pages.front().items.front().lines, lines);
    QCOMPARE(justified.size(), left.size());
    const int n = int(lines.size());
    for (int l = 0; l < n; ++l) {
        const bool wrapped = l < n - 2 - 1; // the paragraph's last line and the two after
        QCOMPARE(engine.document().pages.front().items.front().wrapped.value(l), wrapped);
        QVERIFY(std::fabs(justified[size_t(l)].left - left[size_t(l)].left) < 0.3);
        if (wrapped) {
            QVERIFY2(left[size_t(l)].right < 78, "the words leave room at the end of the line");
            QVERIFY2(justified[size_t(l)].right > 79,
                     qPrintable(QString::number(justified[size_t(l)].right)));
        } else {
            QVERIFY(std::fabs(justified[size_t(l)].right - left[size_t(l)].right) < 0.3);
        }
    }

    // The prepared-document file keeps which lines are spread.
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    QVERIFY(engine.document().save(buffer));
    buffer.seek(0);
    PreparedDocument loaded;
    QVERIFY(loaded.load(buffer));
    QCOMPARE(loaded.pages.front().items.front().wrapped,
             engine.document().pages.front().items.front().wrapped);
}

void ExportTest::cancelledOutput_data()
{
    QTest::addColumn<QString>("file");
    // Whether a file already at the target survives the cancelled step.
    QTest::addColumn<bool>("keepsOld");
    QTest::newRow("pdf") << "out.pdf" << true;
    QTest::newRow("html") << "out.html" << true;
    QTest::newRow("xlsx") << "out.xlsx" << true;
    QTest::newRow("png pages") << "out.png" << false;
    QTest::newRow("print") << "printed.pdf" << false;
}

void ExportTest::cancelledOutput()
{
    // Cancelled after the first of the two pages: the step fails as cancelled, still
    // ends its progress, and leaves no partial output behind.
    QFETCH(QString, file);
    QFETCH(bool, keepsOld);
    QTemporaryDir dir;
    const QString path = dir.filePath(file);
    if (keepsOld) {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    const bool printing = file.startsWith("printed");
    QStringList events;
    auto onProgress
        = connect(m_engine, &Engine::progress, this, [&](Engine::Progress kind, int pages) {
              events << QStringLiteral("page %1").arg(pages);
              QCOMPARE(kind, printing ? Engine::Progress::Printing : Engine::Progress::Exporting);
              if (pages == 1)
                  m_engine->cancel();
          });
    auto onStop = connect(m_engine, &Engine::progressStopped, this,
                          [&](Engine::Progress) { events << "stop"; });
    QPrinter printer(QPrinter::HighResolution);
    bool ok = false;
    if (printing) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        ok = m_engine->print(printer);
    } else {
        ok = m_engine->exportTo(path);
    }
    disconnect(onProgress);
    disconnect(onStop);
    QVERIFY(!ok);
    QVERIFY(m_engine->wasCancelled());
    QVERIFY2(m_engine->errorString().contains("cancelled"), qPrintable(m_engine->errorString()));
    QCOMPARE(events, QStringList({"page 1", "stop"}));
    const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    if (keepsOld) {
        QCOMPARE(left, QStringList {file});
        QFile old(path);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("old"));
    } else {
        QCOMPARE(left, QStringList());
    }

    // The next step runs to its end.
    ok = printing ? m_engine->print(printer) : m_engine->exportTo(path);
    QVERIFY2(ok, qPrintable(m_engine->errorString()));
    QVERIFY(!m_engine->wasCancelled());
    QVERIFY(!QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

void ExportTest::preparedDocumentFile()
{
    const QString path = m_dir.filePath("report.prepared");
    QString error;
    QVERIFY2(m_engine->document().save(path, &error), qPrintable(error));
    PreparedDocument back;
    QVERIFY2(back.load(path, &error), qPrintable(error));
    QCOMPARE(back.pageCount(), 2);
    QCOMPARE(allTexts(back), allTexts(m_engine->document()));
    const PreparedItem *pic = item(back.pages[0], "Pic");
    QVERIFY(pic);
    QCOMPARE(pic->image.pixelColor(0, 0), QColor(0, 0, 255));
    QCOMPARE(item(back.pages[0], "Box")->fill, QColor(255, 0, 0));
    QCOMPARE(back.find("second").size(), size_t(1));
    QCOMPARE(back.find("second").front().page, 1);

    // Damaged or foreign files fail cleanly.
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    f.close();
    for (const QByteArray &bad :
         {bytes.left(bytes.size() / 2), QByteArray("not a report"), QByteArray()}) {
        QBuffer buffer;
        buffer.setData(bad);
        buffer.open(QIODevice::ReadOnly);
        PreparedDocument doc;
        QVERIFY(!doc.load(buffer, &error));
        QVERIFY(doc.isEmpty());
    }
}

// A prepared document of one page with one item, written field by field in the file's
// layout, so that a test can put any value where the writer never would.
enum class BadValue {
    None,
    HugeFontFamilies,
    NoFontFamily,
    DamagedFontName,
    ColourSpec,
    HueOutOfRange,
    HugeLineCount,
    NaNLineHeight,
    HugeItemCount
};

static QByteArray preparedWith(BadValue bad)
{
    QByteArray bytes;
    QDataStream s(&bytes, QIODevice::WriteOnly);
    s.setVersion(QDataStream::Qt_6_4);
    s << quint32(0x4b525044) << quint32(2) << quint32(1);
    s << QSizeF(210, 297) << QMarginsF(10, 10, 10, 10)
      << quint32(bad == BadValue::HugeItemCount ? 0xF0000000u : 2u);
    auto colour = [&](qint8 colourKind, quint16 first = 0xffff) {
        s << colourKind << quint16(0xffff) << first << quint16(0) << quint16(0) << quint16(0);
    };
    auto frame = [&] {
        s << false << false << false << false << 0.26;
        colour(QColor::Rgb);
        s << qint32(Qt::SolidLine);
    };
    // A text item.
    s << qint32(PreparedItem::Kind::Text) << QStringLiteral("T") << QRectF(10, 10, 50, 8);
    if (bad == BadValue::HugeLineCount)
        s << quint32(0x3FFFFFFF) << QStringLiteral("line");
    else
        s << QStringList {"line"};
    s << (bad == BadValue::NaNLineHeight ? qQNaN() : 5.0);
    if (bad == BadValue::HugeFontFamilies || bad == BadValue::NoFontFamily) {
        // The font's stream ends with its family names: a count, then each name.
        QByteArray font;
        QDataStream fs(&font, QIODevice::WriteOnly);
        fs.setVersion(s.version());
        fs << QFont(QStringLiteral("Arial"));
        const qsizetype countAt = font.size() - 4 - (4 + 2 * 5);
        if (qFromBigEndian<quint32>(font.constData() + countAt) != 1)
            return {}; // not the layout these cases damage
        if (bad == BadValue::HugeFontFamilies) {
            qToBigEndian<quint32>(0xFFFFFFFF, font.data() + countAt);
        } else {
            // No family names at all: Qt reads such a font, and its writer then takes the
            // first name of none.
            font.truncate(countAt);
            QDataStream(&font, QIODevice::Append) << quint32(0);
        }
        s.writeRawData(font.constData(), int(font.size()));
    } else if (bad == BadValue::DamagedFontName) {
        // A family name of an odd number of bytes stops Qt's read of that name only: it
        // reads on, and what follows then counts as the family names.
        s << quint32(11) << quint32(0xFFFFFFFF);
        s.writeRawData(QByteArray(31, '\0').constData(), 31);
        s << quint32(0xFFFFFFFF);
    } else {
        s << QFont();
    }
    colour(QColor::Rgb);
    s << qint32(0) << qint32(0) << 0.0;
    colour(QColor::Invalid, 0);
    frame();
    s << QList<bool> {false};
    // A rectangle.
    s << qint32(PreparedItem::Kind::Rect) << QStringLiteral("R") << QRectF(10, 20, 50, 8);
    if (bad == BadValue::ColourSpec)
        colour(77);
    else if (bad == BadValue::HueOutOfRange)
        colour(QColor::Hsv, 50000);
    else
        colour(QColor::Rgb);
    frame();
    return bytes;
}

void ExportTest::preparedDocumentBadValues_data()
{
    QTest::addColumn<int>("bad");
    QTest::addColumn<QString>("message");
    QTest::newRow("sound") << int(BadValue::None) << QString();
    QTest::newRow("unknown colour kind")
        << int(BadValue::ColourSpec) << "page 1, invalid fill colour";
    QTest::newRow("hue out of range") << int(BadValue::HueOutOfRange) << "invalid fill colour";
    QTest::newRow("gigabytes of lines")
        << int(BadValue::HugeLineCount) << "invalid number of text lines";
    QTest::newRow("NaN line height") << int(BadValue::NaNLineHeight) << "invalid line height";
    QTest::newRow("huge item count") << int(BadValue::HugeItemCount) << "invalid number of items";
    QTest::newRow("billions of font families") << int(BadValue::HugeFontFamilies) << "invalid font";
    QTest::newRow("damaged font name") << int(BadValue::DamagedFontName) << "invalid font";
    QTest::newRow("a font without a family") << int(BadValue::NoFontFamily) << "invalid font";
}

void ExportTest::preparedDocumentBadValues()
{
    QFETCH(int, bad);
    QFETCH(QString, message);
    QBuffer buffer;
    buffer.setData(preparedWith(BadValue(bad)));
    buffer.open(QIODevice::ReadOnly);
    PreparedDocument doc;
    QString error;
    const bool loaded = doc.load(buffer, &error);
    if (message.isEmpty()) {
        QVERIFY2(loaded, qPrintable(error));
        QCOMPARE(doc.pageCount(), 1);
        QCOMPARE(doc.pages[0].items.size(), size_t(2));
        QCOMPARE(doc.pages[0].items[1].fill, QColor(255, 0, 0));
        // What the reader takes, the writer writes, and it reads back the same.
        PreparedDocument back;
        QVERIFY2(throughStream(doc, &back, &error), qPrintable(error));
        QCOMPARE(allTexts(back), allTexts(doc));
        QCOMPARE(back.pages[0].items[0].font, doc.pages[0].items[0].font);
        return;
    }
    QVERIFY(!loaded);
    QVERIFY(doc.isEmpty());
    QVERIFY2(error.startsWith("the prepared report is damaged") && error.contains(message),
             qPrintable(error));
}

void ExportTest::pngNames_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("one page") << "/o/r.png" << 1 << QStringList {"/o/r.png"};
    QTest::newRow("numbered") << "/o/r.png" << 2 << QStringList({"/o/r_1.png", "/o/r_2.png"});
    QTest::newRow("pattern") << "/o/p%1.png" << 2 << QStringList({"/o/p1.png", "/o/p2.png"});
}

void ExportTest::pngNames()
{
    QFETCH(QString, path);
    QFETCH(int, pages);
    QFETCH(QStringList, names);
    QCOMPARE(pngFileNames(path, pages), names);
}

QTEST_MAIN(ExportTest)
#include "tst_export.moc"

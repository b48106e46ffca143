// Text objects turned, shrunk to fit, as wide as their text, hidden when empty, with rich
// text, and page watermarks: built from a template read back from its file, then written
// to PDF and read back (poppler's text, the pixels of the rendered pages).

#include "ReportTestUtil.h"

#include "platform/report/Engine.h"
#include "platform/report/Render.h"
#include "platform/report/RichText.h"
#include "platform/report/TextLayout.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>

using namespace report;
using namespace reporttest;

namespace {

// The bounding box (in pixels) of the pixels inside `mm` that `ink` accepts.
QRect inkBox(const QImage &image, const QRectF &mm, double dpi,
             const std::function<bool(QColor)> &ink)
{
    // Millimetres become pixels at dpi / 25.4, so at 100 dpi a box 12 mm wide is int(47.24) = 47
    // pixels. Clipping to the image keeps pixelColor() within range; a box wholly outside it
    // leaves an empty area, and the loops below don't run.
    const double s = dpi / 25.4;
    const QRect area = QRect(int(mm.left() * s), int(mm.top() * s), int(mm.width() * s),
                             int(mm.height() * s))
                           .intersected(image.rect());
    // Starts as a null rectangle, and uniting with null yields the other operand, so the box grows
    // from the first accepted pixel. With no match it stays null: isValid() is false and width()
    // is 0, which the callers rely on.
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (ink(image.pixelColor(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}

bool dark(QColor c)
{
    // HSL lightness is the mean of the largest and smallest channel: black gives 0, white 255, and
    // the dark red #c00000 used below gives 96, so it counts as dark too.
    return c.lightness() < 128;
}

} // namespace

class TextOptionsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void textOptions();
    void richTextSubset_data();
    void richTextSubset();
    void richTextSplitAcrossPages();
    void richTextOverManyPages();
    void deepOrLongSourcesAreRefusedBriefly_data();
    void deepOrLongSourcesAreRefusedBriefly();
    void turnedTextStretches_data();
    void turnedTextStretches();
    void watermark_data();
    void watermark();

private:
    // Removed with its contents when the test object is destroyed. Some table rows write to the
    // same file name, so each run exports its file before reading it.
    QTemporaryDir m_dir;
};

// A failure here stops the run before any other slot, so a missing pdftotext shows up as one clear
// message rather than as failed text comparisons.
void TextOptionsTest::initTestCase()
{
    QVERIFY2(haveProgram("pdftotext"), "poppler-utils are needed to read the PDF files back");
}

void TextOptionsTest::textOptions()
{
    // The first row has an empty Note and markup inside its Sum, the second a plain value in both.
    // One pass therefore covers hidden and shown, and data that looks like tags.
    MemoryDataset rows({"Note", "Sum"}, {{"", "<i>5</i>"}, {QStringLiteral("есть"), "7"}});
    // Two rows of 70 mm make 140 mm, so both land on the first page, the only one looked at below.
    Band b = band(BandKind::MasterData, "MasterData1", 70, "rows");
    // A 12 x 60 mm box: turned by 90 degrees, the line has the 60 mm side to run along and stays
    // in one piece.
    ReportObject turned = text("Turned", QRectF(0, 0, 12, 60), QStringLiteral("ВВЕРХ ПО СТРАНИЦЕ"));
    turned.rotation = 90;
    turned.font.setPointSizeF(14);
    ReportObject shrunk = text("Shrunk", QRectF(20, 0, 30, 6),
                               QStringLiteral("Очень длинный текст, что не помещается"));
    shrunk.shrinkToFit = true;
    ReportObject wide = text("Wide", QRectF(60, 0, 5, 6), QStringLiteral("Широкий текст"));
    wide.autoWidth = true;
    // The frame is switched on so that the object would have something to draw even without text;
    // hiding must drop it as well.
    ReportObject hidden = text("Hidden", QRectF(60, 10, 40, 6), "[rows.\"Note\"]");
    hidden.hideIfEmpty = true;
    hidden.frame.setAll(true);
    // Three cases in one string: tags written in the template, a value whose own tags must stay
    // literal, and an img tag, which the subset doesn't have.
    ReportObject rich = text("Rich", QRectF(20, 20, 120, 8),
                             "Итого: <b>[rows.\"Sum\"]</b> <font color=\"#ff0000\">долг</font> "
                             "<img src=\"x.png\">");
    rich.richText = true;
    b.objects = {turned, shrunk, wide, hidden, rich};
    Engine engine;
    // The template goes through its file first, so an option that is lost in saving or loading
    // fails the checks below as well.
    engine.setTemplate(throughFile(withBands({b})));
    // The engine is given the address of the dataset; rows is declared before the engine and so
    // outlives it.
    engine.setDataset("rows", &rows);
    QVERIFY2(engine.prepare(), qPrintable(engine.errorString()));
    const PreparedPage &page = engine.document().pages.front();

    // Turned: the lines run along the height, the ink stands upright.
    const PreparedItem *t = item(page, "Turned");
    QCOMPARE(t->angle, 90.0);
    QCOMPARE(t->lines, QStringList {QStringLiteral("ВВЕРХ ПО СТРАНИЦЕ")});
    const QImage image = renderPage(page, 100);
    const QRect ink = inkBox(image, t->rect, 100, dark);
    // An unturned line would give a box wider than it is high, so the ratio tells real rotation
    // from a stored angle that is not drawn.
    QVERIFY2(ink.height() > 3 * ink.width(), qPrintable(QString("%1x%2").arg(ink.width()).arg(ink.height())));
    // Shrunk: a smaller font, the whole line inside the box.
    const PreparedItem *sh = item(page, "Shrunk");
    QVERIFY(sh->font.pointSizeF() < shrunk.font.pointSizeF());
    QVERIFY(sh->font.pointSizeF() >= 4);
    // The padding is taken off on both sides, as the text may use only what is left of the 30 mm.
    QVERIFY(detail::TextMeasure(sh->font).width(sh->text()) <= 30 - 2 * shrunk.padding);
    // As wide as its text.
    const PreparedItem *w = item(page, "Wide");
    QCOMPARE(w->lines, QStringList {QStringLiteral("Широкий текст")});
    // The designed width of 5 mm must have no influence: the result is the measured text plus the
    // padding on both sides, to within 0.1 mm.
    QVERIFY(std::abs(w->rect.width() - detail::TextMeasure(w->font).width(w->text())
                     - 2 * wide.padding)
            < 0.1);
    // Hidden when empty: frame and all on the first row, shown on the second.
    QCOMPARE(item(page, "Hidden")->text(), QStringLiteral("есть"));
    QVERIFY(!item(page, "Hidden", 1));
    // Rich: markup of the template works, markup of the data shows as text, a tag outside
    // the subset shows as text too.
    const PreparedItem *r = item(page, "Rich");
    QCOMPARE(r->text(), QStringLiteral("Итого: <i>5</i> долг <img src=\"x.png\">"));
    // The value is escaped before it joins the markup, so the template's b tag stays a tag while
    // the i tags from the data turn into entities.
    QVERIFY2(r->html.contains("<b>&lt;i&gt;5&lt;/i&gt;</b>"), qPrintable(r->html));
    QVERIFY2(r->html.contains("<span style=\"color:#ff0000\">долг</span>"), qPrintable(r->html));
    // White fails on green and black fails on red. Blended glyph edges may fail too, but a single
    // strongly red pixel is enough for a valid box.
    const QRect red = inkBox(image, r->rect, 100,
                             [](QColor c) { return c.red() > 150 && c.green() < 100; });
    QVERIFY(red.isValid());

    // The PDF holds the texts.
    const QString pdf = m_dir.filePath("texts.pdf");
    QVERIFY2(engine.exportTo(pdf), qPrintable(engine.errorString()));
    const QString first = run("pdftotext", {"-f", "1", "-l", "1", pdf, "-"});
    // simplified() folds line breaks and runs of spaces into single spaces, so only the order of
    // the words matters, not how pdftotext lays them out.
    for (const QString &words : {QStringLiteral("ВВЕРХ ПО СТРАНИЦЕ"), QStringLiteral("Широкий текст"),
                                 QStringLiteral("Итого: <i>5</i> долг <img src=\"x.png\">"),
                                 QStringLiteral("Очень длинный текст, что не помещается")})
        QVERIFY2(first.simplified().contains(words), qPrintable(first));
    // Exactly one, from the second row: no other text on the page contains this word.
    QCOMPARE(first.count(QStringLiteral("есть")), 1);
    // HTML turns the text and keeps the clean markup.
    const QString html = m_dir.filePath("texts.html");
    QVERIFY2(engine.exportTo(html), qPrintable(engine.errorString()));
    QFile f(html);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString page1 = QString::fromUtf8(f.readAll());
    QVERIFY(page1.contains("transform:rotate(-90.00deg)"));
    QVERIFY(page1.contains("<span style=\"color:#ff0000\">"));
    // The img tag may appear in the page only in escaped form, so a raw opening must not be found.
    QVERIFY(!page1.contains("<img"));
}

void TextOptionsTest::richTextSubset_data()
{
    // The column names must match the names fetched in richTextSubset(): the source, the cleaned
    // markup and the plain text.
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("plain");
    QTest::newRow("nested, closed in order")
        << "<b>a<i>b</i></b>c" << "<b>a<i>b</i></b>c" << "abc";
    // Open tags are closed at the end of the input, innermost first: b, then u.
    QTest::newRow("unclosed tags are closed")
        << "<u>a<b>b" << "<u>a<b>b</b></u>" << "ab";
    QTest::newRow("a close without an open is dropped") << "a</b>b" << "ab" << "ab";
    // The closing b finds i still open inside it, so i is closed first, and the c that follows is
    // outside both.
    QTest::newRow("closing an outer tag closes the inner")
        << "<b>a<i>b</b>c" << "<b>a<i>b</i></b>c" << "abc";
    // Tag and attribute names match in either case, the quotes may be single, double or absent,
    // and a named colour is written out as its hex value.
    QTest::newRow("named and quoted colours")
        << "<font color=red>a</font><FONT COLOR='#00ff00'>b</FONT>"
        << "<span style=\"color:#ff0000\">a</span><span style=\"color:#00ff00\">b</span>" << "ab";
    // The colour is dropped but the span stays, so the closing tag still has its partner.
    QTest::newRow("a colour that is none")
        << "<font color=\"expression(alert(1))\">a</font>" << "<span>a</span>" << "a";
    // One unexpected attribute turns the whole tag into text. Nothing was opened, so nothing is
    // closed at the end.
    QTest::newRow("other attributes are text")
        << "<b onclick=\"x\">a" << "&lt;b onclick=&quot;x&quot;&gt;a" << "<b onclick=\"x\">a";
    QTest::newRow("script is text") << "<script>x</script>"
                                    << "&lt;script&gt;x&lt;/script&gt;" << "<script>x</script>";
    // Numeric references are decoded, 1071 to Я and hex 41 to A. The markup keeps < and & escaped
    // while the plain text has them bare, and an unknown entity is kept as literal text.
    QTest::newRow("entities") << "&lt;&amp;&#1071;&#x41;&bogus;" << "&lt;&amp;ЯA&amp;bogus;"
                              << "<&ЯA&bogus;";
    QTest::newRow("a control character by number is dropped") << "a&#0;&#7;b" << "ab" << "ab";
    // A newline in the source counts as a break just like both spellings of br; in the plain text
    // each becomes a newline.
    QTest::newRow("line breaks") << "a<br>b\nc<br/>" << "a<br>b<br>c<br>" << "a\nb\nc\n";
}

void TextOptionsTest::richTextSubset()
{
    QFETCH(QString, source);
    QFETCH(QString, html);
    QFETCH(QString, plain);
    QString text;
    QCOMPARE(detail::sanitizeRichText(source, &text), html);
    QCOMPARE(text, plain);
    // By now html equals the sanitizer's result, so this checks that the two functions agree on
    // what is clean.
    QVERIFY(detail::isCleanRichText(html));
}

void TextOptionsTest::richTextSplitAcrossPages()
{
    // Sixty lines with bold, italic and underlined words, the colour of lines 10 to 45 open across
    // the page break, under a title that leaves room for some twenty lines.
    QString content;
    for (int i = 1; i <= 60; ++i) {
        if (i == 10)
            content += "<font color=\"#c00000\">";
        content += QStringLiteral("Строка %1: <b>жирно</b> <i>косо</i> <u>подчеркнуто</u>").arg(i);
        if (i == 45)
            content += "</font>";
        // No break after the last line; it would add an empty 61st line and upset the count below.
        content += i < 60 ? "<br>" : "";
    }
    // The page content runs from 10 to 287 mm, so a title of 200 mm leaves 77 mm for the first
    // part of the text.
    Band title = band(BandKind::ReportTitle, "ReportTitle1", 200);
    Band b = band(BandKind::MasterData, "MasterData1", 10);
    b.stretch = true;
    ReportObject rich = text("Rich", QRectF(0, 0, 150, 8), content);
    rich.richText = true;
    rich.stretch = true;
    rich.wordWrap = true;
    b.objects = {rich};
    Band after = band(BandKind::MasterData, "MasterData2", 8);
    after.objects = {text("After", QRectF(0, 0, 50, 6), QStringLiteral("После"))};
    Engine engine;
    engine.setTemplate(throughFile(withBands({title, b, after})));
    QVERIFY2(engine.prepare(), qPrintable(engine.errorString()));
    const PreparedDocument &doc = engine.document();
    QCOMPARE(doc.pageCount(), 2);
    const PreparedItem *head = item(doc.pages[0], "Rich");
    const PreparedItem *tail = item(doc.pages[1], "Rich");
    QVERIFY(head && tail);
    // Cut line by line: every line once, in order, the first part down to the page's end.
    const QStringList lines = head->text().split('\n') + tail->text().split('\n');
    QCOMPARE(lines.size(), 60);
    for (int i = 0; i < 60; ++i)
        QCOMPARE(lines[i], QStringLiteral("Строка %1: жирно косо подчеркнуто").arg(i + 1));
    QVERIFY(head->text().split('\n').size() > 10);
    QVERIFY(head->rect.bottom() <= 297 - 10 + 0.01);
    // Together with the line above: the first part ends between 279 and 287 mm, so the text fills
    // the page instead of breaking early.
    QVERIFY(head->rect.bottom() > 297 - 10 - 8);
    QCOMPARE(tail->rect.top(), 10.0);
    // The formatting goes on in the second part: the colour open across the break too.
    QVERIFY(detail::isCleanRichText(tail->html));
    QVERIFY2(tail->html.startsWith("<span style=\"color:#c00000\">"), qPrintable(tail->html.left(200)));
    QVERIFY(tail->html.contains("<b>жирно</b>") && tail->html.contains("<i>косо</i>")
            && tail->html.contains("<u>подчеркнуто</u>"));
    // The band after it follows the second part.
    QVERIFY(item(doc.pages[1], "After")->rect.top() >= tail->rect.bottom() - 0.01);

    // Read back from the PDF: the first line on page 1, the last on page 2, none twice.
    const QString pdf = m_dir.filePath("rich-split.pdf");
    QVERIFY2(engine.exportTo(pdf), qPrintable(engine.errorString()));
    const QString page1 = run("pdftotext", {"-f", "1", "-l", "1", pdf, "-"});
    const QString page2 = run("pdftotext", {"-f", "2", "-l", "2", pdf, "-"});
    QVERIFY(page1.contains(QStringLiteral("Строка 1:")));
    QVERIFY(page2.contains(QStringLiteral("Строка 60:")));
    QVERIFY(!page2.contains(QStringLiteral("Строка 1:")));
    // If the tail began with "Строка 21: жирно", the part before the colon is "Строка 21" and the
    // part after its space "21", giving 21. The break is thus read from the result and not tied to
    // font metrics.
    const int firstOnPage2 = tail->text().section(':', 0, 0).section(' ', 1).toInt();
    QVERIFY(!page1.contains(QStringLiteral("Строка %1:").arg(firstOnPage2)));
    QVERIFY(page2.contains(QStringLiteral("Строка %1:").arg(firstOnPage2)));
    // The pixels: the first line of page 2 is red, as the line before the break was.
    QVERIFY(head->html.endsWith("</u></span>"));
    const QImage image = renderPage(doc.pages[1], 100);
    const QRectF firstLine(tail->rect.left(), tail->rect.top(), tail->rect.width(), 4);
    const auto red = [](QColor c) { return c.red() > 150 && c.green() < 100 && c.blue() < 100; };
    QVERIFY(inkBox(image, firstLine, 100, red).isValid());
    QVERIFY(inkBox(image, QRectF(tail->rect.left(), tail->rect.bottom() - 4, 150, 4), 100, dark)
                .isValid());
    // The parts go through the prepared document's file.
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    QVERIFY(doc.save(buffer));
    // Saving leaves the position at the end of the buffer; load() has to start from the beginning.
    buffer.seek(0);
    PreparedDocument loaded;
    QString error;
    QVERIFY2(loaded.load(buffer, &error), qPrintable(error));
    QCOMPARE(item(loaded.pages[1], "Rich")->html, tail->html);
}

void TextOptionsTest::richTextOverManyPages()
{
    // Two rich texts side by side, 400 and 300 lines, cut over many pages at once: each
    // part holds its own lines, in order, with its words' formatting.
    auto content = [](int count, const QString &word) -> QString {
        QString c = "<font color=\"#0000c0\">";
        for (int i = 1; i <= count; ++i)
            c += QStringLiteral("%1 %2: <b>жирно</b> <i>косо</i>").arg(word).arg(i)
                + (i < count ? "<br>" : "");
        return c + "</font>";
    };
    Band b = band(BandKind::MasterData, "MasterData1", 10);
    b.stretch = true;
    ReportObject left = text("Left", QRectF(0, 0, 90, 8), content(400, QStringLiteral("Слева")));
    ReportObject right = text("Right", QRectF(95, 0, 90, 8), content(300, QStringLiteral("Справа")));
    for (ReportObject *o : {&left, &right}) {
        o->richText = true;
        o->stretch = true;
        o->wordWrap = true;
    }
    b.objects = {left, right};
    Engine engine;
    engine.setTemplate(throughFile(withBands({b})));
    QVERIFY2(engine.prepare(), qPrintable(engine.errorString()));
    const PreparedDocument &doc = engine.document();
    QVERIFY(doc.pageCount() >= 5);
    struct Part
    {
        QString object, word;
        int count;
    };
    const Part parts[] = {{"Left", QStringLiteral("Слева"), 400}, {"Right", QStringLiteral("Справа"), 300}};
    for (const Part &p : parts) {
        const QString &object = p.object, &word = p.word;
        const int count = p.count;
        QStringList lines;
        for (const PreparedPage &page : doc.pages)
            if (const PreparedItem *part = item(page, object)) {
                QVERIFY(detail::isCleanRichText(part->html));
                QVERIFY2(part->html.startsWith("<span style=\"color:#0000c0\">"),
                         qPrintable(part->html.left(100)));
                QVERIFY(part->html.contains("<b>жирно</b>"));
                lines << part->text().split('\n');
            }
        QCOMPARE(lines.size(), count);
        for (int i = 0; i < count; ++i)
            QCOMPARE(lines[i], QStringLiteral("%1 %2: жирно косо").arg(word).arg(i + 1));
    }
}

void TextOptionsTest::deepOrLongSourcesAreRefusedBriefly_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<bool>("rich");
    QTest::addColumn<QString>("says"); // empty: it builds
    const int deep = 100000;
    QTest::newRow("rich text nested as deep as a template goes")
        << QString("<b>").repeated(60) + "x" << true << QString();
    QTest::newRow("rich text nested 100 000 deep")
        << QString("<b>").repeated(deep) + "x" << true
        << "Deep: the rich text nests its tags deeper than 64 levels";
    QTest::newRow("brackets nested 100 000 deep")
        << "[" + QString("(").repeated(deep) + "1" + QString(")").repeated(deep) + "]" << false
        << "brackets nested deeper than 256 levels";
    // A message quotes the expression's first line, cut short.
    QTest::newRow("a long expression that fails")
        << "[1 +* " + QString("x").repeated(5000) + "\nsecond line]" << false << "1 +* xxxx";
}

void TextOptionsTest::deepOrLongSourcesAreRefusedBriefly()
{
    QFETCH(QString, content);
    QFETCH(bool, rich);
    QFETCH(QString, says);
    Band b = band(BandKind::MasterData, "MasterData1", 10);
    ReportObject o = text("Deep", QRectF(0, 0, 150, 8), content);
    o.richText = rich;
    b.objects = {o};
    Engine engine;
    engine.setTemplate(withBands({b}));
    const bool built = engine.prepare();
    if (says.isEmpty()) {
        QVERIFY2(built, qPrintable(engine.errorString().left(300)));
        QCOMPARE(item(engine.document().pages[0], "Deep")->text(), QStringLiteral("x"));
        return;
    }
    QVERIFY(!built);
    const QString message = engine.errorString();
    QVERIFY2(message.contains(says), qPrintable(message.left(300)));
    QVERIFY2(message.contains("Deep"), qPrintable(message.left(300)));
    QVERIFY2(message.size() < 300, qPrintable(message.left(300)));
    QVERIFY(!message.contains("second line"));
}

void TextOptionsTest::turnedTextStretches_data()
{
    QTest::addColumn<int>("rotation");
    QTest::addColumn<bool>("rich");
    QTest::newRow("90") << 90 << false;
    QTest::newRow("270") << 270 << false;
    QTest::newRow("90, rich") << 90 << true;
    QTest::newRow("180 as 0") << 180 << false;
    QTest::newRow("0") << 0 << false;
}

void TextOptionsTest::turnedTextStretches()
{
    QFETCH(int, rotation);
    QFETCH(bool, rich);
    const QString words = QStringLiteral("Подпись вдоль всей высоты строки таблицы");
    Band b = band(BandKind::MasterData, "MasterData1", 12);
    b.stretch = true;
    // rotation % 180 is 90 for 90 and 270, and 0 for 0 and 180. Text along the height gets a
    // column 8 mm wide, upright text 20 mm, narrow enough to wrap into several lines.
    ReportObject turned = text("Turned", QRectF(0, 0, rotation % 180 ? 8 : 20, 12),
                               rich ? QStringLiteral("Подпись <b>вдоль</b> всей высоты строки таблицы")
                                    : words);
    turned.rotation = rotation;
    turned.stretch = true;
    turned.wordWrap = true;
    turned.richText = rich;
    turned.font.setPointSizeF(12);
    ReportObject cell = text("Cell", QRectF(30, 0, 40, 12), QStringLiteral("ячейка"));
    // The neighbour has one short word and no need to grow itself, so its bottom edge shows
    // whether it follows the height of the band.
    cell.growToBottom = true;
    cell.frame.setAll(true);
    b.objects = {turned, cell};
    Band after = band(BandKind::MasterData, "MasterData2", 8);
    after.objects = {text("After", QRectF(0, 0, 50, 6), QStringLiteral("После"))};
    Engine engine;
    engine.setTemplate(throughFile(withBands({b, after})));
    QVERIFY2(engine.prepare(), qPrintable(engine.errorString()));
    const PreparedPage &page = engine.document().pages.front();
    const PreparedItem *t = item(page, "Turned");
    const double length = detail::TextMeasure(t->font).width(words);
    if (rotation % 180) {
        // As tall as its text is long, in one line; the band and the cell beside it too.
        QCOMPARE(t->lines.size(), 1);
        // The length was measured in the regular font, but the rich row has a bold word of a
        // different width, hence the wider tolerance.
        QVERIFY2(std::abs(t->rect.height() - length - 2 * turned.padding) < (rich ? 1.5 : 0.1),
                 qPrintable(QString::number(t->rect.height())));
    } else {
        // 180 grows with its lines as an upright text does.
        QVERIFY(t->lines.size() > 1);
        QVERIFY(std::abs(t->rect.height() - t->lines.size() * t->lineHeight - 2 * turned.padding)
                < 0.01);
    }
    // At least 5 mm over the designed 12 mm, so an object that never stretched can't pass.
    QVERIFY(t->rect.height() > 12 + 5);
    QCOMPARE(item(page, "Cell")->rect.bottom(), t->rect.bottom());
    QCOMPARE(item(page, "After")->rect.top(), t->rect.bottom());
    // The pixels: the ink runs down the whole grown object.
    const QImage image = renderPage(page, 100);
    const QRect ink = inkBox(image, t->rect, 100, dark);
    // The 3 mm of slack leave room for padding and for the gaps around the outer glyphs. Only text
    // along the height is checked this way.
    if (rotation % 180)
        QVERIFY2(ink.height() > (t->rect.height() - 3) * 100 / 25.4,
                 qPrintable(QString::number(ink.height())));
    // The PDF holds the whole text.
    const QString pdf = m_dir.filePath(QStringLiteral("turned-%1.pdf").arg(rotation));
    QVERIFY2(engine.exportTo(pdf), qPrintable(engine.errorString()));
    const QString read = run("pdftotext", {pdf, "-"}).simplified();
    for (const QString &w : words.split(' '))
        QVERIFY2(read.contains(w), qPrintable(w + " in " + read));
}

void TextOptionsTest::watermark_data()
{
    QTest::addColumn<bool>("picture");
    QTest::newRow("text") << false;
    QTest::newRow("picture") << true;
}

// A stamp on every page, under the content, faded, turned; the PDF has it on each page,
// the spreadsheet does not.
void TextOptionsTest::watermark()
{
    QFETCH(bool, picture);
    std::vector<QVariantList> values;
    // Forty rows of 10 mm need 400 mm; with 277 mm per page that is 27 rows on the first page and
    // 13 on the second.
    for (int i = 1; i <= 40; ++i)
        values.push_back({QStringLiteral("Строка %1").arg(i)});
    MemoryDataset rows({"Name"}, values);
    Template t = withBands({band(BandKind::MasterData, "MasterData1", 10, "rows")});
    t.pages.front().bands.front().objects.push_back(text("Name", QRectF(0, 0, 60, 8), "[rows.\"Name\"]"));
    // A reference into the template, so the settings must be made before the template is written
    // to its file below.
    Watermark &mark = t.pages.front().watermark;
    mark.text = QStringLiteral("КОПИЯ");
    mark.opacity = 0.3;
    mark.angle = 45;
    // The text stays set in this row as well; the pixel check then looks for blue, so the picture
    // is what must be drawn.
    if (picture) {
        QImage blue(40, 40, QImage::Format_RGB32);
        blue.fill(QColor(0, 0, 255));
        mark.picture = blue;
    }
    Engine engine;
    engine.setTemplate(throughFile(t));
    engine.setDataset("rows", &rows);
    QVERIFY2(engine.prepare(), qPrintable(engine.errorString()));
    QCOMPARE(engine.document().pageCount(), 2);
    for (const PreparedPage &page : engine.document().pages) {
        QVERIFY(page.items.front().watermark); // drawn first, under the rows
        const QImage image = renderPage(page, 50);
        const QColor centre = image.pixelColor(image.width() / 2, image.height() / 2 + 20);
        // At opacity 0.3 pure blue over white gives a red channel of about 255 * 0.7 = 179. That
        // lies between the limits, while an unfaded stamp (0) and bare paper (255) both fall
        // outside. The text stamp is tested the same way with red and green.
        const QRect faded = inkBox(image, QRectF(60, 100, 90, 100), 50, [&](QColor c) {
            return picture ? c.blue() > 200 && c.red() > 120 && c.red() < 230
                           : c.red() > 200 && c.green() > 120 && c.green() < 230;
        });
        QVERIFY2(faded.width() > 40, qPrintable(centre.name()));
    }
    const QString pdf = m_dir.filePath("stamp.pdf");
    QVERIFY2(engine.exportTo(pdf), qPrintable(engine.errorString()));
    // With a picture there are no letters for pdftotext to find.
    if (!picture)
        for (const char *p : {"1", "2"})
            // Diagonal text comes back a letter or two per line.
            QVERIFY(run("pdftotext", {"-f", p, "-l", p, pdf, "-"})
                        .remove(QRegularExpression("\\s"))
                        .contains(QStringLiteral("КОПИЯ")));
    const QString xlsx = m_dir.filePath("stamp.xlsx");
    QVERIFY2(engine.exportTo(xlsx), qPrintable(engine.errorString()));
    const QMap<QString, QByteArray> zip = readZip(xlsx);
    // Also guards the next check: value() of a missing zip entry is empty and would trivially lack
    // the stamp's text.
    QVERIFY(QString::fromUtf8(zip.value("xl/sharedStrings.xml")).contains(QStringLiteral("Строка 1")));
    QVERIFY(!QString::fromUtf8(zip.value("xl/sharedStrings.xml")).contains(QStringLiteral("КОПИЯ")));
    PreparedDocument doc = engine.document();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(doc.save(buffer));
    buffer.close();
    // Reopening the buffer puts the position back at the start for load().
    buffer.open(QIODevice::ReadOnly);
    PreparedDocument back;
    QString error;
    QVERIFY2(back.load(buffer, &error), qPrintable(error));
    // The stamp is the first item of the last page too, and its flag, angle and opacity must
    // survive the file.
    const PreparedItem &stamp = back.pages.back().items.front();
    QVERIFY(stamp.watermark);
    QCOMPARE(stamp.angle, 45.0);
    QCOMPARE(stamp.opacity, 0.3);
}

// Supplies main(). The .moc file has to be included after it because the Q_OBJECT class is defined
// in this source file and not in a header.
QTEST_MAIN(TextOptionsTest)
#include "tst_textoptions.moc"

// Building reports: band order and positions, page breaks, master-detail walks, groups,
// aggregates, stretching and splitting, expressions, scripts, user functions, host
// replacement of pictures and texts, progress events.

#include "ReportTestUtil.h"

#include "platform/report/Engine.h"
#include "platform/report/MemoryDataset.h"
#include "platform/report/TextLayout.h"

#include <QBuffer>
#include <QPrinter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <stdexcept>

using namespace report;
using namespace reporttest;

namespace {

// The object sits at the top of its band and is 5 mm high, so the item's top on the page equals
// the band's top. The position checks below read band positions through these items.
ReportObject fieldText(const QString &name, const QString &content, double width = 60,
                       double left = 0)
{
    return text(name, QRectF(left, 0, width, 5), content);
}

// Names the object after its band plus "Text", which is how tests look it up on a page, as in
// item(page, "PageFooter1Text"). The band is taken by value, so the caller's own band stays as it
// was.
Band withText(Band b, const QString &content)
{
    b.objects.push_back(fieldText(b.name + "Text", content));
    return b;
}

} // namespace

class BuildTest : public QObject
{
    Q_OBJECT

private slots:
    void bandsInOrder();
    void pageBreaksAndTotals();
    void longDocumentKeepsFewPagesInMemory();
    void masterDetailWalk();
    void groupsAndAggregates();
    void aggregatesAheadOfTheirRows();
    void stretchShiftsObjectsBelow();
    void stretchedBandSplitsAcrossPages();
    void fixedBandMovesToNextPage();
    void masterKeptTogetherWithDetails();
    void expressions_data();
    void expressions();
    void scriptEvents();
    void scriptErrors_data();
    void scriptErrors();
    void declarations_data();
    void declarations();
    void userFunctionsAndReplacement();
    void failingUserFunction();
    void progressEvents();
    void preparingAgainDiscardsPages();
    void unknownDatasetOrField();
    void picturesFromFieldsAndStyles();
    void longUnbrokenWord();
    void buildTimeLimit();
};

void BuildTest::bandsInOrder()
{
    MemoryDataset items({"Name"}, {{"a"}, {"b"}, {"c"}});
    // The bands are listed in an order unlike the printed one, with the footer first and the title
    // last, so the expected sequence can come only from the band kinds.
    Template t = withBands({
        withText(band(BandKind::PageFooter, "PageFooter1", 9), "footer"),
        withText(band(BandKind::ReportSummary, "Summary1", 7), "summary"),
        withText(band(BandKind::MasterData, "MasterData1", 5, "frxItems"), "[frxItems.\"Name\"]"),
        withText(band(BandKind::ColumnHeader, "ColumnHeader1", 6), "columns"),
        withText(band(BandKind::PageHeader, "PageHeader1", 8), "header"),
        withText(band(BandKind::ReportTitle, "Title1", 10), "title"),
    });
    Engine engine;
    engine.setDataset("frxItems", &items);
    engine.setTemplate(t);
    QVERIFY2(engine.prepare(), qPrintable(engine.errorString()));
    QCOMPARE(engine.document().pageCount(), 1);
    const PreparedPage &page = engine.document().pages.front();
    QCOMPARE(page.size, QSizeF(210, 297));

    // Title above the page header on the first page, then the column header, the rows,
    // the summary; the footer at the bottom of the page. Left edges at the margin.
    struct Expect
    {
        QString text;
        double top;
    };
    // Tops add up from the 10 mm margin: the title is 10 high, so the header starts at 20; 8 more
    // gives 28 for the columns, 6 more gives 34 for the first row, and three rows of 5 end at 49.
    // The footer is placed from the bottom: 297 - 10 - 9 = 278.
    const Expect expected[] = {{"title", 10}, {"header", 20}, {"columns", 28}, {"a", 34},
                               {"b", 39},     {"c", 44},      {"summary", 49}, {"footer", 278}};
    QStringList order;
    for (const auto &it : page.items)
        order << it.text();
    // Comparing the whole list also fixes the number of items. QCOMPARE leaves the test on a
    // mismatch, so the indexing in the loop below stays in range.
    QCOMPARE(order,
             QStringList({"title", "header", "columns", "a", "b", "c", "summary", "footer"}));
    for (size_t i = 0; i < std::size(expected); ++i) {
        QCOMPARE(page.items[i].rect.top(), expected[i].top);
        QCOMPARE(page.items[i].rect.left(), 10.0);
    }
    // The dataset was closed: the engine opened it and left it open.
    QVERIFY(items.isOpen());
    // One build opens the dataset a single time, even though it is walked to its end.
    QCOMPARE(items.openCount(), 1);
}

void BuildTest::pageBreaksAndTotals()
{
    // Eleven rows at five a page make two full pages and a third with a single row, so the last
    // page is nearly empty when its footer is placed.
    std::vector<QVariantList> rows;
    for (int i = 1; i <= 11; ++i)
        rows.push_back({i});
    MemoryDataset items({"N"}, rows);
    Band header = withText(band(BandKind::PageHeader, "PageHeader1", 10), "Header");
    // Page 1 has to show the total before the later pages exist, so the total can be right only if
    // it is settled after the page count is known.
    Band footer
        = withText(band(BandKind::PageFooter, "PageFooter1", 10), "Page [Page#] of [TotalPages#]");
    Band master = withText(band(BandKind::MasterData, "MasterData1", 50, "frxItems"),
                           "Row [frxItems.\"N\"]");
    Engine engine;
    engine.setDataset("frxItems", &items);
    engine.setTemplate(withBands({header, master, footer}));
    QVERIFY2(engine.prepare(), qPrintable(engine.errorString()));

    // 297 - 20 margins - 10 header - 10 footer leaves 257 mm: five rows of 50 mm a page.
    const PreparedDocument &doc = engine.document();
    QCOMPARE(doc.pageCount(), 3);
    QCOMPARE(texts(doc.pages[0]),
             QStringList({"Header", "Row 1", "Row 2", "Row 3", "Row 4", "Row 5", "Page 1 of 3"}));
    QCOMPARE(texts(doc.pages[1]).first(), QStringLiteral("Header"));
    QCOMPARE(texts(doc.pages[1])[1], QStringLiteral("Row 6"));
    // The last page still gets its header and footer around the one remaining row.
    QCOMPARE(texts(doc.pages[2]), QStringList({"Header", "Row 11", "Page 3 of 3"}));
    // 297 - 10 margin - 10 footer height = 277. The value is the same on the short last page, so
    // the footer does not move up to the end of the rows.
    for (const PreparedPage &p : doc.pages)
        QCOMPARE(item(p, "PageFooter1Text")->rect.top(), 277.0);

    // Page header and footer can stay off the first and the last page.
    engine.reportTemplate().findBand("PageHeader1")->printOnFirstPage = false;
    engine.reportTemplate().findBand("PageFooter1")->printOnLastPage = false;
    QVERIFY(engine.prepare());
    QCOMPARE(texts(engine.document().pages[0]).first(), QStringLiteral("Row 1"));
    QVERIFY(!texts(engine.document().pages.back()).contains("Page 3 of 3"));
    QVERIFY(texts(engine.document().pages[1]).contains("Header"));
}

void BuildTest::longDocumentKeepsFewPagesInMemory()
{
    // 3,000 rows in groups of seven kept together, with page numbers of the whole: far more
    // pages than stay in memory, taken back across the pages that wait on disk.
    std::vector<QVariantList> rows;
    for (int i = 1; i <= 3000; ++i)
        rows.push_back({i, (i - 1) / 7});
    MemoryDataset items({"N", "G"}, rows);
    Band group = withText(band(BandKind::GroupHeader, "GroupHeader1", 10), "Group [frxItems.\"G\"]");
    group.condition = "frxItems.\"G\"";
    group.keepTogether = true;
    Band master = withText(band(BandKind::MasterData, "MasterData1", 10, "frxItems"),
                           "Row [frxItems.\"N\"]");
    Band footer
        = withText(band(BandKind::PageFooter, "PageFooter1", 10), "Page [Page#] of [TotalPages#]");
    Engine engine;
    engine.setDataset("frxItems", &items);
    engine.setTemplate(withBands({group, master, footer}));
    QVERIFY2(engine.prepare(), qPrintable(engine.errorString()));
    const PreparedDocument &doc = engine.document();
    const int pages = doc.pageCount();
    QVERIFY(size_t(pages) > 2 * PageList::MemoryPages);
    QVERIFY(doc.pages.anyOnDisk());
    // Every row once and in order, every group whole on its page, every page numbered.
    auto check = [&](const PreparedDocument &d) {
        QCOMPARE(d.pageCount(), pages);
        int next = 1;
        for (int p = 0; p < d.pageCount(); ++p) {
            const QStringList t = texts(d.pages[size_t(p)]);
            QCOMPARE(t.last(), QStringLiteral("Page %1 of %2").arg(p + 1).arg(pages));
            QVERIFY2(t.first().startsWith("Group "), qPrintable(t.first()));
            for (const QString &line : t)
                if (line.startsWith("Row "))
                    QCOMPARE(line, QStringLiteral("Row %1").arg(next++));
        }
        QCOMPARE(next, 3001);
    };
    check(doc);
    // A copy, the file it saves to and the PDF hold the same pages.
    const PreparedDocument copy = doc;
    check(copy);
    PreparedDocument loaded;
    QString error;
    QVERIFY2(throughStream(doc, &loaded, &error), qPrintable(error));
    check(loaded);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("long.pdf");
    QVERIFY2(engine.exportTo(pdf), qPrintable(engine.errorString()));
    const QString last = QString::number(pages);
    QVERIFY(run("pdftotext", {"-f", last, "-l", last, pdf, "-"})
                .contains(QStringLiteral("Row 3000")));
}

void BuildTest::masterDetailWalk()
{
    // M2 has no detail rows on purpose: it shows what happens to the detail's header and footer
    // when there is nothing between them.
    MemoryDataset masters({"Id", "Name"}, {{1, "M1"}, {2, "M2"}, {3, "M3"}});
    // The rows of masters 1 and 3 are interleaved. Printing D1a and D1b together therefore needs
    // filtering by key, not just reading a run of neighbouring rows.
    MemoryDataset details({"MasterId", "Name"},
                          {{1, "D1a"}, {3, "D3a"}, {1, "D1b"}, {3, "D3b"}, {3, "D3c"}});
    // Links the detail to its master: a detail row belongs to the current master row when its
    // MasterId equals the master's Id.
    details.setMaster(&masters, "Id", "MasterId");
    MemoryDataset subs({"Detail", "Name"}, {{"D3b", "S1"}, {"D3b", "S2"}});
    // The second level hangs on the detail's Name, so S1 and S2 belong to D3b and the other detail
    // rows have no sub-details.
    subs.setMaster(&details, "Name", "Detail");

    Template t = withBands({
        withText(band(BandKind::MasterData, "MasterData1", 5, "frxMaster"), "[frxMaster.\"Name\"]"),
        withText(band(BandKind::DataHeader, "DetailHeader", 5), "header"),
        withText(band(BandKind::DetailData, "DetailData1", 5, "frxDetail"),
                 "[frxDetail.\"Name\"] of [frxMaster.\"Name\"]"),
        // A data footer belongs to the data band right above it; the sub-detail below
        // still belongs to the detail.
        withText(band(BandKind::DataFooter, "DetailFooter", 5), "footer"),
        withText(band(BandKind::SubdetailData, "SubdetailData1", 5, "frxSub"), "[frxSub.\"Name\"]"),
    });
    // Through the file, as the program loads its reports.
    QTemporaryDir dir;
    const QString path = dir.filePath("md.xml");
    // The template goes through save and load instead of setTemplate(), so band kinds, names,
    // dataset names and the order of the bands must all survive the file for the walk below to
    // come out right.
    QVERIFY(t.save(path));
    Engine engine;
    QVERIFY(engine.loadFromFile(path).ok());
    engine.setDataset("frxMaster", &masters);
    engine.setDataset("frxDetail", &details);
    engine.setDataset("frxSub", &subs);
    QVERIFY2(engine.prepare(), qPrintable(engine.errorString()));

    // The detail header and footer print once per master that has details, so M2 stands alone. The
    // footer waits for the end of the detail walk: after D3c, not after the sub-details of D3b.
    QCOMPARE(allTexts(engine.document()),
             QStringList({"M1", "header", "D1a of M1", "D1b of M1", "footer", "M2", "M3", "header",
                          "D3a of M3", "D3b of M3", "S1", "S2", "D3c of M3", "footer"}));
    // The detail was walked once per master row, the sub-detail once per detail row.
    QCOMPARE(details.firstCount(), 3);
    // Five is the number of detail rows printed: two under M1, none under M2 and three under M3.
    // The counters add up over builds, so they have to be read before the next prepare().
    QCOMPARE(subs.firstCount(), 5);
    QCOMPARE(masters.firstCount(), 1);
    // Walking the detail again for another master row restarts it without opening it again.
    QCOMPARE(details.openCount(), 1);
    QVERIFY(masters.eof());

    // A master that prints only with details skips M2.
    engine.reportTemplate().findBand("MasterData1")->printIfEmpty = false;
    QVERIFY(engine.prepare());
    QVERIFY(!allTexts(engine.document()).contains("M2"));
    QVERIFY(allTexts(engine.document()).contains("M3"));

    // An empty master dataset prints no rows at all.
    MemoryDataset none({"Id", "Name"});
    // Registering a dataset under a name already in use replaces the earlier one. With no master
    // rows the details are not reached, the build still succeeds, and the document holds one blank
    // page instead of none.
    engine.setDataset("frxMaster", &none);
    QVERIFY(engine.prepare());
    QCOMPARE(engine.document().pageCount(), 1);
    QVERIFY(allTexts(engine.document()).isEmpty());
}

void BuildTest::groupsAndAggregates()
{
    // The rows are already ordered by Office, so equal values stand next to each other and form
    // three groups of two, one and three rows.
    MemoryDataset items({"Office", "Sum"},
                        {{"A", 10}, {"A", 20}, {"B", 5.5}, {"C", 1}, {"C", 2}, {"C", 3}});
    Band gh = withText(band(BandKind::GroupHeader, "GroupHeader1", 5), "[frxItems.\"Office\"]");
    // A group condition is a bare expression, without the square brackets that mark expressions
    // inside a text.
    gh.condition = "frxItems.\"Office\"";
    // The footer mixes the accepted spellings: a field with or without angle brackets, and an
    // aggregate with or without the name of its data band. Its Office field must still give the
    // group that just ended, although the end of a group shows only when the next row has another
    // value.
    Band gf = withText(band(BandKind::GroupFooter, "GroupFooter1", 5),
                       "[frxItems.\"Office\"]: [SUM(<frxItems.\"Sum\">)] [COUNT(MasterData1)] "
                       "[AVG(<frxItems.\"Sum\">)] [MIN(<frxItems.\"Sum\">, MasterData1)] "
                       "[MAX(frxItems.\"Sum\")]");
    // The same functions in the summary cover the whole report instead of one group, and an
    // aggregate may take an expression instead of a plain field.
    Band summary = withText(band(BandKind::ReportSummary, "Summary1", 5),
                            "total [SUM(<frxItems.\"Sum\"> * 2, MasterData1)] in "
                            "[COUNT(MasterData1)]");
    Template t = withBands({
        gh,
        withText(band(BandKind::MasterData, "MasterData1", 5, "frxItems"),
                 "[Line#]. [frxItems.\"Sum\"]"),
        gf,
        summary,
    });
    Engine engine;
    engine.setDataset("frxItems", &items);
    engine.setTemplate(t);
    QVERIFY2(engine.prepare(), qPrintable(engine.errorString()));
    // Group aggregates start afresh: C gives 1 + 2 + 3 = 6, a count of 3, an average of 2, a
    // minimum of 1 and a maximum of 3. [Line#] does not restart, so B's row is number 3. The total
    // is (10 + 20 + 5.5 + 1 + 2 + 3) * 2 = 83.
    QCOMPARE(allTexts(engine.document()),
             QStringList({"A", "1. 10", "2. 20", "A: 30 2 15 10 20", "B", "3. 5.5",
                          "B: 5.5 1 5.5 5.5 5.5", "C", "4. 1", "5. 2", "6. 3", "C: 6 3 2 1 3",
                          "total 83 in 6"}));
}

void BuildTest::aggregatesAheadOfTheirRows()
{
    // A total in the title, a group's sum in its header and a detail count in the data
    // header above the details show the rows that follow them.
    MemoryDataset items({"Id", "Office", "Sum"}, {{1, "A", 10}, {2, "A", 20}, {3, "B", 5.5}});
    MemoryDataset parts({"ItemId", "Name"}, {{1, "p1"}, {1, "p2"}, {3, "p3"}});
    // Item 2 has no parts, so neither the parts header nor a part prints between its "20" and the
    // end of group A.
    parts.setMaster(&items, "Id", "ItemId");
    Band gh = withText(band(BandKind::GroupHeader, "GroupHeader1", 5),
                       "[frxItems.\"Office\"] ([SUM(<frxItems.\"Sum\">)])");
    gh.condition = "frxItems.\"Office\"";
    Engine engine;
    engine.setDataset("frxItems", &items);
    engine.setDataset("frxParts", &parts);
    engine.setTemplate(withBands({
        withText(band(BandKind::ReportTitle, "Title1", 5),
                 "[COUNT(MasterData1)] rows, [SUM(<frxItems.\"Sum\">, MasterData1)]"),
        gh,
        withText(band(BandKind::MasterData, "MasterData1", 5, "frxItems"), "[frxItems.\"Sum\"]"),
        withText(band(BandKind::DataHeader, "PartsHeader", 5), "[COUNT(DetailData1)] parts"),
        withText(band(BandKind::DetailData, "DetailData1", 5, "frxParts"), "[frxParts.\"Name\"]"),
        withText(band(BandKind::GroupFooter, "GroupFooter1", 5), "end [SUM(<frxItems.\"Sum\">)]"),
    }));
    QVERIFY2(engine.prepare(), qPrintable(engine.errorString()));
    // The title shows 10 + 20 + 5.5 = 35.5 before any row is printed, and group A's header already
    // holds 30, the value its footer repeats. The parts count covers the current item alone: 2 for
    // item 1 and 1 for item 3.
    QCOMPARE(allTexts(engine.document()),
             QStringList({"3 rows, 35.5", "A (30)", "10", "2 parts", "p1", "p2", "20", "end 30",
                          "B (5.5)", "5.5", "1 parts", "p3", "end 5.5"}));
    // Built again from other rows, nothing of the earlier build is left over.
    items.addRow({4, "B", 1});
    // The new row belongs to office B, so the total becomes 35.5 + 1 = 36.5 and B's sum 5.5 + 1 =
    // 6.5. A value kept from the first build would show here as the old number.
    QVERIFY(engine.prepare());
    QCOMPARE(allTexts(engine.document()).first(), QStringLiteral("4 rows, 36.5"));
    QVERIFY(allTexts(engine.document()).contains("B (6.5)"));
}

void BuildTest::stretchShiftsObjectsBelow()
{
    MemoryDataset items({"Note"}, {{"one two three four five six seven eight nine ten"}});
    Band b = band(BandKind::MasterData, "MasterData1", 12, "frxItems");
    // Both the band and the object carry the stretch flag: the note grows with its text, and the
    // band grows to hold it.
    b.stretch = true;
    ReportObject note = text("Note", QRectF(0, 0, 20, 5), "[frxItems.\"Note\"]");
    note.wordWrap = true;
    note.stretch = true;
    b.objects.push_back(note);
    // Starts 1 mm under the note's designed bottom and shares its columns, so it has to move when
    // the note grows. The next object starts just as low but at 30 mm, clear of the note's 0 to 20
    // mm, and must not move.
    b.objects.push_back(text("Below", QRectF(0, 6, 20, 5), "below"));
    b.objects.push_back(text("Beside", QRectF(30, 6, 20, 5), "beside"));
    ReportObject cell = text("Cell", QRectF(60, 0, 20, 5), "cell");
    // The cell's own text fits its 5 mm; its final height comes from the stretched row, so it can
    // be known only after the other objects have been placed.
    cell.growToBottom = true;
    b.objects.push_back(cell);
    Band after = withText(band(BandKind::ReportSummary, "Summary1", 5), "after");
    Engine engine;
    engine.setDataset("frxItems", &items);
    engine.setTemplate(withBands({b, after}));
    QVERIFY2(engine.prepare(), qPrintable(engine.errorString()));

    const PreparedPage &page = engine.document().pages.front();
    const PreparedItem *n = item(page, "Note");
    QVERIFY(n->lines.size() >= 3);
    // Joining the lines with blanks gives back the source text, so wrapping breaks between words
    // and loses or repeats none of them.
    QCOMPARE(n->lines.join(' '), items.rows().front().front().toString());
    // The expected height is worked out from the line count and line height of the prepared item,
    // because both depend on the fonts of the machine running the test.
    const double grown = n->lines.size() * n->lineHeight + 2 * n->padding;
    QCOMPARE(n->rect.height(), grown);
    // The object under the note moves down by the growth; the one beside it stays.
    QCOMPARE(item(page, "Below")->rect.top(), 10 + 6 + grown - 5);
    QCOMPARE(item(page, "Beside")->rect.top(), 16.0);
    // A cell of the same row reaches down to the row's new bottom.
    QCOMPARE(item(page, "Cell")->rect.top(), 10.0);
    QCOMPARE(item(page, "Cell")->rect.bottom(), item(page, "Below")->rect.bottom());
    // The band grew, and the next band follows it.
    QCOMPARE(item(page, "Summary1Text")->rect.top(), item(page, "Below")->rect.bottom());
}

void BuildTest::stretchedBandSplitsAcrossPages()
{
    QStringList lines;
    for (int i = 1; i <= 120; ++i)
        lines << QStringLiteral("line %1").arg(i);
    MemoryDataset items({"Note"}, {{lines.join('\n')}});
    Band b = band(BandKind::MasterData, "MasterData1", 10, "frxItems");
    b.stretch = true;
    ReportObject note = text("Note", QRectF(0, 0, 100, 10), "[frxItems.\"Note\"]");
    note.stretch = true;
    note.frame.setAll(true);
    b.objects.push_back(note);
    Band title = withText(band(BandKind::ReportTitle, "Title1", 100), "title");
    Band footer = withText(band(BandKind::PageFooter, "PageFooter1", 10), "[Page]");
    Engine engine;
    engine.setDataset("frxItems", &items);
    engine.setTemplate(withBands({title, b, footer}));
    QVERIFY2(engine.prepare(), qPrintable(engine.errorString()));

    const PreparedDocument &doc = engine.document();
    QVERIFY(doc.pageCount() >= 2);
    QStringList seen;
    for (int p = 0; p < doc.pageCount(); ++p) {
        const PreparedPage &page = doc.pages[size_t(p)];
        for (const PreparedItem &it : page.items) {
            if (it.objectName != "Note")
                continue;
            seen << it.lines;
            // Every piece stays between the top margin and the page footer.
            QVERIFY(it.rect.top() >= 10 - 1e-6);
            QVERIFY2(it.rect.bottom() <= 277 + 1e-6, qPrintable(QString::number(it.rect.bottom())));
        }
        QCOMPARE(texts(page).last(), QString::number(p + 1));
    }
    // Each line once, in order: nothing lost or repeated at the cuts.
    QCOMPARE(seen, lines);
    // The first piece starts under the title on the first page.
    QCOMPARE(item(doc.pages[0], "Note")->rect.top(), 110.0);

    // Kept together, the band starts on a page of its own instead of under the title.
    engine.reportTemplate().findBand("MasterData1")->keepTogether = true;
    QVERIFY(engine.prepare());
    QVERIFY(!item(engine.document().pages[0], "Note"));
}

void BuildTest::fixedBandMovesToNextPage()
{
    MemoryDataset items({"N"}, {{1}, {2}});
    Band title = withText(band(BandKind::ReportTitle, "Title1", 250), "title");
    Band master
        = withText(band(BandKind::MasterData, "MasterData1", 20, "frxItems"), "[frxItems.\"N\"]");
    Band newPage = withText(band(BandKind::ReportSummary, "Summary1", 5), "summary");
    // Page 2 holds one row of 20 mm and has plenty of room for the summary, so a third page can
    // come only from this flag.
    newPage.startNewPage = true;
    Engine engine;
    engine.setDataset("frxItems", &items);
    engine.setTemplate(withBands({title, master, newPage}));
    QVERIFY(engine.prepare());
    const PreparedDocument &doc = engine.document();
    // 277 mm of room: the title leaves 27, so row 1 fits and row 2 moves on whole.
    QCOMPARE(doc.pageCount(), 3);
    QCOMPARE(texts(doc.pages[0]), QStringList({"title", "1"}));
    QCOMPARE(texts(doc.pages[1]), QStringList({"2"}));
    // The row that moved starts at the top margin, since this template has no page header to
    // repeat above it.
    QCOMPARE(item(doc.pages[1], "MasterData1Text")->rect.top(), 10.0);
    QCOMPARE(texts(doc.pages[2]), QStringList({"summary"}));
}

void BuildTest::masterKeptTogetherWithDetails()
{
    // 297 - 20 margins - 10 footer leaves 267 mm; a master row takes 5 mm, a detail 50.
    MemoryDataset masters({"Id"}, {{1}, {2}, {3}});
    std::vector<QVariantList> rows;
    // Detail rows per master, indexed by m - 1. The sizes give three cases: a block that fits, one
    // that fits on a page but not in the space left, and one longer than a whole page.
    const int details[] = {4, 2, 6};
    for (int m = 1; m <= 3; ++m)
        for (int d = 1; d <= details[m - 1]; ++d)
            rows.push_back({m, QStringLiteral("D%1.%2").arg(m).arg(d)});
    MemoryDataset parts({"MasterId", "Name"}, rows);
    parts.setMaster(&masters, "Id", "MasterId");
    Band master = withText(band(BandKind::MasterData, "MasterData1", 5, "frxMaster"),
                           "M[frxMaster.\"Id\"]");
    // Set on the master, the flag covers the master row together with its details, not just the 5
    // mm of the row itself.
    master.keepTogether = true;
    Engine engine;
    engine.setDataset("frxMaster", &masters);
    engine.setDataset("frxParts", &parts);
    engine.setTemplate(withBands({
        master,
        withText(band(BandKind::DetailData, "DetailData1", 50, "frxParts"), "[frxParts.\"Name\"]"),
        withText(band(BandKind::PageFooter, "PageFooter1", 10), "[Page#]/[TotalPages#]"),
        withText(band(BandKind::ReportSummary, "Summary1", 5), "[COUNT(DetailData1)] parts"),
    }));
    QVERIFY2(engine.prepare(), qPrintable(engine.errorString()));
    const PreparedDocument &doc = engine.document();
    // M1 with its details takes 5 + 4 * 50 = 205 of 267 mm and leaves 62. M2 needs 105 and moves
    // on, leaving 162. M3 needs 305, more than any page has, so it starts on page 3, where five
    // details fit (255 mm), and D3.6 goes to page 4.
    QCOMPARE(doc.pageCount(), 4);
    // M2 would have started on the first page: it moves on with its details. M3 does not
    // fit a page of its own, so it starts on a fresh page and flows on.
    QCOMPARE(texts(doc.pages[0]), QStringList({"M1", "D1.1", "D1.2", "D1.3", "D1.4", "1/4"}));
    QCOMPARE(texts(doc.pages[1]), QStringList({"M2", "D2.1", "D2.2", "2/4"}));
    QCOMPARE(texts(doc.pages[2]),
             QStringList({"M3", "D3.1", "D3.2", "D3.3", "D3.4", "D3.5", "3/4"}));
    QCOMPARE(texts(doc.pages[3]), QStringList({"D3.6", "12 parts", "4/4"}));
    QCOMPARE(item(doc.pages[1], "MasterData1Text")->rect.top(), 10.0);

    // Without the option the second master starts where the first one ended.
    engine.reportTemplate().findBand("MasterData1")->keepTogether = false;
    QVERIFY(engine.prepare());
    // mid(5, 3) skips M1 and its four details. The 62 mm left take M2 and D2.1 (55 mm) but not
    // D2.2, so the footer comes next. Without the gaps the report is one page shorter.
    QCOMPARE(texts(engine.document().pages[0]).mid(5, 3), QStringList({"M2", "D2.1", "1/3"}));
}

void BuildTest::expressions_data()
{
    QTest::addColumn<QString>("content");
    // The format kind travels as an int, so the column needs no registered type of its own;
    // expressions() casts it back to the enum.
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("expected");

    const int general = int(DisplayFormat::Kind::General);
    const int number = int(DisplayFormat::Kind::Number);
    const int date = int(DisplayFormat::Kind::Date);
    QTest::newRow("field") << "[frxItems.\"Price\"]" << general << ""
                           << "1250.5";
    QTest::newRow("angled field in arithmetic") << "[<frxItems.\"Price\"> * 2]" << general << ""
                                                << "2501";
    QTest::newRow("field names with spaces") << "[frxItems.\"Full name\"]" << general << ""
                                             << "Ann Lee";
    QTest::newRow("case-insensitive field") << "[frxItems.\"price\"]" << general << ""
                                            << "1250.5";
    // 1234567.891 is rounded to two decimals, with the blank and the comma that expressions() sets
    // as separators.
    QTest::newRow("number format") << "[frxItems.\"Big\"]" << number << ""
                                   << "1 234 567,89";
    // -0.001 rounds to zero, and the minus sign must go with it: "-0,00" would be wrong.
    QTest::newRow("negative rounds to zero") << "[frxItems.\"Neg\"]" << number << ""
                                             << "0,00";
    QTest::newRow("date format") << "[frxItems.\"When\"]" << date << "dd.MM.yyyy"
                                 << "05.03.2024";
    // Text outside the brackets is copied as it stands, and each bracket pair is evaluated by
    // itself. Strings may use either kind of quote.
    QTest::newRow("literals around") << "Total: [1+2] and [\"a\" + 'b']!" << general << ""
                                     << "Total: 3 and ab!";
    // The field's value itself contains brackets. It is inserted as data and not scanned again,
    // otherwise the result would be "x 2".
    QTest::newRow("brackets in data stay") << "[frxItems.\"Name\"]" << general << ""
                                           << "x [1+1]";
    // The closing bracket is found by nesting depth, so the inner array does not end the
    // expression early.
    QTest::newRow("nested brackets") << "[[1, 2, 3].length]" << general << ""
                                     << "3";
    // A bracket without a partner is plain text and no error; the same goes for an empty pair in
    // the next row.
    QTest::newRow("unclosed bracket") << "a [ b" << general << ""
                                      << "a [ b";
    QTest::newRow("empty brackets") << "a [] b" << general << ""
                                    << "a [] b";
    // Booleans print with a capital letter, unlike the "true" that JavaScript would give.
    QTest::newRow("bool") << "[frxItems.\"Flag\"]" << general << ""
                          << "True";
    // A null field becomes empty text. The angle brackets stand outside the square ones here, so
    // they are literal characters and show that nothing was printed between them.
    QTest::newRow("null") << "<[frxItems.\"Empty\"]>" << general << ""
                          << "<>";
    QTest::newRow("integer") << "[frxItems.\"Count\"]" << general << ""
                             << "42";
    QTest::newRow("line and page") << "[Line#]/[Page#]/[Page]" << general << ""
                                   << "1/1/1";
    // The first closing bracket ends the expression right after the field name. The field gives
    // 42, and the rest of the condition stays literal text, including the last bracket. The row
    // below shows the working form, with the field in angle brackets.
    QTest::newRow("conditional") << "[frxItems.\"Count\"] > 40 ? \"many\" : \"few\"]" << general
                                 << ""
                                 << "42 > 40 ? \"many\" : \"few\"]";
    QTest::newRow("conditional in brackets")
        << "[<frxItems.\"Count\"> > 40 ? \"many\" : \"few\"]" << general << ""
        << "many";
    // A bracket inside a quoted string does not count when the end of the expression is searched
    // for.
    QTest::newRow("string with bracket") << "[\"]\" + \"x\"]" << general << ""
                                         << "]x";
}

void BuildTest::expressions()
{
    QFETCH(QString, content);
    QFETCH(int, format);
    QFETCH(QString, pattern);
    QFETCH(QString, expected);

    // A single row holds all the values, so each table row yields exactly one text. The values
    // must stay in the order of the column names.
    MemoryDataset items(
        {"Price", "Big", "Neg", "When", "Name", "Flag", "Empty", "Count", "Full name"},
        {{1250.5, 1234567.891, -0.001, QDate(2024, 3, 5), "x [1+1]", true, QVariant(), 42,
          "Ann Lee"}});
    Band b = band(BandKind::MasterData, "MasterData1", 10, "frxItems");
    ReportObject o = fieldText("Memo1", content, 180);
    o.format.kind = DisplayFormat::Kind(format);
    o.format.pattern = pattern;
    o.format.decimalSeparator = ",";
    o.format.thousandsSeparator = " ";
    b.objects.push_back(o);
    Engine engine;
    engine.setDataset("frxItems", &items);
    engine.setTemplate(withBands({b}));
    QVERIFY2(engine.prepare(), qPrintable(engine.errorString()));
    QCOMPARE(allTexts(engine.document()), QStringList {expected});
}

void BuildTest::scriptEvents()
{
    MemoryDataset items({"Id", "Name"}, {{1, "a"}, {2, "b"}, {3, "c"}});
    Template t = Template::empty();
    // A template variable holds an expression, hence the inner quotes: the script sees the string
    // Hello. The variable that the host sets below is a plain value.
    t.variables.push_back({"Title", "\"Hello\""});
    // The script's globals live for the whole build, so rows counts up from one handler call to
    // the next. Dataset values are read from the row being printed at that moment.
    t.script = "var rows = 0;\n"
               "function MasterBefore() {\n"
               "  rows++;\n"
               "  Memo1.Text = 'row ' + frxItems.value('Name') + ' of ' + Title;\n"
               "  Memo2.Visible = frxItems.value('Id') != 2;\n"
               "}\n"
               "function MasterAfter() { Summary.Text = 'seen ' + rows; }\n"
               "function HideTitle() { TitleBand.Visible = false; }\n";
    Band title = withText(band(BandKind::ReportTitle, "TitleBand", 5), "title");
    // The handler hides the very band it is called for, so visibility has to be checked after the
    // event and not before it.
    title.events.beforePrint = "HideTitle";
    Band master = band(BandKind::MasterData, "MasterData1", 5, "frxItems");
    // MasterAfter rewrites the summary text after each row, and the value from the last row, "seen
    // 3", is the one that prints.
    master.events = {"MasterBefore", "MasterAfter"};
    master.objects.push_back(fieldText("Memo1", "", 60));
    master.objects.push_back(fieldText("Memo2", "[Host] [Line]", 40, 70));
    Band summary = band(BandKind::ReportSummary, "Summary1", 5);
    summary.objects.push_back(fieldText("Summary", "", 60));
    t.pages.front().bands = {title, master, summary};

    Engine engine;
    engine.setDataset("frxItems", &items);
    engine.setVariable("Host", "from host");
    engine.setTemplate(t);
    QVERIFY2(engine.prepare(), qPrintable(engine.errorString()));
    // Row 2 hides Memo2, so "from host 2" is missing while the line number moves on to 3. Memo2 is
    // back in row 3 because the handler sets its visibility anew for each row.
    QCOMPARE(allTexts(engine.document()),
             QStringList({"row a of Hello", "from host 1", "row b of Hello", "row c of Hello",
                          "from host 3", "seen 3"}));
    // The script changed the copy being built, not the template the engine holds.
    QCOMPARE(engine.reportTemplate().findObject("Memo1")->text, QString());
    QVERIFY(engine.reportTemplate().findBand("TitleBand")->visible);
}

void BuildTest::scriptErrors_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("handler");
    QTest::addColumn<QString>("memo");
    // Fragments that must all appear in the error message: where it happened (file, object, event,
    // line) and what went wrong. The script, the handler of MasterData1 and the text of Memo1 come
    // from the other three columns.
    QTest::addColumn<QStringList>("words");

    QTest::newRow("syntax error") << "var a = 1;\nvar b = 2;\nvar c = ;\n"
                                  << ""
                                  << "" << QStringList({"contract.xml", "script", "line 3"});
    QTest::newRow("error in an event")
        << "function Before() {\n  var x = 1;\n  undefinedThing.call();\n}\n"
        << "Before"
        << ""
        << QStringList({"contract.xml", "MasterData1.OnBeforePrint", "line 3", "undefinedThing"});
    QTest::newRow("thrown in an event")
        << "function Before() { throw new Error('no rows for you'); }\n"
        << "Before"
        << "" << QStringList({"MasterData1.OnBeforePrint", "no rows for you", "line 1"});
    // The script is valid but defines no function, so the error concerns the handler name stored
    // in the band and must give both the event and the missing name.
    QTest::newRow("handler missing") << "{\n\n}"
                                     << "Nowhere"
                                     << "" << QStringList({"MasterData1.OnBeforePrint", "Nowhere"});
    QTest::newRow("bad expression")
        << ""
        << ""
        << "[1 +* 2]" << QStringList({"contract.xml", "Memo1", "1 +* 2"});
    QTest::newRow("error in expression") << ""
                                         << ""
                                         << "[nothing.here]" << QStringList({"Memo1", "nothing"});
    QTest::newRow("aggregate without data band")
        << ""
        << ""
        << "[SUM(1, Nowhere)]" << QStringList({"Memo1", "Nowhere"});
    // Scripts stuck in a loop are stopped by the time limit (a short one here).
    const QString stopped = "ran longer than 0.3 s and was stopped";
    QTest::newRow("endless script") << "var n = 0;\nwhile (true) { ++n; }\n"
                                    << ""
                                    << "" << QStringList({"contract.xml", "script", stopped});
    QTest::newRow("endless event")
        << "function Before() { for (;;) {} }\n"
        << "Before"
        << "" << QStringList({"contract.xml", "MasterData1.OnBeforePrint", stopped});
    // The inner loop is stopped inside a try, and the outer loop would start it again after the
    // catch. The row passes only if the script cannot swallow the stop and carry on.
    QTest::newRow("endless event that catches")
        << "function Before() { while (true) { try { for (;;) {} } catch (e) {} } }\n"
        << "Before"
        << "" << QStringList({"MasterData1.OnBeforePrint", stopped});
    QTest::newRow("endless expression")
        << ""
        << ""
        << "[(function() { for (;;) {} })()]" << QStringList({"contract.xml", "Memo1", stopped});
    // An expression cannot close the function it is compiled into: neither to run code at
    // compile time, outside the time limit, nor to make a different function of itself.
    QTest::newRow("expression closing its wrapper to loop")
        << ""
        << ""
        << "[1)})(), (function(){for(;;){}})(), (function(){ return (1]"
        << QStringList({"contract.xml", "Memo1", "SyntaxError"});
    // There is no loop in this one and so no time limit to trip: the row passes only if the text
    // is refused as a syntax error before any of it runs.
    QTest::newRow("expression closing its wrapper")
        << ""
        << ""
        << "[1)})(), (function(){ return 2 })(), (function(){ return (1]"
        << QStringList({"contract.xml", "Memo1", "SyntaxError"});
    // Values a script may not give an object are refused, naming the object.
    QTest::newRow("width NaN") << "Memo1.Width = NaN;\n"
                               << ""
                               << "" << QStringList({"contract.xml", "\"Memo1\"", "Width", "NaN"});
    // Dividing by zero gives Infinity in JavaScript and throws nothing, so the refusal has to come
    // from the assignment to the object.
    QTest::newRow("height Infinity")
        << "Memo1.Height = 1 / 0;\n"
        << ""
        << "" << QStringList({"contract.xml", "\"Memo1\"", "Height", "Infinity"});
    // Number('x') is NaN. The script writes the property in lower case, while the message names it
    // "Height".
    QTest::newRow("band height NaN")
        << "function Before() { MasterData1.height = Number('x'); }\n"
        << "Before"
        << "" << QStringList({"contract.xml", "\"MasterData1\"", "Height", "NaN"});
    QTest::newRow("left Infinity") << "Memo1.Left = -Infinity;\n"
                                   << ""
                                   << "" << QStringList({"\"Memo1\"", "Left", "-Infinity"});
    QTest::newRow("font size NaN") << "Memo1.FontSize = NaN;\n"
                                   << ""
                                   << "" << QStringList({"\"Memo1\"", "FontSize", "NaN"});
    QTest::newRow("bad colour") << "Memo1.Color = 'nosuchcolour';\n"
                                << ""
                                << ""
                                << QStringList(
                                       {"contract.xml", "\"Memo1\"", "Color", "nosuchcolour"});
    QTest::newRow("bad font colour in an event")
        << "function Before() { Memo1.FontColor = '#12'; }\n"
        << "Before"
        << "" << QStringList({"contract.xml", "\"Memo1\"", "FontColor", "#12"});
}

void BuildTest::scriptErrors()
{
    QFETCH(QString, script);
    QFETCH(QString, handler);
    QFETCH(QString, memo);
    QFETCH(QStringList, words);

    MemoryDataset items({"Id"}, {{1}});
    Template t = Template::empty();
    t.script = script;
    Band b = band(BandKind::MasterData, "MasterData1", 5, "frxItems");
    b.events.beforePrint = handler;
    b.objects.push_back(fieldText("Memo1", memo));
    t.pages.front().bands = {b};

    Engine engine;
    // Checks the default of 30 seconds before lowering it to 0.3, so that the endless scripts end
    // quickly.
    QCOMPARE(engine.scriptTimeLimit(), 30000);
    engine.setScriptTimeLimit(300);
    // Nothing is loaded from this path. It gives the messages a file name, which many rows look
    // for as "contract.xml".
    engine.setFileName("/reports/contract.xml");
    engine.setDataset("frxItems", &items);
    engine.setTemplate(t);
    // The spy must be connected before prepare(), since the signal is sent during the call. A
    // failed build has to report its end exactly once, or a host that waits for it would hang.
    QSignalSpy stopped(&engine, &Engine::progressStopped);
    QVERIFY(!engine.prepare());
    for (const QString &w : words)
        QVERIFY2(engine.errorString().contains(w), qPrintable(engine.errorString()));
    // A failed build leaves no half-finished pages behind.
    QVERIFY(engine.document().isEmpty());
    QCOMPARE(stopped.count(), 1);

    // The engine stays usable: a sound template builds right after.
    engine.reportTemplate().script = Template::defaultScript();
    // The handler has to go along with the script, since a band that names a function the new
    // script does not define would fail the build again.
    engine.reportTemplate().findBand("MasterData1")->events = {};
    engine.reportTemplate().findObject("Memo1")->text = "ok [frxItems.\"Id\"]";
    QVERIFY2(engine.prepare(), qPrintable(engine.errorString()));
    QCOMPARE(allTexts(engine.document()), QStringList {"ok 1"});
}

void BuildTest::declarations_data()
{
    QTest::addColumn<QString>("declaration");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("params");
    QTest::addColumn<QString>("result");

    QTest::newRow("procedure with parentheses")
        << "procedure GETALLWINDOWIMAGE();" << true << "GETALLWINDOWIMAGE" << QStringList() << "";
    QTest::newRow("procedure bare")
        << "procedure Refresh;" << true << "Refresh" << QStringList() << "";
    QTest::newRow("function") << "function NAME(A: Integer): String;" << true << "NAME"
                              << QStringList {"A"} << "String";
    // One declaration covers several rules: names sharing a type become separate parameters,
    // "const" is not part of a name, and the closing semicolon may be left out.
    QTest::newRow("groups of parameters")
        << "function Mix(A, B: Integer; const C: String): Boolean" << true << "Mix"
        << QStringList({"A", "B", "C"}) << "Boolean";
    // The rows marked false carry empty expectations, because declarations() returns before it
    // reads them.
    QTest::newRow("no keyword") << "GETALL();" << false << "" << QStringList() << "";
    // A function must name a result type and a procedure must not; this row and the next test each
    // side of the rule.
    QTest::newRow("function without result")
        << "function F(A: Integer);" << false << "" << QStringList() << "";
    QTest::newRow("procedure with result")
        << "procedure P(): Integer;" << false << "" << QStringList() << "";
    QTest::newRow("bad name") << "procedure 1X();" << false << "" << QStringList() << "";
    QTest::newRow("bad parameter") << "procedure X(A B);" << false << "" << QStringList() << "";
    // Anything after the end of the declaration makes it invalid, so no extra code can ride along
    // with a function's name.
    QTest::newRow("injection") << "procedure X(); alert(1)" << false << "" << QStringList() << "";
}

void BuildTest::declarations()
{
    QFETCH(QString, declaration);
    QFETCH(bool, valid);
    QFETCH(QString, name);
    QFETCH(QStringList, params);
    QFETCH(QString, result);

    Engine engine;
    QCOMPARE(engine.addFunction(declaration, "cat", "desc"), valid);
    if (!valid) {
        // A refused declaration leaves the list of functions untouched and explains itself in
        // errorString().
        QVERIFY(engine.functions().empty());
        QVERIFY(!engine.errorString().isEmpty());
        return;
    }
    // QCOMPARE wants the same type on both sides, hence the size_t.
    QCOMPARE(engine.functions().size(), size_t(1));
    const UserFunction &f = engine.functions().front();
    QCOMPARE(f.declaration, declaration);
    QCOMPARE(f.name, name);
    QCOMPARE(f.parameters, params);
    QCOMPARE(f.resultType, result);
    QCOMPARE(f.category, QStringLiteral("cat"));
    QCOMPARE(f.description, QStringLiteral("desc"));
}

void BuildTest::userFunctionsAndReplacement()
{
    MemoryDataset items({"Id"}, {{1}, {2}});
    Template t = Template::empty();
    // The script calls the host's functions by name like its own. They may be registered after
    // setTemplate(), as below, because the script runs during prepare().
    t.script = "function Fill() { GETALLWINDOWIMAGE(); GETALLMATERIAL(); }\n";
    Band b = band(BandKind::MasterData, "MasterData1", 30, "frxItems");
    b.events.beforePrint = "Fill";
    b.objects.push_back(
        Template::makeObject(ObjectKind::Picture, "vWindowImage", QRectF(0, 0, 20, 20)));
    ReportObject material = fieldText("vMaterial", "placeholder", 60, 30);
    b.objects.push_back(material);
    b.objects.push_back(fieldText("Twice", "[TWICE(21)] [frxItems.\"Id\"]", 40, 100));
    t.pages.front().bands = {b};

    Engine engine;
    engine.setDataset("frxItems", &items);
    engine.setTemplate(t);
    QVERIFY(engine.addFunction("procedure GETALLWINDOWIMAGE();"));
    QVERIFY(engine.addFunction("procedure GETALLMATERIAL();"));
    QVERIFY(engine.addFunction("function TWICE(A: Integer): Integer;"));
    QStringList calls;
    const QColor colors[] = {Qt::red, Qt::blue};
    // The handler is called in the middle of prepare(), while the dataset stands on the row being
    // printed. Its Id picks the colour: row 1 takes index 0, red, and row 2 takes index 1, blue.
    engine.setFunctionHandler([&](const QString &name, const QVariantList &args) -> QVariant {
        calls << name + "(" + QVariant(args).toStringList().join(",") + ")";
        const int row = items.value("Id").toInt();
        if (name == "GETALLWINDOWIMAGE") {
            QImage bitmap(8, 8, QImage::Format_RGB32);
            bitmap.fill(colors[row - 1]);
            // During a build, lookups and replacements by name reach the copy being built, so the
            // new picture shows in this row while the held template keeps its own.
            if (!engine.findObject("vWindowImage"))
                return QStringLiteral("no picture object");
            engine.setObjectPicture("vWindowImage", bitmap);
            // The caller frees (here: spoils) its bitmap right away; the report keeps a copy.
            bitmap.fill(Qt::green);
        } else if (name == "GETALLMATERIAL") {
            // A carriage return alone separates lines, and the one at the end adds no empty third
            // line: the check below expects exactly two.
            engine.setObjectText("vMaterial", QStringLiteral("Sill %1\rFoam 2\r").arg(row));
        } else if (name == "TWICE") {
            return args.value(0).toInt() * 2;
        }
        return {};
    });
    QVERIFY2(engine.prepare(), qPrintable(engine.errorString()));

    // In each row the event's functions run before the expressions are evaluated. TWICE appears
    // once per row, so an expression is not evaluated a second time, for example for measuring,
    // which matters when the function has side effects.
    QCOMPARE(calls,
             QStringList({"GETALLWINDOWIMAGE()", "GETALLMATERIAL()", "TWICE(21)",
                          "GETALLWINDOWIMAGE()", "GETALLMATERIAL()", "TWICE(21)"}));
    const PreparedPage &page = engine.document().pages.front();
    for (int row = 0; row < 2; ++row) {
        // The last argument picks the occurrence of the object on the page, counted from 0,
        // because each row prints an item of the same name.
        const PreparedItem *pic = item(page, "vWindowImage", row);
        QVERIFY(pic);
        QCOMPARE(pic->image.pixelColor(3, 3), colors[row]);
        QCOMPARE(item(page, "vMaterial", row)->lines,
                 QStringList({QStringLiteral("Sill %1").arg(row + 1), "Foam 2"}));
        QCOMPARE(item(page, "Twice", row)->text(), QStringLiteral("42 %1").arg(row + 1));
    }
    // Outside a build, the host reaches the held template, which the build left alone.
    QVERIFY(engine.findObject("vWindowImage")->picture.isNull());
    QCOMPARE(engine.findObject("vMaterial")->text, QStringLiteral("placeholder"));
    QVERIFY(!engine.findObject("Nothing"));
    // A picture is refused for an object that is not a picture. The next call succeeds and, with
    // no build running, changes the held template.
    QVERIFY(!engine.setObjectPicture("vMaterial", QImage(1, 1, QImage::Format_RGB32)));
    QVERIFY(engine.setObjectPicture("vWindowImage", QImage(2, 2, QImage::Format_RGB32)));
    QCOMPARE(engine.reportTemplate().findObject("vWindowImage")->picture.size(), QSize(2, 2));
}

void BuildTest::failingUserFunction()
{
    MemoryDataset items({"Id"}, {{1}});
    Band b = band(BandKind::MasterData, "MasterData1", 5, "frxItems");
    b.objects.push_back(fieldText("Memo1", "[BOOM()]"));
    Engine engine;
    engine.setDataset("frxItems", &items);
    engine.setTemplate(withBands({b}));
    engine.addFunction("procedure BOOM;");
    engine.setFunctionHandler([](const QString &, const QVariantList &) -> QVariant {
        // The exception must not leave prepare(): the engine turns it into a failed build whose
        // message names the function and keeps the exception's text.
        throw std::runtime_error("Lost connection to server");
    });
    QVERIFY(!engine.prepare());
    QVERIFY2(engine.errorString().contains("BOOM"), qPrintable(engine.errorString()));
    QVERIFY(engine.errorString().contains("Lost connection to server"));
    // Replacing the handler is enough, as the function stays registered. BOOM is declared as a
    // procedure, yet the value its handler returns is still printed.
    engine.setFunctionHandler([](const QString &, const QVariantList &) { return QVariant(7); });
    QVERIFY(engine.prepare());
    QCOMPARE(allTexts(engine.document()), QStringList {"7"});
}

void BuildTest::progressEvents()
{
    // The host narrows its data while a step runs and restores it afterwards.
    MemoryDataset items({"Id", "Selected"}, {{1, true}, {2, false}, {3, true}});
    // Taken as a copy: the handlers clear the dataset's rows, and a reference would be emptied
    // with them.
    const std::vector<QVariantList> all = items.rows();
    Engine engine;
    QStringList events;
    // Signal and slot run in the same thread, so the handler finishes before the engine goes on.
    // The rows are already narrowed to 1 and 3 when the build reads them, provided the signal is
    // sent before the first read.
    connect(&engine, &Engine::progressStarted, this, [&](Engine::Progress kind) {
        events << QStringLiteral("start %1").arg(int(kind));
        items.clearRows();
        for (const QVariantList &row : all)
            if (row[1].toBool())
                items.addRow(row);
    });
    connect(&engine, &Engine::progressStopped, this, [&](Engine::Progress kind) {
        events << QStringLiteral("stop %1").arg(int(kind));
        items.clearRows();
        for (const QVariantList &row : all)
            items.addRow(row);
    });
    engine.setDataset("frxItems", &items);
    engine.setTemplate(withBands(
        {withText(band(BandKind::MasterData, "MasterData1", 5, "frxItems"), "[frxItems.\"Id\"]")}));
    QVERIFY(engine.prepare());
    QCOMPARE(allTexts(engine.document()), QStringList({"1", "3"}));
    // All three rows are back as soon as prepare() returns, so the stop signal has been sent by
    // then.
    QCOMPARE(items.rowCount(), 3);

    QTemporaryDir dir;
    QVERIFY(engine.exportTo(dir.filePath("out.pdf")));
    // A failing export still reports its end.
    QVERIFY(!engine.exportTo(dir.filePath("missing/folder/out.pdf")));
    QVERIFY(engine.errorString().contains("out.pdf"));
    // Printing into a PDF file exercises print() without needing a real printer.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("printed.pdf"));
    QVERIFY2(engine.print(printer), qPrintable(engine.errorString()));
    QVERIFY(QFileInfo(dir.filePath("printed.pdf")).size() > 0);
    // A failing build too.
    engine.reportTemplate().script = "syntax error here";
    QVERIFY(!engine.prepare());

    const QString b = QString::number(int(Engine::Progress::Building));
    const QString e = QString::number(int(Engine::Progress::Exporting));
    const QString p = QString::number(int(Engine::Progress::Printing));
    // Five steps ran: a build, two exports (the second failing), a print and a failing build. Each
    // gives one start followed by one stop of the same kind, so a failed step is closed like a
    // successful one.
    QCOMPARE(events,
             QStringList({"start " + b, "stop " + b, "start " + e, "stop " + e, "start " + e,
                          "stop " + e, "start " + p, "stop " + p, "start " + b, "stop " + b}));
    QCOMPARE(items.rowCount(), 3);
}

void BuildTest::preparingAgainDiscardsPages()
{
    MemoryDataset items({"Id"}, {{1}, {2}});
    Engine engine;
    engine.setDataset("frxItems", &items);
    engine.setTemplate(withBands(
        {withText(band(BandKind::MasterData, "MasterData1", 5, "frxItems"), "[frxItems.\"Id\"]")}));
    QVERIFY(engine.prepare());
    // The second build in a row must replace the pages of the first; appending them would give 1,
    // 2, 1, 2.
    QVERIFY(engine.prepare());
    QCOMPARE(allTexts(engine.document()), QStringList({"1", "2"}));
    items.addRow({3});
    // The dataset is read afresh for each build, so a row added in between shows up.
    QVERIFY(engine.prepare());
    QCOMPARE(allTexts(engine.document()), QStringList({"1", "2", "3"}));
    QCOMPARE(engine.document().pageCount(), 1);
}

void BuildTest::unknownDatasetOrField()
{
    MemoryDataset items({"Id"}, {{1}});
    Engine engine;
    engine.setDataset("frxItems", &items);
    // The text is a plain "x", so the failure can come only from the band's dataset name.
    engine.setTemplate(
        withBands({withText(band(BandKind::MasterData, "MasterData1", 5, "frxOther"), "x")}));
    QVERIFY(!engine.prepare());
    QVERIFY2(engine.errorString().contains("frxOther"), qPrintable(engine.errorString()));
    engine.setTemplate(withBands({withText(band(BandKind::MasterData, "MasterData1", 5, "frxItems"),
                                           "[frxItems.\"Nope\"]")}));
    QVERIFY(!engine.prepare());
    QVERIFY(engine.errorString().contains("Nope"));
    // Dataset names match whatever their case.
    engine.setTemplate(withBands(
        {withText(band(BandKind::MasterData, "MasterData1", 5, "FRXITEMS"), "[frxitems.\"Id\"]")}));
    // The dataset's name differs in case from the registered one in two places, the band and the
    // expression, and both must find it.
    QVERIFY2(engine.prepare(), qPrintable(engine.errorString()));
    QCOMPARE(allTexts(engine.document()), QStringList {"1"});
}

void BuildTest::picturesFromFieldsAndStyles()
{
    // Builds the bytes a blob field would hold: a small image encoded as PNG in memory. PNG is
    // lossless, so the pixel colours can be compared exactly later.
    auto png = [](const QColor &c) {
        QImage image(6, 4, QImage::Format_RGB32);
        image.fill(c);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    };
    // The broken blob stands between two good ones, so the third row shows that the build recovers
    // after it.
    MemoryDataset items({"Image"}, {{png(Qt::red)}, {QByteArray("not an image")}, {png(Qt::blue)}});
    Template t = Template::empty();
    Style style;
    style.name = "Boxed";
    style.font = Template::defaultFont();
    style.font.setBold(true);
    style.fill = QColor(Qt::yellow);
    style.frame.setAll(true);
    t.styles.push_back(style);
    Band b = band(BandKind::MasterData, "MasterData1", 20, "frxItems");
    ReportObject pic = Template::makeObject(ObjectKind::Picture, "Pic", QRectF(0, 0, 30, 20));
    pic.pictureField = "frxItems.\"Image\"";
    b.objects.push_back(pic);
    ReportObject styled = fieldText("Styled", "styled", 40, 40);
    // The object sets nothing but the style's name, so the bold font, the yellow fill and the
    // frame checked below must come from the style.
    styled.style = "Boxed";
    b.objects.push_back(styled);
    t.pages.front().bands = {b};
    Engine engine;
    engine.setDataset("frxItems", &items);
    engine.setTemplate(t);
    QVERIFY2(engine.prepare(), qPrintable(engine.errorString()));
    const PreparedPage &page = engine.document().pages.front();
    QCOMPARE(item(page, "Pic", 0)->image.pixelColor(1, 1), QColor(Qt::red));
    // A blob that is no image leaves the picture empty rather than failing the report,
    // and the report says which picture it was.
    QVERIFY(item(page, "Pic", 1)->image.isNull());
    // The whole list is compared, so the two good pictures must not add warnings of their own.
    QCOMPARE(engine.document().warnings,
             QStringList {"report: Pic: the picture of frxItems.\"Image\" on page 1 cannot be read"});
    QCOMPARE(item(page, "Pic", 2)->image.pixelColor(1, 1), QColor(Qt::blue));
    const PreparedItem *s = item(page, "Styled");
    QVERIFY(s->font.bold());
    QCOMPARE(s->fill, QColor(Qt::yellow));
    QVERIFY(s->frame.left && s->frame.bottom);
}

// The generated main() needs just the class declaration, so the two definitions that follow may
// stand after it.
QTEST_MAIN(BuildTest)
void BuildTest::longUnbrokenWord()
{
    // 200,000 characters without a blank, cut by characters into lines over many pages,
    // well inside a build time limit (cutting it used to take time growing with the
    // square of its length, minutes for this one).
    QString word;
    word.reserve(200'000);
    // The letters run from a to z over and over, so neighbouring characters differ and a lost or
    // swapped one shows in the comparison.
    for (int i = 0; word.size() < 200'000; ++i)
        word += QChar(u'a' + i % 26);
    MemoryDataset items({"Note"}, {{word}});
    Band b = band(BandKind::MasterData, "MasterData1", 10, "frxItems");
    b.stretch = true;
    ReportObject note = text("Note", QRectF(0, 0, 100, 10), "[frxItems.\"Note\"]");
    note.wordWrap = true;
    note.stretch = true;
    b.objects.push_back(note);
    Engine engine;
    // The default is ten minutes. With 20 seconds, slow cutting makes prepare() fail with a
    // message instead of holding up the test run.
    QCOMPARE(engine.buildTimeLimit(), 600000);
    engine.setBuildTimeLimit(20000);
    engine.setDataset("frxItems", &items);
    engine.setTemplate(withBands({b}));
    QVERIFY2(engine.prepare(), qPrintable(engine.errorString()));
    QStringList lines;
    for (const PreparedPage &page : engine.document().pages)
        for (const PreparedItem &it : page.items)
            if (it.objectName == "Note")
                lines << it.lines;
    QVERIFY(lines.size() > 100);
    // Joined with nothing in between, the lines give the word back, so the cuts add no hyphen or
    // blank and drop no character.
    QCOMPARE(lines.join(QString()), word);
    // Every line but the last is full: one more character would not fit.
    const report::detail::TextMeasure m(note.font);
    // Checks a sample, one line in 97, to keep measuring short. The loop stops before the last
    // line, which may be short and has no next line to borrow a character from.
    for (qsizetype i = 0; i + 1 < lines.size(); i += 97) {
        QVERIFY(m.width(lines[i]) <= 100 - 2 * note.padding);
        // Adding the first character of the next line must exceed the room between the paddings,
        // which shows that no line was cut too early.
        QVERIFY(m.width(lines[i] + lines[i + 1].front()) > 100 - 2 * note.padding);
    }
}

void BuildTest::buildTimeLimit()
{
    // At 5 mm a row, 55 rows fit in the 277 mm of a page, so these rows would need 3637 pages, far
    // more than the build is expected to manage in the 100 ms allowed below.
    std::vector<QVariantList> rows;
    for (int i = 0; i < 200'000; ++i)
        rows.push_back({i});
    MemoryDataset items({"N"}, rows);
    Engine engine;
    engine.setBuildTimeLimit(100);
    engine.setFileName("/reports/long.xml");
    engine.setDataset("frxItems", &items);
    engine.setTemplate(withBands(
        {withText(band(BandKind::MasterData, "MasterData1", 5, "frxItems"), "[frxItems.\"N\"]")}));
    QVERIFY(!engine.prepare());
    QVERIFY2(engine.errorString().contains("long.xml: the build took longer than 0.1 s"),
             qPrintable(engine.errorString()));
    // The pages finished before the limit struck are dropped as well, so a host cannot mistake
    // them for a complete report.
    QVERIFY(engine.document().isEmpty());
    // The engine stays usable: a short build fits in the same limit.
    MemoryDataset few({"N"}, {{1}, {2}});
    // Only the data behind the name changes; the template and the 0.1 s limit stay. The limit must
    // therefore count from the start of each build and not carry over the time already used.
    engine.setDataset("frxItems", &few);
    QVERIFY2(engine.prepare(), qPrintable(engine.errorString()));
    QCOMPARE(allTexts(engine.document()), QStringList({"1", "2"}));
}

#include "tst_build.moc"

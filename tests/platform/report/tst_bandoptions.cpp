// Bands that repeat their headers, keep a footer with its last row, lay rows out in
// columns, number the pages of each group and nest to any depth: built from a template
// read back from its file and checked on the prepared pages and in the PDF.

#include "ReportTestUtil.h"

#include "platform/report/Engine.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace report;
using namespace reporttest;

namespace {

Band withText(Band b, const QString &name, const QString &content, double left = 0)
{
    b.objects.push_back(text(name, QRectF(left, 0, 50, b.height - 1), content));
    return b;
}

MemoryDataset numbered(int count, const std::function<QVariant(int)> &group = {})
{
    MemoryDataset ds({"N", "G"});
    for (int i = 1; i <= count; ++i)
        ds.addRow({i, group ? group(i) : QVariant()});
    return ds;
}

// The texts of page `page` (0-based) as pdftotext reads them, one per line.
QStringList pdfLines(const QString &pdf, int page)
{
    const QString p = QString::number(page + 1);
    QStringList out;
    for (const QString &line : run("pdftotext", {"-layout", "-f", p, "-l", p, pdf, "-"}).split('\n'))
        if (!line.simplified().isEmpty())
            out << line.simplified();
    return out;
}

} // namespace

class BandOptionsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void headersReprintedOnEveryPage();
    void footerKeptWithItsLastRow_data();
    void footerKeptWithItsLastRow();
    void columns_data();
    void columns();
    void pageNumbersPerGroup();
    void footerShowsTheRowsOfItsPage_data();
    void footerShowsTheRowsOfItsPage();
    void groupKeptTogether_data();
    void groupKeptTogether();
    void groupKeptTogetherNumbersItsPages_data();
    void groupKeptTogetherNumbersItsPages();
    void detailLevelsToAnyDepth();

private:
    QString pdfOf(Engine &engine, const QString &name)
    {
        const QString path = m_dir.filePath(name);
        if (!engine.exportTo(path))
            qWarning("%s", qPrintable(engine.errorString()));
        return path;
    }
    QTemporaryDir m_dir;
};

void BandOptionsTest::initTestCase()
{
    QVERIFY2(haveProgram("pdftotext"), "poppler-utils are needed to read the PDF files back");
}

void BandOptionsTest::headersReprintedOnEveryPage()
{
    // 27 rows of 10 mm fill an A4 page under a 10 mm header; the groups change every 40.
    MemoryDataset rows = numbered(80, [](int i) { return i <= 40 ? "A" : "B"; });
    Band header = withText(band(BandKind::DataHeader, "DataHeader1", 10), "Head",
                           QStringLiteral("Шапка таблицы"));
    header.reprintOnNewPage = true;
    Band group = withText(band(BandKind::GroupHeader, "GroupHeader1", 10), "Group",
                          QStringLiteral("Группа [rows.\"G\"]"));
    group.condition = "rows.\"G\"";
    group.reprintOnNewPage = true;
    Band data = withText(band(BandKind::MasterData, "MasterData1", 10, "rows"), "N", "[rows.\"N\"]");
    Engine engine;
    engine.setTemplate(throughFile(withBands({header, group, data})));
    engine.setDataset("rows", &rows);
    QVERIFY2(engine.prepare(), qPrintable(engine.errorString()));
    const PreparedDocument &doc = engine.document();
    QVERIFY(doc.pageCount() >= 4);
    // Every page starts with the table's head and the group it is in.
    for (const PreparedPage &page : doc.pages) {
        const QStringList t = texts(page);
        QCOMPARE(t.value(0), QStringLiteral("Шапка таблицы"));
        QVERIFY2(t.value(1).startsWith(QStringLiteral("Группа ")), qPrintable(t.join('|')));
    }
    QCOMPARE(texts(doc.pages[1]).mid(0, 3),
             QStringList({QStringLiteral("Шапка таблицы"), QStringLiteral("Группа A"), "26"}));
    // A group that begins shows its own name, not the one before.
    QStringList all = allTexts(doc);
    QCOMPARE(all.count(QStringLiteral("Группа B")) >= 2, true);
    const int b = int(all.indexOf(QStringLiteral("Группа B")));
    QCOMPARE(all.value(b + 1), QStringLiteral("41"));
    const QString pdf = pdfOf(engine, "reprint.pdf");
    const QStringList second = pdfLines(pdf, 1);
    QCOMPARE(second.mid(0, 2), QStringList({QStringLiteral("Шапка таблицы"), QStringLiteral("Группа A")}));
}

void BandOptionsTest::footerKeptWithItsLastRow_data()
{
    QTest::addColumn<bool>("keep");
    QTest::addColumn<QStringList>("secondPage");
    QTest::newRow("kept") << true << QStringList({"28", QStringLiteral("Итого")});
    QTest::newRow("not kept") << false << QStringList({QStringLiteral("Итого")});
}

void BandOptionsTest::footerKeptWithItsLastRow()
{
    QFETCH(bool, keep);
    QFETCH(QStringList, secondPage);
    // 28 rows of 10 mm fill 280 of the page's 277 mm... 27 of them; with the 28th the
    // footer has no room left.
    MemoryDataset rows = numbered(27);
    rows.addRow({28, QVariant()});
    Band data = withText(band(BandKind::MasterData, "MasterData1", 10, "rows"), "N", "[rows.\"N\"]");
    data.height = 9.8;
    Band footer = withText(band(BandKind::DataFooter, "DataFooter1", 10), "Total",
                           QStringLiteral("Итого"));
    footer.keepWithData = keep;
    Engine engine;
    engine.setTemplate(throughFile(withBands({data, footer})));
    engine.setDataset("rows", &rows);
    QVERIFY2(engine.prepare(), qPrintable(engine.errorString()));
    QCOMPARE(engine.document().pageCount(), 2);
    QCOMPARE(texts(engine.document().pages[1]), secondPage);
    QCOMPARE(pdfLines(pdfOf(engine, "kept.pdf"), 1), secondPage);
}

void BandOptionsTest::columns_data()
{
    QTest::addColumn<bool>("down");
    QTest::addColumn<int>("rows");
    // Row number -> (page, column, line within the page).
    QTest::addColumn<QList<QList<int>>>("where");
    QTest::newRow("across then down")
        << false << 7 << QList<QList<int>> {{1, 0, 0, 0}, {2, 0, 1, 0}, {3, 0, 2, 0}, {4, 0, 0, 1}, {7, 0, 0, 2}};
    // 27 rows of 10 mm fill a column.
    QTest::newRow("down then across")
        << true << 60 << QList<QList<int>> {{1, 0, 0, 0}, {27, 0, 0, 26}, {28, 0, 1, 0}, {54, 0, 1, 26},
                                           {55, 1, 0, 0}, {60, 1, 0, 5}};
}

void BandOptionsTest::columns()
{
    QFETCH(bool, down);
    QFETCH(int, rows);
    QFETCH(QList<QList<int>>, where);
    MemoryDataset ds = numbered(rows);
    Band data = withText(band(BandKind::MasterData, "MasterData1", 10, "rows"), "N", "[rows.\"N\"]");
    data.objects.front().geometry.setWidth(40);
    data.columns = down ? 2 : 3;
    data.columnGap = 5;
    data.columnsDown = down;
    Band summary = withText(band(BandKind::ReportSummary, "Summary1", 10), "End", "end");
    Engine engine;
    engine.setTemplate(throughFile(withBands({data, summary})));
    engine.setDataset("rows", &ds);
    QVERIFY2(engine.prepare(), qPrintable(engine.errorString()));
    const PreparedDocument &doc = engine.document();
    const double step = (190.0 - 5 * (data.columns - 1)) / data.columns + 5;
    for (const QList<int> &w : where) {
        const PreparedPage &page = doc.pages[size_t(w[1])];
        const PreparedItem *it = nullptr;
        for (const PreparedItem &i : page.items)
            if (i.text() == QString::number(w[0]))
                it = &i;
        QVERIFY2(it, qPrintable(QString::number(w[0])));
        QCOMPARE(it->rect.left(), 10 + w[2] * step);
        QCOMPARE(it->rect.top(), 10 + w[3] * 10.0);
    }
    // What follows the columns starts under the lowest of them.
    const PreparedItem *end = item(doc.pages.back(), "End");
    QVERIFY(end);
    double lowest = 0;
    for (const PreparedItem &i : doc.pages.back().items)
        if (i.objectName == "N")
            lowest = std::max(lowest, i.rect.top() + 10);
    QCOMPARE(end->rect.top(), lowest);
    // The PDF has the columns side by side.
    const QString first = pdfLines(pdfOf(engine, "columns.pdf"), 0).value(0);
    QCOMPARE(first.split(' '), down ? QStringList({"1", "28"}) : QStringList({"1", "2", "3"}));
}

void BandOptionsTest::pageNumbersPerGroup()
{
    // Group A takes 40 rows (two pages), group B 10 (one page).
    MemoryDataset rows = numbered(50, [](int i) { return i <= 40 ? "A" : "B"; });
    Band group = withText(band(BandKind::GroupHeader, "GroupHeader1", 10), "Group",
                          QStringLiteral("Группа [rows.\"G\"]"));
    group.condition = "rows.\"G\"";
    group.resetPageNumbers = true;
    Band data = withText(band(BandKind::MasterData, "MasterData1", 10, "rows"), "N", "[rows.\"N\"]");
    Band footer = withText(band(BandKind::PageFooter, "PageFooter1", 8), "Pages",
                           QStringLiteral("Стр. [Page#] из [TotalPages#]"));
    Engine engine;
    engine.setTemplate(throughFile(withBands({group, data, footer})));
    engine.setDataset("rows", &rows);
    QVERIFY2(engine.prepare(), qPrintable(engine.errorString()));
    const PreparedDocument &doc = engine.document();
    QCOMPARE(doc.pageCount(), 3);
    QStringList footers;
    for (const PreparedPage &page : doc.pages)
        footers << item(page, "Pages")->text();
    QCOMPARE(footers, QStringList({QStringLiteral("Стр. 1 из 2"), QStringLiteral("Стр. 2 из 2"),
                                   QStringLiteral("Стр. 1 из 1")}));
    QCOMPARE(texts(doc.pages[2]).value(0), QStringLiteral("Группа B"));
    QVERIFY(pdfLines(pdfOf(engine, "groups.pdf"), 2).contains(QStringLiteral("Стр. 1 из 1")));
}

void BandOptionsTest::footerShowsTheRowsOfItsPage_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("footers");
    // Contract 1 has 40 windows (two pages), 2 has 3, 3 has none: each page's footer
    // names the contract its header names, with its sheets numbered per contract when
    // the master asks for it.
    QTest::newRow("new page per row")
        << "new page"
        << QStringList({QStringLiteral("Договор 1, лист 1 из 4"), QStringLiteral("Договор 1, лист 2 из 4"),
                        QStringLiteral("Договор 2, лист 3 из 4"), QStringLiteral("Договор 3, лист 4 из 4")});
    QTest::newRow("pages numbered per row")
        << "numbered"
        << QStringList({QStringLiteral("Договор 1, лист 1 из 2"), QStringLiteral("Договор 1, лист 2 из 2"),
                        QStringLiteral("Договор 2, лист 1 из 1"), QStringLiteral("Договор 3, лист 1 из 1")});
    // Contracts 2 and 3 of 24 windows each, kept with their windows, are each taken back
    // to a page of their own: the page each one left ends with the contract before.
    QTest::newRow("row kept together")
        << "kept"
        << QStringList({QStringLiteral("Договор 1, лист 1 из 4"), QStringLiteral("Договор 1, лист 2 из 4"),
                        QStringLiteral("Договор 2, лист 3 из 4"), QStringLiteral("Договор 3, лист 4 из 4")});
}

void BandOptionsTest::footerShowsTheRowsOfItsPage()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, footers);
    MemoryDataset contracts({"Id"});
    for (int i = 1; i <= 3; ++i)
        contracts.addRow({i});
    MemoryDataset windows({"ContractId", "N"});
    const int count[] = {40, kind == "kept" ? 24 : 3, kind == "kept" ? 24 : 0};
    for (int c = 1; c <= 3; ++c)
        for (int w = 1; w <= count[c - 1]; ++w)
            windows.addRow({c, w});
    windows.setMaster(&contracts, "Id", "ContractId");
    Band header = withText(band(BandKind::PageHeader, "PageHeader1", 10), "Head",
                           QStringLiteral("Договор [c.\"Id\"]"));
    Band master = withText(band(BandKind::MasterData, "MasterData1", 10, "c"), "Number",
                           QStringLiteral("Окна договора [c.\"Id\"]"));
    master.startNewPage = kind == "new page";
    master.resetPageNumbers = kind == "numbered";
    master.keepTogether = kind == "kept";
    Band detail = withText(band(BandKind::DetailData, "DetailData1", 8, "w"), "W", "[w.\"N\"]");
    Band footer = withText(band(BandKind::PageFooter, "PageFooter1", 8), "Sheet",
                           QStringLiteral("Договор [c.\"Id\"], лист [Page#] из [TotalPages#]"));
    footer.objects.back().geometry.setWidth(120);
    Engine engine;
    engine.setTemplate(throughFile(withBands({header, master, detail, footer})));
    engine.setDataset("c", &contracts);
    engine.setDataset("w", &windows);
    QVERIFY2(engine.prepare(), qPrintable(engine.errorString()));
    const PreparedDocument &doc = engine.document();
    QStringList shown;
    for (const PreparedPage &page : doc.pages)
        shown << item(page, "Sheet")->text();
    QVERIFY2(shown == footers, qPrintable(shown.join(" / ")));
    // The footer and the header of a page name the same contract, in the PDF as well.
    const QString pdf = pdfOf(engine, "footers-" + kind + ".pdf");
    for (int p = 0; p < doc.pageCount(); ++p) {
        const QString head = item(doc.pages[size_t(p)], "Head")->text();
        QVERIFY2(footers[p].startsWith(head + ","), qPrintable(head + " / " + footers[p]));
        QVERIFY2(pdfLines(pdf, p).contains(footers[p]), qPrintable(footers[p]));
    }
}

void BandOptionsTest::groupKeptTogether_data()
{
    QTest::addColumn<bool>("keep");
    QTest::addColumn<bool>("reprint");
    QTest::addColumn<QStringList>("secondPageStart");
    // Group A has 20 rows, B 10, C 40: B does not fit under A, C fits no page.
    QTest::newRow("kept") << true << false << QStringList({QStringLiteral("Группа B"), "21"});
    QTest::newRow("flowing") << false << false << QStringList({"25", "26"});
    // A moved group's header is printed once where the group begins, with its own value,
    // and again at the top of each page its rows continue onto.
    QTest::newRow("kept and reprinted")
        << true << true << QStringList({QStringLiteral("Группа B"), "21"});
}

void BandOptionsTest::groupKeptTogether()
{
    QFETCH(bool, keep);
    QFETCH(bool, reprint);
    QFETCH(QStringList, secondPageStart);
    MemoryDataset rows = numbered(70, [](int i) { return i <= 20 ? "A" : i <= 30 ? "B" : "C"; });
    Band group = withText(band(BandKind::GroupHeader, "GroupHeader1", 10), "Group",
                          QStringLiteral("Группа [rows.\"G\"]"));
    group.condition = "rows.\"G\"";
    group.keepTogether = keep;
    group.reprintOnNewPage = reprint;
    Band data = withText(band(BandKind::MasterData, "MasterData1", 10, "rows"), "N", "[rows.\"N\"]");
    Band footer = withText(band(BandKind::GroupFooter, "GroupFooter1", 10), "Sum",
                           QStringLiteral("Строк: [COUNT(MasterData1)]"));
    Engine engine;
    engine.setTemplate(throughFile(withBands({group, data, footer})));
    engine.setDataset("rows", &rows);
    QVERIFY2(engine.prepare(), qPrintable(engine.errorString()));
    const PreparedDocument &doc = engine.document();
    QCOMPARE(texts(doc.pages[1]).mid(0, 2), secondPageStart);
    // Every row printed once, every group counted right, whatever was taken back.
    const QStringList all = allTexts(doc);
    for (int i = 1; i <= 70; ++i)
        QCOMPARE(all.count(QString::number(i)), 1);
    QCOMPARE(all.filter(QStringLiteral("Строк:")),
             QStringList({QStringLiteral("Строк: 20"), QStringLiteral("Строк: 10"),
                          QStringLiteral("Строк: 40")}));
    if (keep) {
        // Group B whole on page 2; group C, longer than a page, flows on from page 3.
        QVERIFY(!texts(doc.pages[0]).contains(QStringLiteral("Группа B")));
        QCOMPARE(texts(doc.pages[2]).value(0), QStringLiteral("Группа C"));
        QCOMPARE(pdfLines(pdfOf(engine, "kept-group.pdf"), 1).value(0), QStringLiteral("Группа B"));
    }
    if (reprint) {
        // Each page starts with the header of the group its first row is in, and names no
        // other group.
        const QStringList heads({QStringLiteral("Группа A"), QStringLiteral("Группа B"),
                                 QStringLiteral("Группа C"), QStringLiteral("Группа C")});
        QCOMPARE(doc.pageCount(), int(heads.size()));
        for (int p = 0; p < doc.pageCount(); ++p) {
            const QStringList t = texts(doc.pages[size_t(p)]);
            QCOMPARE(t.value(0), heads[p]);
            QCOMPARE(t.filter(QStringLiteral("Группа ")), QStringList({heads[p]}));
        }
    }
}

void BandOptionsTest::groupKeptTogetherNumbersItsPages_data()
{
    QTest::addColumn<bool>("nested");
    QTest::addColumn<QStringList>("pages"); // each page: its first text and its footer

    // Group A has 20 rows, B 10, C 40 (longer than a page), under a report title whose
    // page keeps the report's numbers.
    QTest::newRow("one header keeps and numbers")
        << false
        << QStringList({QStringLiteral("Отчет|Стр. 1 из 5"), QStringLiteral("Группа A|Стр. 1 из 1"),
                        QStringLiteral("Группа B|Стр. 1 из 1"), QStringLiteral("Группа C|Стр. 1 из 2"),
                        QStringLiteral("56|Стр. 2 из 2")});
    // Offices kept together around groups that number their pages: office 1 holds A and
    // B, office 2 holds C. An office's header begins the page of its first group, which
    // says 1; it is not left alone on the page before.
    QTest::newRow("kept office, numbered groups")
        << true
        << QStringList({QStringLiteral("Отчет|Стр. 1 из 5"), QStringLiteral("Группа A|Стр. 1 из 1"),
                        QStringLiteral("Группа B|Стр. 1 из 1"), QStringLiteral("Группа C|Стр. 1 из 2"),
                        QStringLiteral("55|Стр. 2 из 2")});
}

void BandOptionsTest::groupKeptTogetherNumbersItsPages()
{
    QFETCH(bool, nested);
    QFETCH(QStringList, pages);
    MemoryDataset rows({"N", "G", "Office"});
    for (int i = 1; i <= 70; ++i)
        rows.addRow({i, i <= 20 ? "A" : i <= 30 ? "B" : "C", i <= 30 ? 1 : 2});
    Band title = withText(band(BandKind::ReportTitle, "ReportTitle1", 10), "Title",
                          QStringLiteral("Отчет"));
    Band office = withText(band(BandKind::GroupHeader, "OfficeHeader", 10), "Office",
                           QStringLiteral("Офис [rows.\"Office\"]"));
    office.condition = "rows.\"Office\"";
    office.keepTogether = true;
    Band group = withText(band(BandKind::GroupHeader, "GroupHeader1", 10), "Group",
                          QStringLiteral("Группа [rows.\"G\"]"));
    group.condition = "rows.\"G\"";
    group.keepTogether = !nested;
    group.resetPageNumbers = true;
    Band data = withText(band(BandKind::MasterData, "MasterData1", 10, "rows"), "N", "[rows.\"N\"]");
    Band footer = withText(band(BandKind::PageFooter, "PageFooter1", 8), "Pages",
                           QStringLiteral("Стр. [Page#] из [TotalPages#]"));
    std::vector<Band> bands {title};
    if (nested)
        bands.push_back(office);
    for (const Band &b : {group, data, footer})
        bands.push_back(b);
    Engine engine;
    engine.setTemplate(throughFile(withBands(bands)));
    engine.setDataset("rows", &rows);
    QVERIFY2(engine.prepare(), qPrintable(engine.errorString()));
    const PreparedDocument &doc = engine.document();
    QStringList shown;
    for (const PreparedPage &page : doc.pages) {
        QStringList t = texts(page);
        t.removeAll(QStringLiteral("Офис 1"));
        t.removeAll(QStringLiteral("Офис 2"));
        shown << t.value(0) + "|" + item(page, "Pages")->text();
    }
    QVERIFY2(shown == pages, qPrintable(shown.join(" / ")));
    if (nested) {
        QCOMPARE(texts(doc.pages[1]).mid(0, 2),
                 QStringList({QStringLiteral("Офис 1"), QStringLiteral("Группа A")}));
        QCOMPARE(texts(doc.pages[3]).mid(0, 2),
                 QStringList({QStringLiteral("Офис 2"), QStringLiteral("Группа C")}));
    }
    const QStringList all = allTexts(doc);
    for (int i = 1; i <= 70; ++i)
        QCOMPARE(all.count(QString::number(i)), 1);
    // Read back from the PDF: the first page of each group says 1, the page before it
    // its own number.
    const QString pdf = pdfOf(engine, nested ? "kept-offices.pdf" : "kept-numbered.pdf");
    for (int p = 0; p < pages.size(); ++p)
        QVERIFY2(pdfLines(pdf, p).contains(pages[p].section('|', 1)), qPrintable(pages[p]));
}

void BandOptionsTest::detailLevelsToAnyDepth()
{
    // Houses, their flats, the flats' windows and the windows' sashes: four levels.
    MemoryDataset houses({"House"}, {{1}, {2}});
    MemoryDataset flats({"House", "Flat"}, {{1, 11}, {1, 12}, {2, 21}});
    MemoryDataset windows({"Flat", "Window"}, {{11, 111}, {12, 121}, {21, 211}, {21, 212}});
    MemoryDataset sashes({"Window", "Sash"}, {{111, 1}, {111, 2}, {212, 1}});
    flats.setMaster(&houses, "House", "House");
    windows.setMaster(&flats, "Flat", "Flat");
    sashes.setMaster(&windows, "Window", "Window");
    Band b1 = withText(band(BandKind::MasterData, "Houses", 6, "houses"), "H", "H[houses.\"House\"]");
    Band b2 = withText(band(BandKind::DetailData, "Flats", 6, "flats"), "F", "F[flats.\"Flat\"]", 10);
    Band b3 = withText(band(BandKind::SubdetailData, "Windows", 6, "windows"), "W",
                       "W[windows.\"Window\"]", 20);
    Band b4 = withText(band(BandKind::SubdetailData, "Sashes", 6, "sashes"), "S",
                       "S[windows.\"Window\"].[sashes.\"Sash\"]", 30);
    b4.level = 4;
    Band f4 = withText(band(BandKind::DataFooter, "SashesEnd", 6), "SE", "sashes end", 30);
    Engine engine;
    engine.setTemplate(throughFile(withBands({b1, b2, b3, b4, f4})));
    for (auto [name, ds] : {std::pair {"houses", &houses}, {"flats", &flats}, {"windows", &windows},
                            {"sashes", &sashes}})
        engine.setDataset(name, ds);
    QVERIFY2(engine.prepare(), qPrintable(engine.errorString()));
    const QStringList expected {"H1", "F11", "W111", "S111.1", "S111.2", "sashes end", "F12", "W121",
                                "H2", "F21", "W211", "W212", "S212.1", "sashes end"};
    QCOMPARE(allTexts(engine.document()), expected);
    QCOMPARE(pdfLines(pdfOf(engine, "levels.pdf"), 0), expected);

    // A level with nothing above it is refused, naming the band.
    Template t = withBands({b1, b4});
    engine.setTemplate(t);
    QVERIFY(!engine.prepare());
    QVERIFY2(engine.errorString().contains("Sashes"), qPrintable(engine.errorString()));
}

QTEST_MAIN(BandOptionsTest)
#include "tst_bandoptions.moc"

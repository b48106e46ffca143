// Barcodes, QR codes, shapes and charts: a template of tests/ built to PDF and read back,
// the modules drawn checked against the encoding library's own matrix, and the data the
// objects refuse.

#include "ReportTestUtil.h"
#include "platform/report/TextLayout.h"

#include "platform/report/Chart.h"
#include "platform/report/Engine.h"
#include "platform/report/Export.h"
#include "platform/report/MemoryDataset.h"
#include "platform/report/Render.h"

#include <QBuffer>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <zint.h>

using namespace report;
using namespace reporttest;

namespace {

// The directory comes from KORVANA_SOURCE_DIR. When the variable is unset the prefix is empty, so
// the path starts at "/tests" in the file system root instead of in the source tree.
QString fixturePath(const QString &name = QStringLiteral("objects.xml"))
{
    return qEnvironmentVariable("KORVANA_SOURCE_DIR")
        + QStringLiteral("/tests/platform/report/templates/") + name;
}

// The library's own matrix for the data, read straight from zint.
struct Matrix
{
    // Zero rows stand for data the library refused, so a caller must check them before comparing
    // modules.
    int rows = 0, columns = 0;
    // Row after row without padding: module x of row y is at y * columns + x.
    std::vector<bool> dark;
};

// The matrix is read without the report code, so both sides must agree on the input mode and the
// level for the modules to match. Refused data gives an empty matrix.
Matrix zintMatrix(int symbology, int level, const QByteArray &data)
{
    // The library's own delete function is the deleter, so the symbol is freed on the early return
    // too.
    std::unique_ptr<zint_symbol, void (*)(zint_symbol *)> s(ZBarcode_Create(), &ZBarcode_Delete);
    s->symbology = symbology;
    // Code 128 gets its data as UTF-8 text for the library to convert. The others get the bytes as
    // they are, so a QR code carries the UTF-8 itself.
    s->input_mode = symbology == BARCODE_CODE128 ? UNICODE_MODE : DATA_MODE;
    // For QR the library counts the levels 1 to 4, L to H. Zero leaves its own default in place.
    if (level)
        s->option_1 = level;
    Matrix m;
    // Warnings are numbered below ZINT_ERROR and still give a symbol, so only real errors return
    // the empty matrix.
    if (ZBarcode_Encode(s.get(), reinterpret_cast<const unsigned char *>(data.constData()),
                        int(data.size()))
        >= ZINT_ERROR)
        return m;
    m.rows = s->rows;
    m.columns = s->width;
    // The library packs eight modules to a byte, lowest bit first: module 10 of a row is byte 1,
    // bit 2.
    for (int y = 0; y < m.rows; ++y)
        for (int x = 0; x < m.columns; ++x)
            m.dark.push_back((s->encoded_data[y][x >> 3] >> (x & 7)) & 1);
    return m;
}

// The part `mm` of a page drawn at `dpi`, on white.
QImage renderPart(const PreparedPage &page, const QRectF &mm, double dpi)
{
    // Pixels per millimetre: 600 dpi gives about 23.6.
    const double s = dpi / 25.4;
    QImage image(qCeil(mm.width() * s), qCeil(mm.height() * s), QImage::Format_RGB32);
    // A new QImage holds undefined pixels, and the unpainted ones are later read as light modules.
    image.fill(Qt::white);
    QPainter p(&image);
    // The page keeps its full size but its origin is moved left and up, so the corner of `mm`
    // lands on pixel (0, 0) and the image's edges cut off the rest.
    paintPage(p, page,
              QRectF(-mm.left() * s, -mm.top() * s, page.size.width() * s,
                     page.size.height() * s));
    return image;
}

// The pointers lead into `doc` and go stale when it is destroyed or rebuilt. They come in page
// order, then item order, and the chart tests count on that when they take a bar by its index.
std::vector<const PreparedItem *> itemsOf(const PreparedDocument &doc, const QString &object,
                                          PreparedItem::Kind kind)
{
    std::vector<const PreparedItem *> out;
    for (const PreparedPage &page : doc.pages)
        for (const PreparedItem &item : page.items)
            if (item.objectName == object && item.kind == kind)
                out.push_back(&item);
    return out;
}

// The smallest template that can hold the object: one band, bound to a dataset only when the
// caller names one.
Template oneObject(const ReportObject &o, BandKind kind = BandKind::ReportTitle,
                   const QString &dataset = {})
{
    Band b = band(kind, "Band1", 60, dataset);
    b.objects.push_back(o);
    return withBands({b});
}

} // namespace

class ObjectsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void templateToPdf();
    void barcodeModules_data();
    void barcodeModules();
    void barcodeRefusesData_data();
    void barcodeRefusesData();
    void shapes();
    void charts();
    void chartRefusesData_data();
    void chartRefusesData();
    void chartSeries();
    void chartNumbersAndLegend();
    void chartSeriesRefuseData_data();
    void chartSeriesRefuseData();
    void fileFormat();
    void badAttributes_data();
    void badAttributes();
    void otherOutputs();

private:
    // The sums stand as 1 to 1.5 to 0.5, the bar heights charts() expects. Both datasets are
    // declared before m_engine, which is given their addresses, so they are destroyed after it.
    MemoryDataset m_salary {{"WorkmanId", "Name", "summa"},
                            {{1, QStringLiteral("Иванов"), 30000.0},
                             {2, QStringLiteral("Петров"), 45000.0},
                             {3, QStringLiteral("Сидоров"), 15000.0}}};
    // 5000 and 15000 make a quarter and three quarters of the pie. The zero row is there to be
    // left out of it.
    MemoryDataset m_ads {{"AdvertismentMoneyId", "summa", "AData"},
                         {{1, 5000.0, QDate(2026, 3, 1)},
                          {2, 15000.0, QDate(2026, 3, 15)},
                          {3, 0.0, QDate(2026, 3, 20)}}};
    Engine m_engine;
    // Removed with its files when the test object goes. Each test writes under its own file names,
    // so none reads another's output.
    QTemporaryDir m_dir;
};

void ObjectsTest::initTestCase()
{
    // The PDF checks run these programs, so a machine without them fails here with a clear reason
    // and not later on an empty text.
    QVERIFY2(haveProgram("pdftotext") && haveProgram("pdfimages"),
             "poppler-utils are needed to read the PDF back");
    const LoadResult loaded = m_engine.loadFromFile(fixturePath());
    QVERIFY2(loaded.ok(), qPrintable(loaded.message));
    m_engine.setDataset("frxWorkmanSalary", &m_salary);
    m_engine.setDataset("frxAdvertismentMoney", &m_ads);
    QVERIFY2(m_engine.prepare(), qPrintable(m_engine.errorString()));
    // The later tests look at pages.front() alone, which is enough only while the template fits
    // one page.
    QCOMPARE(m_engine.document().pageCount(), 1);
}

void ObjectsTest::templateToPdf()
{
    const QString path = m_dir.filePath("objects.pdf");
    QVERIFY2(m_engine.exportTo(ExportFormat::Pdf, path), qPrintable(m_engine.errorString()));
    const QString text = run("pdftotext", {path, "-"});
    // The human-readable lines (EAN-13 with its check digit), the chart labels and values.
    for (const QString &s : {QStringLiteral("4006381333931"), QStringLiteral("KRV-4825050"),
                             QStringLiteral("Январь"), QStringLiteral("Март"),
                             QStringLiteral("Петров"), QStringLiteral("45 000"),
                             QStringLiteral("15.03.2026"), QStringLiteral("(75")})
        QVERIFY2(text.contains(s), qPrintable(s + " missing from:\n" + text));
    // No zero-value slice in the pie's legend.
    QVERIFY(!text.contains("20.03.2026"));
    // Everything is drawn as vectors: the PDF holds no image at all.
    const QStringList images = run("pdfimages", {"-list", path}).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(images.size(), 2); // the two header lines
}

void ObjectsTest::barcodeModules_data()
{
    // Two enums share this column: values below 100 are a BarcodeKind, and 100 or more is a
    // QrErrorLevel with 100 added.
    QTest::addColumn<int>("kind");
    // The same level in the library's numbering, passed to zintMatrix(); 0 where the symbology has
    // none.
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("data");
    QTest::addColumn<int>("symbology");
    QTest::addColumn<int>("columns"); // 0: not fixed by the symbology

    // Twelve digits, so the thirteenth has to be computed on both sides. An EAN-13 is 95 modules
    // wide whatever its digits: 3 + 42 + 5 + 42 + 3.
    QTest::newRow("EAN-13, check digit added") << int(BarcodeKind::Ean13) << 0 << "460123456789"
                                               << BARCODE_EANX << 95;
    QTest::newRow("EAN-13 with its check digit") << int(BarcodeKind::Ean13) << 0 << "4006381333931"
                                                 << BARCODE_EANX << 95;
    QTest::newRow("Code 128") << int(BarcodeKind::Code128) << 0 << "Order 2026/17-A"
                              << BARCODE_CODE128 << 0;
    QTest::newRow("QR, level L, UTF-8") << int(QrErrorLevel::L) + 100 << 1
                                        << QStringLiteral("Окна «Корвана», 48 250,50 ₽")
                                        << BARCODE_QRCODE << 0;
    QTest::newRow("QR, level H, payment")
        << int(QrErrorLevel::H) + 100 << 4
        << QStringLiteral("ST00012|Name=ООО «Окна»|PersonalAcc=40702810000000000001|"
                          "BankName=ПАО Банк|BIC=044525225|CorrespAcc=30101810400000000225|"
                          "Sum=4825050|Purpose=Оплата по договору 17")
        << BARCODE_QRCODE << 0;
}

void ObjectsTest::barcodeModules()
{
    QFETCH(int, kind);
    QFETCH(int, level);
    QFETCH(QString, data);
    QFETCH(int, symbology);
    QFETCH(int, columns);

    // Undoes the coding of the data table: 100 plus a level means QR, and the level is what
    // remains after taking 100 away.
    const bool qr = kind >= 100;
    ReportObject o = Template::makeObject(ObjectKind::Barcode, "Code", QRectF(10, 5, 80, 50));
    o.barcodeKind = qr ? BarcodeKind::Qr : BarcodeKind(kind);
    if (qr)
        o.qrErrorLevel = QrErrorLevel(kind - 100);
    // The data reaches the object through an expression and a variable, as in a real report, and
    // not as literal text.
    o.text = "[Data]";
    Engine engine;
    engine.setTemplate(oneObject(o));
    engine.setVariable("Data", data);
    QVERIFY2(engine.prepare(), qPrintable(engine.errorString()));
    const auto bars = itemsOf(engine.document(), "Code", PreparedItem::Kind::Path);
    // All the bars are one path, so its bounding rectangle below is that of the whole symbol.
    QCOMPARE(bars.size(), size_t(1));

    const Matrix m = zintMatrix(symbology, level, data.toUtf8());
    // With an empty matrix the module loop would run zero times and the test would pass without
    // comparing anything.
    QVERIFY(m.rows > 0);
    if (columns)
        QCOMPARE(m.columns, columns);
    if (qr)
        QCOMPARE(m.rows, m.columns);

    // The dark modules' box: the symbol without its quiet zone (every symbology here
    // starts and ends with a dark module).
    const QRectF box = bars.front()->path.boundingRect();
    // Millimetres per module. In the linear codes there is a single row, so mh is the full height
    // of the bars.
    const double mw = box.width() / m.columns;
    const double mh = box.height() / m.rows;
    // The object was placed at (10, 5) in its band, and the margin adds 10 to each.
    const QRectF object(20, 15, 80, 50); // the band starts at the 10 mm margin
    QVERIFY(object.contains(box));
    if (qr) {
        // Compared in whole thousandths of a millimetre, as the two divisions need not give
        // identical doubles.
        QCOMPARE(qRound(mw * 1000), qRound(mh * 1000));
        // Square, centred, with four modules of quiet zone inside the object.
        QVERIFY(qAbs(box.center().x() - object.center().x()) < 0.01);
        // A lower bound and not an equality: the square is centred in an object 80 wide and 50
        // high, so there is more room left at the sides than four modules.
        QVERIFY(box.left() - object.left() >= 4 * mw - 0.01);
        QVERIFY(box.top() - object.top() >= 4 * mh - 0.01);
    } else {
        // Quiet zone to the left, in modules: 11 for EAN-13 and 10 for Code 128. The check is
        // exact because the linear codes start right after it and are not centred.
        const int quiet = symbology == BARCODE_EANX ? 11 : 10;
        QVERIFY(qAbs(box.left() - object.left() - quiet * mw) < 0.01);
    }

    // Every module, at its centre, as the library has it.
    const QImage image = renderPart(engine.document().pages.front(), box, 600);
    // The same scale as in renderPart(), whose image begins at the corner of the box, so no offset
    // is needed when a module is turned into a pixel.
    const double s = 600 / 25.4;
    int wrong = 0;
    for (int y = 0; y < m.rows; ++y)
        for (int x = 0; x < m.columns; ++x) {
            // The half step aims at the middle of the module, away from edges that antialiasing
            // may turn grey.
            const QPoint at(int((x + 0.5) * mw * s), int((y + 0.5) * mh * s));
            const bool dark = qGray(image.pixel(at)) < 128;
            // A mismatch adds one, so a failure reports how many modules differ and not merely the
            // first.
            wrong += dark != m.dark[size_t(y * m.columns + x)];
        }
    QCOMPARE(wrong, 0);
}

void ObjectsTest::barcodeRefusesData_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("why");

    // Twelve characters, a valid length, so the letter is the only thing wrong.
    QTest::newRow("EAN-13 letter") << int(BarcodeKind::Ean13) << "40063813339A" << "EAN-13";
    QTest::newRow("EAN-13 too short") << int(BarcodeKind::Ean13) << "4006381" << "EAN-13";
    // The digit for 400638133393 is 1: the odd places add up to 20, the even ones to 23, and 20 +
    // 3 * 23 = 89 needs 1 to reach 90.
    QTest::newRow("EAN-13 check digit") << int(BarcodeKind::Ean13) << "4006381333932"
                                        << "should be 1";
    QTest::newRow("Code 128 Cyrillic") << int(BarcodeKind::Code128) << QStringLiteral("Окно 7")
                                       << "Code 128";
    // Each of these letters takes two bytes in UTF-8, so this is 6000 bytes, while the largest QR
    // code holds 2953.
    QTest::newRow("QR too long") << int(BarcodeKind::Qr) << QString(3000, QChar(u'Я'))
                                 << "too long";
    QTest::newRow("runaway value") << int(BarcodeKind::Code128) << QString(200000, 'x')
                                   << "too long";
}

void ObjectsTest::barcodeRefusesData()
{
    QFETCH(int, kind);
    QFETCH(QString, data);
    QFETCH(QString, why);

    // The first row is good for every kind tested, so the refusal has to come from the second and
    // preparation must not stop checking after one success.
    MemoryDataset goods({"Code"}, {{QStringLiteral("4006381333931")}, {data}});
    ReportObject o = Template::makeObject(ObjectKind::Barcode, "GoodsCode", QRectF(0, 0, 60, 20));
    o.barcodeKind = BarcodeKind(kind);
    o.text = "[frxGoods.\"Code\"]";
    Engine engine;
    engine.setTemplate(oneObject(o, BandKind::MasterData, "frxGoods"));
    engine.setDataset("frxGoods", &goods);
    QVERIFY(!engine.prepare());
    const QString message = engine.errorString();
    // The message has to name the object as well as the reason, so that the report's author can
    // find it.
    QVERIFY2(message.contains("GoodsCode") && message.contains(why), qPrintable(message));
    // The value of 200000 characters must not be copied whole into the message.
    QVERIFY(message.size() < 400);
    // Empty data draws nothing and is no error.
    goods.clearRows();
    goods.addRow({QString()});
    // The same engine is prepared again after its failure, and it sees the new rows because it was
    // given the dataset's address.
    QVERIFY2(engine.prepare(), qPrintable(engine.errorString()));
    QVERIFY(itemsOf(engine.document(), "GoodsCode", PreparedItem::Kind::Path).empty());
}

void ObjectsTest::shapes()
{
    const PreparedPage &page = m_engine.document().pages.front();
    const double dpi = 100, s = dpi / 25.4;
    const QImage image = renderPage(page, dpi);
    // Takes millimetres on the paper: (30, 65) is pixel (118, 255) at 100 dpi.
    auto at = [&](double x, double y) { return image.pixelColor(int(x * s), int(y * s)); };
    // Oval: x 10..50, y 55..75 on the paper; Round: x 60..100, radius 6.
    QCOMPARE(at(30, 65), QColor(255, 0, 0));
    // From the centre (30, 65) with radii 20 and 10: 0.95² + 0.9² is about 1.71, and more than 1
    // is outside.
    QCOMPARE(at(11, 56), QColor(Qt::white)); // outside the ellipse, inside its box
    // A dark threshold and not an exact colour, since the edge of the curve is blended with its
    // surroundings.
    QVERIFY(qGray(at(10.1, 65).rgb()) < 100); // its outline at the left
    QCOMPARE(at(80, 65), QColor(0, 0xa0, 0));
    // The corner's arc has its centre at (66, 61). This point is about 7.1 mm away, beyond the
    // radius of 6.
    QCOMPARE(at(61, 56), QColor(Qt::white)); // the cut corner
    QCOMPARE(at(61, 65), QColor(0, 0xa0, 0)); // the straight side
    QCOMPARE(at(66, 56), QColor(0, 0xa0, 0)); // past the corner's arc
    // No outline where the frame is off.
    QVERIFY(itemsOf(m_engine.document(), "Round", PreparedItem::Kind::Path).front()->lineStyle
            == Qt::NoPen);
}

void ObjectsTest::charts()
{
    const PreparedDocument &doc = m_engine.document();
    // Bars: one per workman, as high as his sum.
    std::vector<double> heights;
    // The chart has other paths too, and the fill colour picks out the bars. They come in the
    // order of the rows, so heights[1] belongs to the second workman.
    for (const PreparedItem *item : itemsOf(doc, "SalaryChart", PreparedItem::Kind::Path))
        if (item->fill == QColor("#2060c0"))
            heights.push_back(item->rect.height());
    QCOMPARE(heights.size(), size_t(3));
    // Ratios are compared, 45000 / 30000 and 15000 / 30000, so the test does not depend on the
    // scale the chart chose. They hold only if the bars start from zero.
    QVERIFY(qAbs(heights[1] / heights[0] - 1.5) < 0.01);
    QVERIFY(qAbs(heights[2] / heights[0] - 0.5) < 0.01);
    // The line through three points, in the series colour.
    int polylines = 0;
    for (const PreparedItem *item : itemsOf(doc, "Trend", PreparedItem::Kind::Path))
        if (item->lineStyle != Qt::NoPen && item->lineColor == QColor(0x44, 0x72, 0xc4)) {
            ++polylines;
            // One move and two line segments, so three points in a single path.
            QCOMPARE(item->path.elementCount(), 3);
        }
    QCOMPARE(polylines, 1);
    // The pie: a slice for each positive sum, 90 and 270 degrees.
    std::vector<double> areas;
    // The slices are told from the chart's other paths by their white outline.
    for (const PreparedItem *item : itemsOf(doc, "AdsPie", PreparedItem::Kind::Path))
        if (item->lineStyle != Qt::NoPen && item->lineColor == QColor(Qt::white)) {
            const QRectF b = item->path.boundingRect();
            double area = 0;
            // The area is counted on a grid of 0.25 mm: each sample inside the slice adds one. The
            // unit does not matter, as only the ratio of the two is used.
            for (double y = b.top(); y < b.bottom(); y += 0.25)
                for (double x = b.left(); x < b.right(); x += 0.25)
                    area += item->path.contains(QPointF(x, y));
            areas.push_back(area);
        }
    QCOMPARE(areas.size(), size_t(2));
    // 15000 to 5000 is 270 to 90 degrees, a ratio of 3. The tolerance covers the coarse grid.
    QVERIFY2(qAbs(areas[1] / areas[0] - 3) < 0.1, qPrintable(QString::number(areas[1] / areas[0])));
    // Walking the datasets left them at their end, as the bands had.
    QVERIFY(m_salary.eof());
}

void ObjectsTest::chartRefusesData_data()
{
    QTest::addColumn<QString>("values");
    QTest::addColumn<bool>("inMaster");
    QTest::addColumn<QString>("why");

    QTest::newRow("not an array") << "'abc'" << false << "not an array";
    // Values are counted from one in the message, so 'x' is value 2.
    QTest::newRow("not a number") << "[1, 'x']" << false << "value 2";
    // In the script 1/0 is infinity and not an error, so it has to be caught as a value that
    // cannot be drawn.
    QTest::newRow("endless") << "[1, 1/0]" << false << "value 2";
    QTest::newRow("short pair") << "[[1]]" << false << "pair";
    QTest::newRow("too many") << "Array(20000).fill(1)" << false << "10000";
    // With no array the chart reads the dataset's rows, but here its own band is already walking
    // the same dataset, and a dataset has only one current row.
    QTest::newRow("walked by its band") << QString() << true << "walks it";
}

void ObjectsTest::chartRefusesData()
{
    QFETCH(QString, values);
    QFETCH(bool, inMaster);
    QFETCH(QString, why);

    ReportObject o = Template::makeObject(ObjectKind::Chart, "Plot", QRectF(0, 0, 100, 50));
    // The dataset and value below are set in every case, yet a bad array is still refused: when an
    // array is given, the chart does not fall back to the rows.
    o.chartValues = values;
    o.chartDataset = "frxWorkmanSalary";
    o.chartValue = "frxWorkmanSalary.\"summa\"";
    Engine engine;
    engine.setTemplate(inMaster ? oneObject(o, BandKind::MasterData, "frxWorkmanSalary")
                                : oneObject(o));
    engine.setDataset("frxWorkmanSalary", &m_salary);
    QVERIFY(!engine.prepare());
    QVERIFY2(engine.errorString().contains("Plot") && engine.errorString().contains(why),
             qPrintable(engine.errorString()));
}

void ObjectsTest::chartNumbersAndLegend()
{
    // Whatever the machine's locale, the firm's numbers: a decimal comma, thousands apart.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ReportObject pie = Template::makeObject(ObjectKind::Chart, "Pie", QRectF(0, 0, 90, 30));
    pie.chartKind = ChartKind::Pie;
    pie.chartValues = QStringLiteral("[[\"Объявления в газете «Вечерний город» и на радио\", 6000], "
                                     "[\"Листовки у подъездов\", 4000]]");
    ReportObject bars = Template::makeObject(ObjectKind::Chart, "Bars", QRectF(95, 0, 90, 30));
    bars.chartKind = ChartKind::Bar;
    bars.chartValues = QStringLiteral("[[\"Газета\", 6000.5], [\"Радио\", 4000]]");
    Band b = band(BandKind::ReportTitle, "Band1", 40);
    b.objects = {pie, bars};
    Engine engine;
    engine.setTemplate(throughFile(withBands({b})));
    const bool built = engine.prepare();
    QLocale::setDefault(saved);
    QVERIFY2(built, qPrintable(engine.errorString()));
    const PreparedDocument &doc = engine.document();
    QStringList legend, axis;
    for (const PreparedItem *item : itemsOf(doc, "Pie", PreparedItem::Kind::Text)) {
        const detail::TextMeasure measure(item->font);
        legend << item->text();
        // Inside the chart, and wide enough for its text: nothing cut at the edge.
        QVERIFY2(item->rect.right() <= 10 + 90 + 1e-6, qPrintable(item->text()));
        QVERIFY2(measure.width(item->text()) <= item->rect.width() + 1e-6, qPrintable(item->text()));
    }
    for (const PreparedItem *item : itemsOf(doc, "Bars", PreparedItem::Kind::Text))
        axis << item->text();
    const QString shown = legend.join(' ');
    QVERIFY2(shown.contains(QStringLiteral("Объявления в газете «Вечерний город» и на радио")),
             qPrintable(shown));
    QVERIFY2(shown.contains(QStringLiteral("6 000 (60,0 %)")), qPrintable(shown));
    QVERIFY2(shown.contains(QStringLiteral("Листовки у подъездов — 4 000 (40,0 %)")), qPrintable(shown));
    QVERIFY2(axis.contains(QStringLiteral("6 000")) && axis.contains(QStringLiteral("6 000,50")),
             qPrintable(axis.join(" | ")));
}

void ObjectsTest::chartSeries()
{
    MemoryDataset salary({"WorkmanId", "Name", "summa", "paid"},
                         {{1, QStringLiteral("Иванов"), 30000.0, 20000.0},
                          {2, QStringLiteral("Петров"), 45000.0, 45000.0},
                          {3, QStringLiteral("Сидоров"), 15000.0, 5000.0}});
    MemoryDataset ads({"AData", "Newspaper", "Internet", "Radio"},
                      {{QDate(2026, 3, 1), 5000.0, 2000.0, 1000.0},
                       {QDate(2026, 3, 15), 3000.0, 6000.0, 0.0},
                       {QDate(2026, 3, 20), 1000.0, 1000.0, 2000.0}});
    Engine engine;
    const LoadResult loaded = engine.loadFromFile(fixturePath("series.xml"));
    QVERIFY2(loaded.ok(), qPrintable(loaded.message));
    engine.setDataset("frxWorkmanSalary", &salary);
    engine.setDataset("frxAdvertismentMoney", &ads);
    QVERIFY2(engine.prepare(), qPrintable(engine.errorString()));
    const PreparedDocument &doc = engine.document();
    QCOMPARE(doc.pageCount(), 1);

    // Built to PDF and read back: the legends, the labels under the axes, the values.
    const QString pdf = m_dir.filePath("series.pdf");
    QVERIFY2(engine.exportTo(ExportFormat::Pdf, pdf), qPrintable(engine.errorString()));
    const QString text = run("pdftotext", {pdf, "-"});
    for (const QString &s : {QStringLiteral("Заработано"), QStringLiteral("Выплачено"),
                             QStringLiteral("Газета"), QStringLiteral("Интернет"),
                             QStringLiteral("Радио"), QStringLiteral("Сидоров"),
                             QStringLiteral("15.03.2026"), QStringLiteral("Февраль"),
                             QStringLiteral("9 000"), QStringLiteral("45 000")})
        QVERIFY2(text.contains(s), qPrintable(s + " missing from:\n" + text));

    // The page as drawn, at 100 dpi: the colour of the paper at a point in mm.
    const double dpi = 100, px = dpi / 25.4;
    const QImage image = renderPage(doc.pages.front(), dpi);
    auto colorAt = [&](const QPointF &mm) {
        return image.pixelColor(int(mm.x() * px), int(mm.y() * px));
    };
    auto barsOf = [&](const QString &chart, const QColor &fill) {
        std::vector<QRectF> out;
        for (const PreparedItem *item : itemsOf(doc, chart, PreparedItem::Kind::Path))
            if (item->fill.rgb() == fill.rgb() && item->lineStyle == Qt::NoPen)
                out.push_back(item->rect);
        return out;
    };

    // Earned and paid side by side: a pair of touching bars per workman (after the legend's
    // swatch), as high as the sums, each in its colour on the paper.
    const QColor blue("#2060c0"), orange("#e07020"), green("#20a040");
    std::vector<QRectF> earned = barsOf("Pay", blue), paid = barsOf("Pay", orange);
    QCOMPARE(earned.size(), size_t(4));
    QCOMPARE(paid.size(), size_t(4));
    const QRectF earnedSwatch = earned.front(), paidSwatch = paid.front();
    earned.erase(earned.begin());
    paid.erase(paid.begin());
    QVERIFY(earnedSwatch.bottom() < earned.front().top());
    QVERIFY(paidSwatch.left() > earnedSwatch.right());
    const double unit = earned[0].height() / 30000;
    const double sums[][2] = {{30000, 20000}, {45000, 45000}, {15000, 5000}};
    for (size_t i = 0; i < 3; ++i) {
        QVERIFY(qAbs(earned[i].height() - sums[i][0] * unit) < 0.01);
        QVERIFY(qAbs(paid[i].height() - sums[i][1] * unit) < 0.01);
        QVERIFY(qAbs(paid[i].left() - earned[i].right()) < 0.01);
        QCOMPARE(paid[i].bottom(), earned[i].bottom());
        QCOMPARE(colorAt(earned[i].center()), blue);
        QCOMPARE(colorAt(paid[i].center()), orange);
        // Between two workmen the paper shows.
        if (i > 0)
            QCOMPARE(colorAt({(paid[i - 1].right() + earned[i].left()) / 2, earned[i].bottom() - 1}),
                     QColor(Qt::white));
    }
    QCOMPARE(colorAt(earnedSwatch.center()), blue);

    // Stacked: the sources of a date on top of each other, the newspaper at the bottom;
    // the radio in a colour of its own.
    std::vector<QRectF> paper = barsOf("AdsBySource", blue), web = barsOf("AdsBySource", green);
    QCOMPARE(paper.size(), size_t(4));
    QCOMPARE(web.size(), size_t(4));
    const double adsUnit = paper[1].height() / 5000;
    QVERIFY(qAbs(paper[2].height() - 3000 * adsUnit) < 0.01);
    QVERIFY(qAbs(web[2].height() - 6000 * adsUnit) < 0.01);
    QVERIFY(qAbs(web[1].bottom() - paper[1].top()) < 0.01);
    QCOMPARE(web[1].left(), paper[1].left());
    // (Beside the value written inside the part.)
    QCOMPARE(colorAt({web[2].left() + 1, web[2].center().y()}), green);
    const QColor radio = chartSliceColor(QColor(0x44, 0x72, 0xc4), 2).toRgb();
    std::vector<QRectF> radioBars = barsOf("AdsBySource", radio);
    QCOMPARE(radioBars.size(), size_t(4)); // the swatch and three parts, one of them empty
    QVERIFY(qAbs(radioBars[1].bottom() - web[1].top()) < 0.01);
    QCOMPARE(colorAt({radioBars[3].left() + 1, radioBars[3].center().y()}).rgb(), radio.rgb());
    // The sum of each stack over it; the values of the parts that have room inside them.
    const QStringList adsTexts = [&] {
        QStringList out;
        for (const PreparedItem *item : itemsOf(doc, "AdsBySource", PreparedItem::Kind::Text))
            out << item->text();
        return out;
    }();
    for (const char *sum : {"8 000", "9 000", "4 000", "6 000"})
        QVERIFY2(adsTexts.contains(QString::fromUtf8(sum)), qPrintable(adsTexts.join('|')));

    // Two lines of three points from the script's array, each in its colour, drawn.
    int lines = 0;
    for (const PreparedItem *item : itemsOf(doc, "AdsTrend", PreparedItem::Kind::Path))
        if (item->lineStyle != Qt::NoPen && !item->fill.isValid()
            && (item->lineColor == blue || item->lineColor == QColor("#c00000"))) {
            ++lines;
            QCOMPARE(item->path.elementCount(), 3);
            const QPointF mid = item->path.elementAt(1);
            QVERIFY2(colorAt(mid) != QColor(Qt::white), qPrintable(item->lineColor.name()));
        }
    QCOMPARE(lines, 2);

    // The other outputs draw the same: the PNG as the page, the HTML with the legend and
    // the colours, the sheet with each chart as a picture.
    const QString png = m_dir.filePath("series.png");
    ExportOptions o;
    o.dpi = 50;
    QVERIFY2(engine.exportTo(ExportFormat::Png, png, o), qPrintable(engine.errorString()));
    QCOMPARE(QImage(png), renderPage(doc.pages.front(), 50).convertToFormat(QImage(png).format()));
    const QString html = m_dir.filePath("series.html");
    QVERIFY2(engine.exportTo(html), qPrintable(engine.errorString()));
    QFile h(html);
    QVERIFY(h.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(h.readAll());
    for (const QString &s : {QStringLiteral("Выплачено"), QStringLiteral("Радио"),
                             QStringLiteral("fill=\"#e07020\""), QStringLiteral("stroke=\"#c00000\"")})
        QVERIFY2(page.contains(s), qPrintable(s));
    const QString xlsx = m_dir.filePath("series.xlsx");
    QVERIFY2(engine.exportTo(xlsx), qPrintable(engine.errorString()));
    const QMap<QString, QByteArray> zip = readZip(xlsx);
    int pictures = 0;
    for (auto it = zip.begin(); it != zip.end(); ++it)
        pictures += it.key().startsWith("xl/media/");
    QCOMPARE(pictures, 3);

    // Through the file the series come back as they were.
    Template t;
    QVERIFY(t.load(fixturePath("series.xml")).ok());
    const Template back = throughFile(t);
    for (const QString name : {"Pay", "AdsBySource", "AdsTrend"}) {
        QCOMPARE(back.findObject(name)->chartSeries, t.findObject(name)->chartSeries);
        QCOMPARE(back.findObject(name)->chartStacked, t.findObject(name)->chartStacked);
    }
    QVERIFY(t.findObject("AdsBySource")->chartStacked);
    QCOMPARE(t.findObject("AdsBySource")->chartSeries.size(), size_t(3));
    QVERIFY(!t.findObject("AdsBySource")->chartSeries[2].color.isValid());
    // A chart of one series is written as it always was.
    QVERIFY(!Template(back).toXml().contains("stacked=\"false\""));
    Template old;
    QVERIFY(old.load(fixturePath()).ok());
    QVERIFY(!old.toXml().contains("<series"));
}

void ObjectsTest::chartSeriesRefuseData_data()
{
    QTest::addColumn<QString>("values");
    QTest::addColumn<QString>("why");

    // Two series need two numbers after each label, and 'B' has only one.
    QTest::newRow("a value short") << "[['A', 1, 2], ['B', 3]]" << "value 2";
    // A plain number counts as a point with one value, which is enough for a single series but not
    // for two.
    QTest::newRow("plain numbers") << "[1, 2]" << "fewer than 2";
    QTest::newRow("object without values") << "[{label: 'A', value: 1}]" << "no values";
    QTest::newRow("object values short") << "[{label: 'A', values: [1]}]" << "fewer than 2";
    QTest::newRow("not a number") << "[['A', 1, 'x']]" << "not a number";
    // Without an array the rows are read, and the second series has no expression to take its
    // value from.
    QTest::newRow("no value on the rows") << QString() << "series 2";
}

void ObjectsTest::chartSeriesRefuseData()
{
    QFETCH(QString, values);
    QFETCH(QString, why);

    ReportObject o = Template::makeObject(ObjectKind::Chart, "Plot", QRectF(0, 0, 100, 50));
    o.chartValues = values;
    o.chartDataset = "frxWorkmanSalary";
    // Series B has no value expression. That matters only when the rows are read; with an array
    // each point brings its own values.
    o.chartSeries = {{"A", "frxWorkmanSalary.\"summa\"", QColor()}, {"B", QString(), QColor()}};
    Engine engine;
    engine.setTemplate(oneObject(o));
    engine.setDataset("frxWorkmanSalary", &m_salary);
    QVERIFY(!engine.prepare());
    QVERIFY2(engine.errorString().contains("Plot") && engine.errorString().contains(why),
             qPrintable(engine.errorString()));
    // Points of as many values as there are series draw.
    o.chartValues = "[['A', 1, 2], {label: 'B', values: [3, 4]}]";
    // The engine has just failed and must recover with a new template. The two points use both
    // accepted forms, a nested array and an object.
    engine.setTemplate(oneObject(o));
    QVERIFY2(engine.prepare(), qPrintable(engine.errorString()));
}

void ObjectsTest::fileFormat()
{
    Template t;
    QVERIFY(t.load(fixturePath()).ok());
    Template back;
    // Written and read again in memory, so the fields compared below must survive both toXml() and
    // the parser.
    const LoadResult r = back.loadFromData(t.toXml());
    QVERIFY2(r.ok(), qPrintable(r.message));
    for (const QString name : {"Ean1", "Code1", "PayQr", "Oval", "Round", "Trend", "SalaryChart",
                               "AdsPie"}) {
        const ReportObject *a = t.findObject(name);
        const ReportObject *b = back.findObject(name);
        QVERIFY2(a && b, qPrintable(name));
        // The enums are compared as integers so that a failure prints their values.
        QCOMPARE(int(b->kind), int(a->kind));
        QCOMPARE(b->text, a->text);
        QCOMPARE(int(b->shape), int(a->shape));
        QCOMPARE(b->cornerRadius, a->cornerRadius);
        QCOMPARE(int(b->barcodeKind), int(a->barcodeKind));
        QCOMPARE(int(b->qrErrorLevel), int(a->qrErrorLevel));
        QCOMPARE(b->barcodeShowText, a->barcodeShowText);
        QCOMPARE(int(b->chartKind), int(a->chartKind));
        QCOMPARE(b->chartDataset, a->chartDataset);
        QCOMPARE(b->chartCategory, a->chartCategory);
        QCOMPARE(b->chartValue, a->chartValue);
        QCOMPARE(b->chartValues, a->chartValues);
        QCOMPARE(b->chartColor, a->chartColor);
        QCOMPARE(b->format, a->format);
    }
    // Fixed values from the file, because two templates that both lost an attribute would still be
    // equal to each other.
    QCOMPARE(int(t.findObject("PayQr")->qrErrorLevel), int(QrErrorLevel::M));
    QCOMPARE(t.findObject("Round")->cornerRadius, 6.0);
    QCOMPARE(t.findObject("AdsPie")->format.pattern, QString("dd.MM.yyyy"));

    // The prepared document keeps the paths through its own file.
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    QVERIFY(m_engine.document().save(buffer));
    // Saving leaves the position at the end of the buffer, where loading would find nothing to
    // read.
    buffer.seek(0);
    PreparedDocument loaded;
    QString error;
    QVERIFY2(loaded.load(buffer, &error), qPrintable(error));
    const auto before = itemsOf(m_engine.document(), "Oval", PreparedItem::Kind::Path);
    const auto after = itemsOf(loaded, "Oval", PreparedItem::Kind::Path);
    QCOMPARE(after.size(), size_t(1));
    QCOMPARE(after.front()->path, before.front()->path);
    QCOMPARE(after.front()->fill, before.front()->fill);
    // Drawing both pages also covers the items not compared one by one above.
    QCOMPARE(renderPage(loaded.pages.front(), 50), renderPage(m_engine.document().pages.front(), 50));
}

void ObjectsTest::badAttributes_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("attribute");

    QTest::newRow("barcode kind") << "<barcode name=\"B\" kind=\"pdf417\"/>" << "kind";
    QTest::newRow("QR level") << "<barcode name=\"B\" kind=\"qr\" error-level=\"X\"/>"
                              << "error-level";
    QTest::newRow("shape") << "<rect name=\"R\" shape=\"star\"/>" << "shape";
    QTest::newRow("radius") << "<rect name=\"R\" shape=\"rounded\" corner-radius=\"-1\"/>"
                            << "corner-radius";
    QTest::newRow("chart kind") << "<chart name=\"C\" kind=\"radar\"/>" << "kind";
    // A colour name is refused here, although QColor itself would understand it.
    QTest::newRow("series colour") << "<chart name=\"C\" series-color=\"blue\"/>"
                                   << "series-color";
    // Here the offending part is a child element and not an attribute, and the message must name
    // it all the same.
    QTest::newRow("chart content") << "<chart name=\"C\"><content>x</content></chart>"
                                   << "content";
}

void ObjectsTest::badAttributes()
{
    QFETCH(QString, object);
    QFETCH(QString, attribute);
    const QString xml = "<?xml version=\"1.0\"?>\n<report version=\"1\"><page>\n"
                        "<band kind=\"ReportTitle\" name=\"T\">\n"
        + object + "\n</band></page></report>";
    Template t;
    const LoadResult r = t.loadFromData(xml.toUtf8());
    QVERIFY(!r.ok());
    QCOMPARE(r.line, 4);
    QVERIFY2(r.message.contains(attribute), qPrintable(r.message));
}

void ObjectsTest::otherOutputs()
{
    // HTML: vector paths in SVG, in the colours of the report.
    const QString html = m_dir.filePath("objects.html");
    QVERIFY2(m_engine.exportTo(html), qPrintable(m_engine.errorString()));
    QFile h(html);
    QVERIFY(h.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(h.readAll());
    QVERIFY(page.contains("<path d=\"M"));
    QVERIFY(page.contains("fill=\"#2060c0\""));
    QVERIFY(page.contains("4006381333931"));
    // XLSX: each drawn object is a picture of the sheet (the archive stores its name
    // uncompressed); the workmen stay cells.
    const QString xlsx = m_dir.filePath("objects.xlsx");
    QVERIFY2(m_engine.exportTo(xlsx), qPrintable(m_engine.errorString()));
    QFile x(xlsx);
    QVERIFY(x.open(QIODevice::ReadOnly));
    const QByteArray zip = x.readAll();
    int pictures = 0;
    // A name occurs more than once in a zip, in the file's own header and in the directory at the
    // end. contains() gives one per name whatever the number of matches.
    for (int i = 1; i <= 8; ++i)
        pictures += zip.contains(QByteArray("xl/media/image" + QByteArray::number(i) + ".png"));
    // One for each of the eight objects that fileFormat() lists by name.
    QCOMPARE(pictures, 8);
    // PNG: the page drawn as the preview shows it.
    const QString png = m_dir.filePath("objects.png");
    ExportOptions o;
    o.dpi = 50;
    QVERIFY2(m_engine.exportTo(ExportFormat::Png, png, o), qPrintable(m_engine.errorString()));
    // Converted first, because QImage treats different pixel formats as different images.
    QCOMPARE(QImage(png), renderPage(m_engine.document().pages.front(), 50).convertToFormat(QImage(png).format()));
}

// Makes the main() that creates the application object and runs the slots. The .moc file is
// included after it because a class with Q_OBJECT is declared in this source file and not in a
// header.
QTEST_MAIN(ObjectsTest)
#include "tst_objects.moc"

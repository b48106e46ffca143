// The price of a contract from the firm's price lists, on a real server: the cases of a
// window's own price (the server's and the window editor's mirror agree), the lines of
// materials, drip edges and installation with the markup and the discount, agreed prices
// kept across a new list and priced anew on request, price tables read from CSV and XLSX
// files (a bad cell refused by its row and column), and the windows as staff use them.

#include "tests/agreements/RegisterFixture.h"

#include "agreements/uAddAgreement.h"
#include "agreements/uAddAgreementWindow.h"
#include "agreements/ucAgreementWindowSizePosition.h"
#include "data/PriceData.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBLookupCombo.h"
#include "platform/ui/Values.h"
#include "prices/AgreementPriceBox.h"
#include "prices/PriceTable.h"
#include "prices/PriceTableEditor.h"
#include "prices/PriceTableFile.h"
#include "prices/WindowPriceLabel.h"
#include "prices/uPriceList.h"
#include "tests/support/ScriptedDialogs.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <xlsxwriter.h>

using namespace Qt::Literals::StringLiterals;
using registertest::Register;
using testsupport::ScriptedDialogs;

namespace {

// A firm with one kind marked for width and height (1) and one without marks (2), the
// profile REHAU priced by "REHAU 2024" from 1 January 2024 (nodes 1000 and 1500 both
// ways), a drip-edge kind with its length marked, prices of two materials (the foam has
// none), of a metre of drip edge and of installing the kind, and a markup of 10 %.
// Contract 1 of 5 March 2024 has window 1, measured 1200 x 1300.
QString seed()
{
    return uR"sql(
INSERT INTO Office(Name) VALUES ('Центральный');
INSERT INTO apartment_planning(name) VALUES ('P1');
INSERT INTO client(FirstName) VALUES ('Иванов');
INSERT INTO size_position(name) VALUES ('Ширина'), ('Высота'), ('Длина');
INSERT INTO window_group(name) VALUES ('Двустворчатое'), ('Без отметок');
INSERT INTO window_group_size_position(WindowGroupId, SizePositionId, Measure) VALUES
  (1, 1, 1), (1, 2, 2), (2, 1, NULL), (2, 2, NULL);
INSERT INTO `window`(WindowGroupId) VALUES (1), (2);
INSERT INTO window_profile(name) VALUES ('REHAU');
INSERT INTO window_type(name) VALUES ('Поворотное');
INSERT INTO otliv_group(name) VALUES ('Отлив узкий');
INSERT INTO otliv(OtlivGroupId) VALUES (1);
INSERT INTO otliv_group_size_position(OtlivGroupId, SizePositionId, Measure) VALUES (1, 3, 3);
INSERT INTO material(name, IsPodokonnik) VALUES ('Москитная сетка', 0), ('Подоконник', 1), ('Пена', 0);
INSERT INTO material_price(MaterialId, price, Unit) VALUES (1, 1500, 'шт'), (2, 800, 'м');
INSERT INTO otliv_group_price(OtlivGroupId, price) VALUES (1, 400);
INSERT INTO apartment_window_material(ApartmentPlanningId, WindowGroupId, MaterialId, value) VALUES (1, 1, 3, 1);
INSERT INTO installation_price(WindowGroupId, ApartmentPlanningId, price) VALUES (1, 1, 3000);
INSERT INTO price_setting(PriceSettingId, Markup) VALUES (1, 10) ON DUPLICATE KEY UPDATE Markup = 10;
INSERT INTO price_list(name, ValidFrom, Scheme, Rounding, WindowProfileId) VALUES
  ('REHAU 2024', '2024-01-01', 1, 1, 1);
INSERT INTO price_list_cell(PriceListId, Width, Height, price) VALUES
  (1, 1000, 1000, 10000), (1, 1500, 1000, 12000), (1, 1000, 1500, 13000), (1, 1500, 1500, 16000);
INSERT INTO agreement(ClientId, OfficeId, ApartmentPlanningId, Number, summa, AData) VALUES
  (1, 1, 1, 'Ц-1', 20000, '2024-03-05');
INSERT INTO agreement_window(AgreementId, WindowId, WindowTypeId, WindowProfileId) VALUES (1, 1, 1, 1);
INSERT INTO agreement_window_size_position(AgreementWindowId, SizePositionId, value) VALUES
  (1, 1, '1200'), (1, 2, '1300');
)sql"_s;
}

void click(QWidget *w)
{
    QTest::mouseClick(w, Qt::LeftButton);
}

const PriceLine *lineOf(const AgreementPrice &p, int kind, int index = 0)
{
    for (const PriceLine &l : p.lines)
        if (l.kind == kind && index-- == 0)
            return &l;
    return nullptr;
}

// An XLSX book of one sheet with these rows (a cell that reads as a number is written
// as one, as a spreadsheet keeps it).
void writeXlsx(const QString &path, const QList<QStringList> &rows)
{
    lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) {
            bool number = false;
            const double v = rows[r][c].toDouble(&number);
            if (rows[r][c].isEmpty())
                continue;
            if (number)
                worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), v, nullptr);
            else
                worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c),
                                       rows[r][c].toUtf8().constData(), nullptr);
        }
    QCOMPARE(workbook_close(book), LXW_NO_ERROR);
}

} // namespace

class tst_Prices : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { KORVANA_REQUIRE_SERVER(); }
    void init();
    void cleanup();

    void windowOwnPrice_data();
    void windowOwnPrice();
    void materialsDripEdgesInstallationMarkupAndDiscount();
    void agreedPriceStaysUntilPricedAgain();
    void tableFiles_data();
    void tableFiles();
    void priceListWindowImportsAndSavesTheTable();
    void editorPricesTheContract();
    void windowEditorFollowsTheSizesAsTyped();
    void firmWithoutPriceListsSeesNoChange();
    void everyPriceCallRunsTwiceInOneSession();

private:
    void sql(const QString &text) { r->data->connection()->execute(text); }
    PriceData &prices() { return PriceData::of(*r->data); }

    std::unique_ptr<Register> r;
};

void tst_Prices::init()
{
    r = std::make_unique<Register>(seed());
    QVERIFY(r->run->started);
    r->showMarch();
}

void tst_Prices::cleanup()
{
    r.reset();
}

void tst_Prices::windowOwnPrice_data()
{
    QTest::addColumn<int>("scheme");
    QTest::addColumn<int>("rounding");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::addColumn<double>("price"); // with the markup; -1: refused
    QTest::addColumn<QString>("problem");
    // 1000 x 1000: 10000, 1500 x 1000: 12000, 1000 x 1500: 13000, 1500 x 1500: 16000.
    QTest::newRow("on a node") << 1 << 1 << 1 << u"1500"_s << u"1000"_s << 13200.0 << QString();
    QTest::newRow("between, next node") << 1 << 1 << 1 << u"1200"_s << u"1300"_s << 17600.0
                                        << QString();
    // 0.4 and 0.6 of the way: 10000*.24 + 12000*.16 + 13000*.36 + 16000*.24 = 12840.
    QTest::newRow("between, interpolated") << 1 << 2 << 1 << u"1200"_s << u"1300"_s << 14124.0
                                           << QString();
    QTest::newRow("decimal comma, interpolated")
        << 1 << 2 << 1 << u"1250,5"_s << u"1000"_s << 12102.2 << QString();
    QTest::newRow("below the first node") << 1 << 2 << 1 << u"800"_s << u"900"_s << 11000.0
                                          << QString();
    QTest::newRow("beyond the table")
        << 1 << 1 << 1 << u"1600"_s << u"1300"_s << -1.0
        << u"Размер 1600 × 1300 вне таблицы прайс-листа «REHAU 2024»"_s;
    QTest::newRow("beyond, interpolated") << 1 << 2 << 1 << u"1200"_s << u"1501"_s << -1.0
                                          << u"вне таблицы прайс-листа «REHAU 2024»"_s;
    // 5000 per square metre, at least 1.5: 1 m² costs as 1.5, 2.08 m² as they are.
    QTest::newRow("per m², below the minimum") << 2 << 1 << 1 << u"1000"_s << u"1000"_s << 8250.0
                                               << QString();
    QTest::newRow("per m², above the minimum") << 2 << 1 << 1 << u"1600"_s << u"1300"_s
                                               << 11440.0 << QString();
    QTest::newRow("kind without marks") << 1 << 1 << 2 << u"1200"_s << u"1300"_s << -1.0
                                        << u"не отмечены ширина и высота"_s;
    QTest::newRow("sizes not typed") << 1 << 1 << 1 << u"0"_s << u"1300"_s << -1.0
                                     << u"Не введены ширина и высота окна"_s;
    QTest::newRow("not a number") << 1 << 1 << 1 << u"12o0"_s << u"1300"_s << -1.0
                                  << u"Не введены ширина и высота окна"_s;
}

void tst_Prices::windowOwnPrice()
{
    QFETCH(int, scheme);
    QFETCH(int, rounding);
    QFETCH(int, kind);
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(double, price);
    QFETCH(QString, problem);
    sql(u"UPDATE price_list SET Scheme = %1, Rounding = %2, AreaPrice = 5000, MinArea = 1.5"_s
            .arg(scheme)
            .arg(rounding));
    sql(u"UPDATE agreement_window SET WindowId = %1"_s.arg(kind));
    r->data->connection()->execute(
        u"UPDATE agreement_window_size_position SET value = IF(SizePositionId = 1, :w, :h)"_s,
        {{u"w"_s, width}, {u"h"_s, height}});

    // The server's line of the window.
    const AgreementPrice server = prices().ReadAgreementPrice(1);
    const PriceLine *own = lineOf(server, PriceLine::Window);
    QVERIFY(own);
    if (price < 0) {
        QVERIFY(!own->price);
        QVERIFY2(own->problem.contains(problem), qPrintable(own->problem));
        QCOMPARE(server.problems, 1);
    } else {
        QVERIFY2(own->problem.isEmpty(), qPrintable(own->problem));
        QVERIFY(own->price);
        QCOMPARE(*own->price, price);
    }

    // What the window editor shows while the sizes are typed says the same.
    const WindowPriceBasis basis = prices().ReadWindowBasis(1);
    QVERIFY(basis.valid);
    const ListPrice mirror = listPrice(basis, width, height);
    QCOMPARE(mirror.price.has_value(), own->price.has_value());
    if (mirror.price)
        QCOMPARE(*mirror.price, *own->price);
    else
        QCOMPARE(mirror.problem, own->problem);
}

void tst_Prices::materialsDripEdgesInstallationMarkupAndDiscount()
{
    // Two nets, 1,5 m of sill, the foam without a price; two drip edges of 1250 mm.
    sql(uR"sql(INSERT INTO agreement_window_material(AgreementWindowId, MaterialId, value) VALUES
                 (1, 1, '2'), (1, 2, '1,5'), (1, 3, '3'))sql"_s);
    sql(u"INSERT INTO agreement_window_otliv(AgreementWindowId, OtlivId, amount) VALUES (1, 1, 2)"_s);
    sql(uR"sql(INSERT INTO agreement_window_otliv_size_position(AgreementWindowOtlivId, SizePositionId, value)
                 VALUES (1, 3, '1250'))sql"_s);
    AgreementPrice p = prices().ReadAgreementPrice(1);
    QCOMPARE(p.problems, 0);
    QCOMPARE(int(p.lines.size()), 5); // window, net, sill, drip edge, installation
    const struct
    {
        int kind, index;
        const char *name;
        double quantity, price, amount;
        const char *unit;
    } expected[] = {
        {PriceLine::Window, 0, "Двустворчатое 1200 × 1300, REHAU 2024", 1, 17600, 17600, "шт"},
        {PriceLine::Material, 0, "Москитная сетка", 2, 1650, 3300, "шт"},
        {PriceLine::Material, 1, "Подоконник", 1.5, 880, 1320, "м"},
        {PriceLine::Otliv, 0, "Отлив узкий 1250 мм × 2", 2.5, 440, 1100, "м"},
        {PriceLine::Installation, 0, "Монтаж", 1, 3300, 3300, "шт"},
    };
    for (const auto &e : expected) {
        const PriceLine *l = lineOf(p, e.kind, e.index);
        QVERIFY2(l, e.name);
        QCOMPARE(l->name, QString::fromUtf8(e.name));
        QCOMPARE(*l->quantity, e.quantity);
        QCOMPARE(*l->price, e.price);
        QCOMPARE(*l->amount, e.amount);
        QCOMPARE(l->unit, QString::fromUtf8(e.unit));
    }
    QCOMPARE(p.subtotal, 26620.0);
    QCOMPARE(p.total, 26620.0);
    QCOMPARE(int(p.windowPrices.size()), 1);
    QCOMPARE(p.windowPrices.front().price, 26620.0);

    // A discount of 5 % on the whole: 1331 off.
    prices().SetDiscount(1, 5.0);
    p = prices().ReadAgreementPrice(1);
    QCOMPARE(p.discountSum, 1331.0);
    QCOMPARE(p.total, 25289.0);
    // The register's figure is the same.
    prices().ReadPeriodPrices(QDate(2024, 3, 1), QDate(2024, 3, 31));
    QCOMPARE(prices().PeriodPrice(1)->price, 25289.0);
    // A drip edge without its length cannot be priced, and says why.
    sql(u"UPDATE agreement_window_otliv_size_position SET value = ''"_s);
    p = prices().ReadAgreementPrice(1);
    QCOMPARE(p.problems, 1);
    QVERIFY2(p.firstProblem.contains(u"Не введена длина отлива «Отлив узкий»"_s),
             qPrintable(p.firstProblem));
    // Out of range, the discount is refused by the server.
    QVERIFY_THROWS_EXCEPTION(db::Error, prices().SetDiscount(1, 120.0));
}

void tst_Prices::agreedPriceStaysUntilPricedAgain()
{
    // Priced under the list of its date: the window at 17600, agreed.
    AgreementPrice p = prices().PriceAgreement(1, false);
    QVERIFY(p.refused.empty());
    QCOMPARE(p.agreedWindows, 1);
    QCOMPARE(p.total, 20900.0); // the window and its installation
    QCOMPARE(r->scalar(u"SELECT COUNT(*) FROM agreement_window_price WHERE IsDeleted = 0"_s).toInt(),
             2);
    QCOMPARE(r->scalar(u"SELECT PriceListId FROM agreement_window_price WHERE Kind = 1"_s).toInt(),
             1);

    // A new list from today at double the prices, a dearer installation and markup: the
    // agreed contract keeps its price.
    sql(uR"sql(INSERT INTO price_list(name, ValidFrom, Scheme, Rounding, WindowProfileId)
                 VALUES ('REHAU новый', CURDATE(), 1, 1, 1))sql"_s);
    sql(uR"sql(INSERT INTO price_list_cell(PriceListId, Width, Height, price)
                 SELECT 2, Width, Height, price * 2 FROM price_list_cell WHERE PriceListId = 1)sql"_s);
    sql(u"UPDATE installation_price SET price = 4000"_s);
    sql(u"UPDATE price_setting SET Markup = 20"_s);
    p = prices().ReadAgreementPrice(1);
    QCOMPARE(p.total, 20900.0);
    QCOMPARE(p.agreedWindows, 1);
    // Agreeing it again changes nothing either.
    p = prices().PriceAgreement(1, false);
    QCOMPARE(p.total, 20900.0);

    // Priced again under today's lists: 32000 and 4000 with 20 %.
    p = prices().PriceAgreement(1, true);
    QVERIFY(p.refused.empty());
    QCOMPARE(p.total, 43200.0);
    QCOMPARE(p.priceDate, QDate::currentDate());
    QCOMPARE(r->scalar(u"SELECT PriceListId FROM agreement_window_price WHERE Kind = 1 AND IsDeleted = 0"_s)
                 .toInt(),
             2);

    // A price again that cannot be made (a size beyond the new table) keeps the agreed one.
    sql(u"UPDATE agreement_window_size_position SET value = '2000' WHERE SizePositionId = 1"_s);
    p = prices().PriceAgreement(1, true);
    QCOMPARE(int(p.refused.size()), 1);
    QVERIFY(p.refused.front().problem.contains(u"вне таблицы прайс-листа «REHAU новый»"_s));
    QCOMPARE(p.total, 43200.0);
    QCOMPARE(r->scalar(u"SELECT COUNT(*) FROM agreement_window_price WHERE IsDeleted = 0"_s).toInt(),
             2);
}

void tst_Prices::tableFiles_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("text"); // rows by "|", cells by ";"
    QTest::addColumn<QString>("error"); // empty: read; then "widths/heights/first price"
    QTest::newRow("csv") << u"csv"_s << u";1000;1500|1000;10 000,50;12000|1500;13000;"_s
                         << u"1000,1500/1000,1500/10000.5"_s;
    QTest::newRow("csv with commas") << u"csv,"_s << u"x,1000,1500|1000,10000.5,12000"_s
                                     << u"1000,1500/1000/10000.5"_s;
    QTest::newRow("xlsx") << u"xlsx"_s << u";1000;1500|1000;10000.5;12000|1500;13000;16000"_s
                          << u"1000,1500/1000,1500/10000.5"_s;
    QTest::newRow("bad price in csv") << u"csv"_s << u";1000;1500|1000;10000;12000|1500;abc;1"_s
                                      << u"!Строка 3, столбец B: цена «abc» не число"_s;
    QTest::newRow("bad price in xlsx") << u"xlsx"_s << u";1000;1500|1000;10000;12000|1500;13000;дорого"_s
                                       << u"!Строка 3, столбец C: цена «дорого» не число"_s;
    QTest::newRow("bad width") << u"xlsx"_s << u";1000;ширина|1000;1;2"_s
                               << u"!Строка 1, столбец C: ширина «ширина» не число миллиметров"_s;
    QTest::newRow("widths out of order") << u"csv"_s << u";1500;1000|1000;1;2"_s
                                         << u"!Строка 1, столбец C: ширины должны идти по возрастанию"_s;
    QTest::newRow("bad height") << u"csv"_s << u";1000|12,5;1"_s
                                << u"!Строка 2, столбец A: высота «12,5» не число миллиметров"_s;
    QTest::newRow("no table") << u"csv"_s << u"цены"_s << u"!В файле нет таблицы"_s;
}

void tst_Prices::tableFiles()
{
    QFETCH(QString, format);
    QFETCH(QString, text);
    QFETCH(QString, error);
    QList<QStringList> rows;
    const QChar separator = format == u"csv," ? u',' : u';';
    for (const QString &row : text.split(u'|'))
        rows << row.split(separator);
    QTemporaryDir dir;
    QString path;
    if (format == u"xlsx") {
        path = dir.filePath(u"table.xlsx"_s);
        writeXlsx(path, rows);
    } else {
        path = dir.filePath(u"table.csv"_s);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text.replace(u'|', u"\r\n"_s).toUtf8());
    }
    const PriceTableRead read = readPriceTableFile(path);
    if (error.startsWith(u'!')) {
        QVERIFY(!read.table);
        QVERIFY2(read.error.startsWith(error.mid(1)), qPrintable(read.error));
        return;
    }
    QVERIFY2(read.table, qPrintable(read.error));
    const auto join = [](const std::vector<int> &v) {
        QStringList out;
        for (int i : v)
            out << QString::number(i);
        return out.join(u',');
    };
    const QStringList parts = error.split(u'/');
    QCOMPARE(join(read.table->widths), parts[0]);
    QCOMPARE(join(read.table->heights), parts[1]);
    QCOMPARE(*read.table->prices[0][0], parts[2].toDouble());
}

void tst_Prices::priceListWindowImportsAndSavesTheTable()
{
    auto &window = r->run->program->Windows.get<TfPriceList>(u"fPriceList"_s);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    db::Dataset &lists = *prices().qPriceList;
    QCOMPARE(lists.recordCount(), 1);
    QCOMPARE(window.Table->rowCount(), 3); // the widths' row and two heights
    QCOMPARE(window.Table->item(1, 2)->text(), u"12000"_s);

    // A new list typed into the grid, per square metre.
    window.DBGridPriceList->setFocus();
    lists.append();
    lists.fieldByName(u"name"_s).setValue(u"KBE 2024"_s);
    lists.fieldByName(u"ValidFrom"_s).setValue(QDate(2024, 2, 1));
    lists.fieldByName(u"WindowProfileId"_s).setValue(1);
    lists.post();
    QCoreApplication::processEvents();
    QVERIFY(window.Table->isEnabled());
    const QVariant id = lists.fieldByName(u"PriceListId"_s).value();

    // The manufacturer's book with a bad cell is refused, naming it; nothing is stored.
    QTemporaryDir dir;
    const QString bad = dir.filePath(u"kbe.xlsx"_s);
    writeXlsx(bad, {{QString(), u"900"_s, u"1400"_s}, {u"1200"_s, u"9000"_s, u"много"_s}});
    {
        ScriptedDialogs dialogs;
        dialogs.openFile(bad);
        dialogs.message(u"Строка 2, столбец C: цена «много»"_s);
        click(window.ButtonImport);
        QVERIFY(dialogs.allAnswered());
    }
    QCOMPARE(r->scalar(u"SELECT COUNT(*) FROM price_list_cell WHERE IsDeleted = 0 AND PriceListId = "_s
                       + id.toString())
                 .toInt(),
             0);
    // The good one is stored at once and shown.
    const QString good = dir.filePath(u"kbe-good.xlsx"_s);
    writeXlsx(good, {{QString(), u"900"_s, u"1400"_s}, {u"1200"_s, u"9000"_s, u"11000"_s}});
    QVERIFY(window.ImportTable(good));
    QCOMPARE(r->scalar(u"SELECT GROUP_CONCAT(CONCAT(Width, 'x', Height, '=', price) ORDER BY Width) "
                       "FROM price_list_cell WHERE IsDeleted = 0 AND PriceListId = "_s
                       + id.toString())
                 .toString(),
             u"900x1200=9000,1400x1200=11000"_s);
    QCOMPARE(window.Table->item(1, 2)->text(), u"11000"_s);

    // A price typed in place and stored; a bad one refused with its cell.
    window.Table->item(1, 1)->setText(u"9500"_s);
    QVERIFY(window.Table->isModified());
    click(window.ButtonSaveTable);
    QCOMPARE(r->scalar(u"SELECT price FROM price_list_cell WHERE IsDeleted = 0 AND Width = 900 AND PriceListId = "_s
                       + id.toString())
                 .toDouble(),
             9500.0);
    window.Table->item(0, 1)->setText(u"девятьсот"_s);
    {
        ScriptedDialogs dialogs;
        dialogs.message(u"Строка 1, столбец B"_s);
        QVERIFY(!window.SaveTable());
        QVERIFY(dialogs.allAnswered());
    }
    QCOMPARE(r->scalar(u"SELECT COUNT(*) FROM price_list_cell WHERE IsDeleted = 0 AND PriceListId = "_s
                       + id.toString())
                 .toInt(),
             2);

    // Per square metre: the scheme chosen is stored; the table is no longer edited.
    window.Table->setTable(prices().ReadTable(id));
    window.SchemeBox->setCurrentIndex(1);
    emit window.SchemeBox->activated(1);
    QCOMPARE(r->scalar(u"SELECT Scheme FROM price_list WHERE PriceListId = "_s + id.toString()).toInt(),
             2);
    QVERIFY(!window.Table->isEnabled());
    QVERIFY(window.EditAreaPrice->isEnabled());
    window.hide();
}

void tst_Prices::editorPricesTheContract()
{
    TfDBData &d = *r->data;
    auto &editor = r->run->program->Windows.get<TfAddAgreement>(u"fAddAgreement"_s);
    r->moveToContract(1);
    ScriptedDialogs dialogs;
    dialogs.window(u"fAddAgreement"_s, [&](QDialog &) {
        QVERIFY(editor.PriceBox->isVisible());
        QVERIFY(editor.height() > 244);
        QCOMPARE(editor.PriceBox->PriceLabel->text(), u"Расчет: %1"_s.arg(moneyText(20900)));
        QCOMPARE(editor.PriceBox->DifferenceLabel->text(),
                 u"Сумма меньше расчета на %1"_s.arg(moneyText(900)));
        // The discount typed is stored and priced in.
        editor.PriceBox->DiscountEdit->setText(u"10"_s);
        editor.PriceBox->DiscountEdit->setModified(true);
        emit editor.PriceBox->DiscountEdit->editingFinished();
        QCOMPARE(r->scalar(u"SELECT Discount FROM agreement WHERE AgreementId = 1"_s).toDouble(),
                 10.0);
        QCOMPARE(editor.PriceBox->PriceLabel->text(),
                 u"Расчет: %1 (скидка %2)"_s.arg(moneyText(18810), moneyText(2090)));
        // "Рассчитать" agrees the price and puts it into the sum.
        click(editor.PriceBox->ButtonPrice);
        QCOMPARE(editor.DBEditEh2->text(), ui::displayText(18810.0, db::FieldType::Float));
        QCOMPARE(editor.PriceBox->DifferenceLabel->text(), u"Сумма равна расчету"_s);
        QVERIFY(editor.PriceBox->PriceLabel->text().endsWith(u", согласован"_s));
        click(editor.Button1);
    });
    click(r->window->fcAgreement1->ToolButton1);
    QVERIFY(dialogs.allAnswered());
    QCOMPARE(r->scalar(u"SELECT summa FROM agreement WHERE AgreementId = 1"_s).toDouble(), 18810.0);
    // The register shows what it comes to, and the window panel the window's price.
    prices().ReadPending();
    QCOMPARE(prices().PeriodPrice(1)->price, 18810.0);
    QVERIFY(!r->window->fcAgreement1->DBGridEh1->isColumnHidden(15));
    QCOMPARE(prices().CurrentWindowPrice(1)->price, 20900.0);

    // Asked first, "Пересчитать" prices it under today's lists; "Нет" leaves it.
    sql(u"UPDATE price_list_cell SET price = price * 2"_s);
    ScriptedDialogs again;
    again.window(u"fAddAgreement"_s, [&](QDialog &) {
        QVERIFY(editor.PriceBox->ButtonReprice->isEnabled());
        click(editor.PriceBox->ButtonReprice);
        QVERIFY(editor.PriceBox->PriceLabel->text().startsWith(
            u"Расчет: %1"_s.arg(moneyText(18810))));
        click(editor.PriceBox->ButtonReprice);
        QVERIFY(editor.PriceBox->PriceLabel->text().startsWith(
            u"Расчет: %1"_s.arg(moneyText((35200 + 3300) * 0.9))));
        QCOMPARE(editor.PriceBox->DifferenceLabel->text(),
                 u"Сумма меньше расчета на %1"_s.arg(moneyText((35200 + 3300) * 0.9 - 18810)));
        click(editor.Button2);
    });
    again.question(u"Пересчитать"_s, QMessageBox::No).question(u"Пересчитать"_s, QMessageBox::Yes);
    click(r->window->fcAgreement1->ToolButton1);
    QVERIFY(again.allAnswered());
    QCOMPARE(r->scalar(u"SELECT summa FROM agreement WHERE AgreementId = 1"_s).toDouble(), 18810.0);
    Q_UNUSED(d);
}

void tst_Prices::windowEditorFollowsTheSizesAsTyped()
{
    TfDBData &d = *r->data;
    auto &editor = r->run->program->Windows.get<TfAddAgreementWindow>(u"fAddAgreementWindow"_s);
    r->moveToContract(1);
    ScriptedDialogs dialogs;
    dialogs.window(u"fAddAgreementWindow"_s, [&](QDialog &) {
        const int kind = d.qWindowGroup->visibleRowOfRaw(d.qWindowGroup->findRow(u"WindowGroupId"_s, 1));
        editor.DBLookupComboboxEh1->chooseRow(kind);
        editor.DBLookupComboboxEh3->chooseRow(0); // REHAU
        click(editor.Button1);
        QVERIFY(editor.Written);
        QCoreApplication::processEvents();
        QCOMPARE(editor.WindowPrice->text(), u"Цена окна: —\nНе введены ширина и высота окна"_s);
        // Typed into the width cell, key by key, before anything is stored.
        ui::DBGrid *grid = editor.fcAgreementWindowSizePosition1->DBGridEh1;
        db::Dataset &sizes = *d.qAgreementWindowSizePosition;
        sizes.moveTo(1);
        sizes.edit();
        sizes.fieldByName(u"value"_s).setValue(u"1300"_s);
        sizes.post();
        sizes.moveTo(0);
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(0, grid->columns().size() - 1));
        QTest::keyClick(grid, Qt::Key_F2);
        QCoreApplication::processEvents();
        auto *cell = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(cell);
        cell->selectAll();
        QTest::keyClicks(cell, u"12"_s);
        QCOMPARE(editor.WindowPrice->text().section(u'\n', 0, 0),
                 u"Цена окна: %1"_s.arg(moneyText(14300 + 3300))); // 12 takes the first node
        QTest::keyClicks(cell, u"00"_s);
        QCOMPARE(editor.WindowPrice->text().section(u'\n', 0, 0),
                 u"Цена окна: %1"_s.arg(moneyText(17600 + 3300)));
        QTest::keyClicks(cell, u"0"_s);
        QVERIFY(editor.WindowPrice->text().contains(u"Размер 12000 × 1300 вне таблицы"_s));
        QCOMPARE(r->scalar(u"SELECT COUNT(*) FROM agreement_window_size_position WHERE value = '12000'"_s)
                     .toInt(),
                 0);
        QTest::keyClick(cell, Qt::Key_Escape);
        click(editor.Button2);
    });
    click(r->window->fcAgreementWindow1->tbAddAgreementWindow);
    QVERIFY(dialogs.allAnswered());
}

void tst_Prices::firmWithoutPriceListsSeesNoChange()
{
    sql(u"UPDATE price_list SET IsDeleted = 1"_s);
    prices().ForgetPriceListsKnown();
    auto &editor = r->run->program->Windows.get<TfAddAgreement>(u"fAddAgreement"_s);
    r->moveToContract(1);
    prices().ReadPending();
    QVERIFY(r->window->fcAgreement1->DBGridEh1->isColumnHidden(15));
    ScriptedDialogs dialogs;
    dialogs.window(u"fAddAgreement"_s, [&](QDialog &) {
        QVERIFY(!editor.PriceBox->isVisible());
        QCOMPARE(editor.size(), QSize(273, 244));
        click(editor.Button2);
    });
    click(r->window->fcAgreement1->ToolButton1);
    QVERIFY(dialogs.allAnswered());
}

void tst_Prices::everyPriceCallRunsTwiceInOneSession()
{
    // A procedure's second run in a session is planned anew by the server; sums over the
    // price views once failed there ("mixing of group columns"), while the first run passed.
    for (int run = 0; run < 2; ++run) {
        QCOMPARE(prices().ReadWindowBasis(1).priceListName, u"REHAU 2024"_s);
        QCOMPARE(prices().ReadAgreementPrice(1).total, 20900.0);
        QCOMPARE(prices().PriceAgreement(1, run == 1).total, 20900.0);
        prices().ReadPeriodPrices(QDate(2024, 3, 1), QDate(2024, 3, 31));
        QCOMPARE(prices().PeriodPrice(1)->price, 20900.0);
        QCOMPARE(prices().ReadTable(1).widths.size(), std::size_t(2));
    }
}

QTEST_MAIN(tst_Prices)
#include "tst_prices.moc"

// The annotated drawings of the dataset module on a real server: sizes, positions and pixel
// colours of window and drip-edge drawings, the report compositions, each grid row drawn
// with its own values, and composing without disturbing the catalogs' filters and cursors.

#include "data/uDBData.h"
#include "drawings/ImageTools/ImageTools.h"
#include "platform/db/Connection.h"
#include "tests/support/TestServer.h"

#include <QtTest>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr QRgb White = Bitmap::White;
constexpr QRgb Fuchsia = Bitmap::TransparentColor;
constexpr QRgb Red = qRgb(220, 20, 20);
// Light picture colours, so that the only dark pixels of a drawing are label text.
constexpr QRgb Sky = qRgb(170, 200, 240);
constexpr QRgb Sand = qRgb(240, 220, 160);
constexpr QRgb Mint = qRgb(180, 240, 200);

Bitmap solid(int width, int height, QRgb color)
{
    Bitmap b(width, height);
    b.canvas().fill(color);
    return b;
}

// Red, with a fuchsia top-left pixel that must let the drawing under it through.
Bitmap optionPicture(int size)
{
    Bitmap b = solid(size, size, Red);
    b.setPixel(0, 0, Fuchsia);
    return b;
}

// A drip edge whose first column is fuchsia.
Bitmap otlivPicture(int width, int height, QRgb color)
{
    Bitmap b = solid(width, height, color);
    for (int y = 0; y < height; ++y)
        b.setPixel(0, y, Fuchsia);
    return b;
}

int darkPixels(const Bitmap &b, const QRect &area)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (x >= 0 && y >= 0 && x < b.width() && y < b.height() && qGray(b.pixel(x, y)) < 128)
                ++n;
    return n;
}

int darkPixels(const Bitmap &b)
{
    return darkPixels(b, QRect(0, 0, b.width(), b.height()));
}

bool isWhite1x1(const Bitmap &b)
{
    return b.size() == QSize(1, 1) && b.pixel(0, 0) == White;
}

// A fresh database and the dataset module over it; rows are written with plain SQL and the
// datasets opened as start-up and the contract register open them.
class Firm
{
public:
    Firm()
    {
        connection.settings() = database.settings();
        connection.open();
        data = std::make_unique<TfDBData>(&connection);
    }

    QVariant insert(const QString &sql, const QList<db::Param> &params = {})
    {
        return QVariant(qlonglong(connection.execute(sql, params).insertId));
    }

    QVariant window(const Bitmap &picture, int kind = 1)
    {
        return insert(u"INSERT INTO `window`(WindowGroupId, WindowImage) VALUES (:k, :p)"_s,
                      {{u"k"_s, kind}, {u"p"_s, WriteBitmapFile(picture)}});
    }
    QVariant option(const Bitmap &picture)
    {
        return insert(u"INSERT INTO window_option(MaterialId, OptionImage) VALUES (1, :p)"_s,
                      {{u"p"_s, WriteBitmapFile(picture)}});
    }
    QVariant otliv(const Bitmap &picture, int kind = 1)
    {
        return insert(u"INSERT INTO otliv(OtlivGroupId, OtlivImage) VALUES (:k, :p)"_s,
                      {{u"k"_s, kind}, {u"p"_s, WriteBitmapFile(picture)}});
    }
    QVariant position(int x, int y, int angle)
    {
        return insert(
            u"INSERT INTO size_position(name, xpos, ypos, angle) VALUES ('S', :x, :y, :a)"_s,
            {{u"x"_s, x}, {u"y"_s, y}, {u"a"_s, angle}});
    }
    QVariant contract(int day)
    {
        return insert(u"INSERT INTO agreement(Number, AData) VALUES (:n, :d)"_s,
                      {{u"n"_s, u"A%1"_s.arg(day)}, {u"d"_s, QDate(2024, 3, day)}});
    }
    QVariant contractWindow(const QVariant &contract, const QVariant &window)
    {
        return insert(u"INSERT INTO agreement_window(AgreementId, WindowId) VALUES (:a, :w)"_s,
                      {{u"a"_s, contract}, {u"w"_s, window}});
    }
    void value(const QVariant &contractWindow, const QVariant &position, const QString &text)
    {
        insert(
            u"INSERT INTO agreement_window_size_position(AgreementWindowId, SizePositionId, value) VALUES (:w, :s, :v)"_s,
            {{u"w"_s, contractWindow}, {u"s"_s, position}, {u"v"_s, text}});
    }
    void placed(const QVariant &contractWindow, const QVariant &option, int x, int y)
    {
        insert(
            u"INSERT INTO agreement_window_option(AgreementWindowId, WindowOptionId, xpos, ypos) VALUES (:w, :o, :x, :y)"_s,
            {{u"w"_s, contractWindow}, {u"o"_s, option}, {u"x"_s, x}, {u"y"_s, y}});
    }
    QVariant dripEdge(const QVariant &contractWindow, const QVariant &otliv)
    {
        return insert(
            u"INSERT INTO agreement_window_otliv(AgreementWindowId, OtlivId, amount) VALUES (:w, :o, 1)"_s,
            {{u"w"_s, contractWindow}, {u"o"_s, otliv}});
    }
    void dripEdgeValue(const QVariant &dripEdge, const QString &text)
    {
        insert(
            u"INSERT INTO agreement_window_otliv_size_position(AgreementWindowOtlivId, SizePositionId, value) VALUES (:o, 1, :v)"_s,
            {{u"o"_s, dripEdge}, {u"v"_s, text}});
    }

    // The catalogs as start-up opens them, and the contracts of March 2024.
    void open()
    {
        QVERIFY(data->OpenReferenceData());
        data->qAgreement->setParam(u"BeginDate"_s, QDate(2024, 3, 1));
        data->qAgreement->setParam(u"EndDate"_s, QDate(2024, 3, 31));
        data->qAgreement->open();
    }

    testsupport::SharedDatabase database;
    db::Connection connection;
    std::unique_ptr<TfDBData> data;
};

struct Cursor
{
    QString filter;
    bool filtered;
    int row;
    bool operator==(const Cursor &) const = default;
};

Cursor cursorOf(const db::Dataset *ds)
{
    return {ds->filterText(), ds->isFiltered(), ds->recNo()};
}

} // namespace

class tst_Drawings : public QObject
{
    Q_OBJECT

private slots:
    void init() { KORVANA_REQUIRE_SERVER(); }

    void windowWithLabels();
    void windowMissingFromTheCatalog();
    void optionCentredOnItsPoint_data();
    void optionCentredOnItsPoint();
    void dripEdgeDrawing_data();
    void dripEdgeDrawing();
    void windowsSideBySide();
    void dripEdgesStacked();
    void contractWithoutWindows();
    void gridRowsShowTheirOwnValues();
    void composingKeepsFiltersAndCursors();
};

// A 60 x 100 picture with 1200 unturned at (20, 0) and 800 turned at (0, 40): the picture
// inside the 13-pixel margin and each label's text inside its own box only.
void tst_Drawings::windowWithLabels()
{
    Firm firm;
    const QVariant a = firm.contract(1);
    const QVariant w = firm.contractWindow(a, firm.window(solid(60, 100, Sky)));
    firm.value(w, firm.position(20, 0, 0), u"1200"_s);
    firm.value(w, firm.position(0, 40, 90), u"800"_s);
    firm.value(w, 999, u"7"_s); // its position is gone: painted at (0, 0), unturned
    firm.open();

    const Bitmap d = firm.data->ComposeWindowDrawing();
    QCOMPARE(d.size(), QSize(86, 126));
    QCOMPARE(d.pixel(13, 13), Sky);
    QCOMPARE(d.pixel(72, 112), Sky);
    QCOMPARE(d.pixel(12, 13), White);
    QCOMPARE(d.pixel(73, 112), White);
    QCOMPARE(d.pixel(72, 113), White);
    const QRect unturned(20, 0, 24, 11), turned(0, 40, 11, 18), orphan(0, 0, 6, 11);
    QVERIFY(darkPixels(d, unturned) > 0);
    QVERIFY(darkPixels(d, turned) > 0);
    QVERIFY(darkPixels(d, orphan) > 0);
    QCOMPARE(darkPixels(d),
             darkPixels(d, unturned) + darkPixels(d, turned) + darkPixels(d, orphan));
    QVERIFY(!d.isTransparent());
}

// A window kind that is gone from the catalog is drawn on one white pixel.
void tst_Drawings::windowMissingFromTheCatalog()
{
    Firm firm;
    const QVariant a = firm.contract(1);
    const QVariant labelled = firm.contractWindow(a, 999);
    firm.contractWindow(a, 999);
    firm.value(labelled, firm.position(2, 0, 0), u"1"_s);
    firm.open();

    const Bitmap d = firm.data->ComposeWindowDrawing();
    QCOMPARE(d.size(), QSize(27, 27));
    QCOMPARE(d.pixel(13, 13), White);
    QVERIFY(darkPixels(d, QRect(2, 0, 6, 11)) > 0);
    QCOMPARE(darkPixels(d), darkPixels(d, QRect(2, 0, 6, 11)));
    QVERIFY(isWhite1x1(firm.data->WindowDrawingForRow(1)));
}

void tst_Drawings::optionCentredOnItsPoint_data()
{
    QTest::addColumn<int>("size"); // 0: an option missing from the catalog
    QTest::addColumn<bool>("labelled");
    QTest::addColumn<QSize>("drawing");
    QTest::addColumn<QPoint>("corner");

    // A 200 x 120 picture; the option is placed at (100, 50) in every case.
    QTest::newRow("21 on the bare picture") << 21 << false << QSize(200, 120) << QPoint(90, 40);
    QTest::newRow("23 on the bare picture") << 23 << false << QSize(200, 120) << QPoint(88, 38);
    // The stored point is a point of the picture, which the labels' margin moves by 13
    // pixels; the option covers the label lying under it.
    QTest::newRow("21 over a label") << 21 << true << QSize(226, 146) << QPoint(103, 53);
    QTest::newRow("missing from the catalog") << 0 << false << QSize(200, 120) << QPoint(100, 50);
}

void tst_Drawings::optionCentredOnItsPoint()
{
    QFETCH(int, size);
    QFETCH(bool, labelled);
    QFETCH(QSize, drawing);
    QFETCH(QPoint, corner);

    Firm firm;
    const QVariant w = firm.contractWindow(firm.contract(1), firm.window(solid(200, 120, Sky)));
    if (labelled)
        firm.value(w, firm.position(92, 42, 0), u"1"_s);
    firm.placed(w, size ? firm.option(optionPicture(size)) : QVariant(999), 100, 50);
    firm.open();

    const Bitmap d = firm.data->ComposeWindowDrawing();
    QCOMPARE(d.size(), drawing);
    if (size == 0) {
        // Drawn as one white pixel on its point.
        QCOMPARE(d.pixel(100, 50), White);
        QCOMPARE(d.pixel(99, 50), Sky);
        QCOMPARE(d.pixel(101, 50), Sky);
        return;
    }
    const QRect area(corner, QSize(size, size));
    QCOMPARE(d.pixel(area.left(), area.top()), Sky); // the fuchsia pixel lets it through
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (x != area.left() || y != area.top())
                QCOMPARE(d.pixel(x, y), Red);
    QCOMPARE(d.pixel(area.left() - 1, area.top() + 1), Sky);
    QCOMPARE(d.pixel(area.right() + 1, area.bottom()), Sky);
    QCOMPARE(d.pixel(area.right(), area.bottom() + 1), Sky);
}

void tst_Drawings::dripEdgeDrawing_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("value"); // empty: the drip edge has no dimension value

    QTest::newRow("100 x 60 with 500") << 100 << u"500"_s;
    QTest::newRow("300 wide shows whole") << 300 << u"500"_s;
    QTest::newRow("without a value") << 100 << QString();
}

// The drip edge on white, 215 pixels wide or as wide as its picture needs, never cut; its
// fuchsia column white; its value at the top-left corner, 6 pixels a character.
void tst_Drawings::dripEdgeDrawing()
{
    QFETCH(int, width);
    QFETCH(QString, value);

    Firm firm;
    const QVariant w = firm.contractWindow(firm.contract(1), firm.window(solid(10, 10, Sky)));
    const QVariant e = firm.dripEdge(w, firm.otliv(otlivPicture(width, 60, Sand)));
    if (!value.isEmpty())
        firm.dripEdgeValue(e, value);
    firm.open();

    const Bitmap d = firm.data->ComposeOtlivDrawing();
    const int margin = value.isEmpty() ? 0 : 13;
    QCOMPARE(d.size(), QSize(std::max(215, width + 2 * margin), 60 + 2 * margin));
    const int top = margin, left = margin, last = left + width - 1;
    QCOMPARE(d.pixel(left, top), White); // fuchsia
    QCOMPARE(d.pixel(left + 1, top), Sand);
    QCOMPARE(d.pixel(last, top + 59), Sand);
    if (left + width < 215) {
        QCOMPARE(d.pixel(left + width, top), White);
        QCOMPARE(d.pixel(214, top + 59), White);
    }
    const QRect label(0, 0, 6 * int(value.size()), 11);
    QCOMPARE(darkPixels(d, label) > 0, !value.isEmpty());
    QCOMPARE(darkPixels(d), darkPixels(d, label));
}

// Two windows of 126 x 86 and 146 x 126 give 272 x 126, tops aligned, white below the lower
// one; the walk ends on the last window.
void tst_Drawings::windowsSideBySide()
{
    Firm firm;
    const QVariant a = firm.contract(1);
    const QVariant first = firm.contractWindow(a, firm.window(solid(100, 60, Sky)));
    const QVariant second = firm.contractWindow(a, firm.window(solid(120, 100, Mint)));
    const QVariant position = firm.position(40, 0, 0);
    firm.value(first, position, u"1200"_s);
    firm.value(second, position, u"1500"_s);
    firm.open();

    const Bitmap left = firm.data->WindowDrawingForRow(0);
    const Bitmap right = firm.data->WindowDrawingForRow(1);
    QCOMPARE(left.size(), QSize(126, 86));
    QCOMPARE(right.size(), QSize(146, 126));

    const Bitmap all = firm.data->ComposeAllWindowDrawings();
    QCOMPARE(all.size(), QSize(272, 126));
    QCOMPARE(all.image().copy(0, 0, 126, 86), left.image());
    QCOMPARE(all.image().copy(126, 0, 146, 126), right.image());
    for (int y = 86; y < 126; ++y)
        for (int x = 0; x < 126; ++x)
            QCOMPARE(all.pixel(x, y), White);

    QCOMPARE(firm.data->qAgreementWindow->recNo(), 1);
    QCOMPARE(firm.data->qAgreementWindowSizePosition->param(u"IDAgreementWindow"_s), second);
}

// One drip edge under the first window, two under the second: three drawings stacked in
// that order, each with the first of its values, even where the user stands on another
// value of the drip edge that is current; the walk ends on the last drip edge.
void tst_Drawings::dripEdgesStacked()
{
    Firm firm;
    const QVariant a = firm.contract(1);
    const QVariant picture = firm.window(solid(10, 10, Sky));
    const QVariant w1 = firm.contractWindow(a, picture);
    const QVariant w2 = firm.contractWindow(a, picture);
    const QVariant first = firm.dripEdge(w1, firm.otliv(otlivPicture(100, 60, Sand)));
    firm.dripEdgeValue(first, u"1"_s);
    firm.dripEdgeValue(first, u"44444"_s);
    firm.dripEdgeValue(firm.dripEdge(w2, firm.otliv(otlivPicture(100, 60, Mint))), u"2"_s);
    const QVariant third = firm.dripEdge(w2, firm.otliv(otlivPicture(100, 60, Sky)));
    firm.dripEdgeValue(third, u"3"_s);
    firm.dripEdgeValue(third, u"33333"_s);
    firm.open();
    firm.data->qAgreementWindowOtlivSizePosition->next();
    QCOMPARE(firm.data->qAgreementWindowOtlivSizePosition->recNo(), 1);

    const Bitmap all = firm.data->ComposeAllOtlivDrawings();
    QCOMPARE(all.size(), QSize(215, 3 * 86));
    const QRgb colours[3] = {Sand, Mint, Sky};
    for (int k = 0; k < 3; ++k) {
        QCOMPARE(all.pixel(14, 13 + 86 * k), colours[k]);
        QCOMPARE(all.pixel(112, 72 + 86 * k), colours[k]);
        QVERIFY(darkPixels(all, QRect(0, 86 * k, 6, 11)) > 0);
    }
    QCOMPARE(darkPixels(all),
             darkPixels(all, QRect(0, 0, 6, 11)) + darkPixels(all, QRect(0, 86, 6, 11))
                 + darkPixels(all, QRect(0, 172, 6, 11)));

    QCOMPARE(firm.data->qAgreementWindow->recNo(), 1);
    QCOMPARE(firm.data->qAgreementWindowOtliv->recNo(), 1);
    QCOMPARE(firm.data->qAgreementWindowOtliv->fieldByName(u"AgreementWindowOtlivId"_s).value(),
             third);
}

// Both report compositions give one white pixel; so does the window drawing, although the
// window details still hold the previous contract's window.
void tst_Drawings::contractWithoutWindows()
{
    Firm firm;
    const QVariant w = firm.contractWindow(firm.contract(1), firm.window(solid(60, 100, Sky)));
    firm.value(w, firm.position(20, 0, 0), u"1200"_s);
    firm.dripEdgeValue(firm.dripEdge(w, firm.otliv(otlivPicture(100, 60, Sand))), u"1"_s);
    firm.contract(2);
    firm.open();
    QCOMPARE(firm.data->ComposeWindowDrawing().size(), QSize(86, 126));

    firm.data->qAgreement->next();
    QVERIFY(firm.data->qAgreementWindow->isEmpty());
    QVERIFY(isWhite1x1(firm.data->ComposeAllWindowDrawings()));
    QVERIFY(isWhite1x1(firm.data->ComposeAllOtlivDrawings()));
    QVERIFY(isWhite1x1(firm.data->ComposeWindowDrawing()));
    QVERIFY(isWhite1x1(firm.data->WindowDrawingForRow(0)));
}

// A row of the window grid that is not current shows its own picture, values and options,
// read without moving anything, and what was posted or placed while it was current.
void tst_Drawings::gridRowsShowTheirOwnValues()
{
    Firm firm;
    const QVariant a = firm.contract(1);
    const QVariant option = firm.option(optionPicture(21));
    const QVariant w1 = firm.contractWindow(a, firm.window(solid(100, 60, Sky)));
    const QVariant w2 = firm.contractWindow(a, firm.window(solid(120, 100, Mint)));
    firm.value(w1, firm.position(40, 0, 0), u"1200"_s);
    firm.placed(w1, option, 30, 30);
    firm.value(w2, firm.position(0, 50, 90), u"700"_s);
    firm.value(w2, firm.position(60, 0, 0), u"55"_s);
    firm.placed(w2, option, 70, 60);
    const QVariant e1 = firm.dripEdge(w1, firm.otliv(otlivPicture(100, 60, Sand)));
    const QVariant e2 = firm.dripEdge(w1, firm.otliv(otlivPicture(150, 40, Mint)));
    firm.dripEdgeValue(e1, u"10"_s);
    firm.dripEdgeValue(e2, u"2000"_s);
    firm.open();
    TfDBData &m = *firm.data;

    const Bitmap own1 = m.ComposeWindowDrawing();
    QCOMPARE(m.WindowDrawingForRow(0), own1);
    // The rows that are not current are drawn from what the move to the contract read: the
    // painting asks the server nothing (the count's own statement aside).
    const auto executed = [&firm] {
        return firm.connection.execute(u"SHOW SESSION STATUS LIKE 'Com_stmt_execute'"_s)
            .rows.at(0)
            .at(1)
            .toInt();
    };
    const int before = executed();
    const Bitmap row2 = m.WindowDrawingForRow(1);
    const Bitmap otlivRow2 = m.OtlivDrawingForRow(1);
    QCOMPARE(executed() - before, 1);
    QCOMPARE(m.qAgreementWindow->recNo(), 0);
    QCOMPARE(m.qAgreementWindowSizePosition->param(u"IDAgreementWindow"_s), w1);
    QCOMPARE(m.qAgreementWindowOtliv->recNo(), 0);
    QCOMPARE(m.qAgreementWindowOtlivSizePosition->param(u"IDAgreementWindowOtliv"_s), e1);

    m.qAgreementWindowOtliv->next();
    QCOMPARE(otlivRow2, m.ComposeOtlivDrawing());
    QCOMPARE(otlivRow2.size(), QSize(215, 66));
    m.qAgreementWindowOtliv->first();

    m.qAgreementWindow->next();
    QCOMPARE(row2, m.ComposeWindowDrawing());
    QCOMPARE(row2.size(), QSize(146, 126));
    QCOMPARE(row2.pixel(13 + 70 - 10 + 1, 13 + 60 - 10), Red);

    // While the second window is current: a value posted through its grid and an option
    // placed by command, its options then reopened.
    db::Dataset &sizes = *m.qAgreementWindowSizePosition;
    sizes.last();
    sizes.edit();
    sizes.fieldByName(u"value"_s).setValue(u"5555"_s);
    sizes.post();
    firm.placed(w2, option, 120, 20);
    m.qAgreementWindowOption->close();
    m.qAgreementWindowOption->open();
    const Bitmap changed = m.ComposeWindowDrawing();
    QCOMPARE(changed.pixel(13 + 120 - 10 + 1, 13 + 20 - 10), Red);
    QVERIFY(changed != row2);

    m.qAgreementWindow->first();
    QCOMPARE(m.WindowDrawingForRow(1), changed);
    QCOMPARE(m.WindowDrawingForRow(0), own1);
}

// The window and drip-edge editors keep their catalogs filtered by kind while the grids
// repaint: composing finds the pictures and positions all the same and leaves every
// filter and cursor as it was.
void tst_Drawings::composingKeepsFiltersAndCursors()
{
    Firm firm;
    const QVariant a = firm.contract(1);
    const QVariant option = firm.option(optionPicture(21));
    const QVariant w1 = firm.contractWindow(a, firm.window(solid(100, 60, Sky), 1));
    const QVariant w2 = firm.contractWindow(a, firm.window(solid(120, 100, Mint), 1));
    firm.window(solid(5, 5, Sand), 2);
    for (const QVariant &w : {w1, w2}) {
        firm.value(w, firm.position(40, 0, 0), u"1200"_s);
        firm.value(w, firm.position(0, 40, 90), u"800"_s);
        firm.placed(w, option, 30, 30);
    }
    const QVariant e1 = firm.dripEdge(w1, firm.otliv(otlivPicture(100, 60, Sand), 1));
    const QVariant e2 = firm.dripEdge(w1, firm.otliv(otlivPicture(100, 60, Mint), 1));
    firm.otliv(otlivPicture(5, 5, Sky), 2);
    firm.dripEdgeValue(e1, u"10"_s);
    firm.dripEdgeValue(e2, u"20"_s);
    firm.open();
    TfDBData &m = *firm.data;

    auto drawings = [&m] {
        return QList<Bitmap> {m.ComposeWindowDrawing(), m.WindowDrawingForRow(1),
                              m.ComposeOtlivDrawing(), m.OtlivDrawingForRow(1)};
    };
    const QList<Bitmap> unfiltered = drawings();

    m.qWindow->setFilterText(u"WindowGroupId=2"_s);
    m.qWindow->setFiltered(true);
    m.qOtliv->setFilterText(u"OtlivGroupId=2"_s);
    m.qOtliv->setFiltered(true);
    m.qSizePosition->setFilterText(u"SizePositionId=999"_s);
    m.qSizePosition->setFiltered(true);
    m.qWindowOption->setFilterText(u"MaterialId=999"_s);
    m.qWindowOption->setFiltered(true);
    m.qAgreementWindowOtliv->last();

    const QList<db::Dataset *> watched {m.qWindow,
                                        m.qOtliv,
                                        m.qSizePosition,
                                        m.qWindowOption,
                                        m.qAgreementWindow,
                                        m.qAgreementWindowSizePosition,
                                        m.qAgreementWindowOption,
                                        m.qAgreementWindowOtliv,
                                        m.qAgreementWindowOtlivSizePosition};
    QList<Cursor> before;
    for (const db::Dataset *ds : watched)
        before << cursorOf(ds);

    // The drip edges are looked at from their second row now.
    const QList<Bitmap> filtered = {m.ComposeWindowDrawing(), m.WindowDrawingForRow(1),
                                    m.OtlivDrawingForRow(0), m.ComposeOtlivDrawing()};
    QCOMPARE(filtered, unfiltered);
    for (int i = 0; i < watched.size(); ++i)
        QVERIFY2(cursorOf(watched[i]) == before[i], qPrintable(watched[i]->name()));
    QCOMPARE(m.qWindow->recordCount(), 1);
    QCOMPARE(m.qOtliv->recordCount(), 1);
}

QTEST_MAIN(tst_Drawings)
#include "tst_drawings.moc"

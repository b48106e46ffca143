// The bitmap type and the drawing routines: sizes, positions and pixel colours.

#include "drawings/ImageTools/ImageTools.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QtTest>

namespace {

// The colours are compared as whole QRgb values, which includes the opaque alpha that qRgb sets.
const QRgb White = qRgb(255, 255, 255);
const QRgb Black = qRgb(0, 0, 0);
// Blue and Red stop at 200, so neither picture nor background can pass for the white, black or
// fuchsia that the checks look for.
const QRgb Blue = qRgb(0, 0, 200);
const QRgb Red = qRgb(200, 0, 0);
const QRgb Fuchsia = qRgb(255, 0, 255);

// A bitmap of one colour, used for pictures and for old targets, so that what a routine painted
// stands out from what it left alone.
Bitmap filled(int w, int h, QRgb color)
{
    Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.setPixel(x, y, color);
    return b;
}

// Every pixel different, so that any misplaced pixel shows.
Bitmap numbered(int w, int h)
{
    // Red rises by 20 per column and green by 20 per row, so both sides must stay at 13 or less:
    // 10 + 12 * 20 = 250 is the last value that fits a channel.
    Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.setPixel(x, y, qRgb(10 + x * 20, 10 + y * 20, 100 + x + y));
    return b;
}

// The bounds of a QRect are inclusive, right() being left + width - 1, hence the <= in both loops.
// An empty rectangle passes whatever the test is.
bool allPixels(const Bitmap &b, QRect r, const std::function<bool(QRgb)> &test)
{
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (!test(b.pixel(x, y)))
                return false;
    return true;
}

// Also used negated by isLabel, to tell a box with text from a blank one.
bool isAll(const Bitmap &b, QRect r, QRgb color)
{
    return allPixels(b, r, [color](QRgb p) { return p == color; });
}

// A label box: white with black text, nothing else, and some text in it.
bool isLabel(const Bitmap &b, QRect r)
{
    // The first half also refuses greys, so smoothed text would fail. The second half refuses a
    // blank box, which would otherwise pass when no text was drawn.
    return allPixels(b, r, [](QRgb p) { return p == White || p == Black; }) && !isAll(b, r, White);
}

// The position is the top-left corner of the box in the target, with the margin counted in: x = 13
// is the first picture column.
TWindowSize label(int angle, int x, int y, const QString &text)
{
    TWindowSize s;
    s.Angle = angle;
    s.XPos = x;
    s.YPos = y;
    s.Value = text;
    return s;
}

// The 100 x 60 picture with the label 1200 at (40, 0): 126 x 86.
Bitmap oneLabelDrawing()
{
    // The target starts empty and so takes the size of the picture plus 13 pixels on each side:
    // 100 + 26 by 60 + 26. Four characters of 6 pixels make a box of 24 x 11.
    Bitmap target;
    DrawSizeLabels(filled(100, 60, Blue), target, {label(0, 40, 0, QStringLiteral("1200"))});
    return target;
}

} // namespace

class TestImageTools : public QObject
{
    Q_OBJECT
private slots:
    void growingKeepsPixelsAndFillsWhite();
    void drawingCopiesClipsAndSkipsFuchsia();
    void copyTakesTransparency();
    void emptiness_data();
    void emptiness();
    void ensureNotEmpty();
    void rotations();
    void rotationRoundTrips();
    void labelsWithoutRecords();
    void pictureWithOneLabel();
    void unturnedLabelWidens();
    void turnedLabelsKeepSize_data();
    void turnedLabelsKeepSize();
    void labelsThatPaintNothing_data();
    void labelsThatPaintNothing();
    void laterLabelsCoverEarlierOnes();
    void labelsCutAtEdges();
    void largeTargetKeepsSizeAndContent();
    void resizedBelow86_data();
    void resizedBelow86();
    void widensOnlyPastTheRightEdge_data();
    void widensOnlyPastTheRightEdge();
    void transparentPictureLeavesWhite();
    void labelFontFitsTheBox();
    void labelTextAsTheTextLayoutDrawsIt_data();
    void labelTextAsTheTextLayoutDrawsIt();
    void appendRight();
    void appendBelow();
    void appendToOrOfEmpty();
};

void TestImageTools::growingKeepsPixelsAndFillsWhite()
{
    Bitmap b;
    b.setSize(3, 2);
    QVERIFY(isAll(b, QRect(0, 0, 3, 2), White));
    b = numbered(3, 2);
    // Width and height grow in separate steps, and the second must keep what the first left.
    b.setWidth(5);
    b.setHeight(4);
    QCOMPARE(b.size(), QSize(5, 4));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            QCOMPARE(b.pixel(x, y), numbered(3, 2).pixel(x, y));
    // The new columns are checked over all four rows and the new rows over the full width, so the
    // corner belongs to both.
    QVERIFY(isAll(b, QRect(3, 0, 2, 4), White));
    QVERIFY(isAll(b, QRect(0, 2, 5, 2), White));
    // Shrinking cuts; growing again does not bring back what was cut.
    b.setSize(2, 1);
    // The cut to 2 x 1 dropped column 2 and row 1, so these come back white while (1, 0) has kept
    // its colour.
    b.setSize(3, 2);
    QCOMPARE(b.pixel(1, 0), numbered(3, 2).pixel(1, 0));
    QCOMPARE(b.pixel(2, 0), White);
    QCOMPARE(b.pixel(0, 1), White);
    // A width without a height is a size without pixels.
    Bitmap thin;
    thin.setWidth(5);
    // The width must be remembered although there is nothing to store, or setting the height next
    // would give no pixels.
    QCOMPARE(thin.size(), QSize(5, 0));
    thin.setHeight(2);
    QVERIFY(isAll(thin, QRect(0, 0, 5, 2), White));
}

void TestImageTools::drawingCopiesClipsAndSkipsFuchsia()
{
    Bitmap source = numbered(3, 3);
    // Fuchsia in the middle of the source: the same pixel is first copied and later, with
    // transparency on, skipped.
    source.setPixel(1, 1, Fuchsia);
    Bitmap target = filled(4, 4, Red);
    target.draw(2, -1, source); // partly outside on the right and at the top
    QCOMPARE(target.size(), QSize(4, 4));
    // Source (x, y) lands on (x + 2, y - 1), so (0, 1) comes to (2, 0). Source row 0 falls above
    // the target and column 2 to the right of it.
    QCOMPARE(target.pixel(2, 0), source.pixel(0, 1));
    QCOMPARE(target.pixel(3, 0), Fuchsia); // not transparent: fuchsia is copied
    QCOMPARE(target.pixel(3, 1), source.pixel(1, 2));
    QCOMPARE(target.pixel(1, 0), Red);
    QCOMPARE(target.pixel(2, 2), Red);

    source.setTransparent(true);
    target = filled(4, 4, Red);
    // Now the shift is one left and one up, which puts the fuchsia centre on (0, 0) and clips the
    // first row and column.
    target.draw(-1, -1, source);
    QCOMPARE(target.pixel(0, 0), Red); // the fuchsia pixel leaves the target alone
    QCOMPARE(target.pixel(1, 0), source.pixel(2, 1));
    QCOMPARE(target.pixel(0, 1), source.pixel(1, 2));
    // Adding the height of 3 to this y overflows an int, so clipping must not depend on that sum.
    target.draw(-100000, 2147483647, source); // far away: nothing
    // The previous draw covered only columns and rows 0 and 1; this corner has been red
    // throughout.
    QVERIFY(isAll(target, QRect(2, 2, 2, 2), Red));
}

void TestImageTools::copyTakesTransparency()
{
    Bitmap source = numbered(2, 2);
    source.setTransparent(true);
    Bitmap copy;
    // Assigned to an existing bitmap, which must take over the flag as well as size and pixels.
    copy = source;
    QVERIFY(copy.isTransparent());
    QCOMPARE(copy.size(), QSize(2, 2));
    QCOMPARE(copy, source);
    copy.setPixel(0, 0, Black); // a value: the source does not change
    QCOMPARE(source.pixel(0, 0), numbered(2, 2).pixel(0, 0));
}

void TestImageTools::emptiness_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("empty");
    // Only the width decides: no columns is empty whatever the height, while columns without rows
    // are not.
    QTest::newRow("0 x 0") << QSize(0, 0) << true;
    QTest::newRow("0 x 5") << QSize(0, 5) << true;
    QTest::newRow("5 x 0") << QSize(5, 0) << false;
    QTest::newRow("1 x 1") << QSize(1, 1) << false;
}

void TestImageTools::emptiness()
{
    QFETCH(QSize, size);
    QFETCH(bool, empty);
    Bitmap b;
    b.setSize(size.width(), size.height());
    QCOMPARE(IsBitmapEmpty(b), empty);
}

void TestImageTools::ensureNotEmpty()
{
    Bitmap fresh;
    Bitmap &same = EnsureBitmapNotEmpty(fresh);
    // The function works in place and returns its argument, so a caller may use either.
    QCOMPARE(&same, &fresh);
    QCOMPARE(fresh.size(), QSize(1, 1));
    QCOMPARE(fresh.pixel(0, 0), White);

    Bitmap tall;
    tall.setHeight(5); // empty, with a height
    // The old height is dropped and does not lead to a 1 x 5 bitmap.
    QCOMPARE(EnsureBitmapNotEmpty(tall).size(), QSize(1, 1));

    const Bitmap ten = numbered(10, 10);
    Bitmap kept = ten;
    EnsureBitmapNotEmpty(kept);
    // A bitmap with pixels passes through unchanged.
    QCOMPARE(kept, ten);
    // A temporary is accepted too. Its size is read in the same expression, while it still exists.
    QCOMPARE(EnsureBitmapNotEmpty(Bitmap()).size(), QSize(1, 1));
}

void TestImageTools::rotations()
{
    const Bitmap s = numbered(3, 2);
    Bitmap t = filled(7, 7, Red); // the target is resized, whatever it was
    // Target (x, y) takes source (y, 1 - x), for the source height of 2. The source is not square,
    // so swapped sides show at once.
    RotateBitmap90(s, t);
    QCOMPARE(t.size(), QSize(2, 3));
    QCOMPARE(t.pixel(1, 0), s.pixel(0, 0)); // top-left goes top-right
    QCOMPARE(t.pixel(0, 0), s.pixel(0, 1));
    QCOMPARE(t.pixel(1, 2), s.pixel(2, 0));
    QCOMPARE(t.pixel(0, 2), s.pixel(2, 1));

    // The target still has the 2 x 3 size of the turn before and must become 3 x 2 again. Pixel
    // (x, y) takes source (2 - x, 1 - y).
    RotateBitmap180(s, t);
    QCOMPARE(t.size(), QSize(3, 2));
    QCOMPARE(t.pixel(2, 1), s.pixel(0, 0));
    QCOMPARE(t.pixel(0, 0), s.pixel(2, 1));
    QCOMPARE(t.pixel(1, 0), s.pixel(1, 1));

    // Target (x, y) takes source (2 - y, x), the opposite turn to the first one.
    RotateBitmap270(s, t);
    QCOMPARE(t.size(), QSize(2, 3));
    QCOMPARE(t.pixel(0, 2), s.pixel(0, 0)); // top-left goes bottom-left
    QCOMPARE(t.pixel(0, 0), s.pixel(2, 0));
    QCOMPARE(t.pixel(1, 0), s.pixel(2, 1));
}

void TestImageTools::rotationRoundTrips()
{
    const Bitmap start = numbered(3, 2);
    Bitmap b = start;
    // The sides swap with each quarter turn, 3 x 2 to 2 x 3 and back, so only after the fourth do
    // both size and pixels match the start.
    for (int i = 0; i < 4; ++i) {
        Bitmap next;
        RotateBitmap90(b, next);
        b = next;
    }
    QCOMPARE(b, start);

    Bitmap half;
    RotateBitmap180(start, half);
    RotateBitmap180(half, half); // into itself
    QCOMPARE(half, start);

    // A quarter turn and its opposite cancel out, which ties the two functions to each other.
    Bitmap quarter, back;
    RotateBitmap90(start, quarter);
    RotateBitmap270(quarter, back);
    QCOMPARE(back, start);
}

void TestImageTools::labelsWithoutRecords()
{
    Bitmap picture = numbered(5, 4);
    picture.setTransparent(true);
    Bitmap target;
    DrawSizeLabels(picture, target, {});
    QCOMPARE(target, picture); // a copy, without margin, still transparent

    // A target that already holds something is left as it is when there are no labels; the picture
    // is not drawn into it.
    const Bitmap before = filled(9, 9, Red);
    target = before;
    DrawSizeLabels(picture, target, {});
    QCOMPARE(target, before);
}

void TestImageTools::pictureWithOneLabel()
{
    const Bitmap t = oneLabelDrawing();
    QCOMPARE(t.size(), QSize(126, 86));
    // The picture begins at (13, 13), right behind the margin.
    QVERIFY(isAll(t, QRect(13, 13, 100, 60), Blue));
    // The white margin, except for the label box.
    QVERIFY(isAll(t, QRect(0, 0, 40, 13), White));
    // The label takes columns 40 to 63, so the white goes on at 64 for the remaining 62. Its 11
    // rows leave two more of the margin free below it, which the next check covers.
    QVERIFY(isAll(t, QRect(64, 0, 62, 13), White));
    QVERIFY(isAll(t, QRect(40, 11, 24, 2), White));
    QVERIFY(isAll(t, QRect(0, 73, 126, 13), White));
    QVERIFY(isAll(t, QRect(0, 13, 13, 60), White));
    QVERIFY(isAll(t, QRect(113, 13, 13, 60), White));
    QVERIFY(isLabel(t, QRect(40, 0, 24, 11)));
}

void TestImageTools::unturnedLabelWidens()
{
    Bitmap t = oneLabelDrawing();
    const Bitmap before = t;
    // The target is already large enough to be kept, so this call adds to the drawing of the
    // first.
    DrawSizeLabels(filled(100, 60, Blue), t, {label(0, 120, 20, QStringLiteral("1500"))});
    // The box ends at 120 + 24 = 144, past the old width of 126, and the drawing grows just that
    // far. The height stays.
    QCOMPARE(t.size(), QSize(144, 86));
    QVERIFY(isLabel(t, QRect(120, 20, 24, 11)));
    QVERIFY(isAll(t, QRect(126, 0, 18, 20), White)); // the new area
    // Starts below the box, at 20 + 11 = 31, and runs to the bottom edge.
    QVERIFY(isAll(t, QRect(126, 31, 18, 55), White));
    // The old margin between the end of the picture at 113 and the box at 120.
    QVERIFY(isAll(t, QRect(113, 20, 7, 11), White));
    QVERIFY(isLabel(t, QRect(40, 0, 24, 11))); // what was there stays
}

void TestImageTools::turnedLabelsKeepSize_data()
{
    QTest::addColumn<int>("angle");
    QTest::addColumn<QSize>("box");
    // A quarter turn swaps the sides of the 24 x 11 box.
    QTest::newRow("90") << 90 << QSize(11, 24);
    QTest::newRow("180") << 180 << QSize(24, 11);
    QTest::newRow("270") << 270 << QSize(11, 24);
}

void TestImageTools::turnedLabelsKeepSize()
{
    QFETCH(int, angle);
    QFETCH(QSize, box);
    // At the right edge: cut, and the drawing keeps its width.
    Bitmap t = oneLabelDrawing();
    // At x = 120 the box would end at 131, or at 144 for 180 degrees. Either is past 126, and
    // unlike an unturned label it does not widen the drawing.
    DrawSizeLabels(filled(100, 60, Blue), t, {label(angle, 120, 20, QStringLiteral("1500"))});
    QCOMPARE(t.size(), QSize(126, 86));

    // Over the picture: an opaque box of exactly that size, the picture around it.
    t = oneLabelDrawing();
    DrawSizeLabels(filled(100, 60, Blue), t, {label(angle, 50, 20, QStringLiteral("1500"))});
    QCOMPARE(t.size(), QSize(126, 86));
    const QRect r(QPoint(50, 20), box);
    QVERIFY(isLabel(t, r));
    // A frame one pixel wide on all four sides must still be blue, so the box is no larger than
    // stated.
    QVERIFY(isAll(t, QRect(49, 20, 1, box.height()), Blue));
    QVERIFY(isAll(t, QRect(r.right() + 1, 20, 1, box.height()), Blue));
    QVERIFY(isAll(t, QRect(50, 19, box.width(), 1), Blue));
    QVERIFY(isAll(t, QRect(50, r.bottom() + 1, box.width(), 1), Blue));

    // Turned the right way: 90 reads top to bottom, 270 bottom to top.
    Bitmap flat = filled(100, 100, White);
    // The same text unturned, drawn at the corner of a target large enough to be kept. The empty
    // picture adds nothing, and the cut to 24 x 11 leaves the box alone.
    DrawSizeLabels(Bitmap(), flat, {label(0, 0, 0, QStringLiteral("1500"))});
    flat.setSize(24, 11);
    // The drawn label must equal the flat one turned by the rotation function for the same angle,
    // so labels and bitmaps agree on the direction of a turn.
    Bitmap expected;
    if (angle == 90)
        RotateBitmap90(flat, expected);
    else if (angle == 180)
        RotateBitmap180(flat, expected);
    else
        RotateBitmap270(flat, expected);
    for (int y = 0; y < box.height(); ++y)
        for (int x = 0; x < box.width(); ++x)
            QCOMPARE(t.pixel(50 + x, 20 + y), expected.pixel(x, y));
}

void TestImageTools::labelsThatPaintNothing_data()
{
    QTest::addColumn<int>("angle");
    QTest::addColumn<int>("x");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::newRow("angle 45") << 45 << 50 << QStringLiteral("1500") << 126;
    // A full turn is not taken for 0; the angle is compared as it stands.
    QTest::newRow("angle 360") << 360 << 50 << QStringLiteral("1500") << 126;
    QTest::newRow("empty text") << 0 << 50 << QString() << 126;
    // Without characters the box is 0 wide and ends at 150, which is still past 126, so the
    // drawing widens although nothing is painted. The turned label in the next row does not do so.
    QTest::newRow("empty text past the right edge widens") << 0 << 150 << QString() << 150;
    QTest::newRow("empty text turned past the right edge") << 90 << 150 << QString() << 126;
}

void TestImageTools::labelsThatPaintNothing()
{
    QFETCH(int, angle);
    QFETCH(int, x);
    QFETCH(QString, text);
    QFETCH(int, width);
    Bitmap t = oneLabelDrawing();
    DrawSizeLabels(filled(100, 60, Blue), t, {label(angle, x, 20, text)});
    QCOMPARE(t.size(), QSize(width, 86));
    Bitmap unchanged = oneLabelDrawing();
    // Widening fills with white, so the comparison also shows that no black or blue got into the
    // new columns.
    unchanged.setWidth(width);
    QCOMPARE(t, unchanged);
}

void TestImageTools::laterLabelsCoverEarlierOnes()
{
    // The white box of the later label hides the digits of the earlier one under it.
    Bitmap t;
    DrawSizeLabels(
        filled(100, 60, Blue), t,
        {label(0, 20, 0, QStringLiteral("8888")), label(0, 26, 0, QStringLiteral("  "))});
    // The two blanks cover columns 26 to 37. Of the four digits, which begin at 20, the first and
    // the last remain, each 6 pixels wide.
    QVERIFY(isLabel(t, QRect(20, 0, 6, 11)));
    QVERIFY(isAll(t, QRect(26, 0, 12, 11), White));
    QVERIFY(isLabel(t, QRect(38, 0, 6, 11)));
}

void TestImageTools::labelsCutAtEdges()
{
    Bitmap t;
    // Three labels, each crossing another edge: bottom, left and top. The right edge is left out,
    // since an unturned label there widens the drawing.
    DrawSizeLabels(filled(100, 60, Blue), t,
                   {label(0, 30, 80, QStringLiteral("1500")),
                    label(0, -10, 40, QStringLiteral("1500")),
                    label(90, 20, -5, QStringLiteral("1500"))});
    QCOMPARE(t.size(), QSize(126, 86)); // never lowered, moved or heightened
    // Rows 80 to 85 are what the height of 86 leaves of the 11.
    QVERIFY(isLabel(t, QRect(30, 80, 24, 6)));
    // Of the 24 columns, 10 lie left of the edge and 14 remain.
    QVERIFY(isLabel(t, QRect(0, 40, 14, 11)));
    // Turned by 90 the box is 24 high, and 5 rows lie above the edge.
    QVERIFY(isLabel(t, QRect(20, 0, 11, 19)));
    // The picture begins at column 13 and the box ends there, so blue starts at 14.
    QVERIFY(isAll(t, QRect(14, 40, 10, 11), Blue)); // the part of the picture next to the cut box
}

void TestImageTools::largeTargetKeepsSizeAndContent()
{
    Bitmap t = filled(200, 100, Red);
    DrawSizeLabels(filled(100, 60, Blue), t, {label(0, 150, 80, QStringLiteral("12"))});
    QCOMPARE(t.size(), QSize(200, 100));
    // The picture goes to (13, 13) as in a new drawing, but in a kept target the margin is not
    // painted white and the red around it stays.
    QVERIFY(isAll(t, QRect(13, 13, 100, 60), Blue));
    QVERIFY(isAll(t, QRect(0, 0, 200, 13), Red));
    QVERIFY(isAll(t, QRect(113, 13, 87, 60), Red));
    QVERIFY(isLabel(t, QRect(150, 80, 12, 11)));

    // Smaller than 86 in one direction: resized to the picture plus margins.
    t = filled(300, 50, Red);
    DrawSizeLabels(filled(100, 60, Blue), t, {label(0, 0, 0, QStringLiteral("1"))});
    QCOMPARE(t.size(), QSize(126, 86));
    // Starts at column 20, clear of the label in the corner.
    QVERIFY(isAll(t, QRect(20, 0, 106, 13), Red)); // the old pixels at the top-left stay
    // These rows lie below the old height of 50, so they are new and white.
    QVERIFY(isAll(t, QRect(0, 73, 126, 13), White));
}

void TestImageTools::resizedBelow86_data()
{
    QTest::addColumn<QSize>("before");
    QTest::addColumn<QSize>("after");
    // Both sides at 86 are enough to keep the target, although the picture with its margins would
    // take 126 columns.
    QTest::newRow("86 x 86 kept") << QSize(86, 86) << QSize(86, 86);
    // One side below 86 is enough for a resize, which then sets both: the width grows to 126 while
    // the height drops from 200 to 86.
    QTest::newRow("85 wide") << QSize(85, 200) << QSize(126, 86);
    QTest::newRow("85 high") << QSize(200, 85) << QSize(126, 86);
}

void TestImageTools::resizedBelow86()
{
    QFETCH(QSize, before);
    QFETCH(QSize, after);
    Bitmap t = filled(before.width(), before.height(), Red);
    DrawSizeLabels(filled(100, 60, Blue), t, {label(0, 0, 0, QStringLiteral("1"))});
    QCOMPARE(t.size(), after);
}

void TestImageTools::widensOnlyPastTheRightEdge_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("width");
    // 102 + 24 = 126 is exactly the width, so nothing changes; one pixel further the drawing gains
    // one column.
    QTest::newRow("ends on the edge") << 102 << 126;
    QTest::newRow("one pixel past it") << 103 << 127;
}

void TestImageTools::widensOnlyPastTheRightEdge()
{
    QFETCH(int, x);
    QFETCH(int, width);
    Bitmap t = oneLabelDrawing();
    DrawSizeLabels(filled(100, 60, Blue), t, {label(0, x, 20, QStringLiteral("1500"))});
    QCOMPARE(t.size(), QSize(width, 86));
    // The box must be complete in both cases, its last column included.
    QVERIFY(isLabel(t, QRect(x, 20, 24, 11)));
}

void TestImageTools::transparentPictureLeavesWhite()
{
    Bitmap picture = filled(10, 10, Blue);
    picture.setPixel(3, 4, Fuchsia);
    Bitmap t;
    DrawSizeLabels(picture, t, {label(0, 0, 0, QStringLiteral("1"))});
    // Without the transparent flag fuchsia is an ordinary colour and gets copied.
    QCOMPARE(t.pixel(13 + 3, 13 + 4), Fuchsia);
    picture.setTransparent(true);
    // The target must start afresh: a skipped pixel shows what was there before, which would be
    // the fuchsia of the first drawing.
    t = Bitmap();
    DrawSizeLabels(picture, t, {label(0, 0, 0, QStringLiteral("1"))});
    // Ten pixels and two margins of 13. A new drawing may well be smaller than 86.
    QCOMPARE(t.size(), QSize(36, 36));
    QCOMPARE(t.pixel(13 + 3, 13 + 4), White);
    // The neighbour shows that the picture was drawn and only the fuchsia pixel left out.
    QCOMPARE(t.pixel(13 + 4, 13 + 4), Blue);
}

void TestImageTools::labelFontFitsTheBox()
{
    // Digits must not run past their 6-pixel cells, or labels lose their last digit.
    Bitmap box(60, 11);
    // Measured for the canvas on which labels are painted, as widths depend on the resolution of
    // the device. Ten digits have 10 * 6 = 60 pixels.
    const QFontMetrics metrics(SizeLabelFont(), &box.canvas());
    QVERIFY2(metrics.horizontalAdvance(QStringLiteral("0123456789")) <= 60,
             qPrintable(QFontInfo(SizeLabelFont()).family()));
    // Keeps the width check from being met by simply choosing a smaller font.
    QCOMPARE(SizeLabelFont().pointSize(), 8);
}

void TestImageTools::labelTextAsTheTextLayoutDrawsIt_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("digits") << QStringLiteral("0123456789");
    QTest::newRow("signs") << QStringLiteral("-12,5 x (7)/2+1=.");
    // The letters f and i may be joined by a text layout and the Cyrillic ones may come from
    // another font, so drawing character by character could differ here.
    QTest::newRow("letters") << QStringLiteral("fi 1200 мм");
}

void TestImageTools::labelTextAsTheTextLayoutDrawsIt()
{
    // Labels of plain digits skip the text layout; they must come out pixel for pixel as
    // the layout draws them, black on white, top of the text at the top of the box.
    QFETCH(QString, text);
    Bitmap reference(6 * int(text.size()), 11);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter painter(&reference.canvas());
        painter.setFont(SizeLabelFont());
        painter.setPen(Qt::black);
        // drawText takes the baseline, so the ascent as y puts the top of the text at row 0.
        painter.drawText(QPointF(0, painter.fontMetrics().ascent()), text);
    }
    // On red, a box that failed to paint its own white background would differ from the reference.
    Bitmap t = filled(200, 100, Red);
    DrawSizeLabels(Bitmap(), t, {label(0, 0, 0, text)});
    for (int y = 0; y < reference.height(); ++y)
        for (int x = 0; x < reference.width(); ++x)
            QCOMPARE(t.pixel(x, y), reference.pixel(x, y));
    // Two blank boxes would also have matched; this makes sure that there is text.
    QVERIFY(isLabel(t, QRect(0, 0, reference.width(), 11)));
}

void TestImageTools::appendRight()
{
    Bitmap whole = filled(100, 50, Blue);
    AppendBitmapRight(filled(80, 70, Red), whole);
    // The widths add up, 100 + 80, and the height is that of the taller bitmap.
    QCOMPARE(whole.size(), QSize(180, 70));
    QVERIFY(isAll(whole, QRect(0, 0, 100, 50), Blue));
    QVERIFY(isAll(whole, QRect(100, 0, 80, 70), Red));
    // The shorter bitmap stays at the top, and the gap under it is white.
    QVERIFY(isAll(whole, QRect(0, 50, 100, 20), White));
}

void TestImageTools::appendBelow()
{
    Bitmap whole = filled(215, 40, Blue);
    AppendBitmapBelow(filled(215, 60, Red), whole);
    // The heights add up, 40 + 60. Both widths are equal, so no white appears.
    QCOMPARE(whole.size(), QSize(215, 100));
    QVERIFY(isAll(whole, QRect(0, 0, 215, 40), Blue));
    QVERIFY(isAll(whole, QRect(0, 40, 215, 60), Red));

    // A wider part widens the whole; a narrower one leaves white at its right.
    whole = filled(100, 10, Blue);
    AppendBitmapBelow(filled(120, 5, Red), whole);
    AppendBitmapBelow(filled(50, 5, Black), whole);
    // The width is the largest of 100, 120 and 50, and the height is 10 + 5 + 5.
    QCOMPARE(whole.size(), QSize(120, 20));
    // White beside the first part, added when the wider one came below it.
    QVERIFY(isAll(whole, QRect(100, 0, 20, 10), White));
    QVERIFY(isAll(whole, QRect(0, 10, 120, 5), Red));
    QVERIFY(isAll(whole, QRect(0, 15, 50, 5), Black));
    QVERIFY(isAll(whole, QRect(50, 15, 70, 5), White));
}

void TestImageTools::appendToOrOfEmpty()
{
    Bitmap part = numbered(4, 3);
    part.setTransparent(true);
    Bitmap whole;
    AppendBitmapRight(part, whole);
    // An empty whole becomes the part itself, with no extra row or column.
    QCOMPARE(whole, part);
    whole = Bitmap();
    AppendBitmapBelow(part, whole);
    QCOMPARE(whole, part);

    const Bitmap before = numbered(3, 3);
    whole = before;
    // An empty part must change neither the size nor the pixels, in either direction.
    AppendBitmapRight(Bitmap(), whole);
    AppendBitmapBelow(Bitmap(), whole);
    QCOMPARE(whole, before);
}

// Fonts and text drawing need a GUI application, which this macro sets up.
QTEST_MAIN(TestImageTools)
#include "tst_imagetools.moc"

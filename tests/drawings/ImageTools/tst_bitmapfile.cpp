// Reading and writing the picture blobs: every kind of bitmap file, the 8-byte block, and
// damaged, truncated or forged blobs, which must fail with the reader's error and nothing
// worse.

#include "BmpBuilder.h"
#include "drawings/ImageTools/BitmapFile.h"
#include "drawings/ImageTools/ImageTools.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using Pixel = std::function<quint32(int, int)>;

// Gives each index its own colour, since blue falls by one per entry: index 0 is (11, 5, 255) and
// index 1 is (48, 96, 254). A reader that picks a wrong entry therefore shows. The count must not
// pass 256, or blue would go below zero and colours could repeat.
QList<QRgb> makePalette(int count)
{
    QList<QRgb> palette;
    for (int i = 0; i < count; ++i)
        palette << qRgb((i * 37 + 11) % 256, (i * 91 + 5) % 256, 255 - i);
    return palette;
}

// A scaled channel of a bit-field pixel, as an 8-bit value.
int scaled(quint32 pixel, quint32 mask)
{
    // The mask must not be zero, or this search for its lowest set bit would find no end. For
    // 0x07e0 it stops at 5.
    int shift = 0;
    while (!((mask >> shift) & 1))
        ++shift;
    // Shifted down, an unbroken mask is also the highest value of its field: 0x07e0 gives 63.
    const quint32 max = mask >> shift;
    // Rounds to the nearest value instead of cutting off: 32 in a 6-bit field is 32 * 255 / 63 =
    // 129.5, hence 130. A full field always gives 255.
    return qRound(double((pixel & mask) >> shift) * 255.0 / double(max));
}

// One kind of file together with its own answer. The layout and value go to bmp::make, while value
// followed by expect gives the picture that must come back, so the reader has no part in what it
// is checked against.
struct Kind
{
    bmp::Layout layout;
    Pixel value; // what the file stores
    std::function<QRgb(quint32)> expect; // the colour it stands for
};

// Builds a kind whose pixels are palette indices. Both lambdas capture by value, because the Kind
// is returned and outlives everything local to this function.
Kind paletteKind(int bitCount, quint32 compression, int headerSize, bool topDown)
{
    Kind k;
    k.layout.bitCount = bitCount;
    k.layout.compression = compression;
    k.layout.headerSize = headerSize;
    k.layout.topDown = topDown;
    // A full table, 2 entries for 1 bit and 256 for 8 bits. The 12-byte header is written without
    // a colour count, so a shorter table could not be told from the file.
    k.layout.palette = makePalette(1 << bitCount);
    const int colors = 1 << bitCount;
    // Runs of three, so that the RLE kinds carry real runs.
    k.value = [colors](int x, int y) { return quint32((x / 3 + 2 * y) % colors); };
    // A copy of its own for the lambda, which must not refer to k.
    const QList<QRgb> palette = k.layout.palette;
    k.expect = [palette](quint32 v) { return palette.at(int(v)); };
    return k;
}

// Builds a kind whose pixels hold the colour itself. The masks always serve to work out the
// expected colour, but they go into the file only for BitFields; otherwise they must describe the
// channel order which the bit count implies.
Kind directKind(int bitCount, quint32 compression, int headerSize, bool topDown,
                std::array<quint32, 3> masks)
{
    Kind k;
    k.layout.bitCount = bitCount;
    k.layout.compression = compression;
    k.layout.headerSize = headerSize;
    k.layout.topDown = topDown;
    if (compression == bmp::BitFields)
        k.layout.masks = masks;
    // Needs 64 bits, as 2 to the power of 32 does not fit in quint32. For 16 bits the range is
    // 65536, which keeps a value inside its pixel word.
    const quint64 range = bitCount == 32 ? 0x100000000ull : (1ull << bitCount);
    k.value = [range](int x, int y) {
        // Scatters the values so that neighbours differ in many bits. At (1, 0) a 32-bit pixel is
        // 0x9e377d82: with the usual masks red is 0x37, green 0x7d and blue 0x82, and the top byte
        // 0x9e lies outside the masks and must be ignored.
        return quint32((quint64(x) * 2654435761u + quint64(y) * 40503u + 977) % range);
    };
    k.expect = [masks](quint32 v) {
        return qRgb(scaled(v, masks[0]), scaled(v, masks[1]), scaled(v, masks[2]));
    };
    return k;
}

// Goes by picture coordinates, top row first, just as make() asks for its values. The row order in
// the file therefore needs no care here: top-down and bottom-up files have the same expected
// picture.
Bitmap expected(const Kind &k, int w, int h)
{
    Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.setPixel(x, y, k.expect(k.value(x, y)));
    return b;
}

// A file with the default layout: 54 bytes of headers, then bottom-up rows of 24-bit pixels.
// Columns differ in all three channels and rows in blue. 4 x 3 takes 54 + 36 = 90 bytes without
// padding; 3 x 2 pads its 9-byte rows to 12 and takes 78.
QByteArray plain24(int w, int h)
{
    bmp::Layout s;
    return bmp::make(s, w, h, [](int x, int y) { return quint32(0x102030 * (x + 1) + y); });
}

// Checks both the type and the text of the error. A failed check in here returns only from this
// function, so the calling test goes on to its next statement, with the failure recorded. An
// exception of another type passes through to QtTest.
void expectInvalid(const QByteArray &blob)
{
    try {
        ReadBitmapBlob(blob);
    } catch (const BitmapError &e) {
        QCOMPARE(QByteArray(e.what()), QByteArray("Bitmap image is not valid"));
        // Without this return a correct rejection would run on into the failure below.
        return;
    }
    QFAIL("the blob was read as a bitmap");
}

} // namespace

class TestBitmapFile : public QObject
{
    Q_OBJECT
private slots:
    void readsEveryKind_data();
    void readsEveryKind();
    void rleEscapes_data();
    void rleEscapes();
    void largePlainRleReads();
    void emptyBlobGivesEmptyBitmap();
    void blockSkippedOnlyWhenItsLengthMatches();
    void writtenFileReadsBackIdentical_data();
    void writtenFileReadsBackIdentical();
    void filesOnDisk();
    void truncatedBlobsFail_data();
    void truncatedBlobsFail();
    void invalidAndForgedBlobsFail_data();
    void invalidAndForgedBlobsFail();
};

void TestBitmapFile::readsEveryKind_data()
{
    // The position of the kind, shared between two lists: the names here and the kinds array in
    // readsEveryKind. Both must have the same length and order, so a new kind goes into both at
    // the same place.
    QTest::addColumn<int>("which");
    QTest::addColumn<bool>("wrapped");
    const char *names[] = {"1 bit",
                           "4 bits",
                           "8 bits",
                           "8 bits top-down",
                           "8 bits old header",
                           "4 bits RLE",
                           "8 bits RLE",
                           "24 bits",
                           "24 bits top-down",
                           "24 bits old header",
                           "16 bits 5-5-5",
                           "16 bits fields 5-6-5",
                           "16 bits fields in header",
                           "32 bits",
                           "32 bits top-down",
                           "32 bits fields BGR",
                           "32 bits fields 10-10-10 (v4 header)",
                           "32 bits fields (v5 header)"};
    // Two rows per name, so each kind is read both bare and behind the 8-byte block.
    for (int i = 0; i < int(std::size(names)); ++i) {
        QTest::addRow("%s", names[i]) << i << false;
        QTest::addRow("%s, 8-byte block", names[i]) << i << true;
    }
}

void TestBitmapFile::readsEveryKind()
{
    QFETCH(int, which);
    QFETCH(bool, wrapped);
    // The meaning of a 16-bit pixel when the file holds no masks; the 5-5-5 kind is written as
    // plain Rgb.
    const std::array<quint32, 3> rgb555 {0x7c00, 0x03e0, 0x001f};
    const std::array<quint32, 3> rgb565 {0xf800, 0x07e0, 0x001f};
    const std::array<quint32, 3> rgb888 {0xff0000, 0x00ff00, 0x0000ff};
    // Red and blue change places, so a reader that ignores the masks in the file gives wrong
    // colours.
    const std::array<quint32, 3> bgr888 {0x0000ff, 0x00ff00, 0xff0000};
    // Ten bits per channel, so the reader has to scale down as well as up: 1023 becomes 255.
    const std::array<quint32, 3> rgb101010 {0x3ff00000, 0x000ffc00, 0x000003ff};
    const Kind kinds[] = {
        paletteKind(1, bmp::Rgb, 40, false),
        paletteKind(4, bmp::Rgb, 40, false),
        paletteKind(8, bmp::Rgb, 40, false),
        paletteKind(8, bmp::Rgb, 40, true),
        paletteKind(8, bmp::Rgb, 12, false),
        paletteKind(4, bmp::Rle4, 40, false),
        paletteKind(8, bmp::Rle8, 40, false),
        directKind(24, bmp::Rgb, 40, false, rgb888),
        directKind(24, bmp::Rgb, 40, true, rgb888),
        directKind(24, bmp::Rgb, 12, false, rgb888),
        directKind(16, bmp::Rgb, 40, false, rgb555),
        directKind(16, bmp::BitFields, 40, false, rgb565),
        directKind(16, bmp::BitFields, 56, false, rgb565),
        directKind(32, bmp::Rgb, 40, false, rgb888),
        directKind(32, bmp::Rgb, 40, true, rgb888),
        directKind(32, bmp::BitFields, 40, false, bgr888),
        directKind(32, bmp::BitFields, 108, false, rgb101010),
        directKind(32, bmp::BitFields, 124, false, rgb888),
    };
    const Kind &k = kinds[which];
    // An odd width, so that rows need padding and bytes hold parts of pixels.
    const int w = 7;
    // Seven pixels take 3.5 bytes at 4 bits and 21 bytes at 24 bits, padded to 4 and 24. Three
    // rows let a picture read upside down differ from the right one.
    const int h = 3;
    QByteArray file = bmp::make(k.layout, w, h, k.value);
    if (wrapped)
        file = bmp::wrap(file);
    const Bitmap read = ReadBitmapBlob(file);
    // The size comes first, so that a wrong one is reported as such before the pixels are
    // compared.
    QCOMPARE(read.size(), QSize(w, h));
    QCOMPARE(read, expected(k, w, h));
}

void TestBitmapFile::rleEscapes_data()
{
    // Hand-made streams with delta moves, absolute runs (padded and not) and pixels past
    // the right edge; what the stream skips takes palette colour 0.
    QTest::addColumn<int>("bitCount");
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<int>("width");
    QTest::addColumn<QList<int>>("indices"); // top row first
    // From the bottom row: two pixels of 1, then a move by one right and one up to x = 3, where a
    // single 2 goes. After end-of-line the top row takes the absolute run 1, 2, 1, whose three
    // bytes are followed by a padding byte.
    QTest::newRow("8 bits") << 8
                            << QByteArray::fromHex("0201"
                                                   "00020101"
                                                   "0102"
                                                   "0000"
                                                   "000301020100"
                                                   "0001")
                            << 4 << QList<int> {1, 2, 1, 0, /**/ 0, 0, 0, 2, /**/ 1, 1, 0, 0};
    // The run of three alternates the two halves of 0x12, giving 1, 2, 1. The absolute run brings
    // 3, 4, 5 in two bytes, which need no padding; the 5 falls past the width of five. In the next
    // row a move by two puts the 6 at x = 2.
    QTest::newRow("4 bits") << 4
                            << QByteArray::fromHex("0312"
                                                   "00033450"
                                                   "0000"
                                                   "00020200"
                                                   "0166"
                                                   "0001")
                            << 5 << QList<int> {0, 0, 6, 0, 0, /**/ 1, 2, 1, 3, 4};
    // The run of 255 must stop at three pixels and not wrap into the row above. End-of-line then
    // still moves up by exactly one row, where two pixels of 1 leave the third at 0.
    QTest::newRow("runs past the right edge are cut") << 8
                                                      << QByteArray::fromHex("ff03"
                                                                             "0000"
                                                                             "0201"
                                                                             "0001")
                                                      << 3 << QList<int> {1, 1, 0, /**/ 3, 3, 3};
}

void TestBitmapFile::rleEscapes()
{
    QFETCH(int, bitCount);
    QFETCH(QByteArray, stream);
    QFETCH(int, width);
    QFETCH(QList<int>, indices);
    bmp::Layout s;
    s.bitCount = bitCount;
    s.compression = bitCount == 8 ? bmp::Rle8 : bmp::Rle4;
    // Four colours for 8 bits make a table shorter than the bit count allows, so the reader must
    // go by the count in the header. The largest index in those streams is 3.
    s.palette = makePalette(bitCount == 8 ? 4 : 16);
    const int height = int(indices.size()) / width;
    // The empty function does no harm: make() does not call it when it is handed a finished
    // stream.
    const Bitmap read = ReadBitmapBlob(bmp::make(s, width, height, {}, stream));
    QCOMPARE(read.size(), QSize(width, height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            QCOMPARE(read.pixel(x, y), s.palette.at(indices.at(y * width + x)));
}

void TestBitmapFile::largePlainRleReads()
{
    // Much larger than its bytes, as plain pictures compress: the reader's bound on pixels
    // per byte must leave real files alone.
    bmp::Layout s;
    s.bitCount = 8;
    s.compression = bmp::Rle8;
    s.palette = makePalette(2);
    // A row takes four runs per half, as 1000 = 3 * 255 + 235, so 16 bytes plus a 2-byte mark. A
    // thousand rows make 18000 bytes, and 62 more come in front: about 110 pixels per byte.
    const QByteArray file = bmp::make(s, 2000, 1000, [](int x, int) { return quint32(x >= 1000); });
    QVERIFY(file.size() < 2000 * 1000 / 100);
    const Bitmap read = ReadBitmapBlob(file);
    QCOMPARE(read.size(), QSize(2000, 1000));
    // The two columns where the halves meet; a run cut short or overlong would shift this border.
    QCOMPARE(read.pixel(999, 500), s.palette.at(0));
    QCOMPARE(read.pixel(1000, 999), s.palette.at(1));
}

void TestBitmapFile::emptyBlobGivesEmptyBitmap()
{
    // No bytes at all mean no picture and are not an error, with or without the block, whereas a
    // single byte is refused among the invalid blobs.
    QVERIFY(IsBitmapEmpty(ReadBitmapBlob(QByteArray())));
    QVERIFY(IsBitmapEmpty(ReadBitmapBlob(bmp::wrap(QByteArray()))));
    // The loading function goes further than the reader and turns the empty bitmap into one white
    // pixel.
    const Bitmap loaded = PictureFromBlob(QByteArray());
    QCOMPARE(loaded.size(), QSize(1, 1));
    QCOMPARE(loaded.pixel(0, 0), qRgb(255, 255, 255));
}

void TestBitmapFile::blockSkippedOnlyWhenItsLengthMatches()
{
    const QByteArray file = plain24(3, 2);
    QCOMPARE(ReadBitmapBlob(bmp::wrap(file)), ReadBitmapBlob(file));
    QByteArray wrongLength = bmp::wrap(file);
    // Byte 4 is the lowest byte of the length, after two 16-bit words. It goes from 78 to 79
    // without a carry, so the block claims one byte more than follows. It is then not skipped, and
    // the blob does not begin with BM.
    wrongLength[4] = char(wrongLength[4] + 1);
    expectInvalid(wrongLength);
    QByteArray wrongWord = bmp::wrap(file);
    // The first word becomes 2 while the length stays right, so the length alone must not be
    // enough.
    wrongWord[0] = 2;
    expectInvalid(wrongWord);
}

void TestBitmapFile::writtenFileReadsBackIdentical_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    // Every row padding, and fuchsia among the colours.
    for (int w = 1; w <= 5; ++w)
        QTest::addRow("%d x 3", w) << w << 3;
    // Nine pixels take 27 bytes and one of padding. The single row is both the first and the last
    // in the file.
    QTest::newRow("one row") << 9 << 1;
}

void TestBitmapFile::writtenFileReadsBackIdentical()
{
    QFETCH(int, width);
    QFETCH(int, height);
    // Every third diagonal takes the transparent colour, which must pass through the file like any
    // other. In the nine-pixel row x * 50 exceeds 255 from x = 6 on; qRgb keeps the low eight
    // bits, so 300 becomes 44.
    Bitmap b(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            b.setPixel(x, y,
                       (x + y) % 3 == 0 ? Bitmap::TransparentColor
                                        : qRgb(x * 50, y * 80, 255 - x * y));
    const QByteArray file = WriteBitmapFile(b);
    QCOMPARE(ReadBitmapBlob(file), b);
    QCOMPARE(ReadBitmapBlob(bmp::wrap(file)), b);
    // A standard file that other readers take as well.
    const QImage other = QImage::fromData(file, "BMP").convertToFormat(QImage::Format_RGB32);
    QCOMPARE(other.size(), b.size());
    QCOMPARE(Bitmap(other).image(), b.image());
}

void TestBitmapFile::filesOnDisk()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The file is closed when f goes out of scope, so the bytes are on disk before a load begins.
    // A failed open returns only from the lambda.
    auto put = [&dir](const QString &name, const QByteArray &bytes) {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    const QByteArray file = plain24(3, 2);
    put(QStringLiteral("good.bmp"), file);
    put(QStringLiteral("text.bmp"), QByteArray("not a picture"));
    // An empty file is an error, unlike an empty blob.
    put(QStringLiteral("empty.bmp"), QByteArray());
    QCOMPARE(LoadBitmapFile(dir.filePath(QStringLiteral("good.bmp"))), ReadBitmapBlob(file));
    QVERIFY_THROWS_EXCEPTION(BitmapError, LoadBitmapFile(dir.filePath(QStringLiteral("text.bmp"))));
    QVERIFY_THROWS_EXCEPTION(BitmapError,
                             LoadBitmapFile(dir.filePath(QStringLiteral("empty.bmp"))));
    // Handlers are tried in order, so BitmapError stands before the more general
    // std::runtime_error. This keeps a file that cannot be opened apart from one that holds no
    // valid picture.
    try {
        LoadBitmapFile(dir.filePath(QStringLiteral("missing.bmp")));
        QFAIL("a missing file was read");
    } catch (const BitmapError &) {
        QFAIL("a missing file is no invalid picture");
    } catch (const std::runtime_error &e) {
        QVERIFY(QByteArray(e.what()).startsWith("Cannot open file \""));
    }
}

void TestBitmapFile::truncatedBlobsFail_data()
{
    QTest::addColumn<QByteArray>("file");
    // Rows without padding, so that every byte counts.
    QTest::newRow("24 bits") << plain24(4, 3);
    // This layout serves twice: first for plain rows, then for RLE with only the compression
    // changed.
    bmp::Layout p8;
    p8.bitCount = 8;
    p8.palette = makePalette(256);
    QTest::newRow("8 bits") << bmp::make(p8, 4, 3, [](int x, int y) { return quint32(x * y); });
    p8.compression = bmp::Rle8;
    // Three runs of two per row. The stream closes with the 2-byte end-of-bitmap mark, so cuts in
    // the last two bytes lose no pixel and must still fail.
    QTest::newRow("8 bits RLE") << bmp::make(p8, 6, 3, [](int x, int) { return quint32(x / 2); });
    bmp::Layout p4;
    p4.bitCount = 4;
    p4.compression = bmp::Rle4;
    p4.palette = makePalette(16);
    QTest::newRow("4 bits RLE") << bmp::make(p4, 6, 3,
                                             [](int x, int y) { return quint32(x / 3 + y); });
    // Any cut makes the length in the block disagree with what follows it.
    QTest::newRow("24 bits with block") << bmp::wrap(plain24(4, 3));
}

void TestBitmapFile::truncatedBlobsFail()
{
    QFETCH(QByteArray, file);
    // Were the whole file unreadable, the failures below would prove nothing; an exception here
    // ends the test.
    ReadBitmapBlob(file); // whole, it reads
    // Starts at 1 because a blob of length 0 is valid and gives an empty bitmap.
    for (int length = 1; length < file.size(); ++length) {
        const QByteArray cut = file.left(length);
        bool failed = false;
        try {
            ReadBitmapBlob(cut);
        } catch (const BitmapError &) {
            failed = true;
        }
        if (!failed)
            QFAIL(qPrintable(
                QStringLiteral("cut to %1 of %2 bytes, still read").arg(length).arg(file.size())));
    }
}

void TestBitmapFile::invalidAndForgedBlobsFail_data()
{
    QTest::addColumn<QByteArray>("blob");
    const QByteArray good = plain24(4, 3);
    // The blob is taken by value, so the patched copy is separate and the original can serve for
    // further rows. Offsets count from the start of the file, whose first 14 bytes come before the
    // picture header.
    auto patched32 = [](QByteArray b, int at, quint32 v) {
        qToLittleEndian<quint32>(v, reinterpret_cast<uchar *>(b.data()) + at);
        return b;
    };
    auto patched16 = [](QByteArray b, int at, quint16 v) {
        qToLittleEndian<quint16>(v, reinterpret_cast<uchar *>(b.data()) + at);
        return b;
    };
    // Offsets in a file with the 40-byte header.
    const int width = 18, height = 22, bits = 28, compression = 30, colorsUsed = 46;

    QTest::newRow("text") << QByteArray("hello, this is not a picture at all");
    QTest::newRow("one byte") << QByteArray("B");
    QTest::newRow("PNG") << QByteArray::fromHex("89504e470d0a1a0a0000000d49484452");
    // Stored low byte first, this gives the letters BA, so only the second letter is wrong.
    QTest::newRow("wrong magic") << patched16(good, 0, 0x4142);
    QTest::newRow("header size 64") << patched32(good, 14, 64);
    QTest::newRow("header size huge") << patched32(good, 14, 0xffffffff);
    // The cut leaves 16 of the 40 header bytes.
    QTest::newRow("header longer than blob") << good.left(30);
    QTest::newRow("width 0") << patched32(good, width, 0);
    // Only the height may be negative, where it means top-down rows.
    QTest::newRow("width negative") << patched32(good, width, quint32(-4));
    QTest::newRow("height 0") << patched32(good, height, 0);
    QTest::newRow("2 bits") << patched16(good, bits, 2);
    QTest::newRow("64 bits") << patched16(good, bits, 64);
    QTest::newRow("JPEG inside") << patched32(good, compression, 4);
    QTest::newRow("PNG inside") << patched32(good, compression, 5);
    QTest::newRow("RLE on 24 bits") << patched32(good, compression, bmp::Rle8);
    QTest::newRow("bit fields on 24 bits") << patched32(good, compression, bmp::BitFields);
    QTest::newRow("pixels offset past the end") << patched32(good, 10, 0xffffffff);
    // The offset lies inside the blob, but only 4 of the 36 pixel bytes follow it.
    QTest::newRow("pixels offset near the end") << patched32(good, 10, quint32(good.size() - 4));

    // Forged sizes on a tiny blob: no allocation may follow from them.
    QTest::newRow("a million squared")
        << patched32(patched32(good, width, 1000000), height, 1000000);
    // A row would take 6442450944 bytes, and that times the height exceeds even a signed 64-bit
    // number.
    QTest::newRow("largest sizes")
        << patched32(patched32(good, width, 0x7fffffff), height, 0x7fffffff);
    // This height is the lowest 32-bit signed number, whose positive counterpart does not fit in
    // 32 signed bits.
    QTest::newRow("largest top-down")
        << patched32(patched32(good, width, 0x7fffffff), height, 0x80000000);
    // Adding 31 to this width, as rounding up a row does, already leaves the range of int.
    QTest::newRow("1 bit, widest row") << patched16(patched32(good, width, 0x7fffffff), bits, 1);

    bmp::Layout p8;
    p8.bitCount = 8;
    p8.palette = makePalette(256);
    const QByteArray pal8 = bmp::make(p8, 4, 3, [](int x, int) { return quint32(x); });
    // The cut leaves six bytes of palette, one entry and a half. Four bytes for each claimed entry
    // would overflow 32 bits.
    QTest::newRow("palette count huge") << patched32(pal8.left(60), colorsUsed, 0xffffffff);
    QTest::newRow("RLE8 on 4 bits") << patched32(patched16(pal8, bits, 4), compression, bmp::Rle8);
    QTest::newRow("RLE4 on 8 bits") << patched32(pal8, compression, bmp::Rle4);
    p8.compression = bmp::Rle8;
    const QByteArray rle = bmp::make(p8, 4, 3, [](int x, int) { return quint32(x); });
    QTest::newRow("RLE, a million squared")
        << patched32(patched32(rle, width, 1000000), height, 1000000);
    // The product, 4294836225, fits in 32 bits unsigned but not signed.
    QTest::newRow("RLE, 65535 squared") << patched32(patched32(rle, width, 65535), height, 65535);
    // Only an end mark: a stream that small cannot stand for sixteen million pixels.
    QTest::newRow("RLE, end mark only, 4000 squared") << patched32(
        patched32(bmp::make(p8, 1, 1, {}, QByteArray::fromHex("0001")), width, 4000), height, 4000);
    // Still three rows; only the sign changes, as RLE streams run bottom-up.
    QTest::newRow("RLE top-down") << patched32(rle, height, quint32(-3));
    // All the pixels are there; only the closing mark is gone.
    QTest::newRow("RLE without end mark") << rle.left(rle.size() - 2);

    bmp::Layout f;
    f.bitCount = 32;
    f.compression = bmp::BitFields;
    f.masks = {0xff0000, 0x00ff00, 0x0000ff};
    const QByteArray fields = bmp::make(f, 2, 2, [](int, int) { return 0u; });
    // With the 40-byte header the masks begin at 14 + 40 = 54, red first. The four zero bits
    // between its two groups leave no single field to shift and scale.
    QTest::newRow("mask with a gap") << patched32(fields, 54, 0xf0f000);
    bmp::Layout f16 = f;
    f16.bitCount = 16;
    const QByteArray fields16 = bmp::make(f16, 2, 2, [](int, int) { return 0u; });
    // The red mask 0xff0000 is kept from the 32-bit layout and lies wholly above a 16-bit pixel.
    QTest::newRow("16-bit mask past 16 bits") << fields16;
}

void TestBitmapFile::invalidAndForgedBlobsFail()
{
    QFETCH(QByteArray, blob);
    expectInvalid(blob);
    // The block gets the true length of the damaged blob, so it is skipped and the same error must
    // come from what lies behind it.
    expectInvalid(bmp::wrap(blob));
}

// Pixels and files need no GUI application, so the test runs without one.
QTEST_GUILESS_MAIN(TestBitmapFile)
#include "tst_bitmapfile.moc"

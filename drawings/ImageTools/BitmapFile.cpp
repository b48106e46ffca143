#include "drawings/ImageTools/BitmapFile.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <vector>

const char *const BitmapError::Message = "Bitmap image is not valid";

BitmapError::BitmapError()
    : std::runtime_error(Message)
{
}

namespace {

// Values as they stand in the header's compression field. The field is kept as a raw number, so
// values not listed here can occur until readHeader refuses them.
enum Compression : quint32 { Rgb = 0, Rle8 = 1, Rle4 = 2, BitFields = 3, AlphaBitFields = 6 };

constexpr qsizetype FileHeaderSize = 14;

// RLE streams may legitimately describe many more pixels than they have bytes (a run of
// two bytes paints up to 255 pixels; end-of-line and delta skip pixels), so they are held
// to a generous ratio instead of an exact count. Small pictures are always allowed.
constexpr qint64 RlePixelsPerByte = 256;
// Enough for 256 by 256 pixels, however short the stream is.
constexpr qint64 RleFreePixels = 65536;

[[noreturn]] void invalid()
{
    throw BitmapError();
}

// A view that does not own its bytes: the caller's array must outlive it and every pointer that
// at() hands out.
class Bytes
{
public:
    explicit Bytes(QByteArrayView data)
        : m_data(reinterpret_cast<const uchar *>(data.data()))
        , m_size(data.size())
    {
    }
    qsizetype size() const { return m_size; }
    const uchar *at(qint64 offset, qint64 count) const
    {
        // The count is compared with what is left after the offset, because offset + count could
        // overflow. With 10 bytes, offset 8 and count 4, 4 > 2 is refused.
        if (offset < 0 || count < 0 || offset > m_size || count > m_size - offset)
            invalid();
        return m_data + offset;
    }
    quint16 u16(qint64 offset) const
    {
        // Built byte by byte, so neither alignment nor the byte order of the machine matters.
        const uchar *p = at(offset, 2);
        return quint16(p[0] | (p[1] << 8));
    }
    quint32 u32(qint64 offset) const
    {
        const uchar *p = at(offset, 4);
        // Widened before shifting: as an int, the top byte would be shifted into the sign bit.
        return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
    }
    qint32 i32(qint64 offset) const { return qint32(u32(offset)); }

private:
    const uchar *m_data;
    qsizetype m_size;
};

// One colour channel of a bit-field pixel, scaled to 8 bits.
struct Channel
{
    quint32 mask = 0;
    int shift = 0;
    int bits = 0;

    explicit Channel(quint32 m = 0)
        : mask(m)
    {
        // A zero mask is legal and leaves bits at 0, which makes the channel read as 0.
        if (mask == 0)
            return;
        // Mask 0x03e0 gives shift 5 and value 0x1f; 0x1f & 0x20 is 0, so it passes with 5 bits.
        // Mask 0x0500 gives value 5, and 5 & 6 is 4, so the gap is refused.
        shift = std::countr_zero(mask);
        const quint32 value = mask >> shift;
        if ((value & (value + 1)) != 0) // the bits of a mask must be contiguous
            invalid();
        bits = std::popcount(value);
    }
    int read(quint32 pixel) const
    {
        // Also keeps the division below from dividing by a maximum of 0.
        if (bits == 0)
            return 0;
        const quint64 value = (pixel & mask) >> shift;
        if (bits == 8)
            return int(value);
        const quint64 max = (quint64(1) << bits) - 1;
        // Rounds to nearest. For 5 bits the maximum is 31, so 16 becomes (4080 + 15) / 31 = 132
        // and 31 becomes 255. The 64-bit arithmetic leaves room for a mask of all 32 bits.
        return int((value * 255 + max / 2) / max);
    }
};

struct Header
{
    qint64 width = 0;
    qint64 height = 0;
    bool topDown = false;
    int bitCount = 0;
    quint32 compression = Rgb;
    std::vector<QRgb> palette;
    Channel red, green, blue;
    // 32 bits: where a pixel keeps its coverage, if anywhere (the fourth byte of a plain
    // 32-bit bitmap, which most writers leave 0, or the alpha mask of the newer headers).
    quint32 alphaMask = 0;
    qint64 pixelsOffset = 0;
};

Header readHeader(const Bytes &in)
{
    const uchar *magic = in.at(0, 2);
    if (magic[0] != 'B' || magic[1] != 'M')
        invalid();
    Header h;
    h.pixelsOffset = in.u32(10);
    const quint32 infoSize = in.u32(FileHeaderSize);
    const qint64 info = FileHeaderSize;
    qint64 paletteOffset = info + infoSize;
    int paletteEntrySize = 4;
    quint32 colorsUsed = 0;

    if (infoSize == 12) {
        // The old OS/2 header: 16-bit sizes, 3-byte palette entries.
        h.width = in.u16(info + 4);
        h.height = in.u16(info + 6);
        h.bitCount = in.u16(info + 10);
        paletteEntrySize = 3;
        if (h.bitCount != 1 && h.bitCount != 4 && h.bitCount != 8 && h.bitCount != 24)
            invalid();
    } else if (infoSize == 40 || infoSize == 52 || infoSize == 56 || infoSize == 108
               || infoSize == 124) {
        in.at(info, infoSize);
        h.width = in.i32(info + 4);
        const qint64 height = in.i32(info + 8);
        h.topDown = height < 0;
        h.height = height < 0 ? -height : height;
        h.bitCount = in.u16(info + 14);
        h.compression = in.u32(info + 16);
        colorsUsed = in.u32(info + 32);
        quint32 masks[3] = {0, 0, 0};
        const bool bitFields = h.compression == BitFields || h.compression == AlphaBitFields;
        if (bitFields) {
            qint64 maskOffset = info + 40;
            if (infoSize == 40) // the masks follow the short header, before any palette
                paletteOffset += h.compression == AlphaBitFields ? 16 : 12;
            for (int i = 0; i < 3; ++i)
                masks[i] = in.u32(maskOffset + 4 * i);
        }
        switch (h.bitCount) {
        case 1:
            if (h.compression != Rgb)
                invalid();
            break;
        case 4:
            if (h.compression != Rgb && h.compression != Rle4)
                invalid();
            break;
        case 8:
            if (h.compression != Rgb && h.compression != Rle8)
                invalid();
            break;
        case 24:
            if (h.compression != Rgb)
                invalid();
            break;
        case 16:
        case 32:
            if (h.compression == Rgb) {
                if (h.bitCount == 16) {
                    masks[0] = 0x7c00;
                    masks[1] = 0x03e0;
                    masks[2] = 0x001f;
                } else {
                    masks[0] = 0xff0000;
                    masks[1] = 0x00ff00;
                    masks[2] = 0x0000ff;
                }
            } else if (!bitFields) {
                invalid();
            }
            if (h.bitCount == 16 && ((masks[0] | masks[1] | masks[2]) >> 16) != 0)
                invalid();
            h.red = Channel(masks[0]);
            h.green = Channel(masks[1]);
            h.blue = Channel(masks[2]);
            if (h.bitCount == 32) {
                if (h.compression == Rgb)
                    h.alphaMask = 0xff000000u;
                else if (infoSize >= 56 || h.compression == AlphaBitFields)
                    h.alphaMask = in.u32(info + 52);
            }
            break;
        default:
            invalid();
        }
        if ((h.compression == Rle4 || h.compression == Rle8) && h.topDown)
            invalid(); // compressed rows are bottom-up by definition
    } else {
        invalid();
    }
    if (h.width <= 0 || h.height <= 0)
        invalid();

    if (h.bitCount <= 8) {
        const quint32 maxColors = 1u << h.bitCount;
        const quint32 count = colorsUsed == 0 ? maxColors : std::min(colorsUsed, maxColors);
        const uchar *p = in.at(paletteOffset, qint64(count) * paletteEntrySize);
        h.palette.resize(count);
        for (quint32 i = 0; i < count; ++i, p += paletteEntrySize)
            h.palette[i] = qRgb(p[2], p[1], p[0]);
    }
    return h;
}

QImage newImage(const Header &h, QRgb fill)
{
    QImage image(int(h.width), int(h.height), QImage::Format_RGB32);
    // A size QImage cannot provide counts as an invalid file here.
    if (image.isNull())
        invalid();
    image.fill(fill);
    return image;
}

QRgb paletteColor(const Header &h, unsigned index)
{
    // Pixels may name an index past a short palette; they come out black instead of failing the
    // picture.
    return index < h.palette.size() ? h.palette[index] : qRgb(0, 0, 0);
}

QImage readRows(const Bytes &in, const Header &h)
{
    // Rows are padded to 4 bytes, and the division must come before the multiplication. Five
    // pixels of 24 bits are 120 bits: stride 151 / 32 * 4 = 16, rowBytes 15.
    const qint64 stride = (h.width * h.bitCount + 31) / 32 * 4;
    const qint64 rowBytes = (h.width * h.bitCount + 7) / 8;
    // The last row may come without its padding; everything else must be there. The
    // division keeps a forged height from overflowing the product.
    if (h.height - 1 > in.size() / stride)
        invalid();
    // This one check covers all reads in the loops below, which use raw pointers.
    const uchar *data = in.at(h.pixelsOffset, stride * (h.height - 1) + rowBytes);
    QImage image(int(h.width), int(h.height), QImage::Format_RGB32);
    if (image.isNull())
        invalid();
    const int width = int(h.width);
    for (qint64 row = 0; row < h.height; ++row) {
        const uchar *p = data + row * stride;
        // The first row in the file is the bottom one, unless the header says top-down.
        QRgb *out
            = reinterpret_cast<QRgb *>(image.scanLine(int(h.topDown ? row : h.height - 1 - row)));
        switch (h.bitCount) {
        case 1:
            // The leftmost pixel is the highest bit: x = 10 reads byte 1 shifted right by 5.
            for (int x = 0; x < width; ++x)
                out[x] = paletteColor(h, (p[x >> 3] >> (7 - (x & 7))) & 1);
            break;
        case 4:
            // Two pixels share a byte, the even one in the high half.
            for (int x = 0; x < width; ++x)
                out[x] = paletteColor(h, (x & 1) ? (p[x >> 1] & 0x0f) : (p[x >> 1] >> 4));
            break;
        case 8:
            for (int x = 0; x < width; ++x)
                out[x] = paletteColor(h, p[x]);
            break;
        case 24:
            for (int x = 0; x < width; ++x, p += 3)
                out[x] = qRgb(p[2], p[1], p[0]);
            break;
        case 16:
            for (int x = 0; x < width; ++x, p += 2) {
                const quint32 v = quint32(p[0]) | (quint32(p[1]) << 8);
                out[x] = qRgb(h.red.read(v), h.green.read(v), h.blue.read(v));
            }
            break;
        case 32:
            for (int x = 0; x < width; ++x, p += 4) {
                const quint32 v = quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16)
                    | (quint32(p[3]) << 24);
                out[x] = qRgb(h.red.read(v), h.green.read(v), h.blue.read(v));
            }
            break;
        }
    }
    return image;
}

// Decodes the stream with a cursor that starts at the bottom left. The stream is taken to run to
// the end of the file; an end-of-bitmap mark or leaving the top row stops decoding earlier.
QImage readRle(const Bytes &in, const Header &h)
{
    const qint64 start = h.pixelsOffset;
    if (start >= in.size())
        invalid();
    const qint64 end = in.size();
    // Tested before the image is allocated: a 1000-byte stream may claim at most 65536 + 256000 =
    // 321536 pixels.
    if (h.width * h.height > RleFreePixels + RlePixelsPerByte * (end - start))
        invalid();
    const uchar *data = in.at(start, end - start);
    const qint64 length = end - start;
    const bool four = h.compression == Rle4;

    // Pixels the stream skips keep the first colour of the palette.
    QImage image = newImage(h, paletteColor(h, 0));
    const qint64 width = h.width;
    const qint64 height = h.height;
    qint64 x = 0;
    qint64 y = 0; // counted from the bottom row
    // Relies on the loop condition for y, which does not change within a run.
    auto put = [&](unsigned index) {
        if (x < width)
            reinterpret_cast<QRgb *>(image.scanLine(int(height - 1 - y)))[x]
                = paletteColor(h, index);
        ++x;
    };

    qint64 pos = 0;
    // Every step consumes at least two bytes, so the loop ends with the data.
    while (y < height) {
        if (pos + 2 > length)
            invalid(); // the stream ends before its end-of-bitmap mark
        const unsigned count = data[pos];
        const unsigned value = data[pos + 1];
        pos += 2;
        if (count > 0) {
            // In the 4-bit form the two halves of the value alternate: count 5 with value 0x12
            // paints 1, 2, 1, 2, 1. A run past the right edge is cut and does not wrap; only an
            // end-of-line or a delta moves up.
            for (unsigned i = 0; i < count && x < width; ++i)
                put(four ? ((i & 1) ? (value & 0x0f) : (value >> 4)) : value);
            continue;
        }
        if (value == 0) { // end of line
            x = 0;
            ++y;
        } else if (value == 1) { // end of bitmap
            break;
        } else if (value == 2) { // delta
            if (pos + 2 > length)
                invalid();
            x = std::min(x + data[pos], width);
            // This may jump past the top row; the loop condition then ends decoding before
            // anything is painted there.
            y += data[pos + 1];
            pos += 2;
        } else { // absolute run of `value` pixels, padded to a 16-bit boundary
            // Five 4-bit pixels take 3 bytes, padded to 4; three 8-bit pixels also take 4.
            const qint64 bytes = four ? (value + 1) / 2 : value;
            const qint64 padded = bytes + (bytes & 1);
            if (pos + padded > length)
                invalid();
            const uchar *p = data + pos;
            for (unsigned i = 0; i < value && x < width; ++i)
                put(four ? ((i & 1) ? (p[i >> 1] & 0x0f) : (p[i >> 1] >> 4)) : p[i]);
            // Moves by the full stored length even if the run was cut at the edge, or the next
            // command would be read from the middle of the pixels.
            pos += padded;
        }
    }
    return image;
}

} // namespace

Bitmap ReadBitmapFile(QByteArrayView file)
{
    const Bytes in(file);
    const Header h = readHeader(in);
    if (h.compression == Rle4 || h.compression == Rle8)
        return Bitmap(readRle(in, h));
    return Bitmap(readRows(in, h));
}

QImage ReadBitmapFileWithAlpha(QByteArrayView file)
{
    const Bytes in(file);
    const Header h = readHeader(in);
    const quint32 mask = h.alphaMask;
    const quint32 value = mask ? mask >> std::countr_zero(mask) : 0;
    if (h.bitCount != 32 || mask == 0 || (value & (value + 1)) != 0)
        return QImage();
    const Channel alpha(mask);
    QImage image = readRows(in, h).convertToFormat(QImage::Format_ARGB32);
    const qint64 stride = h.width * 4;
    const uchar *data = in.at(h.pixelsOffset, stride * h.height);
    bool covered = false; // some pixel says how much of it shows
    for (qint64 row = 0; row < h.height; ++row) {
        const uchar *p = data + row * stride;
        auto *out
            = reinterpret_cast<QRgb *>(image.scanLine(int(h.topDown ? row : h.height - 1 - row)));
        for (qint64 x = 0; x < h.width; ++x, p += 4) {
            const quint32 v = quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16)
                | (quint32(p[3]) << 24);
            const int a = alpha.read(v);
            covered = covered || a != 0;
            out[x] = qRgba(qRed(out[x]), qGreen(out[x]), qBlue(out[x]), a);
        }
    }
    // A plain 32-bit bitmap whose fourth bytes are all 0 carries no alpha: it is opaque.
    if (!covered && h.compression == Rgb)
        return QImage();
    return image;
}

Bitmap ReadBitmapBlob(QByteArrayView blob)
{
    if (blob.size() >= 8) {
        const Bytes in(blob);
        // A bitmap file cannot be mistaken for the wrapper, since its first word is "BM" and not
        // 1. Unless all three fields match, the blob is passed on whole.
        if (in.u16(0) == 1 && in.u16(2) == 0x0100 && qint64(in.u32(4)) == blob.size() - 8)
            blob = blob.sliced(8);
    }
    // Tested after stripping, so a wrapper around nothing also gives an empty bitmap.
    if (blob.isEmpty())
        return Bitmap();
    return ReadBitmapFile(blob);
}

QByteArray WriteBitmapFile(const Bitmap &bitmap)
{
    if (!bitmap.hasPixels())
        return QByteArray();
    const qint64 width = bitmap.width();
    const qint64 height = bitmap.height();
    // Each row is rounded up to 4 bytes: 5 pixels are 15 bytes and take 16.
    const qint64 stride = (width * 3 + 3) / 4 * 4;
    const qint64 imageSize = stride * height;
    const qint64 offset = FileHeaderSize + 40;
    const qint64 total = offset + imageSize;
    // The file's size field has 32 bits, and the array's length must fit qsizetype.
    if (total > std::numeric_limits<quint32>::max()
        || total > std::numeric_limits<qsizetype>::max())
        throw std::bad_alloc();

    // The zero fill provides the row padding and the header fields that are not set below.
    QByteArray out(qsizetype(total), '\0');
    uchar *p = reinterpret_cast<uchar *>(out.data());
    auto put16 = [&p](qint64 at, quint32 v) {
        p[at] = uchar(v);
        p[at + 1] = uchar(v >> 8);
    };
    auto put32 = [&p](qint64 at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            p[at + i] = uchar(v >> (8 * i));
    };
    p[0] = 'B';
    p[1] = 'M';
    put32(2, quint32(total));
    put32(10, quint32(offset));
    const qint64 info = FileHeaderSize;
    put32(info, 40);
    put32(info + 4, quint32(width));
    put32(info + 8, quint32(height)); // positive: bottom-up rows
    put16(info + 12, 1);
    put16(info + 14, 24);
    put32(info + 16, Rgb);
    put32(info + 20, quint32(imageSize));
    put32(info + 24, 3780); // 96 dpi
    put32(info + 28, 3780);

    const QImage &image = bitmap.image();
    for (qint64 y = 0; y < height; ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(image.constScanLine(int(y)));
        // The top image row goes last: with height 3, y = 0 is written as file row 2.
        uchar *dst = p + offset + (height - 1 - y) * stride;
        for (qint64 x = 0; x < width; ++x, dst += 3) {
            dst[0] = uchar(qBlue(row[x]));
            dst[1] = uchar(qGreen(row[x]));
            dst[2] = uchar(qRed(row[x]));
        }
    }
    return out;
}

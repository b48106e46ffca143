#pragma once

// Writes Windows bitmap files of every kind the picture reader accepts, independently of
// the reader, so that tests can make their blobs in code.

#include <QByteArray>
#include <QList>
#include <QRgb>
#include <QtEndian>
#include <array>
#include <functional>

namespace bmp {

enum : quint32 { Rgb = 0, Rle8 = 1, Rle4 = 2, BitFields = 3 };

struct Layout
{
    int bitCount = 24;
    quint32 compression = Rgb;
    int headerSize = 40; // 12, 40, 52, 56, 108 or 124
    bool topDown = false;
    std::array<quint32, 3> masks {}; // red, green, blue for BitFields
    QList<QRgb> palette; // for up to 8 bits per pixel
};

inline void put16(QByteArray &out, quint32 v)
{
    out.append(char(v & 0xff)).append(char((v >> 8) & 0xff));
}
inline void put32(QByteArray &out, quint32 v)
{
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

// Rows of palette indices, RLE-encoded as runs of one index, bottom row first; each row but
// the last ends with end-of-line, the stream with end-of-bitmap.
inline QByteArray encodeRle(const Layout &s, int w, int h,
                            const std::function<quint32(int, int)> &value)
{
    QByteArray out;
    for (int row = 0; row < h; ++row) {
        const int y = h - 1 - row;
        int x = 0;
        while (x < w) {
            const quint32 v = value(x, y);
            int n = 1;
            while (x + n < w && n < 255 && value(x + n, y) == v)
                ++n;
            out.append(char(n));
            out.append(char(s.compression == Rle4 ? (v << 4 | v) : v));
            x += n;
        }
        if (row + 1 < h)
            out.append('\0').append('\0');
    }
    out.append('\0').append('\1');
    return out;
}

// value(x, y): a palette index up to 8 bits, 0xRRGGBB for 24 bits, the raw pixel word for
// 16 and 32 bits. `rle` replaces the encoded pixels when given.
inline QByteArray make(const Layout &s, int w, int h, const std::function<quint32(int, int)> &value,
                       const QByteArray &rle = QByteArray())
{
    QByteArray pixels;
    if (s.compression == Rle4 || s.compression == Rle8) {
        pixels = rle.isNull() ? encodeRle(s, w, h, value) : rle;
    } else {
        const int stride = (w * s.bitCount + 31) / 32 * 4;
        for (int row = 0; row < h; ++row) {
            const int y = s.topDown ? row : h - 1 - row;
            QByteArray line(stride, '\0');
            for (int x = 0; x < w; ++x) {
                const quint32 v = value(x, y);
                uchar *p = reinterpret_cast<uchar *>(line.data());
                switch (s.bitCount) {
                case 1:
                    p[x / 8] |= uchar((v & 1) << (7 - x % 8));
                    break;
                case 4:
                    p[x / 2] |= uchar((v & 15) << (x % 2 ? 0 : 4));
                    break;
                case 8:
                    p[x] = uchar(v);
                    break;
                case 16:
                    qToLittleEndian<quint16>(quint16(v), p + 2 * x);
                    break;
                case 24:
                    p[3 * x] = uchar(v);
                    p[3 * x + 1] = uchar(v >> 8);
                    p[3 * x + 2] = uchar(v >> 16);
                    break;
                case 32:
                    qToLittleEndian<quint32>(v, p + 4 * x);
                    break;
                }
            }
            pixels += line;
        }
    }

    QByteArray info;
    if (s.headerSize == 12) {
        put32(info, 12);
        put16(info, quint32(w));
        put16(info, quint32(h));
        put16(info, 1);
        put16(info, quint32(s.bitCount));
    } else {
        put32(info, quint32(s.headerSize));
        put32(info, quint32(w));
        put32(info, quint32(s.topDown ? -h : h));
        put16(info, 1);
        put16(info, quint32(s.bitCount));
        put32(info, s.compression);
        put32(info, quint32(pixels.size()));
        put32(info, 3780);
        put32(info, 3780);
        put32(info, quint32(s.palette.size()));
        put32(info, 0);
        if (s.headerSize > 40 || s.compression == BitFields)
            for (quint32 m : s.masks)
                put32(info, m);
        // Whatever else a longer header holds (alpha mask, colour space) stays zero.
        if (s.headerSize > 40)
            info.append(QByteArray(s.headerSize - info.size(), '\0'));
    }
    QByteArray palette;
    for (QRgb c : s.palette) {
        palette.append(char(qBlue(c))).append(char(qGreen(c))).append(char(qRed(c)));
        if (s.headerSize != 12)
            palette.append('\0');
    }
    QByteArray file("BM");
    const quint32 offset = quint32(14 + info.size() + palette.size());
    put32(file, offset + quint32(pixels.size()));
    put32(file, 0);
    put32(file, offset);
    return file + info + palette + pixels;
}

// The 8-byte block some pictures of the database carry in front of the file.
inline QByteArray wrap(const QByteArray &file)
{
    QByteArray out;
    put16(out, 1);
    put16(out, 0x0100);
    put32(out, quint32(file.size()));
    return out + file;
}

} // namespace bmp

// Writes one small bitmap file of every kind the picture reader takes into the folder given
// on the command line: the fuzzer's starting points.

#include "BmpBuilder.h"

#include <QDir>
#include <QFile>
#include <cstdio>

namespace {

// Spreads count colours from green towards red, with a blue part that jumps about so neighbours
// differ clearly. For count = 4, entry 0 is (0, 255, 0) and entry 1 is (63, 192, 77).
QList<QRgb> palette(int count)
{
    QList<QRgb> p;
    for (int i = 0; i < count; ++i)
        p << qRgb(i * 255 / count, 255 - i * 255 / count, (i * 77) % 256);
    return p;
}

// Replaces an existing file of that name. A short write counts as failure, just like a file that
// cannot be opened.
bool save(const QDir &dir, const QString &name, const QByteArray &bytes)
{
    QFile file(dir.filePath(name));
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    QDir dir(QString::fromLocal8Bit(argv[1]));
    // Creates the folder with any missing parents, and succeeds if it already exists.
    if (!dir.mkpath(QStringLiteral(".")))
        return 1;

    // Halving x makes pairs of equal indices, so the run-length kinds have runs to encode: row 0
    // is 0 0 1 1 2, row 1 is 1 1 2 2 3.
    const auto pattern = [](int x, int y) { return quint32(x / 2 + y); };
    const auto colours
        = [](int x, int y) { return quint32(0x123456 * (x + 1) ^ (y * 0x9e3779b9u)); };
    bool ok = true;
    // Writes each kind twice: as a plain file and, under the name with -block, as wrapped by
    // bmp::wrap.
    auto kind = [&](const char *name, int bits, quint32 compression, int header, bool topDown,
                    std::array<quint32, 3> masks = {}) {
        bmp::Layout s;
        s.bitCount = bits;
        s.compression = compression;
        s.headerSize = header;
        s.topDown = topDown;
        s.masks = masks;
        // Only pictures of up to 8 bits index a palette: 2, 16 or 256 entries for 1, 4 or 8 bits.
        if (bits <= 8)
            s.palette = palette(1 << bits);
        // Five pixels is an odd width on purpose for row padding: a 24-bit row has 15 bytes and is
        // stored as 16.
        const QByteArray file = bmp::make(s, 5, 3,
                                          bits <= 8 ? std::function<quint32(int, int)>(pattern)
                                                    : std::function<quint32(int, int)>(colours));
        // The call stands before && ok, so one failed file does not keep the rest from being
        // written.
        ok = save(dir, QString::fromLatin1(name), file) && ok;
        ok = save(dir, QString::fromLatin1(name) + QStringLiteral("-block"), bmp::wrap(file)) && ok;
    };
    kind("1bit", 1, bmp::Rgb, 40, false);
    kind("4bit", 4, bmp::Rgb, 40, false);
    kind("8bit", 8, bmp::Rgb, 40, false);
    kind("8bit-topdown", 8, bmp::Rgb, 40, true);
    kind("8bit-core", 8, bmp::Rgb, 12, false);
    kind("rle4", 4, bmp::Rle4, 40, false);
    kind("rle8", 8, bmp::Rle8, 40, false);
    kind("16bit", 16, bmp::Rgb, 40, false);
    kind("16bit-fields", 16, bmp::BitFields, 40, false, {0xf800, 0x07e0, 0x001f});
    kind("24bit", 24, bmp::Rgb, 40, false);
    kind("24bit-topdown", 24, bmp::Rgb, 40, true);
    kind("32bit", 32, bmp::Rgb, 40, false);
    kind("32bit-fields-v4", 32, bmp::BitFields, 108, false, {0xff, 0xff00, 0xff0000});
    kind("32bit-fields-v5", 32, bmp::BitFields, 124, false, {0xff0000, 0xff00, 0xff});

    // RLE streams with every escape: delta, absolute runs padded and not, end of line.
    bmp::Layout rle8;
    rle8.bitCount = 8;
    rle8.compression = bmp::Rle8;
    rle8.palette = palette(4);
    ok = save(dir, QStringLiteral("rle8-escapes"),
              bmp::make(rle8, 4, 3, {},
                        QByteArray::fromHex("0201000201010102000000030102010000"
                                            "01")))
        && ok;
    // Starts as a copy of rle8; only the three fields set below differ.
    bmp::Layout rle4 = rle8;
    rle4.bitCount = 4;
    rle4.compression = bmp::Rle4;
    rle4.palette = palette(16);
    ok = save(dir, QStringLiteral("rle4-escapes"),
              bmp::make(rle4, 5, 2, {},
                        QByteArray::fromHex("031200033450000000020200016600"
                                            "01")))
        && ok;
    return ok ? 0 : 1;
}

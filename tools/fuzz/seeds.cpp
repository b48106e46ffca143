// Writes the starting points of one fuzz target (chosen when this program is built) into
// the folder given on the command line.

#include "FuzzReportData.h"

#include "platform/report/Engine.h"
#include "platform/report/Template.h"

#if defined(SEEDS_BITMAPBLOB)
#include "BmpBuilder.h"
#endif

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <cstdio>

namespace {

#if defined(SEEDS_BITMAPBLOB)
// Integer steps from green towards red: two colours give (0, 255, 0) and (127, 128, 77). The blue
// part wraps at 256, so entry 4 has 308 - 256 = 52.
QList<QRgb> palette(int count)
{
    QList<QRgb> p;
    for (int i = 0; i < count; ++i)
        p << qRgb(i * 255 / count, 255 - i * 255 / count, (i * 77) % 256);
    return p;
}

#endif

// True only if every byte was written; an empty array makes an empty file and counts as success.
bool save(const QDir &dir, const QString &name, const QByteArray &bytes)
{
    QFile file(dir.filePath(name));
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The path is relative to the source tree fixed at build time, so the working directory does not
// matter. A file that cannot be opened gives an empty array. The bitmap and filter builds never
// call this, hence the attribute.
[[maybe_unused]] QByteArray source(const QString &path)
{
    QFile f(QStringLiteral(KORVANA_SOURCE_DIR "/") + path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool write(const QDir &dir)
{
    bool ok = true;
#if defined(SEEDS_BITMAPBLOB)
    // One small bitmap file of every kind the picture reader takes.
    const auto pattern = [](int x, int y) { return quint32(x / 2 + y); };
    const auto colours
        = [](int x, int y) { return quint32(0x123456 * (x + 1) ^ (y * 0x9e3779b9u)); };
    auto kind = [&](const char *name, int bits, quint32 compression, int header, bool topDown,
                    std::array<quint32, 3> masks = {}) {
        bmp::Layout s;
        s.bitCount = bits;
        s.compression = compression;
        s.headerSize = header;
        s.topDown = topDown;
        s.masks = masks;
        if (bits <= 8)
            s.palette = palette(1 << bits);
        const QByteArray file = bmp::make(s, 5, 3,
                                          bits <= 8 ? std::function<quint32(int, int)>(pattern)
                                                    : std::function<quint32(int, int)>(colours));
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
    bmp::Layout rle4 = rle8;
    rle4.bitCount = 4;
    rle4.compression = bmp::Rle4;
    rle4.palette = palette(16);
    ok = save(dir, QStringLiteral("rle4-escapes"),
              bmp::make(rle4, 5, 2, {},
                        QByteArray::fromHex("031200033450000000020200016600"
                                            "01")))
        && ok;
#elif defined(SEEDS_FILTER)
    const char *texts[] = {"WindowGroupId=3", "SizePositionId = 12", "IsSelected = True",
                           "name='TRUE'", "number=A-17", "Name='it''s'", "x=-1.5e3",
                           "Flag=false", "a = ' spaced '", "Id=0x10"};
    int i = 0;
    for (const char *t : texts)
        ok &= save(dir, QStringLiteral("filter%1").arg(++i), QByteArray(t));
#elif defined(SEEDS_TEMPLATE)
    ok &= save(dir, QStringLiteral("example.xml"), source(QStringLiteral("tools/report/examples/contract.xml")));
    ok &= save(dir, QStringLiteral("contract.xml"), source(QStringLiteral("reports/templates/contract.xml")));
    ok &= save(dir, QStringLiteral("empty.xml"), report::Template::empty().toXml());
#elif defined(SEEDS_PREPARED)
    fuzzsupport::ensureApplication();
    report::Engine engine;
    fuzzsupport::addExampleData(engine);
    if (!engine.reportTemplate().loadFromData(source(QStringLiteral("tools/report/examples/contract.xml"))).ok()
        || !engine.prepare()) {
        std::fprintf(stderr, "seeds: %s\n", qPrintable(engine.errorString()));
        return false;
    }
    const auto store = [&](const QString &name, const report::PreparedDocument &doc) {
        QByteArray bytes;
        QBuffer b(&bytes);
        b.open(QIODevice::WriteOnly);
        return doc.save(b) && save(dir, name, bytes);
    };
    ok &= store(QStringLiteral("example.doc"), engine.document());
    ok &= store(QStringLiteral("empty.doc"), report::PreparedDocument());
    {
        // A text whose font has no family names: read by Qt, it crashed the writer, which
        // writes a font by its first name.
        report::PreparedDocument doc;
        report::PreparedPage page;
        report::PreparedItem text;
        text.objectName = QStringLiteral("T");
        text.rect = QRectF(10, 10, 50, 8);
        text.lines = QStringList {QStringLiteral("line")};
        text.lineHeight = 5;
        text.font = QFont(QStringLiteral("Arial"));
        page.items.push_back(text);
        doc.pages.push_back(page);
        QByteArray bytes;
        QBuffer b(&bytes);
        b.open(QIODevice::WriteOnly);
        ok &= doc.save(b);
        // The family names as a font ends with them: a count of one, then "Arial".
        QByteArray names;
        QDataStream ns(&names, QIODevice::WriteOnly);
        ns.setVersion(QDataStream::Qt_6_4);
        ns << QStringList {QStringLiteral("Arial")};
        QByteArray none;
        QDataStream zs(&none, QIODevice::WriteOnly);
        zs << quint32(0);
        ok &= bytes.contains(names) && save(dir, QStringLiteral("font-without-family.doc"),
                                            bytes.replace(names, none));
    }
#elif defined(SEEDS_REPORTDATA)
    ok &= save(dir, QStringLiteral("agreements.json"), source(QStringLiteral("tools/report/examples/agreements.json")));
    ok &= save(dir, QStringLiteral("windows.csv"), source(QStringLiteral("tools/report/examples/windows.csv")));
    ok &= save(dir, QStringLiteral("fields.json"),
               "{\"fields\": [\"Id\", \"Name\"], \"rows\": [[1, \"a\"], [2, null], [3, true]]}");
    ok &= save(dir, QStringLiteral("quoted.csv"), "Id,Name\r\n1,\"say \"\"hi\"\"\"\r\n2,\"two\nlines\"\r\n3,\r\n");
#else
#error "no seed kind chosen"
#endif
    return ok;
}

} // namespace

// Exits with 2 for a wrong number of arguments and 1 if the folder or any seed could not be
// written.
int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!dir.mkpath(QStringLiteral(".")))
        return 1;
    return write(dir) ? 0 : 1;
}

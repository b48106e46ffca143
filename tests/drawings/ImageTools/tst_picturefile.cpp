// Picture files taken into the catalogs: bitmaps as they are, PNG and JPEG converted, what
// a PNG leaves transparent, the size bound and the files that are no picture.

#include "drawings/ImageTools/BitmapFile.h"
#include "drawings/ImageTools/PictureFile.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Writes small image files into a temporary directory and passes each one to LoadPictureFile, then
// checks the resulting Bitmap or the exception it raises. writePng and writeBytes do the setup and
// return a full path; a failed write stops the whole run, so a test never judges a file that is
// not there. The tests share only that directory, and each writes the files it needs, so they can
// run alone or in another order.
constexpr QRgb White = Bitmap::White;
constexpr QRgb Fuchsia = Bitmap::TransparentColor;
constexpr QRgb Blue = qRgb(20, 40, 200);

} // namespace

class TestPictureFile : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    QString path(const QString &name) const { return dir.filePath(name); }

    // Blue, with a clear column 0 and a half-covered red column 1.
    QString writePng(const QString &name, int w, int h)
    {
        // ARGB32 keeps colour and alpha apart, so the red of column 1 stays 255 beside its alpha
        // of 128 and is not scaled down before the file is saved.
        QImage image(w, h, QImage::Format_ARGB32);
        image.fill(Blue);
        for (int y = 0; y < h; ++y) {
            // Clear black: a loader that ignored alpha would give black here, which is neither of
            // the two colours the tests expect.
            image.setPixel(0, y, qRgba(0, 0, 0, 0));
            if (w > 1)
                image.setPixel(1, y, qRgba(255, 0, 0, 128));
        }
        const QString file = path(name);
        // The format is given outright because QImage would otherwise pick it from the suffix, and
        // misnamed.bmp has to hold a PNG.
        if (!image.save(file, "PNG"))
            qFatal("cannot write %s", qPrintable(file));
        return file;
    }

    QString writeBytes(const QString &name, const QByteArray &bytes)
    {
        QFile f(path(name));
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(f.fileName()));
        // The name is copied out first, then the QFile closes itself on return, so the bytes are
        // on disk before the caller loads them.
        return f.fileName();
    }

    // A 32-bit bitmap file of `image` with its alpha: in the fourth byte of a plain header
    // (40 bytes), or under the alpha mask of a version 4 header (108 bytes).
    static QByteArray bitmap32(const QImage &image, bool v4)
    {
        const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
        const quint32 info = v4 ? 108 : 40;
        const quint32 pixels = quint32(argb.width() * argb.height() * 4);
        QByteArray out;
        const auto u16 = [&out](quint16 v) { out.append(char(v & 0xff)).append(char(v >> 8)); };
        const auto u32 = [&out](quint32 v) {
            for (int i = 0; i < 4; ++i)
                out.append(char((v >> (8 * i)) & 0xff));
        };
        out.append("BM");
        u32(14 + info + pixels);
        u32(0);
        u32(14 + info);
        u32(info);
        u32(quint32(argb.width()));
        u32(quint32(argb.height()));
        u16(1);
        u16(32);
        u32(v4 ? 3 : 0); // bit fields, or plain
        u32(pixels);
        u32(2835);
        u32(2835);
        u32(0);
        u32(0);
        if (v4) {
            u32(0x00ff0000);
            u32(0x0000ff00);
            u32(0x000000ff);
            u32(0xff000000);
            u32(0x73524742); // sRGB
            out.append(QByteArray(108 - 60, '\0'));
        }
        for (int y = argb.height() - 1; y >= 0; --y) {
            for (int x = 0; x < argb.width(); ++x) {
                const QRgb p = argb.pixel(x, y);
                out.append(char(qBlue(p))).append(char(qGreen(p))).append(char(qRed(p)));
                out.append(char(qAlpha(p)));
            }
        }
        return out;
    }

private slots:
    void bitmapsPassUnchanged()
    {
        Bitmap b(5, 3);
        b.setPixel(2, 1, Blue);
        const QString file = writeBytes(u"plain.bmp"_qs, WriteBitmapFile(b));
        QCOMPARE(LoadPictureFile(file), b);
    }

    // What a PNG, or a 32-bit bitmap with alpha (in its fourth byte, or under the alpha
    // mask of a newer header), leaves clear is white or the key by use; a half-covered
    // pixel is laid over white.
    void coverageByUse_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("key");
        QTest::addColumn<QRgb>("clear");
        QTest::newRow("window or drip edge: on white") << u"png"_qs << false << White;
        QTest::newRow("option: the fuchsia key") << u"png"_qs << true << Fuchsia;
        QTest::newRow("32-bit bitmap, window") << u"bmp"_qs << false << White;
        QTest::newRow("32-bit bitmap, option") << u"bmp"_qs << true << Fuchsia;
        QTest::newRow("alpha mask, window") << u"bmp4"_qs << false << White;
        QTest::newRow("alpha mask, option") << u"bmp4"_qs << true << Fuchsia;
    }
    void coverageByUse()
    {
        QFETCH(QString, format);
        QFETCH(bool, key);
        QFETCH(QRgb, clear);
        QString file;
        if (format == u"png"_qs) {
            file = writePng(u"p.png"_qs, 4, 2);
        } else {
            QImage image(4, 2, QImage::Format_ARGB32);
            image.fill(Blue);
            for (int y = 0; y < 2; ++y) {
                image.setPixel(0, y, qRgba(0, 0, 0, 0));
                image.setPixel(1, y, qRgba(255, 0, 0, 128));
            }
            file = writeBytes(u"alpha.bmp"_qs, bitmap32(image, format == u"bmp4"_qs));
        }
        const Bitmap b
            = LoadPictureFile(file, key ? TransparentPixels::Key : TransparentPixels::White);
        QCOMPARE(b.size(), QSize(4, 2));
        QCOMPARE(b.pixel(0, 1), clear);
        QCOMPARE(b.pixel(3, 1), Blue);
        QCOMPARE(b.pixel(1, 0), qRgb(255, 127, 127));
        // What is stored is a bitmap file that reads back the same.
        QCOMPARE(ReadBitmapFile(WriteBitmapFile(b)), b);
    }

    // A plain 32-bit bitmap whose fourth bytes are all 0 carries no alpha: it is opaque.
    void bitmapWithoutAlphaIsOpaque()
    {
        QImage opaque(3, 1, QImage::Format_RGB32);
        opaque.fill(qRgb(0, 0, 0));
        QByteArray plain = bitmap32(opaque, false);
        for (qsizetype at = plain.size() - 1; at > plain.size() - 12; at -= 4)
            plain[at] = 0; // no pixel sets its fourth byte
        const Bitmap black
            = LoadPictureFile(writeBytes(u"opaque.bmp"_qs, plain), TransparentPixels::Key);
        QCOMPARE(black.pixel(0, 0), qRgb(0, 0, 0));
    }

    void jpegNearFuchsiaIsTheKey()
    {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Fuchsia);
        for (int y = 10; y < 20; ++y)
            for (int x = 15; x < 25; ++x)
                image.setPixel(x, y, Blue);
        const QString file = path(u"option.jpg"_qs);
        QVERIFY(image.save(file, "JPEG", 75));
        const Bitmap b = LoadPictureFile(file, TransparentPixels::Key);
        int background = 0, key = 0;
        for (int y = 0; y < 30; ++y) {
            for (int x = 0; x < 40; ++x) {
                if (x >= 11 && x < 29 && y >= 6 && y < 24)
                    continue; // the square and the smear around it
                ++background;
                key += b.pixel(x, y) == Fuchsia;
            }
        }
        QCOMPARE(key, background);
        QVERIFY(b.pixel(20, 15) != Fuchsia);
        // A window picture is taken as it is.
        QVERIFY(LoadPictureFile(file, TransparentPixels::White).pixel(0, 0) != White);
    }

    void jpegIsConverted()
    {
        QImage image(30, 20, QImage::Format_RGB32);
        image.fill(Blue);
        const QString file = path(u"photo.jpg"_qs);
        QVERIFY(image.save(file, "JPEG", 95));
        const Bitmap b = LoadPictureFile(file);
        QCOMPARE(b.size(), QSize(30, 20));
        const QRgb p = b.pixel(15, 10);
        // JPEG is lossy even at quality 95, so each channel may be off by up to 11; red may lie
        // between 9 and 31.
        QVERIFY(qAbs(qRed(p) - 20) < 12 && qAbs(qGreen(p) - 40) < 12 && qAbs(qBlue(p) - 200) < 12);
    }

    void namesDoNotDecide()
    {
        // A PNG named .bmp is still read as a PNG; a text named .png is no picture.
        const QString png = writePng(u"misnamed.bmp"_qs, 3, 3);
        QCOMPARE(LoadPictureFile(png).size(), QSize(3, 3));
        const QString text = writeBytes(u"notes.png"_qs, "just some text, no picture");
        QVERIFY_THROWS_EXCEPTION(BitmapError, LoadPictureFile(text));
    }

    void noPictureFailsInTheReader_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("text") << QByteArray("hello");
        // The length is passed because the zero bytes would otherwise end the string early. These
        // last three rows start with a proper signature and then break off or turn to junk.
        QTest::newRow("damaged bitmap") << QByteArray("BM\x10\0\0\0garbage", 13);
        QTest::newRow("damaged png") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
        QTest::newRow("damaged jpeg") << QByteArray("\xff\xd8\xff\xe0\0\x10JFIF", 10);
    }
    void noPictureFailsInTheReader()
    {
        QFETCH(QByteArray, bytes);
        // The name has no suffix, so nothing but the bytes can tell what the file is.
        const QString file = writeBytes(u"bad"_qs, bytes);
        try {
            LoadPictureFile(file);
            QFAIL("no error");
        } catch (const BitmapError &e) {
            // All five rows must end in this one text, whichever format the bytes seemed to be.
            QCOMPARE(QString::fromUtf8(e.what()), u"Bitmap image is not valid"_qs);
        }
    }

    void tooLargeIsRefusedByName_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("bitmap");
        // One side is a single pixel over the bound and the other is only 2, so a check on area
        // alone would not refuse it. The two rows cover both the converted and the unchanged
        // route.
        QTest::newRow("png too wide") << MaxPictureSide + 1 << 2 << false;
        QTest::newRow("bitmap too high") << 2 << MaxPictureSide + 1 << true;
    }
    void tooLargeIsRefusedByName()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, bitmap);
        const QString file = bitmap
            ? writeBytes(u"huge.bmp"_qs, WriteBitmapFile(Bitmap(width, height)))
            : writePng(u"huge.png"_qs, width, height);
        try {
            LoadPictureFile(file);
            QFAIL("no error");
        } catch (const PictureTooLargeError &e) {
            const QString message = QString::fromUtf8(e.what());
            // The message carries the bare file name, not the path, and the measured size.
            QVERIFY2(message.contains(QFileInfo(file).fileName()), qPrintable(message));
            QVERIFY2(message.contains(u"%1 × %2"_qs.arg(width).arg(height)), qPrintable(message));
        }
        // The largest allowed size passes.
        const QString edge = writePng(u"edge.png"_qs, MaxPictureSide, 1);
        QCOMPARE(LoadPictureFile(edge).width(), MaxPictureSide);
    }

    void unreadableFileSaysSo()
    {
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, LoadPictureFile(path(u"missing.bmp"_qs)));
    }
};

// No display is needed: QImage works with a core application alone.
QTEST_GUILESS_MAIN(TestPictureFile)
#include "tst_picturefile.moc"

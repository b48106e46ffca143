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

private slots:
    void bitmapsPassUnchanged()
    {
        Bitmap b(5, 3);
        b.setPixel(2, 1, Blue);
        const QString file = writeBytes(u"plain.bmp"_qs, WriteBitmapFile(b));
        QCOMPARE(LoadPictureFile(file), b);
    }

    void pngTransparencyByUse_data()
    {
        QTest::addColumn<bool>("key");
        QTest::addColumn<QRgb>("clear");
        QTest::newRow("window or drip edge: on white") << false << White;
        QTest::newRow("option: the fuchsia key") << true << Fuchsia;
    }
    void pngTransparencyByUse()
    {
        QFETCH(bool, key);
        QFETCH(QRgb, clear);
        // Four columns: 0 clear, 1 half covered, 2 and 3 plain blue, so one image shows all three
        // cases.
        const QString file = writePng(u"p.png"_qs, 4, 2);
        const Bitmap b
            = LoadPictureFile(file, key ? TransparentPixels::Key : TransparentPixels::White);
        QCOMPARE(b.size(), QSize(4, 2));
        QCOMPARE(b.pixel(0, 1), clear);
        QCOMPARE(b.pixel(3, 1), Blue);
        // Half-covered red over white, in either use.
        QCOMPARE(b.pixel(1, 0), qRgb(255, 127, 127));
        // What is stored is a bitmap file that reads back the same.
        QCOMPARE(ReadBitmapFile(WriteBitmapFile(b)), b);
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

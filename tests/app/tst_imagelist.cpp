// The image list: 29 pictures of 24 x 24, each drawn and each its own.

#include "data/ImageList24x24.h"

#include <QApplication>
#include <QSet>
#include <QtTest>

class tst_ImageList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyPictureIsDrawnAndDistinct()
    {
        // The test of outside indices uses 29 as the first one past the end, so both change
        // together with the list.
        QCOMPARE(ImageList24x24.count(), 29);
        QSet<QByteArray> seen;
        for (int i = 0; i < ImageList24x24.count(); ++i) {
            const QImage image = ImageList24x24.image(i);
            QCOMPARE(image.size(), QSize(24, 24));
            // Counts the pixels that are not fully transparent, out of 24 x 24 = 576.
            int painted = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x)
                    painted += qAlpha(image.pixel(x, y)) > 0;
            }
            // A missing or broken picture would leave the image transparent.
            QVERIFY2(painted >= 40, qPrintable(QString::number(i)));
            // This constructor copies the bytes, so the set does not depend on the image, which is
            // gone after each pass.
            const QByteArray bits(reinterpret_cast<const char *>(image.constBits()),
                                  image.sizeInBytes());
            QVERIFY2(!seen.contains(bits), qPrintable(QString::number(i)));
            seen.insert(bits);

            const QIcon icon = ImageList24x24.icon(i);
            QCOMPARE(icon.pixmap(QSize(24, 24)).size(), QSize(24, 24));
            // A pixmap may come back in another pixel format, so it is converted before the two
            // are compared.
            QCOMPARE(icon.pixmap(QSize(24, 24)).toImage().convertToFormat(image.format()), image);
        }
    }

    void indicesOutsideTheListGiveNothing()
    {
        QVERIFY(ImageList24x24.image(-1).isNull());
        QVERIFY(ImageList24x24.image(29).isNull());
        QVERIFY(ImageList24x24.pixmap(29).isNull());
        QVERIFY(ImageList24x24.icon(-1).isNull());
    }
};

QTEST_MAIN(tst_ImageList)
#include "tst_imagelist.moc"

/*
 * Turns a picture file into a Bitmap whose sides stay within MaxPictureSide. LoadPictureFile reads
 * the file whole, picks the format by its leading bytes, then hands a bitmap to ReadBitmapFile and
 * a PNG or JPEG to convert, which leaves no partly transparent pixels. Both routes run checkSize
 * before returning, and failures leave as exceptions.
 */
#include "drawings/ImageTools/PictureFile.h"

#include "drawings/ImageTools/BitmapFile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace {

QString fileName(const QString &path)
{
    return QFileInfo(path).fileName();
}

void checkSize(const QString &path, int width, int height)
{
    if (width > MaxPictureSide || height > MaxPictureSide)
        throw PictureTooLargeError(path, width, height);
}

QByteArray readWhole(const QString &path)
{
    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    // A failed open and a read that broke off both end here; without the error test a partial read
    // would pass for the whole file.
    if (!file.isOpen() || file.error() != QFileDevice::NoError)
        throw std::runtime_error(QStringLiteral("Не удалось прочитать файл «%1»: %2")
                                     .arg(fileName(path), file.errorString())
                                     .toStdString());
    return bytes;
}

// A PNG or JPEG: its pixels on white, or with its see-through pixels turned into the key.
Bitmap convert(const QString &path, const QByteArray &bytes, const QByteArray &format,
               TransparentPixels transparent)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // A size known before decoding lets a huge picture be refused without unpacking its pixels. If
    // the reader cannot tell it, the size is invalid and the check after decoding decides.
    if (size.isValid())
        checkSize(path, size.width(), size.height());
    QImage image = reader.read();
    if (image.isNull())
        throw BitmapError();
    checkSize(path, image.width(), image.height());

    // ARGB32 holds one QRgb per pixel, not premultiplied by alpha; the scan line cast and the
    // blend below rely on both.
    image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            const int a = qAlpha(p);
            if (a == 255)
                continue;
            if (transparent == TransparentPixels::Key && a < 128) {
                line[x] = Bitmap::TransparentColor;
                continue;
            }
            // Half-covered pixels are laid over white, as they would show on paper.
            const auto over = [a](int c) { return (c * a + 255 * (255 - a) + 127) / 255; };
            // Adding 127 rounds the division to the nearest integer: black at alpha 128 gives (0 +
            // 255 * 127 + 127) / 255 = 127. qRgb then makes the pixel opaque.
            line[x] = qRgb(over(qRed(p)), over(qGreen(p)), over(qBlue(p)));
        }
    }
    return Bitmap(image);
}

} // namespace

PictureTooLargeError::PictureTooLargeError(const QString &path, int width, int height)
    : std::runtime_error(
        QStringLiteral("Изображение «%1» слишком велико: %2 × %3 точек. Можно добавить "
                       "изображение не больше %4 × %4 точек.")
            .arg(fileName(path))
            .arg(width)
            .arg(height)
            .arg(MaxPictureSide)
            .toStdString())
{
}

Bitmap LoadPictureFile(const QString &path, TransparentPixels transparent)
{
    const QByteArray bytes = readWhole(path);
    if (bytes.startsWith("BM")) {
        Bitmap bitmap = ReadBitmapFile(bytes);
        checkSize(path, bitmap.width(), bitmap.height());
        return bitmap;
    }
    if (bytes.startsWith("\x89PNG\r\n\x1a\n"))
        return convert(path, bytes, "png", transparent);
    if (bytes.startsWith("\xff\xd8\xff"))
        return convert(path, bytes, "jpeg", transparent);
    throw BitmapError();
}

QString PictureFileFilter()
{
    return QStringLiteral("Изображения (*.bmp *.png *.jpg *.jpeg);;Bitmaps (*.bmp);;PNG (*.png);;"
                          "JPEG (*.jpg *.jpeg)");
}

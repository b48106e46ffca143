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

// How far a JPEG's pixel may stray from the fuchsia key and still be the key: its
// compression smears a flat fuchsia background into near-fuchsia shades.
constexpr int NearKey = 64;

bool nearKey(QRgb p)
{
    return 255 - qRed(p) <= NearKey && qGreen(p) <= NearKey && 255 - qBlue(p) <= NearKey;
}

// The pixels of a picture that knows coverage (PNG, a 32-bit bitmap with alpha): on
// white, or with their see-through pixels turned into the key; a JPEG's near-fuchsia
// pixels become the key too.
Bitmap settle(QImage image, TransparentPixels transparent, bool lossy)
{
    image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            const int a = qAlpha(p);
            if (transparent == TransparentPixels::Key && (a < 128 || (lossy && nearKey(p)))) {
                line[x] = Bitmap::TransparentColor;
                continue;
            }
            if (a == 255)
                continue;
            // Half-covered pixels are laid over white, as they would show on paper.
            const auto over = [a](int c) { return (c * a + 255 * (255 - a) + 127) / 255; };
            line[x] = qRgb(over(qRed(p)), over(qGreen(p)), over(qBlue(p)));
        }
    }
    return Bitmap(image);
}

// A PNG or JPEG, read by Qt.
Bitmap convert(const QString &path, const QByteArray &bytes, const QByteArray &format,
               TransparentPixels transparent)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid())
        checkSize(path, size.width(), size.height());
    QImage image = reader.read();
    if (image.isNull())
        throw BitmapError();
    checkSize(path, image.width(), image.height());
    return settle(std::move(image), transparent, format == "jpeg");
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
        // A 32-bit bitmap with alpha is taken as a PNG is: its clear pixels are not black.
        QImage withAlpha = ReadBitmapFileWithAlpha(bytes);
        if (!withAlpha.isNull()) {
            checkSize(path, withAlpha.width(), withAlpha.height());
            return settle(std::move(withAlpha), transparent, false);
        }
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

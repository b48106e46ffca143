/*
 * Holds a picture as a width, a height and a 32-bit QImage that is null whenever either size is 0.
 * Construction and resizing keep the three in step, so the pixel and drawing code tests the sizes
 * alone before it touches a scan line. Drawing clips to the target first, then copies row by row,
 * leaving out fuchsia pixels if the source is switched to transparent.
 */
#include "drawings/ImageTools/Bitmap.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// 96 dpi, so that point sizes of fonts painted on a bitmap come out as on the screen.
constexpr int DotsPerMeter = 3780;

// The pixels come back uninitialised, so the caller must fill them before they are read.
QImage newImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        throw std::bad_alloc();
    image.setDotsPerMeterX(DotsPerMeter);
    image.setDotsPerMeterY(DotsPerMeter);
    return image;
}

} // namespace

Bitmap::Bitmap(int width, int height)
{
    setSize(width, height);
}

Bitmap::Bitmap(const QImage &image)
{
    if (image.isNull())
        return;
    m_width = image.width();
    m_height = image.height();
    // The conversion may share pixels with `image`; setting the resolution below detaches, so the
    // caller's image stays as it was.
    m_image = image.convertToFormat(QImage::Format_RGB32);
    if (m_image.isNull())
        throw std::bad_alloc();
    m_image.setDotsPerMeterX(DotsPerMeter);
    m_image.setDotsPerMeterY(DotsPerMeter);
}

void Bitmap::setSize(int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == m_width && height == m_height)
        return;
    QImage grown;
    if (width > 0 && height > 0) {
        // Allocated before any member changes, so a failed resize leaves the bitmap intact. With a
        // size of 0 nothing is allocated and the old pixels are lost.
        grown = newImage(width, height);
        grown.fill(White);
        if (hasPixels()) {
            const int keepWidth = std::min(width, m_width);
            const int keepHeight = std::min(height, m_height);
            for (int y = 0; y < keepHeight; ++y)
                std::memcpy(grown.scanLine(y), m_image.constScanLine(y),
                            size_t(keepWidth) * sizeof(QRgb));
        }
    }
    m_image = std::move(grown);
    m_width = width;
    m_height = height;
}

QRgb Bitmap::pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return White;
    return reinterpret_cast<const QRgb *>(m_image.constScanLine(y))[x];
}

void Bitmap::setPixel(int x, int y, QRgb color)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    reinterpret_cast<QRgb *>(m_image.scanLine(y))[x] = color | 0xff000000u;
}

void Bitmap::draw(int x, int y, const Bitmap &source)
{
    if (!hasPixels() || !source.hasPixels())
        return;
    // 64-bit so that positions far outside cannot overflow.
    const qint64 left = std::max<qint64>(x, 0);
    const qint64 top = std::max<qint64>(y, 0);
    const qint64 right = std::min<qint64>(qint64(x) + source.m_width, m_width);
    const qint64 bottom = std::min<qint64>(qint64(y) + source.m_height, m_height);
    if (left >= right || top >= bottom)
        return;
    const int count = int(right - left);
    // Source columns cut off at the left: a 10 wide source at x = -3 on a 5 wide target gives left
    // 0, right 5, count 5 and sourceX 3.
    const int sourceX = int(left - x);
    if (&source == this) {
        // Drawing a bitmap onto itself: work from a copy.
        const Bitmap copy = source;
        // The copy has another address, so this recursion goes one level deep.
        draw(x, y, copy);
        return;
    }
    for (qint64 row = top; row < bottom; ++row) {
        const QRgb *from
            = reinterpret_cast<const QRgb *>(source.m_image.constScanLine(int(row - y))) + sourceX;
        QRgb *to = reinterpret_cast<QRgb *>(m_image.scanLine(int(row))) + left;
        if (!source.m_transparent) {
            std::memcpy(to, from, size_t(count) * sizeof(QRgb));
            continue;
        }
        for (int i = 0; i < count; ++i) {
            // The top byte is masked out, so only the colour decides.
            if ((from[i] & 0x00ffffffu) != (TransparentColor & 0x00ffffffu))
                to[i] = from[i];
        }
    }
}

bool Bitmap::operator==(const Bitmap &other) const
{
    // The sizes need their own comparison: a 0 by 5 and a 0 by 7 bitmap both hold a null image.
    return m_width == other.m_width && m_height == other.m_height
        && m_transparent == other.m_transparent && m_image == other.m_image;
}

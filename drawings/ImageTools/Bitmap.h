#pragma once

#include <QImage>
#include <QRgb>
#include <QSize>

// The program's raster picture: RGB pixels, a size that may be 0 in either direction, and a
// transparency switch with the one transparent colour of the program (fuchsia).
//
// What the drawing routines lean on:
//  - growing keeps the old pixels at the top-left and fills the new area with white (so a
//    new bitmap given a size is all white); shrinking cuts at the right and bottom;
//  - drawing a bitmap that is not transparent copies all its pixels, clipped to the target;
//    a transparent one skips its fuchsia pixels;
//  - a copy takes the pixels, the size and the transparency switch.
//
// A width of 0 with a height (or the other way round) is a legal state with no pixels;
// QImage cannot hold it, so the size is kept beside the image.
class Bitmap
{
public:
    static constexpr QRgb TransparentColor = qRgb(255, 0, 255);
    static constexpr QRgb White = qRgb(255, 255, 255);

    Bitmap() = default;
    Bitmap(int width, int height); // all white
    // Takes the colours of `image`; alpha is dropped.
    explicit Bitmap(const QImage &image);

    int width() const { return m_width; }
    int height() const { return m_height; }
    QSize size() const { return QSize(m_width, m_height); }
    bool hasPixels() const { return m_width > 0 && m_height > 0; }

    // Negative sizes count as 0. Throws std::bad_alloc when the pixels cannot be had.
    void setWidth(int width) { setSize(width, m_height); }
    void setHeight(int height) { setSize(m_width, height); }
    void setSize(int width, int height);

    bool isTransparent() const { return m_transparent; }
    void setTransparent(bool on) { m_transparent = on; }

    // Coordinates outside the bitmap read as white and write nothing.
    QRgb pixel(int x, int y) const;
    void setPixel(int x, int y, QRgb color);

    // Draws `source` with its top-left corner at (x, y), clipped to this bitmap, honouring
    // the source's transparency switch.
    void draw(int x, int y, const Bitmap &source);

    // The pixels (Format_RGB32, 96 dpi); a null image when the bitmap has no pixels. The
    // mutable form is the canvas to paint on with QPainter; it must not be resized.
    const QImage &image() const { return m_image; }
    QImage &canvas() { return m_image; }

    bool operator==(const Bitmap &other) const;
    bool operator!=(const Bitmap &other) const { return !(*this == other); }

private:
    int m_width = 0;
    int m_height = 0;
    bool m_transparent = false;
    QImage m_image;
};

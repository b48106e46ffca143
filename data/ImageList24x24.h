#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <array>

// The 29 pictures of 24 x 24 that the tool bars and menus of every window name by index
// (1 adds a row, 5 deletes one, ...). The pictures are drawn from the program's own SVG
// files on first use and kept as images, which outlive the application object safely.
class TImageList
{
public:
    static constexpr int Count = 29;
    static constexpr QSize Size {24, 24};

    int count() const { return Count; }
    // A null image, pixmap or icon for an index outside the list.
    QImage image(int index) const;
    QPixmap pixmap(int index) const;
    QIcon icon(int index) const;

private:
    const QImage &render(int index, int scale) const;

    mutable std::array<QImage, Count> m_images;
    mutable std::array<QImage, Count> m_large; // for screens with two device pixels a pixel
};

extern const TImageList ImageList24x24;

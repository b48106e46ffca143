#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <array>

// The 29 pictures of 24 x 24 that the tool bars and menus of every window name by index.
// The pictures are drawn from the program's own SVG files (resources/imagelist) on first
// use and kept as images, which outlive the application object safely.
//
//   0 about, information     10 file, folder          20 help (question)
//   1 add a row              11 list, all rows        21 print
//   2 office                 12 report                22 export
//   3 edit                   13 year                  23 picture
//   4 date, period           14 all                   24 colours
//   5 delete a row           15 save                  25 workman
//   6 contract               16 refresh               26 exit
//   7 not paid               17 filter                27 windows
//   8 find                   18 properties            28 money
//   9 paid                   19 help (book)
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

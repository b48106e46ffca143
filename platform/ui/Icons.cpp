/*
 * Draws the small button and navigator pictures from SVG text kept in the code. A button kind is
 * mapped to a glyph, the glyph to its SVG, and that is painted at three sizes into one QIcon.
 * Nothing is cached, so each call parses and paints anew.
 */
#include "platform/ui/EditButton.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace ui {

namespace {

QByteArray glyphSvg(Glyph glyph)
{
    // 16 x 16 glyphs in the button-text colour of the classic palette.
    switch (glyph) {
    case Glyph::First:
        return "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 16 16'>"
               "<rect x='3' y='3' width='2' height='10' fill='#000'/>"
               "<path d='M13 3 L6 8 L13 13 Z' fill='#000'/></svg>";
    case Glyph::Prior:
        return "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 16 16'>"
               "<path d='M11 3 L4 8 L11 13 Z' fill='#000'/></svg>";
    case Glyph::Next:
        return "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 16 16'>"
               "<path d='M5 3 L12 8 L5 13 Z' fill='#000'/></svg>";
    case Glyph::Last:
        return "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 16 16'>"
               "<path d='M3 3 L10 8 L3 13 Z' fill='#000'/>"
               "<rect x='11' y='3' width='2' height='10' fill='#000'/></svg>";
    case Glyph::Ellipsis:
        return "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 16 16'>"
               "<rect x='3' y='10' width='2' height='2' fill='#000'/>"
               "<rect x='7' y='10' width='2' height='2' fill='#000'/>"
               "<rect x='11' y='10' width='2' height='2' fill='#000'/></svg>";
    case Glyph::DropDown:
        return "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 16 16'>"
               "<path d='M4 6 L12 6 L8 11 Z' fill='#000'/></svg>";
    case Glyph::Plus:
        return "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 16 16'>"
               "<rect x='7' y='3' width='2' height='10' fill='#000'/>"
               "<rect x='3' y='7' width='10' height='2' fill='#000'/></svg>";
    }
    // Reached only for a value outside the enum; the renderer then has nothing to draw and the
    // pixmaps stay transparent.
    return QByteArray();
}

} // namespace

QIcon glyphIcon(Glyph glyph)
{
    // The 16-unit view box is stretched to each pixmap, so a bar 2 units wide is 2 pixels wide at
    // size 16 and 6 at size 48.
    QSvgRenderer renderer(glyphSvg(glyph));
    QIcon icon;
    for (int size : {16, 32, 48}) { // one, two and three device pixels a pixel
        QPixmap pixmap(size, size);
        // A new pixmap has undefined contents, so it is cleared before the glyph is painted over
        // it.
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        renderer.render(&p);
        // Painting has to end before the icon takes the pixmap, as the two share its data.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QIcon editButtonIcon(EditButton kind)
{
    switch (kind) {
    case EditButton::Ellipsis:
        return glyphIcon(Glyph::Ellipsis);
    case EditButton::DropDown:
        return glyphIcon(Glyph::DropDown);
    case EditButton::Plus:
        return glyphIcon(Glyph::Plus);
    // None yields a null icon, which callers can tell by isNull() from a drawn one.
    case EditButton::None:
        break;
    }
    return QIcon();
}

} // namespace ui

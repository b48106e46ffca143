/*
 * Draws the toolbar pictures in code instead of loading image files. makeIcon() prepares a
 * transparent pixmap for each scale and hands a scaled painter to paintIcon(), which picks the
 * shapes by kind. All coordinates are therefore in units of the 24 x 24 grid, whatever the
 * pixmap's real size. QPixmap needs a running GUI application, so icons cannot be made before one
 * exists.
 */
#include "Icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace report {

namespace {

// Draws the picture on a 24 x 24 grid; the painter may be scaled for denser screens.
void paintIcon(QPainter &p, IconKind kind)
{
    // Starting state for every kind: ink outline, no fill. A case that changes the pen or brush
    // need not restore it, since each picture gets a fresh painter.
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(40, 60, 90);
    const QColor accent(30, 120, 210);
    p.setPen(QPen(ink, 1.6));
    p.setBrush(Qt::NoBrush);
    QFont f(QStringLiteral("DejaVu Sans"));

    // Shared by the six alignment icons. With vertical set, the bars stand side by side and the
    // guide line is horizontal; otherwise the bars are stacked and the line is vertical. It leaves
    // its thinner pen set, so anything drawn after it would use that pen.
    auto bars = [&](bool vertical, int anchor) {
        // Three bars lined up on one edge or centre; anchor 0 start, 1 centre, 2 end.
        const int lengths[3] = {14, 9, 18};
        for (int i = 0; i < 3; ++i) {
            const int len = lengths[i];
            // For the bar of length 14, anchor 0 starts at 3, anchor 1 at 12 - 7 = 5 and anchor 2
            // at 21 - 14 = 7, which makes it end at 21.
            const int start = anchor == 0 ? 3 : anchor == 1 ? 12 - len / 2 : 21 - len;
            // Bars lie at 5, 11 and 17, each 4 thick, leaving gaps of 2.
            const int pos = 5 + i * 6;
            if (vertical)
                p.fillRect(QRect(pos, start, 4, len), accent);
            else
                p.fillRect(QRect(start, pos, len, 4), accent);
        }
        p.setPen(QPen(ink, 1.2));
        // The guide line sits one unit outside the bars' common edge (2 against 3, 22 against 21),
        // or runs through the middle at 12.
        const int edge = anchor == 0 ? 2 : anchor == 1 ? 12 : 22;
        if (vertical)
            p.drawLine(2, edge, 22, edge);
        else
            p.drawLine(edge, 2, edge, 22);
    };

    switch (kind) {
    case IconKind::Select: {
        QPainterPath arrow;
        arrow.moveTo(6, 3);
        arrow.lineTo(6, 19);
        arrow.lineTo(10, 15);
        arrow.lineTo(13, 21);
        arrow.lineTo(15.5, 20);
        arrow.lineTo(12.5, 14);
        arrow.lineTo(18, 14);
        arrow.closeSubpath();
        p.setBrush(Qt::white);
        p.drawPath(arrow);
        break;
    }
    case IconKind::Text:
        // A pixel size is measured in grid units here, so the letter grows with the painter's
        // scale; a point size would also depend on the screen's resolution.
        f.setPixelSize(18);
        f.setBold(true);
        p.setFont(f);
        p.setPen(ink);
        p.drawText(QRect(0, 0, 24, 24), Qt::AlignCenter, QStringLiteral("A"));
        // Half coordinates put a pen one unit wide exactly on a row of pixels at scale 1: centred
        // on 1.5, it covers 1 to 2.
        p.setPen(QPen(accent, 1, Qt::DotLine));
        p.drawRect(QRectF(1.5, 1.5, 21, 21));
        break;
    case IconKind::Picture:
        // The frame is drawn first, while the brush is still empty, so only the shapes inside it
        // are filled.
        p.drawRect(QRectF(2.5, 4.5, 19, 15));
        p.setBrush(accent);
        p.setPen(Qt::NoPen);
        p.drawPolygon(QPolygonF(
            {QPointF(4, 18), QPointF(10, 10), QPointF(14, 15), QPointF(17, 12), QPointF(20, 18)}));
        p.setBrush(QColor(240, 180, 40));
        p.drawEllipse(QPointF(16, 8.5), 2, 2);
        break;
    case IconKind::Line:
        p.setPen(QPen(ink, 2));
        p.drawLine(3, 20, 21, 4);
        break;
    case IconKind::Rectangle:
        p.setBrush(QColor(210, 228, 246));
        p.drawRect(QRectF(3.5, 5.5, 17, 13));
        break;
    case IconKind::Ellipse:
        p.setBrush(QColor(210, 228, 246));
        p.drawEllipse(QRectF(3.5, 5.5, 17, 13));
        break;
    case IconKind::Barcode:
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        // Pairs of left edge and width; the last bar ends at 19.5 + 1.2 = 20.7.
        for (const auto &[x, w] : {std::pair {3.0, 1.5}, {5.5, 0.8}, {7.3, 2.0}, {10.5, 0.8},
                                   {12.3, 1.5}, {14.8, 0.8}, {16.5, 2.0}, {19.5, 1.2}})
            p.drawRect(QRectF(x, 5, w, 14));
        break;
    case IconKind::QrCode:
        p.setBrush(Qt::NoBrush);
        for (const QPointF &at : {QPointF(3.5, 3.5), QPointF(14.5, 3.5), QPointF(3.5, 14.5)})
            p.drawRect(QRectF(at, QSizeF(6, 6)));
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        // The first three squares sit in the middle of the three outlines: 3.5 + 2 = 5.5, leaving
        // 2 units on each side. The other five are loose modules.
        for (const QPointF &at : {QPointF(5.5, 5.5), QPointF(16.5, 5.5), QPointF(5.5, 16.5),
                                  QPointF(13, 13), QPointF(17, 15), QPointF(15, 18.5),
                                  QPointF(19, 19), QPointF(11, 16)})
            p.drawRect(QRectF(at, QSizeF(2, 2)));
        break;
    case IconKind::Chart:
        p.setPen(QPen(ink, 1));
        p.drawLine(QPointF(3.5, 3), QPointF(3.5, 20.5));
        p.drawLine(QPointF(3.5, 20.5), QPointF(21, 20.5));
        p.setPen(Qt::NoPen);
        p.setBrush(accent);
        // Top and height add up to 20 in all three columns, so they stand just above the axis at
        // 20.5. Changing a height means moving its top as well.
        p.drawRect(QRectF(6, 12, 3.5, 8));
        p.drawRect(QRectF(11, 6, 3.5, 14));
        p.drawRect(QRectF(16, 9.5, 3.5, 10.5));
        break;
    case IconKind::AlignLeft:
        bars(false, 0);
        break;
    case IconKind::AlignRight:
        bars(false, 2);
        break;
    // Centring horizontally lines the stacked bars up on a vertical line, so vertical is false
    // here and true for AlignVCenter.
    case IconKind::AlignHCenter:
        bars(false, 1);
        break;
    case IconKind::AlignTop:
        bars(true, 0);
        break;
    case IconKind::AlignBottom:
        bars(true, 2);
        break;
    case IconKind::AlignVCenter:
        bars(true, 1);
        break;
    case IconKind::SameWidth:
        p.fillRect(QRect(4, 5, 16, 5), accent);
        p.fillRect(QRect(4, 14, 16, 5), accent);
        p.drawLine(3, 2, 3, 22);
        p.drawLine(21, 2, 21, 22);
        break;
    case IconKind::SameHeight:
        p.fillRect(QRect(5, 4, 5, 16), accent);
        p.fillRect(QRect(14, 4, 5, 16), accent);
        p.drawLine(2, 3, 22, 3);
        p.drawLine(2, 21, 22, 21);
        break;
    case IconKind::Grid:
        p.setPen(QPen(ink, 1));
        // Lines at 4, 8, 12, 16 and 20 in both directions.
        for (int i = 4; i <= 20; i += 4) {
            p.drawLine(i, 3, i, 21);
            p.drawLine(3, i, 21, i);
        }
        break;
    case IconKind::Band:
        p.fillRect(QRect(2, 4, 20, 5), QColor(246, 206, 120));
        p.drawRect(QRectF(2.5, 9.5, 19, 10));
        break;
    case IconKind::Print:
        p.drawRect(QRectF(6.5, 2.5, 11, 6));
        p.setBrush(QColor(200, 210, 220));
        p.drawRoundedRect(QRectF(2.5, 8.5, 19, 9), 2, 2);
        // The lower sheet comes last because its white fill must cover the bottom of the printer's
        // body, from 14.5 to 17.5.
        p.setBrush(Qt::white);
        p.drawRect(QRectF(6.5, 14.5, 11, 7));
        break;
    case IconKind::Find:
        p.setPen(QPen(ink, 2));
        p.drawEllipse(QPointF(10, 10), 6, 6);
        p.drawLine(14, 14, 21, 21);
        break;
    case IconKind::Outline:
        for (int i = 0; i < 3; ++i)
            p.drawRect(QRectF(3.5, 2.5 + i * 7, 6, 5));
        // The fill goes under its outline; the other way round it would paint over the frame.
        p.fillRect(QRect(12, 3, 9, 18), QColor(210, 228, 246));
        p.drawRect(QRectF(12.5, 3.5, 8, 17));
        break;
    case IconKind::PageSetup:
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 2.5, 14, 19));
        p.setPen(QPen(accent, 1, Qt::DashLine));
        p.drawRect(QRectF(7.5, 5.5, 8, 13));
        break;
    // Both kinds share the lens and the horizontal stroke; the second stroke, crossing it at the
    // lens centre (10, 10), turns the minus into a plus.
    case IconKind::ZoomIn:
    case IconKind::ZoomOut:
        p.setPen(QPen(ink, 2));
        p.drawEllipse(QPointF(10, 10), 6, 6);
        p.drawLine(14, 14, 21, 21);
        p.setPen(QPen(accent, 2));
        p.drawLine(7, 10, 13, 10);
        if (kind == IconKind::ZoomIn)
            p.drawLine(10, 7, 10, 13);
        break;
    case IconKind::Edit:
        p.setPen(QPen(ink, 1.4));
        p.setBrush(QColor(240, 200, 90));
        p.drawPolygon(QPolygonF(
            {QPointF(15, 3), QPointF(21, 9), QPointF(9, 21), QPointF(3, 21), QPointF(3, 15)}));
        break;
    // The same sheet and badge serve both kinds, which differ only in the badge's colour and text.
    // The badge reaches from 8 to 23, past the sheet's right edge at 17.5, and is painted after
    // the sheet to lie on top.
    case IconKind::Pdf:
    case IconKind::Export:
        p.setBrush(Qt::white);
        p.drawRect(QRectF(3.5, 2.5, 14, 19));
        f.setPixelSize(7);
        f.setBold(true);
        p.setFont(f);
        p.fillRect(QRect(8, 12, 15, 9), kind == IconKind::Pdf ? QColor(200, 40, 40) : accent);
        p.setPen(Qt::white);
        p.drawText(QRect(8, 12, 15, 9), Qt::AlignCenter,
                   kind == IconKind::Pdf ? QStringLiteral("PDF") : QStringLiteral(">>"));
        break;
    }
}

} // namespace

// Returns an icon holding pixmaps of 24, 48 and 72 pixels, from which Qt picks by the size asked
// for. A kind that paintIcon() has no case for gives a fully transparent icon.
QIcon makeIcon(IconKind kind)
{
    // One pixmap for each usual screen density, so the picture stays sharp when the
    // screen has two or three device pixels a pixel.
    QIcon icon;
    for (int scale = 1; scale <= 3; ++scale) {
        QPixmap pm(24 * scale, 24 * scale);
        // A new pixmap's content is undefined, so it is cleared before painting.
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.scale(scale, scale);
        paintIcon(p, kind);
        // Painting has to be finished before the pixmap is handed to the icon.
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

} // namespace report

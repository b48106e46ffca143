/*
 * Draws the window, option and drip-edge pictures with plain QPainter calls and works out where
 * the dimension labels of a window belong around its picture. A window kind is first turned into a
 * pixel size and a row of openings, which sashRects splits into rectangles. Both windowPicture and
 * windowPositions start from these same rectangles, so a changed size or sash moves the drawing
 * and its labels together. Each picture is a fresh image, and bitmapFile turns a finished one into
 * the bytes of a bitmap file.
 */
#include "tools/demo/DemoPictures.h"

#include "drawings/ImageTools/Bitmap.h"
#include "drawings/ImageTools/BitmapFile.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

namespace demo {

namespace {

const QColor Fuchsia(255, 0, 255);
const QColor Outline(64, 64, 64);
const QColor FrameFill(232, 232, 232);
const QColor SashFill(245, 245, 245);
const QColor Glass(205, 229, 243);
const QColor Glint(240, 248, 252);
const QColor PanelFill(226, 226, 220);

// White around the window, so the picture reads as a drawing on paper.
constexpr int Pad = 4;
// Pad plus FrameWidth, 11 pixels, is the distance from the image edge to the first sash on every
// side.
constexpr int FrameWidth = 7;
constexpr int ImpostWidth = 6;
constexpr int SashFrameWidth = 5;

enum class Opening { Fixed, TurnLeftHinge, TurnRightHinge, TiltTurnLeftHinge, TiltTurnRightHinge };

// Width and height are in pixels and include the white Pad on both sides. The number of sashes
// sets how many parts the inner width is divided into.
struct KindGeometry
{
    int width;
    int height;
    std::vector<Opening> sashes;
};

KindGeometry geometry(WindowKind kind)
{
    switch (kind) {
    case WindowKind::SingleSash:
        return {118, 158, {Opening::TiltTurnLeftHinge}};
    case WindowKind::DoubleSash:
        return {198, 158, {Opening::Fixed, Opening::TiltTurnRightHinge}};
    case WindowKind::TripleSash:
        return {278, 158, {Opening::TurnLeftHinge, Opening::Fixed, Opening::TiltTurnRightHinge}};
    case WindowKind::BalconyDoor:
        return {98, 208, {Opening::TiltTurnLeftHinge}};
    }
    // Reached only by a value outside the enumeration; it still yields one sash, so sashRects
    // never divides by zero.
    return {110, 150, {Opening::Fixed}};
}

// The sash openings of a kind, left to right, inside the outer frame.
std::vector<QRect> sashRects(const KindGeometry &g)
{
    std::vector<QRect> rects;
    const int n = int(g.sashes.size());
    // What is left for the sashes after both paddings, both frame sides and the imposts between
    // them. For the double window: 198 - 22 - 6 = 170, or 85 each.
    const int inner = g.width - 2 * (Pad + FrameWidth) - (n - 1) * ImpostWidth;
    int x = Pad + FrameWidth;
    for (int i = 0; i < n; ++i) {
        // The leftmost sashes take the remainder a pixel each, so the row ends exactly at the
        // right frame. The triple window has 244 pixels to share: widths 82, 81 and 81 at x = 11,
        // 99 and 186, ending before 267 = 278 - 11.
        const int w = inner / n + (i < inner % n ? 1 : 0);
        rects.emplace_back(x, Pad + FrameWidth, w, g.height - 2 * (Pad + FrameWidth));
        x += w + ImpostWidth;
    }
    return rects;
}

// The glass of a door ends above the panel: the lower part of the sash.
int doorPanelTop(const QRect &sash)
{
    // Integer arithmetic, shared by the picture and the panel's label so that both agree. The door
    // sash starts at 11 and is 186 high, which gives 11 + 111 = 122.
    return sash.top() + sash.height() * 3 / 5;
}

// Must follow the fills of the glass and the panel, which would cover the dashed lines. A
// tilt-and-turn sash gets both triangles, a fixed one none.
void drawOpeningMarks(QPainter &p, const QRect &glass, Opening opening)
{
    QPen dashed(Outline, 1, Qt::DashLine);
    p.setPen(dashed);
    const QPoint topLeft = glass.topLeft(), topRight = glass.topRight();
    const QPoint bottomLeft = glass.bottomLeft(), bottomRight = glass.bottomRight();
    const bool leftHinge
        = opening == Opening::TurnLeftHinge || opening == Opening::TiltTurnLeftHinge;
    const bool turns = opening != Opening::Fixed;
    const bool tilts
        = opening == Opening::TiltTurnLeftHinge || opening == Opening::TiltTurnRightHinge;
    // The point of the triangle lies on the side that opens.
    if (turns) {
        const QPoint apex = leftHinge ? QPoint(glass.right(), glass.center().y())
                                      : QPoint(glass.left(), glass.center().y());
        p.drawLine(leftHinge ? topLeft : topRight, apex);
        p.drawLine(leftHinge ? bottomLeft : bottomRight, apex);
    }
    if (tilts) {
        // A tilting sash is hinged at the bottom, so its triangle stands on the bottom edge with
        // the point at the top.
        const QPoint apex(glass.center().x(), glass.top());
        p.drawLine(bottomLeft, apex);
        p.drawLine(bottomRight, apex);
    }
}

// Puts the handle on the side opposite the hinges, at half height, within the five-pixel sash
// frame.
void drawHandle(QPainter &p, const QRect &sash, Opening opening)
{
    if (opening == Opening::Fixed)
        return;
    const bool leftHinge
        = opening == Opening::TurnLeftHinge || opening == Opening::TiltTurnLeftHinge;
    const int x = leftHinge ? sash.right() - SashFrameWidth + 1 : sash.left() + 1;
    const int y = sash.top() + sash.height() / 2 - 2;
    // Without a pen a rectangle covers exactly its given size; an outline would widen the
    // one-pixel lever.
    p.setPen(Qt::NoPen);
    p.setBrush(Outline);
    p.drawRect(x, y, 3, 4); // rosette
    p.drawRect(x + 1, y + 4, 1, 9); // lever, pointing down
    p.setBrush(Qt::NoBrush);
}

void drawGlass(QPainter &p, const QRect &glass)
{
    p.setPen(Outline);
    p.setBrush(Glass);
    // A one-pixel outline makes drawRect cover one column and one row more than its size, hence
    // the -1 here and in the other outlined rectangles.
    p.drawRect(glass.adjusted(0, 0, -1, -1));
    p.setBrush(Qt::NoBrush);
    // Two short glints in the upper left corner.
    p.setPen(QPen(Glint, 2));
    // Scales the glints with the shorter side so they stay in the corner. Glass 86 by 126 gives d
    // = 21: one line from (5, 26) to (26, 5), a parallel one from (5, 33) to (33, 5), relative to
    // the glass corner.
    const int d = std::min(glass.width(), glass.height()) / 4;
    p.drawLine(glass.left() + 5, glass.top() + 5 + d, glass.left() + 5 + d, glass.top() + 5);
    p.drawLine(glass.left() + 5, glass.top() + 12 + d, glass.left() + 12 + d, glass.top() + 5);
}

QImage blank(int width, int height, const QColor &background)
{
    QImage image(width, height, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so the fill has to come before any drawing.
    image.fill(background);
    return image;
}

} // namespace

// Paints from the back to the front: window frame, sash frame, panel or glass, opening marks, then
// the handle. Later steps overpaint earlier ones, so the order matters.
QImage windowPicture(WindowKind kind)
{
    const KindGeometry g = geometry(kind);
    QImage image = blank(g.width, g.height, Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);

    // Outer frame and imposts.
    p.setPen(Outline);
    p.setBrush(FrameFill);
    p.drawRect(Pad, Pad, g.width - 2 * Pad - 1, g.height - 2 * Pad - 1);
    p.setBrush(Qt::NoBrush);

    const std::vector<QRect> sashes = sashRects(g);
    for (std::size_t i = 0; i < sashes.size(); ++i) {
        const QRect &sash = sashes[i];
        const Opening opening = g.sashes[i];
        // A fixed sash has no frame of its own, so its glass fills the whole opening; an opening
        // sash loses five pixels on each side.
        QRect glass = sash;
        if (opening != Opening::Fixed) {
            // An opening sash has a frame of its own inside the window's frame.
            p.setPen(Outline);
            p.setBrush(SashFill);
            p.drawRect(sash.adjusted(0, 0, -1, -1));
            p.setBrush(Qt::NoBrush);
            glass = sash.adjusted(SashFrameWidth, SashFrameWidth, -SashFrameWidth, -SashFrameWidth);
        }
        if (kind == WindowKind::BalconyDoor) {
            const int panelTop = doorPanelTop(sash);
            QRect panel(glass.left(), panelTop, glass.width(), glass.bottom() - panelTop + 1);
            // Leaves a rail as wide as the sash frame between glass and panel. With the panel at
            // 122 the glass ends at row 116 and rows 117 to 121 stay sash-coloured.
            glass.setBottom(panelTop - SashFrameWidth - 1);
            p.setPen(Outline);
            p.setBrush(PanelFill);
            p.drawRect(panel.adjusted(0, 0, -1, -1));
            p.setBrush(Qt::NoBrush);
            p.drawRect(panel.adjusted(6, 6, -7, -7));
            drawGlass(p, glass);
            // The whole door leaf opens, so the marks span glass and panel together and not just
            // the glass.
            drawOpeningMarks(p, QRect(glass.topLeft(), panel.bottomRight()), opening);
        } else {
            drawGlass(p, glass);
            drawOpeningMarks(p, glass, opening);
        }
        drawHandle(p, sash, opening);
    }
    return image;
}

// Coordinates are those of the annotated drawing, in which the picture is shifted by the margin m
// right and down. For the single sash the width label lands at x = 13 + 59 - 12 = 60, y = 1, and
// the height label at x = 1, y = 13 + 79 - 12 = 80.
std::vector<PositionLayout> windowPositions(WindowKind kind)
{
    const KindGeometry g = geometry(kind);
    const int m = DrawingMargin;
    const int half4 = 2 * CharWidth; // half of a four-digit label
    // Overall width above the picture, height left of it reading upwards.
    auto width = [&](const QString &name, int lo, int hi) {
        return PositionLayout {name, m + g.width / 2 - half4, 1, 0, lo, hi};
    };
    auto height = [&](const QString &name, int lo, int hi) {
        return PositionLayout {name, 1, m + g.height / 2 - half4, 270, lo, hi};
    };
    // A sash's own width under it.
    const std::vector<QRect> sashes = sashRects(g);
    auto sash = [&](std::size_t i, const QString &name, int lo, int hi) {
        return PositionLayout {name, m + sashes[i].center().x() - half4, m + g.height + 1, 0, lo,
                               hi};
    };
    switch (kind) {
    case WindowKind::SingleSash:
        return {width(QStringLiteral("Ширина (1-ств.)"), 560, 900),
                height(QStringLiteral("Высота (1-ств.)"), 1150, 1500)};
    case WindowKind::DoubleSash:
        return {width(QStringLiteral("Ширина (2-ств.)"), 1100, 1500),
                height(QStringLiteral("Высота (2-ств.)"), 1250, 1500),
                sash(0, QStringLiteral("Левая створка (2-ств.)"), 520, 750),
                sash(1, QStringLiteral("Правая створка (2-ств.)"), 520, 750)};
    // Only the left and middle sashes get a position; the right one has no label of its own.
    case WindowKind::TripleSash:
        return {width(QStringLiteral("Ширина (3-ств.)"), 1700, 2300),
                height(QStringLiteral("Высота (3-ств.)"), 1300, 1550),
                sash(0, QStringLiteral("Левая створка (3-ств.)"), 550, 760),
                sash(1, QStringLiteral("Средняя створка (3-ств.)"), 550, 760)};
    case WindowKind::BalconyDoor: {
        const QRect s = sashes.front();
        const int panelTop = doorPanelTop(s);
        // Centres the label on the panel, not the door: (122 + 196) / 2 = 159. Half of three
        // characters is 9, so y = 13 + 159 - 9 = 163, just right of the picture.
        const int panelMiddle = (panelTop + s.bottom()) / 2;
        return {width(QStringLiteral("Ширина двери"), 650, 800),
                height(QStringLiteral("Высота двери"), 2000, 2200),
                PositionLayout {QStringLiteral("Высота панели двери"), m + g.width + 1,
                                m + panelMiddle - 3 * CharWidth / 2, 90, 650, 900}};
    }
    }
    return {};
}

QImage optionPicture(OptionKind kind)
{
    QImage image = blank(21, 21, Fuchsia);
    QPainter p(&image);
    // Smoothing would blend edges with the fuchsia background into shades that no longer equal the
    // transparent colour and would show as a pink fringe.
    p.setRenderHint(QPainter::Antialiasing, false);
    switch (kind) {
    case OptionKind::MosquitoNet:
        p.setPen(QColor(120, 120, 120));
        // Threads at 4, 7, 10, 13 and 16 in both directions; the frame is drawn after them to
        // cover their ends.
        for (int i = 4; i < 19; i += 3) {
            p.drawLine(i, 2, i, 18);
            p.drawLine(2, i, 18, i);
        }
        p.setPen(QPen(Outline, 2));
        p.drawRect(2, 2, 16, 16);
        break;
    case OptionKind::ChildLock:
        p.setPen(QPen(Outline, 2));
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock, so
        // this is the upper half of the ellipse. The two short lines carry it down to the body,
        // which is painted afterwards.
        p.drawArc(6, 2, 9, 12, 0, 180 * 16); // shackle
        p.drawLine(6, 8, 6, 10);
        p.drawLine(15, 8, 15, 10);
        p.setPen(Outline);
        p.setBrush(QColor(214, 170, 40));
        p.drawRect(4, 10, 13, 9); // body
        p.setBrush(Outline);
        p.drawRect(10, 13, 1, 3); // keyhole
        break;
    case OptionKind::AirValve:
        p.setPen(Outline);
        p.setBrush(Qt::white);
        p.drawRect(1, 6, 18, 8);
        for (int x = 4; x < 18; x += 3)
            p.drawLine(x, 8, x, 12);
        p.setPen(QPen(QColor(40, 110, 200), 1));
        p.drawLine(4, 3, 16, 3); // air stream
        p.drawLine(4, 17, 16, 17);
        break;
    case OptionKind::KeyHandle:
        p.setPen(Outline);
        p.setBrush(Qt::white);
        p.drawRect(7, 1, 6, 10); // rosette
        p.setBrush(Outline);
        p.drawRect(9, 11, 2, 9); // lever
        p.setBrush(QColor(214, 170, 40));
        p.drawEllipse(8, 3, 3, 3); // lock cylinder
        break;
    }
    return image;
}

QImage otlivPicture(OtlivKind kind)
{
    const int w = kind == OtlivKind::Narrow ? 160 : 180;
    const int h = kind == OtlivKind::Narrow ? 50 : 60;
    QImage image = blank(w, h, Fuchsia);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    // Cross-section of the sheet: a flange up against the frame, the slope away from the
    // wall and the drip bent down at its end.
    const int slopeEnd = w - 8;
    // The slope falls by a third of the height. Narrow, 160 by 50, gives slopeEnd = 152 and drop =
    // 16, so the lower edge runs from (4, 16) to (152, 32) and the drip reaches down to y = 44.
    const int drop = h / 3;
    QPolygon sheet;
    sheet << QPoint(4, 4) << QPoint(4, 16) << QPoint(slopeEnd, 16 + drop) << QPoint(slopeEnd, h - 6)
          << QPoint(slopeEnd + 4, h - 6) << QPoint(slopeEnd + 4, 12 + drop) << QPoint(9, 10)
          << QPoint(9, 4);
    p.setPen(Outline);
    p.setBrush(QColor(190, 196, 202));
    p.drawPolygon(sheet);
    // The wall it is fixed against.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(150, 110, 90), 1, Qt::DotLine));
    p.drawLine(1, 1, 1, h - 2);
    return image;
}

QByteArray bitmapFile(const QImage &image)
{
    return WriteBitmapFile(Bitmap(image));
}

} // namespace demo

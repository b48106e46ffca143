#include "drawings/ImageTools/ImageTools.h"

#include <QFile>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>

#include <limits>
#include <new>
#include <stdexcept>
#include <utility>

using namespace ImageToolsConst;

namespace {

// Sizes are computed wide and refused when no bitmap could have them.
int checkedSize(qint64 size)
{
    if (size > std::numeric_limits<int>::max())
        throw std::bad_alloc();
    return int(size);
}

// Copies every source pixel, column by column, to where `place` puts it.
template<typename Place>
void rotate(const Bitmap &source, Bitmap &target, int targetWidth, int targetHeight, Place place)
{
    // Resizing the target would destroy the source if they are the same object. The copy has its
    // own address, so the second call takes the normal path.
    if (&source == &target) {
        const Bitmap copy = source;
        rotate(copy, target, targetWidth, targetHeight, place);
        return;
    }
    // Done before the pixel test, so an empty source still passes on its turned size: 0 by 5
    // becomes 5 by 0 at 90 degrees. Old target pixels need no clearing, provided `place` reaches
    // each target pixel once.
    target.setSize(targetWidth, targetHeight);
    if (!source.hasPixels())
        return;
    const QImage &from = source.image();
    QImage &to = target.canvas();
    const int w = source.width();
    const int h = source.height();
    const uchar *fromBits = from.constBits();
    const qsizetype fromLine = from.bytesPerLine();
    // Taken after the resize, which replaces the image. bits() also detaches the target from
    // copies that share its pixels.
    uchar *toBits = to.bits();
    const qsizetype toLine = to.bytesPerLine();
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y) {
            const QPoint p = place(x, y, w, h);
            reinterpret_cast<QRgb *>(toBits + p.y() * toLine)[p.x()]
                = reinterpret_cast<const QRgb *>(fromBits + y * fromLine)[x];
        }
    }
}

// Texts of digits and the usual signs of dimensions, which no font joins or reorders:
// their glyphs are placed directly, which costs a fraction of a full text layout and gives
// the same pixels. Anything else goes through the text layout.
bool isPlainLabelText(const QString &text)
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (!((u >= '0' && u <= '9') || u == ' ' || u == '.' || u == ',' || u == '-' || u == '+'
              || u == '/' || u == 'x' || u == '*' || u == '(' || u == ')' || u == '='))
            return false;
    }
    return true;
}

void drawPlainText(QPainter &painter, const QRawFont &font, const QString &text)
{
    const QList<quint32> glyphs = font.glyphIndexesForString(text);
    const QList<QPointF> advances = font.advancesForGlyphIndexes(glyphs, QRawFont::KernedAdvances);
    QList<QPointF> positions;
    positions.reserve(glyphs.size());
    qreal x = 0;
    for (const QPointF &advance : advances) {
        // The y position is the baseline; placing it at the ascent puts the top of the text at 0.
        // With advances of 6, three digits start at 0, 6 and 12.
        positions << QPointF(x, font.ascent());
        x += advance.x();
    }
    QGlyphRun run;
    run.setRawFont(font);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    painter.drawGlyphRun(QPointF(0, 0), run);
}

Bitmap makeLabel(const QString &text, const QFont &font, const QRawFont &rawFont)
{
    // The box depends on the number of characters, not on the measured text. An empty text gives
    // width 0, and there is no image to paint on.
    Bitmap label(checkedSize(qint64(CharWidth) * text.size()), LabelHeight);
    if (!label.hasPixels())
        return label;
    QPainter painter(&label.canvas());
    painter.setPen(Qt::black);
    // Top of the text at the top of the box, like a text cell drawn at (0, 0); the image's
    // own edges cut what does not fit.
    if (rawFont.isValid() && isPlainLabelText(text)
        && !rawFont.glyphIndexesForString(text).contains(0u)) {
        // Glyph index 0 stands for a character the font lacks; such texts take the other branch,
        // where the text layout can fall back to another font.
        drawPlainText(painter, rawFont, text);
    } else {
        painter.setFont(font);
        painter.drawText(QPointF(0, painter.fontMetrics().ascent()), text);
    }
    return label;
}

} // namespace

bool IsBitmapEmpty(const Bitmap &bitmap)
{
    // A bitmap with a width but no height does not count as empty.
    return bitmap.width() == 0;
}

Bitmap &EnsureBitmapNotEmpty(Bitmap &bitmap)
{
    if (IsBitmapEmpty(bitmap)) {
        // Both sizes are set, so a 0 by 5 bitmap becomes 1 by 1, not 1 by 5. The new pixel is
        // white.
        bitmap.setHeight(1);
        bitmap.setWidth(1);
    }
    return bitmap;
}

Bitmap EnsureBitmapNotEmpty(Bitmap &&bitmap)
{
    // A named parameter is an lvalue, so this calls the overload above and not itself.
    EnsureBitmapNotEmpty(bitmap);
    return std::move(bitmap);
}

void RotateBitmap90(const Bitmap &source, Bitmap &target)
{
    // A clockwise quarter turn: in a 3 by 2 source the top-left pixel goes to (1, 0), the top
    // right of the 2 by 3 target.
    rotate(source, target, source.height(), source.width(),
           [](int x, int y, int, int h) { return QPoint(h - 1 - y, x); });
}

void RotateBitmap180(const Bitmap &source, Bitmap &target)
{
    rotate(source, target, source.width(), source.height(),
           [](int x, int y, int w, int h) { return QPoint(w - 1 - x, h - 1 - y); });
}

void RotateBitmap270(const Bitmap &source, Bitmap &target)
{
    // A counter-clockwise quarter turn: with width 3 the top-left pixel goes to (0, 2), the bottom
    // left.
    rotate(source, target, source.height(), source.width(),
           [](int x, int y, int w, int) { return QPoint(y, w - 1 - x); });
}

QFont SizeLabelFont()
{
    // "MS Sans Serif" is not found off Windows; its nearest installed kin is the Arial-like
    // Liberation Sans; fully hinted at 8 points its digits are 6 pixels wide, as in the
    // bitmap face, so a label's text fills its box exactly. Crisp pixels like the bitmap face.
    QFont font(QStringList {QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                            QStringLiteral("Liberation Sans")});
    font.setStyleHint(QFont::SansSerif, QFont::NoAntialias);
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setPointSize(FontPointSize);
    return font;
}

void DrawSizeLabels(const Bitmap &picture, Bitmap &target, QList<TWindowSize> sizes)
{
    if (sizes.isEmpty()) {
        // Without labels, a target that already has a width is left untouched.
        if (IsBitmapEmpty(target))
            target = picture;
        return;
    }
    // Being too small in one direction resets both, so the other one may shrink.
    if (target.width() < SizeThreshold || target.height() < SizeThreshold)
        target.setSize(checkedSize(qint64(picture.width()) + 2 * Margin),
                       checkedSize(qint64(picture.height()) + 2 * Margin));
    target.draw(Margin, Margin, picture);

    const QFont font = SizeLabelFont();
    const QRawFont rawFont = QRawFont::fromFont(font);
    for (const TWindowSize &size : std::as_const(sizes)) {
        const int x = size.XPos;
        const int y = size.YPos;
        const Bitmap label = makeLabel(size.Value, font, rawFont);
        Bitmap turned;
        switch (size.Angle) {
        case 0:
            // Only an upright label widens the target: at x = 95 a 30 wide label turns width 100
            // into 125. Other overhang, and any past the bottom, is clipped by draw.
            if (qint64(x) + label.width() > target.width())
                target.setWidth(checkedSize(qint64(x) + label.width()));
            turned = label;
            break;
        case 90:
            RotateBitmap90(label, turned);
            break;
        case 180:
            RotateBitmap180(label, turned);
            break;
        case 270:
            RotateBitmap270(label, turned);
            break;
        default:
            // The turned bitmap stays without pixels, so the draw below returns at once.
            break; // nothing to paint
        }
        // Drawn opaque, the label's white box covers what lies under it.
        turned.setTransparent(false);
        target.draw(x, y, turned);
    }
}

void AppendBitmapBelow(const Bitmap &part, Bitmap &whole)
{
    // Read before growing, because the old height is where the new part starts.
    const int h = whole.height();
    if (IsBitmapEmpty(whole)) {
        // An assignment, so the transparency switch of the part is taken over too.
        whole = part;
        return;
    }
    if (IsBitmapEmpty(part))
        return;
    // A 10 by 4 whole and a 15 by 3 part give 15 by 7 with the part at (0, 4); the strip beside
    // the old pixels is white.
    whole.setHeight(checkedSize(qint64(h) + part.height()));
    if (whole.width() < part.width())
        whole.setWidth(part.width());
    whole.draw(0, h, part);
}

void AppendBitmapRight(const Bitmap &part, Bitmap &whole)
{
    const int w = whole.width();
    if (IsBitmapEmpty(whole)) {
        whole = part;
        return;
    }
    if (IsBitmapEmpty(part))
        return;
    // A 10 by 4 whole and a 3 by 6 part give 13 by 6 with the part at (10, 0).
    whole.setWidth(checkedSize(qint64(w) + part.width()));
    if (whole.height() < part.height())
        whole.setHeight(part.height());
    whole.draw(w, 0, part);
}

QImage KeyedImage(const Bitmap &picture)
{
    QImage image = picture.image().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] & 0xffffff) == (Bitmap::TransparentColor & 0xffffff))
                line[x] = 0;
    }
    return image;
}

int HalfToEven(int extent)
{
    int half = extent / 2;
    // Only an odd extent leaves a half to round: 5 gives 2, 7 gives 3 and then 4, while 6 stays at
    // 3.
    if (extent % 2 != 0 && half % 2 != 0)
        ++half;
    return half;
}

Bitmap LoadBitmapFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Cannot open file \"%1\". %2")
                                     .arg(path, file.errorString())
                                     .toStdString());
    const QByteArray bytes = file.readAll();
    // readAll returns whatever it got before a failure, so the error state must be asked, or a
    // read error would show up as an invalid bitmap.
    if (file.error() != QFileDevice::NoError)
        throw std::runtime_error(QStringLiteral("Cannot open file \"%1\". %2")
                                     .arg(path, file.errorString())
                                     .toStdString());
    // Expects a bare bitmap file: unlike an empty blob, an empty file throws BitmapError.
    return ReadBitmapFile(bytes);
}

Bitmap PictureFromBlob(const QByteArray &blob)
{
    // An empty blob becomes one white pixel, while a damaged one still throws.
    return EnsureBitmapNotEmpty(ReadBitmapBlob(blob));
}

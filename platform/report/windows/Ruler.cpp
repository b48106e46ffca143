/*
 * Paints a strip of fixed thickness whose ticks and centimetre numbers follow a scale and an
 * origin given from outside. Each setter stores its value and asks for a repaint only when the
 * value changes. paintEvent then works out every position afresh from the stored numbers and the
 * widget's size, so nothing else has to be kept in step.
 */
#include "Ruler.h"

#include <QPainter>
#include <cmath>

namespace report {

namespace {
constexpr int Thickness = 22;
}

Ruler::Ruler(Qt::Orientation orientation, QWidget *parent)
    : QWidget(parent)
    , m_orientation(orientation)
{
    if (orientation == Qt::Horizontal)
        setFixedHeight(Thickness);
    else
        setFixedWidth(Thickness);
}

void Ruler::setScale(double pixelsPerMm)
{
    // A scale of zero or below is ignored, since paintEvent divides by it.
    if (pixelsPerMm > 0 && pixelsPerMm != m_scale) {
        m_scale = pixelsPerMm;
        update();
    }
}

void Ruler::setOrigin(int originPixels)
{
    if (originPixels != m_origin) {
        m_origin = originPixels;
        update();
    }
}

void Ruler::setMarker(int pixels)
{
    if (pixels != m_marker) {
        m_marker = pixels;
        update();
    }
}

QSize Ruler::sizeHint() const
{
    return m_orientation == Qt::Horizontal ? QSize(200, Thickness) : QSize(Thickness, 200);
}

void Ruler::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    p.setPen(palette().color(QPalette::Mid));
    const bool horizontal = m_orientation == Qt::Horizontal;
    const int length = horizontal ? width() : height();
    if (horizontal)
        p.drawLine(0, height() - 1, width(), height() - 1);
    else
        p.drawLine(width() - 1, 0, width() - 1, height());

    QFont f = font();
    f.setPixelSize(9);
    p.setFont(f);
    p.setPen(palette().color(QPalette::WindowText));

    // At small scales every millimetre tick would merge into a grey band.
    const int step = m_scale >= 2.0 ? 1 : (m_scale >= 0.8 ? 5 : 10);
    // Rounding down to a multiple of step keeps the ticks on round millimetres wherever the origin
    // lies: with origin 32, scale 1 and step 5, -6.4 becomes -7 and the loop starts at -35, just
    // off the edge.
    const int firstMm = int(std::floor(-m_origin / m_scale / step)) * step;
    const int lastMm = int(std::ceil((length - m_origin) / m_scale));
    for (int mm = firstMm; mm <= lastMm; mm += step) {
        const int pos = m_origin + int(std::lround(mm * m_scale));
        const int tick = mm % 10 == 0 ? Thickness - 4 : (mm % 5 == 0 ? 8 : 4);
        if (horizontal)
            p.drawLine(pos, Thickness - tick, pos, Thickness - 1);
        else
            p.drawLine(Thickness - tick, pos, Thickness - 1, pos);
        // The numbers are centimetres; when a centimetre takes fewer than 18 pixels, only every
        // fifth is numbered so that they do not run together.
        if (mm % 10 == 0 && (mm % 50 == 0 || m_scale * 10 >= 18)) {
            const QString label = QString::number(mm / 10);
            if (horizontal) {
                p.drawText(pos + 2, 10, label);
            } else {
                // The turn is undone after each label, or the next ticks would be drawn rotated
                // too.
                p.save();
                p.translate(10, pos + 2);
                p.rotate(90);
                p.drawText(0, 0, label);
                p.restore();
            }
        }
    }
    if (m_marker >= 0) {
        p.setPen(Qt::red);
        if (horizontal)
            p.drawLine(m_marker, 0, m_marker, height());
        else
            p.drawLine(0, m_marker, width(), m_marker);
    }
}

} // namespace report

/*
 * Paints a picture centred in a frame and turns left-button mouse events into clicked() and
 * doubleClicked().
 */
#include "drawings/PicturePreview.h"

#include <QMouseEvent>
#include <QPainter>

PicturePreview::PicturePreview(QWidget *parent)
    : QFrame(parent)
{
    setCursor(Qt::PointingHandCursor);
}

void PicturePreview::setPicture(Bitmap picture)
{
    m_picture = std::move(picture);
    update();
}

void PicturePreview::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    if (!m_picture.hasPixels())
        return;
    QPainter p(this);
    // Keeps an overhanging picture from painting over the frame. For example, a width of 300 in a
    // box of 109 starts 95 pixels left of it.
    p.setClipRect(contentsRect());
    const QRect r = contentsRect();
    // Centred in whole pixels; a picture larger than the box overhangs on every side.
    const int x = r.left() + (r.width() - m_picture.width()) / 2;
    const int y = r.top() + (r.height() - m_picture.height()) / 2;
    p.drawImage(x, y, m_picture.image());
}

void PicturePreview::mouseReleaseEvent(QMouseEvent *event)
{
    // A press dragged out of the box and released there does not count as a click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
    QFrame::mouseReleaseEvent(event);
}

void PicturePreview::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        Q_EMIT doubleClicked();
    QFrame::mouseDoubleClickEvent(event);
}

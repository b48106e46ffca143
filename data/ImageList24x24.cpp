/*
 * Draws the numbered SVG pictures on first request and keeps the results; image, pixmap and icon
 * check the index, then share render.
 */
#include "data/ImageList24x24.h"

#include <QPainter>
#include <QSvgRenderer>

const TImageList ImageList24x24;

// Outside any namespace, as the resource initialiser requires.
static void registerPictures()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(korvana_resources);
        return true;
    }();
    Q_UNUSED(done);
}

const QImage &TImageList::render(int index, int scale) const
{
    // Scale 1 has its own cache and any other scale shares m_large, so callers pass only 1 or 2.
    QImage &slot = scale == 1 ? m_images[size_t(index)] : m_large[size_t(index)];
    if (!slot.isNull())
        return slot;
    registerPictures();
    QSvgRenderer renderer(QStringLiteral(":/korvana/imagelist/%1.svg").arg(index));
    QImage image(Size * scale, QImage::Format_ARGB32_Premultiplied);
    // New image memory is uninitialised; an SVG that fails to load leaves this transparent picture
    // in the cache.
    image.fill(Qt::transparent);
    if (renderer.isValid()) {
        QPainter p(&image);
        renderer.render(&p);
    }
    // At scale 2 the 48 x 48 pixels still count as 24 x 24 in layouts.
    image.setDevicePixelRatio(scale);
    slot = image;
    return slot;
}

QImage TImageList::image(int index) const
{
    if (index < 0 || index >= Count)
        return QImage();
    return render(index, 1);
}

QPixmap TImageList::pixmap(int index) const
{
    if (index < 0 || index >= Count)
        return QPixmap();
    return QPixmap::fromImage(render(index, 1));
}

QIcon TImageList::icon(int index) const
{
    if (index < 0 || index >= Count)
        return QIcon();
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(render(index, 1)));
    icon.addPixmap(QPixmap::fromImage(render(index, 2)));
    return icon;
}

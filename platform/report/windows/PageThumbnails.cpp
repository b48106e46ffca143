/*
 * Shows the pages as a single column of numbered pictures and reports the one the user picks.
 * PageThumbnails hands sizes and painter to its ThumbnailModel, whose data() draws a picture when
 * the view first asks for it and keeps it until the next setPages. The choice goes out through
 * pageChosen, and setCurrentPage brings the current page back in without emitting that signal.
 */
#include "PageThumbnails.h"

#include <QGuiApplication>
#include <QPainter>

namespace report {

ThumbnailModel::ThumbnailModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void ThumbnailModel::setPages(std::vector<QSizeF> pageSizesMm, PageView::Painter painter)
{
    beginResetModel();
    m_sizes = std::move(pageSizesMm);
    m_painter = std::move(painter);
    // A null image marks a page not drawn yet, so this also discards the pictures of the former
    // document.
    m_images.assign(m_sizes.size(), QImage());
    endResetModel();
}

int ThumbnailModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_sizes.size());
}

QVariant ThumbnailModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_sizes.size()))
        return {};
    const size_t row = size_t(index.row());
    if (role == Qt::DisplayRole)
        return QString::number(index.row() + 1);
    if (role == Qt::DecorationRole) {
        if (m_images[row].isNull()) {
            const QSizeF mm = m_sizes[row];
            // Pixels per millimetre, with the height taken as at least 1 to avoid dividing by
            // zero. A4 gives 150 / 297 = 0.505 and so a width of 106 pixels.
            const double scale = ThumbnailHeight / std::max(1.0, mm.height());
            // Drawn at the screen's density, so a page stays sharp on a HiDPI screen.
            const qreal dpr = qApp->devicePixelRatio();
            const QSize size(int(mm.width() * scale), ThumbnailHeight);
            // At a pixel ratio of 2 the A4 image holds 212 x 300 pixels, while the painter still
            // works in 106 x 150.
            QImage image(size * dpr, QImage::Format_RGB32);
            image.setDevicePixelRatio(dpr);
            image.fill(Qt::white);
            if (m_painter) {
                QPainter p(&image);
                p.setRenderHint(QPainter::Antialiasing);
                p.setRenderHint(QPainter::SmoothPixmapTransform);
                m_painter(p, int(row), QRectF(QPointF(0, 0), QSizeF(size)));
                p.setPen(Qt::gray);
                // drawRect paints one pixel beyond the given width and height, so the frame is
                // shrunk to stay inside the image.
                p.drawRect(QRect(QPoint(0, 0), size).adjusted(0, 0, -1, -1));
            }
            m_images[row] = image;
        }
        return m_images[row];
    }
    // The same for each page whatever its shape, as setUniformItemSizes requires.
    if (role == Qt::SizeHintRole)
        return QSize(ThumbnailHeight, ThumbnailHeight + 24);
    return {};
}

PageThumbnails::PageThumbnails(QWidget *parent)
    : QListView(parent)
    , m_model(new ThumbnailModel(this))
{
    setObjectName(QStringLiteral("outline"));
    setModel(m_model);
    setViewMode(QListView::IconMode);
    setFlow(QListView::TopToBottom);
    setWrapping(false);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(true);
    setIconSize(QSize(ThumbnailModel::ThumbnailHeight, ThumbnailModel::ThumbnailHeight));
    setSpacing(4);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setMinimumWidth(ThumbnailModel::ThumbnailHeight + 40);
    setMaximumWidth(ThumbnailModel::ThumbnailHeight + 60);
    connect(this, &QListView::clicked, this,
            [this](const QModelIndex &i) { emit pageChosen(i.row()); });
    connect(this, &QListView::activated, this,
            [this](const QModelIndex &i) { emit pageChosen(i.row()); });
}

void PageThumbnails::setPages(std::vector<QSizeF> pageSizesMm, PageView::Painter painter)
{
    m_model->setPages(std::move(pageSizesMm), std::move(painter));
}

void PageThumbnails::setCurrentPage(int page)
{
    const QModelIndex index = m_model->index(page, 0);
    // The model returns an invalid index for a page out of range, which is then ignored.
    if (index.isValid() && currentIndex() != index) {
        setCurrentIndex(index);
        scrollTo(index);
    }
}

} // namespace report

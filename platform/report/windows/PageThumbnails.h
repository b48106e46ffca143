#pragma once

#include "PageView.h"

#include <QAbstractListModel>
#include <QListView>

namespace report {

// Small pictures of the prepared pages beside the preview, to jump through a long
// report. A page is drawn only when its thumbnail first comes into view.
class ThumbnailModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit ThumbnailModel(QObject *parent = nullptr);

    void setPages(std::vector<QSizeF> pageSizesMm, PageView::Painter painter);
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    static constexpr int ThumbnailHeight = 150;

private:
    std::vector<QSizeF> m_sizes;
    PageView::Painter m_painter;
    mutable std::vector<QImage> m_images;
};

class PageThumbnails : public QListView
{
    Q_OBJECT
public:
    explicit PageThumbnails(QWidget *parent = nullptr);

    void setPages(std::vector<QSizeF> pageSizesMm, PageView::Painter painter);
    void setCurrentPage(int page);

signals:
    void pageChosen(int page);

private:
    ThumbnailModel *m_model;
};

} // namespace report

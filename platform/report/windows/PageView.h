#pragma once

#include <QAbstractScrollArea>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <functional>
#include <map>
#include <vector>

namespace report {

// The scrolled column of pages in the preview. It knows pages only by their size in
// millimetres and a function that paints one of them into a rectangle of a painter; so
// it draws whatever document it is given and never touches data.
class PageView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    enum class ZoomMode { Fixed, FitWidth, WholePage };
    using Painter = std::function<void(QPainter &painter, int page, const QRectF &target)>;

    // A marked area of a page, in millimetres from the page's top left corner.
    struct Highlight
    {
        int page = 0;
        QRectF rect;
    };

    explicit PageView(QWidget *parent = nullptr);

    void setPages(std::vector<QSizeF> pageSizesMm, Painter painter);
    int pageCount() const { return int(m_sizes.size()); }

    double zoom() const { return m_zoom; }
    ZoomMode zoomMode() const { return m_mode; }
    void setZoom(double zoom);
    void setZoomMode(ZoomMode mode);
    void zoomIn();
    void zoomOut();
    static const std::vector<double> &zoomSteps();

    int currentPage() const { return m_current; }
    void goToPage(int page);

    void setHighlights(std::vector<Highlight> highlights, int active);
    const std::vector<Highlight> &highlights() const { return m_highlights; }
    void scrollToHighlight(int index);

    // Where a page lies in viewport pixels at the current zoom and scroll position.
    QRect pageRect(int page) const;
    double pixelsPerMm() const;

signals:
    void currentPageChanged(int page);
    void zoomChanged(double zoom);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void relayout();
    void applyMode();
    void updateCurrentPage();
    QImage pageImage(int page);

    std::vector<QSizeF> m_sizes;
    std::vector<int> m_tops; // page tops in content pixels
    Painter m_painter;
    double m_zoom = 1.0;
    ZoomMode m_mode = ZoomMode::Fixed;
    int m_current = 0;
    int m_contentWidth = 0;
    std::vector<Highlight> m_highlights;
    int m_activeHighlight = -1;
    std::map<int, QImage> m_cache;
};

} // namespace report

/*
 * Lays the pages out in one column, paints those in view and keeps track of the current page. Zoom
 * and page sizes determine m_tops and the scroll ranges in relayout, and pageRect turns these into
 * viewport positions for painting. A zoom change therefore has to clear the image cache, run
 * relayout and then return to the page, in that order. Scrolling by whatever means ends in
 * scrollContentsBy, which works out the current page again from the scroll position.
 */
#include "PageView.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace report {

namespace {
// Pixels left around the column and between pages; it does not grow with the zoom.
constexpr int Gap = 12;
constexpr double MinZoom = 0.1;
constexpr double MaxZoom = 8.0;
// Rendered pages kept while scrolling; a page of A4 at 100 % is about 2.5 MB.
constexpr size_t CacheLimit = 12;
} // namespace

PageView::PageView(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
    verticalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setSingleStep(20);
}

// Must stay in ascending order: zoomIn takes the first step above the current zoom, and zoomOut
// searches from the end.
const std::vector<double> &PageView::zoomSteps()
{
    static const std::vector<double> steps = {0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0};
    return steps;
}

void PageView::setPages(std::vector<QSizeF> pageSizesMm, Painter painter)
{
    m_sizes = std::move(pageSizesMm);
    m_painter = std::move(painter);
    m_cache.clear();
    m_highlights.clear();
    m_activeHighlight = -1;
    // The fit modes may change the zoom, and relayout needs the final zoom to place the pages.
    applyMode();
    relayout();
    const int last = std::max(0, pageCount() - 1);
    // A shorter document may not have the page any more: index 9 becomes 2 when three pages are
    // left.
    if (m_current > last)
        m_current = last;
    goToPage(m_current);
    viewport()->update();
}

double PageView::pixelsPerMm() const
{
    // An inch has 25.4 mm, so at 96 dpi and zoom 1 this is about 3.78, and an A4 page is 794
    // pixels wide.
    return m_zoom * logicalDpiX() / 25.4;
}

void PageView::setZoom(double zoom)
{
    // Set even when the zoom stays the same, so a later resize no longer refits the pages.
    m_mode = ZoomMode::Fixed;
    zoom = std::clamp(zoom, MinZoom, MaxZoom);
    if (std::abs(zoom - m_zoom) < 1e-9)
        return;
    // Remembered beforehand because relayout can move the scroll bars, and through
    // scrollContentsBy that changes m_current.
    const int page = m_current;
    m_zoom = zoom;
    m_cache.clear();
    relayout();
    goToPage(page);
    viewport()->update();
    emit zoomChanged(m_zoom);
}

void PageView::setZoomMode(ZoomMode mode)
{
    m_mode = mode;
    const double before = m_zoom;
    const int page = m_current;
    applyMode();
    if (before != m_zoom) {
        m_cache.clear();
        relayout();
        goToPage(page);
        emit zoomChanged(m_zoom);
    }
    viewport()->update();
}

void PageView::zoomIn()
{
    for (double step : zoomSteps()) {
        // The small margin keeps rounding from choosing the current step again. From 1.1 the next
        // step is 1.25.
        if (step > m_zoom + 1e-6) {
            setZoom(step);
            return;
        }
    }
    // Above the last step the zoom grows by a quarter, 4 to 5 to 6.25, until setZoom stops it at
    // MaxZoom.
    setZoom(m_zoom * 1.25);
}

void PageView::zoomOut()
{
    const auto &steps = zoomSteps();
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
        if (*it < m_zoom - 1e-6) {
            setZoom(*it);
            return;
        }
    }
    // Below 0.25 it shrinks by the same factor, to 0.2 and then 0.16, down to MinZoom.
    setZoom(m_zoom / 1.25);
}

// Fit modes size the widest page, or the tallest whole page, to the viewport.
void PageView::applyMode()
{
    if (m_mode == ZoomMode::Fixed || m_sizes.empty())
        return;
    double maxW = 0, maxH = 0;
    for (const QSizeF &s : m_sizes) {
        maxW = std::max(maxW, s.width());
        maxH = std::max(maxH, s.height());
    }
    const double unit = logicalDpiX() / 25.4;
    // Leaves a gap on both sides. With a viewport 818 pixels wide, 794 remain, which fits A4 at
    // about zoom 1 on 96 dpi.
    const QSize area = viewport()->size() - QSize(2 * Gap, 2 * Gap);
    double z = m_zoom;
    if (m_mode == ZoomMode::FitWidth && maxW > 0)
        z = area.width() / (maxW * unit);
    else if (m_mode == ZoomMode::WholePage && maxW > 0 && maxH > 0)
        z = std::min(area.width() / (maxW * unit), area.height() / (maxH * unit));
    // A viewport smaller than its gaps gives a zero or negative zoom, which the clamp lifts to
    // MinZoom.
    m_zoom = std::clamp(z, MinZoom, MaxZoom);
}

// Stacks the pages from the top. At zoom 1 and 96 dpi an A4 page is 1123 pixels high, so two of
// them start at 12 and 12 + 1123 + 12 = 1147.
void PageView::relayout()
{
    m_tops.assign(m_sizes.size(), 0);
    const double ppm = pixelsPerMm();
    int y = Gap;
    int maxW = 0;
    for (size_t i = 0; i < m_sizes.size(); ++i) {
        m_tops[i] = y;
        y += int(std::lround(m_sizes[i].height() * ppm)) + Gap;
        maxW = std::max(maxW, int(std::lround(m_sizes[i].width() * ppm)));
    }
    m_contentWidth = maxW + 2 * Gap;
    const QSize vp = viewport()->size();
    verticalScrollBar()->setPageStep(vp.height());
    horizontalScrollBar()->setPageStep(vp.width());
    verticalScrollBar()->setRange(0, std::max(0, y - vp.height()));
    horizontalScrollBar()->setRange(0, std::max(0, m_contentWidth - vp.width()));
}

QRect PageView::pageRect(int page) const
{
    if (page < 0 || page >= pageCount())
        return {};
    const double ppm = pixelsPerMm();
    // Rounded exactly as in relayout, so the painted pages keep the gaps counted there.
    const int w = int(std::lround(m_sizes[size_t(page)].width() * ppm));
    const int h = int(std::lround(m_sizes[size_t(page)].height() * ppm));
    // Centres the page in the content or the viewport, whichever is wider: a 794 pixel page in a
    // 1000 pixel view starts at 103.
    const int contentX = std::max(Gap, (std::max(m_contentWidth, viewport()->width()) - w) / 2);
    return QRect(contentX - horizontalScrollBar()->value(),
                 m_tops[size_t(page)] - verticalScrollBar()->value(), w, h);
}

void PageView::goToPage(int page)
{
    if (pageCount() == 0) {
        m_current = 0;
        return;
    }
    page = std::clamp(page, 0, pageCount() - 1);
    // Keeps the gap above the page in view; for the first page the value is 0. The scroll bar
    // limits the value to its range, so a short last page may not reach the top.
    verticalScrollBar()->setValue(m_tops[size_t(page)] - Gap);
    // Scrolling may already have made another page current, as near the end of the column. The
    // page asked for takes precedence.
    if (m_current != page) {
        m_current = page;
        emit currentPageChanged(page);
    }
    viewport()->update();
}

void PageView::setHighlights(std::vector<Highlight> highlights, int active)
{
    m_highlights = std::move(highlights);
    m_activeHighlight = active;
    viewport()->update();
}

void PageView::scrollToHighlight(int index)
{
    if (index < 0 || index >= int(m_highlights.size()))
        return;
    m_activeHighlight = index;
    const Highlight &h = m_highlights[size_t(index)];
    const double ppm = pixelsPerMm();
    const int top = m_tops[size_t(h.page)] + int(h.rect.top() * ppm);
    const int bottom = m_tops[size_t(h.page)] + int(h.rect.bottom() * ppm);
    QScrollBar *v = verticalScrollBar();
    // Scrolls only if the area is not wholly in view, and then puts its top a third of the way
    // down, the same spot updateCurrentPage looks at.
    if (top < v->value() || bottom > v->value() + viewport()->height())
        v->setValue(top - viewport()->height() / 3);
    updateCurrentPage();
    // Where the scroll range ends early, another page can lie at that spot; the highlight's page
    // is made current all the same.
    if (m_current != h.page) {
        m_current = h.page;
        emit currentPageChanged(m_current);
    }
    viewport()->update();
}

// Returns the page from the cache or renders it at the current zoom. The cache is keyed by page
// number alone, so an image left from another zoom would be returned at the wrong size.
QImage PageView::pageImage(int page)
{
    auto it = m_cache.find(page);
    if (it != m_cache.end())
        return it->second;
    const QRect r = pageRect(page);
    const qreal dpr = devicePixelRatioF();
    QImage image(r.size() * dpr, QImage::Format_RGB32);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::white);
    if (m_painter) {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        m_painter(p, page, QRectF(QPointF(0, 0), QSizeF(r.size())));
    }
    // Makes room before adding, so the cache does not exceed CacheLimit. With pages 0 to 11 held
    // and page 12 being drawn, page 0 goes.
    if (m_cache.size() >= CacheLimit) {
        // Drop the page farthest from the one being drawn.
        auto far = std::max_element(m_cache.begin(), m_cache.end(), [page](auto &a, auto &b) {
            return std::abs(a.first - page) < std::abs(b.first - page);
        });
        m_cache.erase(far);
    }
    m_cache.emplace(page, image);
    return image;
}

void PageView::paintEvent(QPaintEvent *)
{
    QPainter p(viewport());
    const QRect area = viewport()->rect();
    const double ppm = pixelsPerMm();
    for (int i = 0; i < pageCount(); ++i) {
        const QRect r = pageRect(i);
        // Skipping here also spares the rendering, since pageImage is called only for pages that
        // touch the viewport.
        if (r.bottom() < area.top() || r.top() > area.bottom())
            continue;
        p.fillRect(r.translated(3, 3), QColor(0, 0, 0, 90));
        p.drawImage(r.topLeft(), pageImage(i));
        p.setPen(Qt::black);
        p.drawRect(r.adjusted(0, 0, -1, -1));
        for (size_t h = 0; h < m_highlights.size(); ++h) {
            if (m_highlights[h].page != i)
                continue;
            const QRectF mm = m_highlights[h].rect;
            // Highlights are painted over the image and not into it, so changing them leaves the
            // cache valid.
            const QRectF px(r.left() + mm.left() * ppm, r.top() + mm.top() * ppm, mm.width() * ppm,
                            mm.height() * ppm);
            const bool active = int(h) == m_activeHighlight;
            p.fillRect(px, active ? QColor(255, 140, 0, 110) : QColor(255, 230, 0, 100));
            if (active) {
                p.setPen(QPen(QColor(220, 90, 0), 1.5));
                p.drawRect(px);
            }
        }
    }
}

void PageView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    const double before = m_zoom;
    applyMode();
    if (before != m_zoom) {
        m_cache.clear();
        emit zoomChanged(m_zoom);
    }
    // Needed even when the zoom is unchanged, because the scroll ranges depend on the viewport's
    // size.
    relayout();
}

void PageView::wheelEvent(QWheelEvent *event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        // Only the direction counts: each event moves one zoom step, however large its delta.
        if (event->angleDelta().y() > 0)
            zoomIn();
        else if (event->angleDelta().y() < 0)
            zoomOut();
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

void PageView::keyPressEvent(QKeyEvent *event)
{
    // Only the Ctrl combinations jump by page; the plain keys go on to the base class. goToPage
    // clamps its argument, so stepping past either end stays on the last or first page, and it
    // accepts the -1 that Ctrl+End gives with no pages.
    switch (event->key()) {
    case Qt::Key_PageDown:
        if (event->modifiers() & Qt::ControlModifier) {
            goToPage(m_current + 1);
            return;
        }
        break;
    case Qt::Key_PageUp:
        if (event->modifiers() & Qt::ControlModifier) {
            goToPage(m_current - 1);
            return;
        }
        break;
    case Qt::Key_Home:
        if (event->modifiers() & Qt::ControlModifier) {
            goToPage(0);
            return;
        }
        break;
    case Qt::Key_End:
        if (event->modifiers() & Qt::ControlModifier) {
            goToPage(pageCount() - 1);
            return;
        }
        break;
    default:
        break;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

// Repaints the whole viewport rather than shifting its pixels, as pageRect reads the scroll bars
// afresh.
void PageView::scrollContentsBy(int, int)
{
    updateCurrentPage();
    viewport()->update();
}

// The current page is the one under the upper third of the view.
void PageView::updateCurrentPage()
{
    if (pageCount() == 0)
        return;
    const int probe = verticalScrollBar()->value() + viewport()->height() / 3;
    // Finds the first page starting below the probe and steps back one. With tops 12 and 1147, a
    // probe of 300 gives page 0 and 1147 gives page 1; a probe above the first top gives -1,
    // raised to 0.
    auto it = std::upper_bound(m_tops.begin(), m_tops.end(), probe);
    const int page = std::max(0, int(it - m_tops.begin()) - 1);
    if (page != m_current) {
        m_current = page;
        emit currentPageChanged(page);
    }
}

} // namespace report

/*
 * Shows a report page as an editable drawing and turns mouse, keyboard and drops into calls on the
 * DesignDocument. relayout() converts the template's millimetres into pixel boxes, one per band,
 * and painting, hit testing and dragging all work from those boxes. A press chooses the kind of
 * drag, moves only update the current position and the feedback, and the release commits the
 * result to the document. The document's signals then bring about a new layout or a repaint.
 * CanvasArea puts the canvas into a scroll area and keeps two rulers aligned with it.
 */
#include "DesignCanvas.h"

#include "platform/report/Render.h"
#include "platform/report/windows/Detach.h"
#include "platform/report/windows/Ruler.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

namespace report {

namespace {

constexpr double PageOffset = 24; // pixels of desk around the paper
constexpr double TitleHeight = 18; // pixels of a band's title strip
constexpr double BandGap = 6; // pixels between one band and the next title
constexpr double HandleSize = 6;
constexpr double EdgeGrip = 3; // pixels either side of a band's lower edge that resize it
// Pixels per millimetre at zoom 1: 96 per inch over 25.4 mm, about 3.78.
constexpr double ScreenPpm = 96.0 / 25.4;

QColor titleColor(BandKind kind)
{
    switch (kind) {
    case BandKind::ReportTitle:
    case BandKind::ReportSummary:
        return QColor(214, 230, 196);
    case BandKind::PageHeader:
    case BandKind::PageFooter:
    case BandKind::ColumnHeader:
        return QColor(206, 220, 240);
    case BandKind::MasterData:
    case BandKind::DetailData:
    case BandKind::SubdetailData:
        return QColor(246, 226, 178);
    case BandKind::GroupHeader:
    case BandKind::GroupFooter:
        return QColor(232, 210, 236);
    case BandKind::DataHeader:
    case BandKind::DataFooter:
        return QColor(220, 220, 220);
    }
    // Reached only by a value outside the cases above; leaving out a default label lets compilers
    // warn when a new kind is not handled.
    return Qt::lightGray;
}

// Handles are numbered clockwise from the top left corner, as handleRects() returns them. Opposite
// handles share a cursor, and the default covers 3 and 7, the middles of the right and left sides.
Qt::CursorShape handleCursor(int handle)
{
    switch (handle) {
    case 0:
    case 4:
        return Qt::SizeFDiagCursor;
    case 2:
    case 6:
        return Qt::SizeBDiagCursor;
    case 1:
    case 5:
        return Qt::SizeVerCursor;
    default:
        return Qt::SizeHorCursor;
    }
}

} // namespace

DesignCanvas::DesignCanvas(DesignDocument *document, QWidget *parent)
    : QWidget(parent)
    , m_doc(document)
{
    setObjectName(QStringLiteral("designCanvas"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAcceptDrops(true);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Dark);
    // The boxes must be rebuilt before the repaint, since painting pairs them with the template's
    // bands. A change of selection or visibility moves nothing, so a repaint is enough for those.
    connect(m_doc, &DesignDocument::templateChanged, this, [this] {
        relayout();
        update();
    });
    connect(m_doc, &DesignDocument::selectionChanged, this, qOverload<>(&QWidget::update));
    connect(m_doc, &DesignDocument::hiddenChanged, this, qOverload<>(&QWidget::update));
    relayout();
}

// Does not emit toolFinished(); the places in this class that fall back to Select emit it
// themselves.
void DesignCanvas::setTool(Tool tool)
{
    m_tool = tool;
    setCursor(tool == Tool::Select ? Qt::ArrowCursor : Qt::CrossCursor);
}

void DesignCanvas::setZoom(double zoom)
{
    // Zoom is held between a quarter and four times; an unchanged value after clamping costs no
    // layout.
    zoom = std::clamp(zoom, 0.25, 4.0);
    if (zoom != m_zoom) {
        m_zoom = zoom;
        relayout();
        update();
    }
}

double DesignCanvas::pixelsPerMm() const
{
    return m_zoom * ScreenPpm;
}

// The same x at which relayout() places the bands, so the horizontal ruler can start there.
double DesignCanvas::contentLeft() const
{
    return m_pageRect.left() + m_doc->page().margins.left() * pixelsPerMm();
}

// Stacks the bands from the top margin down. Titles and gaps have fixed pixel heights while bodies
// scale with the zoom. At zoom 1 with a 10 mm top margin, the first title starts at about 61.8 and
// its body at 79.8; a 20 mm band ends at 155.4 and the next title starts at 161.4. Anything that
// changes the page or the zoom has to come through here, or hit testing uses stale boxes.
void DesignCanvas::relayout()
{
    const TemplatePage &page = m_doc->page();
    const double ppm = pixelsPerMm();
    const QSizeF paper = page.pageSize();
    const double left = PageOffset + page.margins.left() * ppm;
    const double width = page.contentWidth() * ppm;
    double y = PageOffset + page.margins.top() * ppm;
    m_boxes.clear();
    for (const Band &b : page.bands) {
        BandBox box;
        box.name = b.name;
        box.title = QRectF(left, y, width, TitleHeight);
        y += TitleHeight;
        box.body = QRectF(left, y, width, b.height * ppm);
        y += box.body.height() + BandGap;
        m_boxes.push_back(box);
    }
    // Title strips and gaps take room that the printed page does not have, so the drawn sheet
    // grows past the paper height when the bands need it. y counts from the widget's top, hence
    // the subtraction of PageOffset.
    const double height
        = std::max(paper.height() * ppm, y - PageOffset + page.margins.bottom() * ppm);
    m_pageRect = QRectF(PageOffset, PageOffset, paper.width() * ppm, height);
    const QSize size(int(std::ceil(m_pageRect.right() + PageOffset)),
                     int(std::ceil(m_pageRect.bottom() + PageOffset)));
    // The scroll area does not resize its widget, so the canvas sets its own size; the minimum
    // also serves as the size hint.
    setMinimumSize(size);
    resize(size);
}

QSize DesignCanvas::sizeHint() const
{
    return minimumSize();
}

// The pointer leads into m_boxes and is valid only until the next relayout(). Callers must not
// keep it across a document change.
const DesignCanvas::BandBox *DesignCanvas::box(const QString &band) const
{
    for (const BandBox &b : m_boxes)
        if (b.name == band)
            return &b;
    return nullptr;
}

QRectF DesignCanvas::bandTitleRect(const QString &band) const
{
    const BandBox *b = box(band);
    return b ? b->title : QRectF();
}

QRectF DesignCanvas::bandBodyRect(const QString &band) const
{
    const BandBox *b = box(band);
    return b ? b->body : QRectF();
}

// Object geometry is relative to the band's body, in millimetres. The result is an empty rectangle
// if the object or its band is not found, and it keeps the sign of width and height, so most
// callers normalize it.
QRectF DesignCanvas::objectRect(const QString &object) const
{
    const ReportObject *o = m_doc->object(object);
    const BandBox *b = box(m_doc->bandOf(object));
    if (!o || !b)
        return {};
    const double ppm = pixelsPerMm();
    return QRectF(b->body.left() + o->geometry.left() * ppm,
                  b->body.top() + o->geometry.top() * ppm, o->geometry.width() * ppm,
                  o->geometry.height() * ppm);
}

// The inverse of what bandAt() writes to `mm`; an unknown band gives (0, 0).
QPointF DesignCanvas::toWidget(const QString &band, QPointF mm) const
{
    const BandBox *b = box(band);
    if (!b)
        return {};
    return b->body.topLeft() + mm * pixelsPerMm();
}

// Only bodies count: over a title, a gap or the margins the name is empty and `mm` is left
// untouched.
QString DesignCanvas::bandAt(QPointF pos, QPointF *mm) const
{
    for (const BandBox &b : m_boxes) {
        if (b.body.contains(pos)) {
            if (mm)
                *mm = (pos - b.body.topLeft()) / pixelsPerMm();
            return b.name;
        }
    }
    return {};
}

QString DesignCanvas::objectAt(QPointF pos) const
{
    const TemplatePage &page = m_doc->page();
    // Last drawn is on top, so search backwards.
    for (auto bit = page.bands.rbegin(); bit != page.bands.rend(); ++bit) {
        const BandBox *b = box(bit->name);
        // Two pixels of slack let an object on the body's border be caught. Bodies are at least a
        // title and a gap apart, so the slack of two bands cannot overlap.
        if (!b || !b->body.adjusted(-2, -2, 2, 2).contains(pos))
            continue;
        for (auto oit = bit->objects.rbegin(); oit != bit->objects.rend(); ++oit) {
            // A hidden object lets the click through to what lies beneath it.
            if (m_doc->isHidden(oit->name))
                continue;
            QRectF r = objectRect(oit->name).normalized();
            // A horizontal or vertical line has a rectangle of no height or width, which contains
            // no point; widening it makes the line clickable.
            if (oit->kind == ObjectKind::Line)
                r.adjust(-3, -3, 3, 3);
            if (r.contains(pos))
                return oit->name;
        }
    }
    return {};
}

// The order is a contract: the index returned by handleAt() selects the cursor in handleCursor()
// and the moved edges in resizedRect(). It runs clockwise from the top left, with corners even and
// side middles odd.
std::vector<QRectF> DesignCanvas::handleRects(const QRectF &r)
{
    const double h = HandleSize / 2;
    const QPointF pts[8] = {
        r.topLeft(),     {r.center().x(), r.top()},    r.topRight(),   {r.right(), r.center().y()},
        r.bottomRight(), {r.center().x(), r.bottom()}, r.bottomLeft(), {r.left(), r.center().y()}};
    std::vector<QRectF> out;
    for (const QPointF &p : pts)
        out.emplace_back(p.x() - h, p.y() - h, HandleSize, HandleSize);
    return out;
}

// Handles react only when exactly one object is selected. `object` is written only on a hit.
std::optional<int> DesignCanvas::handleAt(QPointF pos, QString *object) const
{
    const QStringList selected = m_doc->selectedObjects();
    if (selected.size() != 1)
        return std::nullopt;
    const auto rects = handleRects(objectRect(selected.first()));
    for (size_t i = 0; i < rects.size(); ++i) {
        if (rects[i].adjusted(-1, -1, 1, 1).contains(pos)) {
            *object = selected.first();
            return int(i);
        }
    }
    return std::nullopt;
}

// The grip reaches 3 pixels to either side, and the next title starts 6 pixels below the edge, so
// it never covers that title.
QString DesignCanvas::bandEdgeAt(QPointF pos) const
{
    for (const BandBox &b : m_boxes) {
        if (pos.x() >= b.body.left() && pos.x() <= b.body.right()
            && std::abs(pos.y() - b.body.bottom()) <= EdgeGrip)
            return b.name;
    }
    return {};
}

// ---- painting

QString DesignCanvas::emptyPageHint()
{
    return tr("This page has no bands yet.\nTexts, fields and pictures are placed on bands: add "
              "one with \"Add band\" on the tool bar (a report title, master data for the "
              "rows, a page footer), then click on it with a tool or drag a field onto it.");
}

// Paints in layers: shadow and paper, margins, bands with their objects, selection marks, and last
// the feedback of a drag. Later layers must stay on top of earlier ones.
void DesignCanvas::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const Template &templ = m_doc->reportTemplate();
    const TemplatePage &page = m_doc->page();
    const double ppm = pixelsPerMm();
    const DesignerSettings &settings = m_doc->settings();

    p.fillRect(m_pageRect.translated(4, 4), QColor(0, 0, 0, 80));
    p.fillRect(m_pageRect, Qt::white);
    p.setPen(Qt::black);
    p.drawRect(m_pageRect);

    // Margins, as a clerk sets them in page setup.
    const QRectF content(m_pageRect.left() + page.margins.left() * ppm,
                         m_pageRect.top() + page.margins.top() * ppm, page.contentWidth() * ppm,
                         m_pageRect.height() - (page.margins.top() + page.margins.bottom()) * ppm);
    p.setPen(QPen(QColor(190, 190, 190), 1, Qt::DashLine));
    p.drawRect(content);

    // Objects live on bands: an empty page says how to start, or clicks would do nothing.
    if (page.bands.empty()) {
        p.setPen(QColor(110, 110, 110));
        p.drawText(content.adjusted(20, 40, -20, 0),
                   Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, emptyPageHint());
    }

    QFont titleFont = font();
    titleFont.setPixelSize(11);
    const QStringList selected = m_doc->selectedObjects();
    const QString selectedBand = m_doc->selectedBand();

    // Bands and boxes are matched by index, as relayout() builds them in the same order. The
    // second bound keeps the index valid should their counts differ.
    for (size_t i = 0; i < page.bands.size() && i < m_boxes.size(); ++i) {
        const Band &band = page.bands[i];
        const BandBox &bx = m_boxes[i];
        // A band is highlighted only while no object is selected.
        const bool bandSelected = selected.isEmpty() && band.name == selectedBand;

        QColor tc = titleColor(band.kind);
        if (bandSelected)
            tc = tc.darker(125);
        p.fillRect(bx.title, tc);
        p.setPen(tc.darker(150));
        p.drawRect(bx.title);
        p.setFont(titleFont);
        p.setPen(Qt::black);
        QString title = band.name + QStringLiteral(": ") + DesignDocument::bandKindTitle(band.kind);
        if (!band.dataset.isEmpty())
            title += QStringLiteral(" [") + band.dataset + QLatin1Char(']');
        if (band.kind == BandKind::GroupHeader && !band.condition.isEmpty())
            title += QStringLiteral(" (") + band.condition + QLatin1Char(')');
        p.drawText(bx.title.adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter, title);

        // Besides switching the grid off, the test for a positive size matters to the loop below:
        // a step of 0 would stay 0 when doubled and never end.
        if (settings.showGrid && settings.gridMm > 0) {
            // Dots closer than 6 pixels are thinned by doubling the step. A 1 mm grid at zoom 1 is
            // 3.78 pixels, so it is drawn every 2 mm, at 7.56 pixels.
            double step = settings.gridMm * ppm;
            while (step < 6)
                step *= 2;
            p.setPen(QColor(200, 200, 200));
            // The 0.1 pixel of tolerance keeps the last row or column when repeated addition
            // overshoots the edge slightly.
            for (double y = bx.body.top(); y <= bx.body.bottom() + 0.1; y += step)
                for (double x = bx.body.left(); x <= bx.body.right() + 0.1; x += step)
                    p.drawPoint(QPointF(x, y));
        }
        p.setPen(QPen(bandSelected ? QColor(0, 90, 200) : QColor(170, 170, 170), 1));
        p.drawRect(bx.body);

        // Objects are clipped to their band, with one pixel more so that frames on the border
        // show. The restore lifts the clip before the next band and the selection marks.
        p.save();
        p.setClipRect(bx.body.adjusted(-1, -1, 1, 1));
        for (const ReportObject &o : band.objects) {
            if (m_doc->isHidden(o.name))
                continue;
            const QRectF r = objectRect(o.name);
            paintTemplateObject(p, o, r, ppm, &templ);
            // A text without a frame would be invisible while empty.
            if (o.kind == ObjectKind::Text && !o.frame.any()) {
                p.setPen(QPen(QColor(160, 160, 160), 1, Qt::DotLine));
                p.setBrush(Qt::NoBrush);
                p.drawRect(r);
            }
        }
        p.restore();
    }

    // Selection marks; the handles of a single selection resize it.
    p.setRenderHint(QPainter::Antialiasing, false);
    for (const QString &name : selected) {
        const QRectF r = objectRect(name);
        // objectRect() returns a rectangle of zeros for a missing object. Testing the position too
        // keeps an existing object of zero size marked.
        if (r.isNull() && r.topLeft().isNull())
            continue;
        p.setPen(QPen(QColor(0, 90, 200), 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.normalized());
        for (const QRectF &h : handleRects(r.normalized())) {
            // Black handles can be dragged; grey ones only mark a multiple selection, for which
            // handleAt() finds nothing.
            p.fillRect(h, selected.size() == 1 ? QColor(0, 0, 0) : QColor(120, 120, 120));
        }
    }

    // Feedback of a drag in progress.
    p.setPen(QPen(QColor(0, 90, 200), 1, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    // The outline shows just the snapped shift. finishMove() may still snap again on another band
    // or push an object back inside it.
    if (m_drag == Drag::Move) {
        const QPointF d = snappedMoveDelta(m_currentPos) * ppm;
        for (const QString &name : selected)
            p.drawRect(objectRect(name).normalized().translated(d));
    } else if (m_drag == Drag::Resize) {
        p.drawRect(resizedRect(m_currentPos).normalized());
    } else if (m_drag == Drag::Insert) {
        // Follows the raw mouse position; snapping and default sizes are applied on release.
        p.drawRect(QRectF(m_pressPos, m_currentPos).normalized());
    } else if (m_drag == Drag::BandHeight) {
        if (const BandBox *b = box(m_dragObject)) {
            // The same formula as on release, so the red line stands where the edge will land, at
            // least 1 mm below the body's top.
            const double h = std::max(1.0, m_doc->snap((m_currentPos.y() - b->body.top()) / ppm));
            const double y = b->body.top() + h * ppm;
            p.setPen(QPen(Qt::red, 1, Qt::DashLine));
            p.drawLine(QPointF(b->body.left(), y), QPointF(b->body.right(), y));
        }
    }
}

// ---- mouse

QPointF DesignCanvas::snappedMoveDelta(QPointF pos) const
{
    // Returns one shift in millimetres for the whole selection. With the first object's left at
    // 3.2 and a drag of 4.1, the target is 7.3; if snap() turns that into 7.5, every object moves
    // by 4.3.
    const QStringList selected = m_doc->selectedObjects();
    const double ppm = pixelsPerMm();
    const QPointF raw = (pos - m_pressPos) / ppm;
    if (selected.isEmpty())
        return raw;
    // The first object lands on the grid and the others keep their distances to it.
    const ReportObject *first = m_doc->object(selected.first());
    if (!first)
        return raw;
    const QPointF target = m_doc->snap(first->geometry.topLeft() + raw);
    return target - first->geometry.topLeft();
}

// Starts from the object's stored rectangle at each call, which works because the document is not
// changed until the release. Only the edges belonging to the handle move. Dragging past the
// opposite edge gives a negative width or height, which callers have to deal with.
QRectF DesignCanvas::resizedRect(QPointF pos) const
{
    const QRectF start = objectRect(m_dragObject);
    const BandBox *b = box(m_doc->bandOf(m_dragObject));
    if (!b)
        return start;
    const double ppm = pixelsPerMm();
    // Snapping happens in the band's own millimetres, so the grid counts from the body's corner
    // and not from the widget's.
    const QPointF mm = m_doc->snap((pos - b->body.topLeft()) / ppm);
    const QPointF px = b->body.topLeft() + mm * ppm;
    QRectF r = start;
    switch (m_handle) {
    case 0:
        r.setTopLeft(px);
        break;
    case 1:
        r.setTop(px.y());
        break;
    case 2:
        r.setTopRight(px);
        break;
    case 3:
        r.setRight(px.x());
        break;
    case 4:
        r.setBottomRight(px);
        break;
    case 5:
        r.setBottom(px.y());
        break;
    case 6:
        r.setBottomLeft(px);
        break;
    case 7:
        r.setLeft(px.x());
        break;
    default:
        break;
    }
    return r;
}

// Decides what the drag will do. The order of the tests is the priority: handles lie over objects
// and band edges, so they come first, then edges, objects, titles and finally the empty area.
void DesignCanvas::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton)
        return;
    const QPointF pos = event->position();
    // Both positions are set so that a repaint before the first move does not show feedback from
    // the previous drag.
    m_pressPos = m_currentPos = pos;
    const bool additive = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);

    // With an insert tool, a press outside every band body starts nothing and leaves the tool
    // active.
    if (m_tool != Tool::Select) {
        const QString band = bandAt(pos);
        if (!band.isEmpty()) {
            m_drag = Drag::Insert;
            m_dragObject = band;
        }
        return;
    }
    QString handleObject;
    if (const auto handle = handleAt(pos, &handleObject)) {
        m_drag = Drag::Resize;
        m_dragObject = handleObject;
        m_handle = *handle;
        return;
    }
    // Tested before objects, so the last 3 pixels of an object touching the band's bottom resize
    // the band.
    const QString edge = bandEdgeAt(pos);
    if (!edge.isEmpty()) {
        m_drag = Drag::BandHeight;
        m_dragObject = edge;
        m_doc->selectBand(edge);
        return;
    }
    const QString hit = objectAt(pos);
    if (!hit.isEmpty()) {
        // Shift or Ctrl toggles the object, and one that was just deselected starts no move.
        // Without them, pressing an object that is already selected keeps the selection, so a
        // group can be dragged by any member.
        if (additive) {
            m_doc->toggleObject(hit);
            if (!m_doc->selectedObjects().contains(hit))
                return;
        } else if (!m_doc->selectedObjects().contains(hit)) {
            m_doc->selectObjects({hit});
        }
        m_drag = Drag::Move;
        return;
    }
    for (const BandBox &b : m_boxes) {
        if (b.title.contains(pos)) {
            m_doc->selectBand(b.name);
            return;
        }
    }
    const QString band = bandAt(pos);
    // With Shift or Ctrl the selection stays as it is, so the rubber band can add to it on
    // release.
    if (!additive) {
        if (band.isEmpty())
            m_doc->clearSelection();
        else
            m_doc->selectBand(band);
    }
    m_drag = Drag::Rubber;
    // Created on first use, owned by the canvas as its child, and hidden and shown again
    // afterwards.
    if (!m_rubber)
        m_rubber = new QRubberBand(QRubberBand::Rectangle, this);
    m_rubber->setGeometry(QRect(pos.toPoint(), QSize()));
    m_rubber->show();
}

void DesignCanvas::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF pos = event->position();
    // Sent before the early return, so the ruler markers follow the mouse both with and without a
    // drag.
    emit mouseMoved(pos);
    if (m_drag == Drag::None) {
        updateCursor(pos);
        return;
    }
    m_currentPos = pos;
    if (m_drag == Drag::Rubber && m_rubber)
        m_rubber->setGeometry(QRectF(m_pressPos, pos).normalized().toRect());
    update();
}

// Tests in the same order as mousePressEvent(), so the cursor announces what a press would do; a
// change of order there belongs here too.
void DesignCanvas::updateCursor(QPointF pos)
{
    if (m_tool != Tool::Select) {
        setCursor(Qt::CrossCursor);
        return;
    }
    QString object;
    if (const auto handle = handleAt(pos, &object))
        setCursor(handleCursor(*handle));
    else if (!bandEdgeAt(pos).isEmpty())
        setCursor(Qt::SizeVerCursor);
    else if (!objectAt(pos).isEmpty())
        setCursor(Qt::SizeAllCursor);
    else
        setCursor(Qt::ArrowCursor);
}

// Collects the new places of all selected objects first and hands them over in one call, so each
// is computed from the old layout. Every object looks for its band separately, so a group may end
// up spread over several bands.
void DesignCanvas::finishMove(QPointF pos)
{
    const QPointF delta = snappedMoveDelta(pos);
    if (std::abs(delta.x()) < 1e-6 && std::abs(delta.y()) < 1e-6)
        return;
    const double ppm = pixelsPerMm();
    const double width = m_doc->page().contentWidth();
    std::vector<DesignDocument::Placement> placements;
    for (const QString &name : m_doc->selectedObjects()) {
        const ReportObject *o = m_doc->object(name);
        if (!o)
            continue;
        // The object goes to the band its new top edge lands on; past the last band, or
        // in a gap, it stays on its own band.
        const QRectF moved = objectRect(name).translated(delta * ppm);
        QString band = m_doc->bandOf(name);
        for (const BandBox &b : m_boxes) {
            // The title strip counts as part of its band. An object dropped there gets a negative
            // top, which the clamp below turns into 0.
            if (moved.top() >= b.title.top() && moved.top() < b.body.bottom()) {
                band = b.name;
                break;
            }
        }
        const BandBox *target = box(band);
        const Band *tb = m_doc->band(band);
        QRectF g(QPointF((moved.left() - target->body.left()) / ppm,
                         (moved.top() - target->body.top()) / ppm),
                 o->geometry.size());
        // On another band the grid counts from that band's top.
        if (band != m_doc->bandOf(name))
            g.moveTopLeft(m_doc->snap(g.topLeft()));
        // On a 190 mm wide page a 40 mm object can start at 150 at most. The inner max keeps the
        // upper bound from going below 0 for an object larger than its band, as std::clamp needs
        // ordered bounds.
        g.moveLeft(std::clamp(g.left(), 0.0, std::max(0.0, width - g.width())));
        g.moveTop(std::clamp(g.top(), 0.0, std::max(0.0, tb->height - g.height())));
        placements.push_back({name, band, g});
    }
    m_doc->placeObjects(placements, tr("Move"));
}

void DesignCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPointF pos = event->position();
    const Drag drag = m_drag;
    // Cleared before the document is touched, so no repaint shows feedback for a finished drag;
    // the switch uses the copy.
    m_drag = Drag::None;
    const double ppm = pixelsPerMm();

    switch (drag) {
    case Drag::None:
        break;
    case Drag::Move:
        finishMove(pos);
        break;
    case Drag::Resize: {
        const BandBox *b = box(m_doc->bandOf(m_dragObject));
        const ReportObject *o = m_doc->object(m_dragObject);
        if (!b || !o)
            break;
        QRectF r = resizedRect(pos);
        // Lines may keep a negative width or height after an end was dragged past the other; all
        // other kinds are turned upright.
        if (o->kind != ObjectKind::Line)
            r = r.normalized();
        const QRectF g((r.left() - b->body.left()) / ppm, (r.top() - b->body.top()) / ppm,
                       r.width() / ppm, r.height() / ppm);
        if (g != o->geometry)
            m_doc->placeObjects({{m_dragObject, b->name, g}}, tr("Resize"));
        break;
    }
    case Drag::BandHeight: {
        if (const BandBox *b = box(m_dragObject)) {
            const double h = std::max(1.0, m_doc->snap((pos.y() - b->body.top()) / ppm));
            m_doc->setBandHeight(m_dragObject, h);
        }
        break;
    }
    case Drag::Rubber: {
        if (m_rubber)
            m_rubber->hide();
        const QRectF area = QRectF(m_pressPos, pos).normalized();
        // Less than 2 pixels both ways is a click, and the selection stays as the press left it.
        if (area.width() < 2 && area.height() < 2)
            break;
        QStringList names = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)
            ? m_doc->selectedObjects()
            : QStringList();
        for (const Band &band : m_doc->page().bands)
            for (const ReportObject &o : band.objects) {
                QRectF r = objectRect(o.name).normalized();
                // A straight line's rectangle has no width or height and would intersect nothing,
                // so it is widened by half a pixel on each side.
                r.adjust(-0.5, -0.5, 0.5, 0.5);
                if (area.intersects(r) && !names.contains(o.name) && !m_doc->isHidden(o.name))
                    names << o.name;
            }
        if (!names.isEmpty())
            m_doc->selectObjects(names);
        break;
    }
    case Drag::Insert: {
        const BandBox *b = box(m_dragObject);
        if (!b)
            break;
        // Several tools share a kind. What tells them apart, the ellipse shape and the QR code, is
        // set in the callback given to insertObject().
        ObjectKind kind = ObjectKind::Text;
        switch (m_tool) {
        case Tool::Picture:
            kind = ObjectKind::Picture;
            break;
        case Tool::Line:
            kind = ObjectKind::Line;
            break;
        case Tool::Rectangle:
        case Tool::Ellipse:
            kind = ObjectKind::Rectangle;
            break;
        case Tool::Barcode:
        case Tool::QrCode:
            kind = ObjectKind::Barcode;
            break;
        case Tool::Chart:
            kind = ObjectKind::Chart;
            break;
        default:
            break;
        }
        // Kept as a copy, since setTool() below resets m_tool.
        const Tool tool = m_tool;
        const QPointF start = m_doc->snap((m_pressPos - b->body.topLeft()) / ppm);
        QPointF end = m_doc->snap((pos - b->body.topLeft()) / ppm);
        QRectF g(start, end);
        // Under 1 mm both ways counts as a click and gives a 30 mm horizontal line. Otherwise a
        // side shorter than an eighth of the other is flattened: a drag of 40 by 3 mm becomes
        // horizontal, as 3 is less than 5.
        if (kind == ObjectKind::Line) {
            // A short drag draws the line along its longer direction.
            if (std::abs(g.width()) < 1 && std::abs(g.height()) < 1)
                g = QRectF(start, QSizeF(30, 0));
            else if (std::abs(g.height()) < std::abs(g.width()) / 8)
                g.setHeight(0);
            else if (std::abs(g.width()) < std::abs(g.height()) / 8)
                g.setWidth(0);
            g = QRectF(std::min(g.left(), g.right()), std::min(g.top(), g.bottom()),
                       std::abs(g.width()), std::abs(g.height()));
        } else {
            g = g.normalized();
            // A click or tiny drag, under 2 mm in either direction, gets a default size at the
            // starting point. The tool is tested for barcodes, as a QR code has the same kind but
            // takes the square 20 by 20 mm.
            if (g.width() < 2 || g.height() < 2) {
                const QSizeF size = kind == ObjectKind::Text ? QSizeF(40, 5)
                    : tool == Tool::Barcode                 ? QSizeF(50, 20)
                    : kind == ObjectKind::Chart             ? QSizeF(90, 50)
                                                            : QSizeF(20, 20);
                g = QRectF(start, size);
            }
        }
        const Band *band = m_doc->band(b->name);
        // Cuts the object at the band's lower edge. A 20 mm high picture placed at 12 mm in a 20
        // mm band becomes 8 mm high; 1 mm is the least.
        if (g.bottom() > band->height && kind != ObjectKind::Line)
            g.setHeight(std::max(1.0, band->height - g.top()));
        m_doc->insertObject(kind, b->name, g, {}, [tool](ReportObject &o) {
            if (tool == Tool::Ellipse)
                o.shape = ShapeKind::Ellipse;
            else if (tool == Tool::QrCode)
                o.barcodeKind = BarcodeKind::Qr;
        });
        // An insert tool works once; the signal comes after the switch, so listeners find Select
        // already active.
        setTool(Tool::Select);
        emit toolFinished();
        break;
    }
    }
    // Needed even when nothing was changed, to wipe off the drag's outline.
    update();
}

void DesignCanvas::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QString hit = objectAt(event->position());
    if (!hit.isEmpty()) {
        const ReportObject *o = m_doc->object(hit);
        if (o && o->kind == ObjectKind::Text)
            emit editTextRequested(hit);
    }
}

// Arrow keys give a direction that is scaled to a step further down. Delete and Escape act at
// once; Escape first gives up an insert tool, and only with Select active does it clear the
// selection.
void DesignCanvas::keyPressEvent(QKeyEvent *event)
{
    const QStringList selected = m_doc->selectedObjects();
    QPointF d;
    switch (event->key()) {
    case Qt::Key_Left:
        d = {-1, 0};
        break;
    case Qt::Key_Right:
        d = {1, 0};
        break;
    case Qt::Key_Up:
        d = {0, -1};
        break;
    case Qt::Key_Down:
        d = {0, 1};
        break;
    case Qt::Key_Delete:
        m_doc->deleteSelection();
        return;
    case Qt::Key_Escape:
        if (m_tool != Tool::Select) {
            setTool(Tool::Select);
            emit toolFinished();
        } else {
            m_doc->clearSelection();
        }
        return;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // Passing the key on lets a parent such as the scroll area use the arrows when there is
    // nothing to move.
    if (selected.isEmpty()) {
        QWidget::keyPressEvent(event);
        return;
    }
    // A grid step when snapping, otherwise a millimetre; Ctrl moves finely.
    const DesignerSettings &s = m_doc->settings();
    double step = s.snapToGrid && s.gridMm > 0 ? s.gridMm : 1.0;
    // Ctrl takes precedence over the grid step. With a 5 mm grid, Right moves by 5 mm, Ctrl+Right
    // by 0.5 mm, and Shift+Right makes the object 5 mm wider.
    if (event->modifiers() & Qt::ControlModifier)
        step = 0.5;
    d *= step;
    if (event->modifiers() & Qt::ShiftModifier)
        m_doc->resizeObjects(selected, QSizeF(d.x(), d.y()));
    else
        m_doc->moveObjects(selected, d);
}

// ---- fields dragged from the data tree

void DesignCanvas::dragEnterEvent(QDragEnterEvent *event)
{
    // Accepted anywhere on the canvas, because Qt sends no move events to a widget that refused
    // the enter. Whether the spot is over a band is decided on each move.
    QString dataset, field;
    if (DesignDocument::fieldFromMime(event->mimeData(), &dataset, &field))
        event->acceptProposedAction();
}

void DesignCanvas::dragMoveEvent(QDragMoveEvent *event)
{
    QString dataset, field;
    if (DesignDocument::fieldFromMime(event->mimeData(), &dataset, &field)
        && !bandAt(event->position()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void DesignCanvas::dropEvent(QDropEvent *event)
{
    QString dataset, field;
    QPointF mm;
    const QString band = bandAt(event->position(), &mm);
    // `mm` is set only when a band was found, so the band is checked before the position is used.
    if (band.isEmpty() || !DesignDocument::fieldFromMime(event->mimeData(), &dataset, &field)) {
        event->ignore();
        return;
    }
    m_doc->insertField(band, mm, dataset, field);
    event->acceptProposedAction();
    // The drag began in another widget; taking the focus sends the following keys to the canvas.
    setFocus(Qt::OtherFocusReason);
}

// ---- the area with rulers

CanvasArea::CanvasArea(DesignDocument *document, QWidget *parent)
    : QWidget(parent)
    , m_doc(document)
    , m_canvas(new DesignCanvas(document))
    , m_scroll(new QScrollArea(this))
    , m_hRuler(new Ruler(Qt::Horizontal, this))
    , m_vRuler(new Ruler(Qt::Vertical, this))
{
    m_hRuler->setObjectName(QStringLiteral("horizontalRuler"));
    m_vRuler->setObjectName(QStringLiteral("verticalRuler"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setBackgroundRole(QPalette::Dark);
    // The scroll area takes ownership of the canvas, which was created without a parent.
    m_scroll->setWidget(m_canvas);
    m_scroll->setWidgetResizable(false);
    m_scroll->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto *corner = new QWidget(this);
    // Fills the corner where the rulers meet, so that both begin exactly at the viewport's edges.
    corner->setFixedSize(m_vRuler->sizeHint().width(), m_hRuler->sizeHint().height());
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->addWidget(corner, 0, 0);
    grid->addWidget(m_hRuler, 0, 1);
    grid->addWidget(m_vRuler, 1, 0);
    grid->addWidget(m_scroll, 1, 1);

    connect(m_scroll->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            &CanvasArea::updateRulers);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &CanvasArea::updateRulers);
    // The canvas connected to the same signal in its constructor. Qt calls slots in the order of
    // connection, so its boxes are up to date when the rulers read them.
    connect(document, &DesignDocument::templateChanged, this, &CanvasArea::updateRulers);
    connect(document, &DesignDocument::selectionChanged, this, &CanvasArea::updateRulers);
    connect(m_canvas, &DesignCanvas::mouseMoved, this, [this](QPointF pos) {
        // Canvas coordinates include the part scrolled away; the rulers are aligned with the
        // viewport, so the position is mapped to that.
        const QPoint at = m_canvas->mapTo(m_scroll->viewport(), pos.toPoint());
        m_hRuler->setMarker(at.x());
        m_vRuler->setMarker(at.y());
    });
    updateRulers();
}

CanvasArea::~CanvasArea()
{
    // The QWidget base destructor deletes the children after this body, when the CanvasArea part
    // is already gone. Work on them that needs the whole object has to happen here.
    disconnectChildren(this);
}

// The horizontal ruler counts from the bands' left edge and the vertical one from the top
// of the selected band (or the first), so both read as the Left and Top of an object.
void CanvasArea::updateRulers()
{
    const double ppm = m_canvas->pixelsPerMm();
    m_hRuler->setScale(ppm);
    m_vRuler->setScale(ppm);
    // The canvas position turns negative when scrolled: 100 pixels to the right with the content
    // at 62 puts the origin at -38.
    const QPoint offset = m_canvas->pos();
    m_hRuler->setOrigin(offset.x() + int(std::lround(m_canvas->contentLeft())));
    QString band = m_doc->selectedBand();
    if (band.isEmpty() && !m_doc->page().bands.empty())
        band = m_doc->page().bands.front().name;
    const QRectF body = m_canvas->bandBodyRect(band);
    // A page without bands has no body to count from, so the ruler starts at the top of the sheet.
    const double top = body.isNull() ? m_canvas->pageRect().top() : body.top();
    m_vRuler->setOrigin(offset.y() + int(std::lround(top)));
}

} // namespace report

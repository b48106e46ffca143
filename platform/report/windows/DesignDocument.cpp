/*
 * Holds the report template being designed and is the one place where it is edited. An edit copies
 * the template, changes the copy and pushes both as a SnapshotCommand; the undo stack then runs
 * redo(), which goes through restore() to put the copy in place, set page and selection and signal
 * the views. Undo takes the same path with the earlier copy. Objects and bands are addressed by
 * name and looked up afresh, because indexes and pointers into the template last only until the
 * next restore. Selecting, switching pages and changing grid settings act directly and leave no
 * step.
 */
#include "DesignDocument.h"

#include <QGuiApplication>
#include <QMimeData>
#include <QPalette>
#include <QRegularExpression>
#include <QUndoCommand>
#include <algorithm>
#include <cmath>
#include <memory>

namespace report {

// One step of the history: the whole template before and after, with the selection at
// each end. Templates are small and their pictures implicitly shared, so a copy per step
// is cheap, and no operation needs an inverse of its own.
class SnapshotCommand : public QUndoCommand
{
public:
    // Page and selection are read from the document here, so the command has to be built while the
    // document is still in its old state. Both "after" values start as guesses: the page stays as
    // it is unless setPageAfter() is called, and the selection is filled in by setSelectionAfter()
    // or by the first redo().
    SnapshotCommand(DesignDocument *doc, const QString &text, Template before, Template after,
                    int mergeId)
        : QUndoCommand(text)
        , m_doc(doc)
        , m_before(std::move(before))
        , m_after(std::move(after))
        , m_pageBefore(doc->m_page)
        , m_pageAfter(doc->m_page)
        , m_bandBefore(doc->m_selectedBand)
        , m_objectsBefore(doc->m_selectedObjects)
        , m_mergeId(mergeId)
    {
    }

    // The selection the step leaves, known only once the operation has chosen it.
    void setSelectionAfter(const QString &band, const QStringList &objects)
    {
        m_bandAfter = band;
        m_objectsAfter = objects;
        m_afterSet = true;
    }

    // Has to be called before the push, because the push runs redo() and that already shows this
    // page.
    void setPageAfter(int page) { m_pageAfter = page; }

    // Steps with the same id may be joined by the stack; -1 is Qt's value for a command that is
    // never merged.
    int id() const override { return m_mergeId; }

    // Joins a run of small changes, such as repeated moves under one merge id, into a single step.
    // The selection must not have changed in between: the newer step has to start from the
    // selection this one left. By now the stack has already run the newer step's redo(), so its
    // "after" selection is known.
    bool mergeWith(const QUndoCommand *other) override
    {
        // The cast relies on the stack holding nothing but SnapshotCommands under this id.
        const auto *o = static_cast<const SnapshotCommand *>(other);
        if (o->m_mergeId != m_mergeId || o->m_objectsBefore != m_objectsAfter
            || o->m_bandBefore != m_bandAfter)
            return false;
        // Only the "after" half is taken over. After moves of 1, 1 and 1 mm the joined step still
        // has the template from before the first, so one undo goes back the full 3 mm.
        m_after = o->m_after;
        m_pageAfter = o->m_pageAfter;
        m_bandAfter = o->m_bandAfter;
        m_objectsAfter = o->m_objectsAfter;
        return true;
    }

    void redo() override
    {
        // The first redo() comes from the push, when the selection is still that of the moment of
        // the edit. It is fixed then, since a later redo may run with something else selected.
        if (!m_afterSet) {
            m_bandAfter = m_doc->m_selectedBand;
            m_objectsAfter = m_doc->m_selectedObjects;
            m_afterSet = true;
        }
        m_doc->restore(m_after, m_pageAfter, m_bandAfter, m_objectsAfter);
    }

    void undo() override { m_doc->restore(m_before, m_pageBefore, m_bandBefore, m_objectsBefore); }

private:
    // Not owned; the document owns the stack that owns this command.
    DesignDocument *m_doc;
    Template m_before, m_after;
    int m_pageBefore, m_pageAfter;
    QString m_bandBefore, m_bandAfter;
    QStringList m_objectsBefore, m_objectsAfter;
    bool m_afterSet = false;
    int m_mergeId;
};

namespace {

// Ranks of the bands that keep their place whatever is selected: titles and headers at
// the top of the page, the summary and the page footer at the bottom.
int topRank(BandKind kind)
{
    switch (kind) {
    case BandKind::ReportTitle:
        return 0;
    case BandKind::PageHeader:
        return 1;
    case BandKind::ColumnHeader:
        return 2;
    // Also the answer for the summary and the page footer, so addBand() has to test for those
    // separately.
    default:
        return -1;
    }
}

// Says nothing about the order of the two; addBand() keeps the summary above the page footer.
bool isBottomBand(BandKind kind)
{
    return kind == BandKind::ReportSummary || kind == BandKind::PageFooter;
}

// Height in millimetres for a band just added: rows that repeat per record start lower than
// titles, headers and footers.
double defaultBandHeight(BandKind kind)
{
    switch (kind) {
    case BandKind::MasterData:
    case BandKind::DetailData:
    case BandKind::SubdetailData:
        return 6;
    default:
        return 10;
    }
}

} // namespace

// newTemplate() reads m_settings while m_template is being initialized, so m_settings has to be
// declared before m_template in the class.
DesignDocument::DesignDocument(DesignerSettings settings, QObject *parent)
    : QObject(parent)
    , m_settings(std::move(settings))
    , m_template(newTemplate())
{
    // Each step keeps two templates; a long session must not grow without bound.
    m_undo.setUndoLimit(500);
    // Inserted objects copy this colour as it is, so an unset one is replaced once here instead of
    // at each insertion.
    if (!m_settings.defaultFontColor.isValid())
        m_settings.defaultFontColor = Template::defaultFontColor();
    // restore() signals as well, but from inside a command's redo() or undo(), while the stack
    // still has its old index. This second signal arrives when the index has moved, so views that
    // ask the stack for its state then get the new one.
    connect(&m_undo, &QUndoStack::indexChanged, this, &DesignDocument::templateChanged);
}

// The history goes first and quietly: clearing it must not call back into views about a
// document whose members are already gone.
DesignDocument::~DesignDocument()
{
    blockSignals(true);
    m_undo.blockSignals(true);
    m_undo.clear();
}

// Nothing is signalled, as the setting changes no picture; it takes effect with the next snap().
void DesignDocument::setSnapToGrid(bool on)
{
    m_settings.snapToGrid = on;
}

// No step in the history, but the views have to repaint, hence the signal.
void DesignDocument::setShowGrid(bool on)
{
    m_settings.showGrid = on;
    emit templateChanged();
}

// An empty template with the paper, orientation and margins of the settings applied to its pages.
// The document's own template is left alone; reset() is what puts a template in place.
Template DesignDocument::newTemplate() const
{
    Template t = Template::empty();
    for (TemplatePage &p : t.pages) {
        p.paperSize = m_settings.paperMm;
        p.orientation = m_settings.landscape ? Qt::Horizontal : Qt::Vertical;
        p.margins = m_settings.marginsMm;
    }
    return t;
}

// An unknown name counts as visible.
bool DesignDocument::isHidden(const QString &object) const
{
    const ReportObject *o = this->object(object);
    return o && o->designHidden;
}

// Hiding is a property of the object in the template, so it goes through the history like other
// edits. Nothing happens for an unknown name or a state already reached, which keeps empty steps
// out.
void DesignDocument::setHidden(const QString &object, bool hidden)
{
    const ReportObject *o = this->object(object);
    if (!o || o->designHidden == hidden)
        return;
    // What cannot be seen is not left selected.
    if (hidden && m_selectedObjects.contains(object)) {
        // This must come before editObject(): the step records the selection at its creation, so
        // it holds one without the hidden object at both ends, and undoing shows the object again
        // without selecting it.
        QStringList rest = m_selectedObjects;
        rest.removeAll(object);
        selectObjects(rest);
    }
    editObject(object, hidden ? tr("Hide") : tr("Show"),
               [hidden](ReportObject &obj) { obj.designHidden = hidden; });
    emit hiddenChanged();
}

// Drops locked objects and unknown names and keeps the order of the rest. Moving, resizing and
// deleting pass their names through here first.
QStringList DesignDocument::unlocked(const QStringList &names) const
{
    QStringList out;
    for (const QString &n : names)
        if (const ReportObject *o = object(n); o && !o->locked)
            out << n;
    return out;
}

// Replaces the whole document, for example after opening a file, and cannot be undone. The members
// are set before the history is cleared, because clearing signals the views and they must already
// find the new template, page and selection.
void DesignDocument::reset(const Template &templ, const QString &fileName)
{
    m_template = templ;
    // At least one page has to exist: page() indexes without a check, and setPageIndex() clamps to
    // size - 1, which would be -1 for no pages.
    if (m_template.pages.empty())
        m_template.pages.emplace_back();
    m_page = 0;
    m_selectedBand.clear();
    m_selectedObjects.clear();
    m_undo.clear();
    m_undo.setClean();
    setFileName(fileName);
    emit templateChanged();
    emit selectionChanged();
}

void DesignDocument::setFileName(const QString &fileName)
{
    if (fileName != m_fileName) {
        m_fileName = fileName;
        emit fileNameChanged(fileName);
    }
}

// An index out of range goes to the nearest page: with 3 pages, 7 becomes 2 and -1 becomes 0.
// Switching is no step of its own, but steps remember their page, so undo returns to the page
// where the edit was made.
void DesignDocument::setPageIndex(int index)
{
    index = std::clamp(index, 0, int(m_template.pages.size()) - 1);
    if (index != m_page) {
        m_page = index;
        clearSelection();
        emit templateChanged();
    }
}

// The reference points into m_template, so it must not be kept across an edit, undo or redo.
const TemplatePage &DesignDocument::page() const
{
    return m_template.pages[size_t(m_page)];
}

// The common path of simple edits: the callback changes a copy, never the document itself. A step
// is pushed even if the callback changes nothing, so callers check beforehand whether there is
// anything to do.
void DesignDocument::change(const QString &text, const std::function<void(Template &)> &edit,
                            int mergeId)
{
    Template after = m_template;
    edit(after);
    // The push takes ownership of the command and calls its redo() at once. Only then does
    // m_template change; until this line the document still has the old state that the command
    // needs as its "before".
    m_undo.push(std::make_unique<SnapshotCommand>(this, text, m_template, std::move(after), mergeId)
                    .release());
}

// Moves and resizes that end where they started (against a band edge, say) leave no step.
void DesignDocument::changeGeometry(const QString &text, const QStringList &names,
                                    const std::function<void(Template &)> &edit, int mergeId)
{
    // The edit is tried on a copy and the named objects are compared with the originals. If no
    // geometry differs, the copy is dropped without a push and no view is signalled.
    Template after = m_template;
    edit(after);
    bool moved = false;
    for (const QString &n : names) {
        const ReportObject *a = m_template.findObject(n);
        const ReportObject *b = after.findObject(n);
        if (a && b && a->geometry != b->geometry)
            moved = true;
    }
    if (moved)
        m_undo.push(
            std::make_unique<SnapshotCommand>(this, text, m_template, std::move(after), mergeId)
                .release());
}

// The end point of undo and redo, and thus of edits too. Template, page and selection are all set
// before the first signal, so a view never sees a selection that belongs to another template.
void DesignDocument::restore(const Template &templ, int page, const QString &band,
                             const QStringList &objects)
{
    m_template = templ;
    // The page is clamped because the template put in place may have fewer pages than the one it
    // replaces.
    m_page = std::clamp(page, 0, std::max(0, int(m_template.pages.size()) - 1));
    m_selectedBand = band;
    m_selectedObjects = objects;
    pruneSelection();
    emit templateChanged();
    emit selectionChanged();
}

// Brings the selection in line with the template: names that no longer exist are dropped, and the
// selected band becomes the one holding the first selected object. With no object left, the band
// stays selected only if it still exists.
void DesignDocument::pruneSelection()
{
    m_selectedObjects.erase(std::remove_if(m_selectedObjects.begin(), m_selectedObjects.end(),
                                           [this](const QString &n) { return !findObject(n); }),
                            m_selectedObjects.end());
    if (!m_selectedObjects.isEmpty())
        m_selectedBand = bandOf(m_selectedObjects.first());
    else if (!findBand(m_selectedBand))
        m_selectedBand.clear();
}

// ---- lookups

std::optional<DesignDocument::BandRef> DesignDocument::findBand(const QString &name) const
{
    // An empty name means "no band" to the callers, so it must not match a band that happens to
    // have no name.
    if (name.isEmpty())
        return std::nullopt;
    // Searches all pages, not just the current one. The indexes also fit a fresh copy of
    // m_template, which is how the editing methods use them, but only until pages or bands are
    // inserted or removed in that copy.
    for (size_t p = 0; p < m_template.pages.size(); ++p) {
        const auto &bands = m_template.pages[p].bands;
        for (size_t b = 0; b < bands.size(); ++b)
            if (bands[b].name == name)
                return BandRef {int(p), int(b)};
    }
    return std::nullopt;
}

std::optional<DesignDocument::ObjectRef> DesignDocument::findObject(const QString &name) const
{
    if (name.isEmpty())
        return std::nullopt;
    for (size_t p = 0; p < m_template.pages.size(); ++p) {
        const auto &bands = m_template.pages[p].bands;
        for (size_t b = 0; b < bands.size(); ++b)
            for (size_t o = 0; o < bands[b].objects.size(); ++o)
                if (bands[b].objects[o].name == name)
                    return ObjectRef {int(p), int(b), int(o)};
    }
    return std::nullopt;
}

const Band *DesignDocument::band(const QString &name) const
{
    return m_template.findBand(name);
}

const ReportObject *DesignDocument::object(const QString &name) const
{
    return m_template.findObject(name);
}

// Empty if there is no such object.
QString DesignDocument::bandOf(const QString &objectName) const
{
    const auto ref = findObject(objectName);
    if (!ref)
        return {};
    return m_template.pages[size_t(ref->page)].bands[size_t(ref->band)].name;
}

// Searches the template passed in, which is the copy being edited and not m_template. The pointer
// ends with any change to that copy's list of bands.
Band *DesignDocument::mutableBand(Template &t, const QString &name) const
{
    return t.findBand(name);
}

// ---- selection

void DesignDocument::selectBand(const QString &band)
{
    if (m_selectedBand == band && m_selectedObjects.isEmpty())
        return;
    // An unknown name clears the selection.
    m_selectedBand = findBand(band) ? band : QString();
    m_selectedObjects.clear();
    emit selectionChanged();
}

// Unknown and repeated names are dropped and the order is kept. The order matters: the first
// object decides the selected band and is the one align() measures against. An empty list leaves
// the band selected.
void DesignDocument::selectObjects(const QStringList &objects)
{
    QStringList valid;
    for (const QString &n : objects)
        if (findObject(n) && !valid.contains(n))
            valid << n;
    // The band is compared too, as the same objects may be selected while their band differs from
    // the recorded one.
    if (valid == m_selectedObjects && (valid.isEmpty() || m_selectedBand == bandOf(valid.first())))
        return;
    m_selectedObjects = valid;
    if (!valid.isEmpty())
        m_selectedBand = bandOf(valid.first());
    emit selectionChanged();
}

// Adds the object at the end of the selection or takes it out. When the last object is taken out,
// its band stays selected.
void DesignDocument::toggleObject(const QString &object)
{
    QStringList objects = m_selectedObjects;
    if (objects.contains(object))
        objects.removeAll(object);
    else
        objects << object;
    const QString band = m_selectedBand;
    selectObjects(objects);
    if (objects.isEmpty()) {
        m_selectedBand = band;
        emit selectionChanged();
    }
}

void DesignDocument::clearSelection()
{
    if (m_selectedObjects.isEmpty() && m_selectedBand.isEmpty())
        return;
    m_selectedObjects.clear();
    m_selectedBand.clear();
    emit selectionChanged();
}

// Where things go when no band is named: the selected band, else the first band of the current
// page, else nothing, shown by an empty name. Callers have to check for that.
QString DesignDocument::targetBand() const
{
    if (!m_selectedBand.isEmpty() && findBand(m_selectedBand))
        return m_selectedBand;
    const TemplatePage &p = page();
    return p.bands.empty() ? QString() : p.bands.front().name;
}

// ---- objects

double DesignDocument::snap(double mm) const
{
    // A grid step of zero or less counts as no grid and would otherwise be divided by.
    if (!m_settings.snapToGrid || m_settings.gridMm <= 0)
        return mm;
    // Goes to the nearest grid line: with a step of 2.5, 6.1 is 2.44 steps and becomes 5.0, while
    // 6.4 is 2.56 steps and becomes 7.5.
    return std::round(mm / m_settings.gridMm) * m_settings.gridMm;
}

QPointF DesignDocument::snap(QPointF mm) const
{
    return {snap(mm.x()), snap(mm.y())};
}

// The stem from which uniqueName() makes an object's name. It is not translated, because names are
// stored in the template and must not depend on the language of the user interface.
QString DesignDocument::objectKindPrefix(ObjectKind kind)
{
    switch (kind) {
    case ObjectKind::Text:
        return QStringLiteral("Memo");
    case ObjectKind::Picture:
        return QStringLiteral("Picture");
    case ObjectKind::Line:
        return QStringLiteral("Line");
    case ObjectKind::Rectangle:
        return QStringLiteral("Shape");
    case ObjectKind::Barcode:
        return QStringLiteral("Barcode");
    case ObjectKind::Chart:
        return QStringLiteral("Chart");
    }
    return QStringLiteral("Object");
}

// Returns the new object's name, or an empty string if there is no band to take it. The new object
// is left as the only one selected.
QString DesignDocument::insertObject(ObjectKind kind, const QString &bandName,
                                     const QRectF &geometryMm, const QString &text,
                                     const std::function<void(ReportObject &)> &setup)
{
    const QString bandTarget = bandName.isEmpty() ? targetBand() : bandName;
    const Band *b = band(bandTarget);
    if (!b)
        return {};
    const QString name = m_template.uniqueName(objectKindPrefix(kind));
    ReportObject o = Template::makeObject(kind, name, geometryMm.normalized());
    if (kind == ObjectKind::Text) {
        o.font = m_settings.defaultFont;
        o.fontColor = m_settings.defaultFontColor;
        o.text = text;
    }
    if (kind == ObjectKind::Barcode || kind == ObjectKind::Chart) {
        o.font = m_settings.defaultFont;
        o.fontColor = m_settings.defaultFontColor;
    }
    // The caller's changes come after the defaults, so they win, and before the clamping below, so
    // a geometry set here is also kept on the page.
    if (setup)
        setup(o);
    const double width = page().contentWidth();
    QRectF g = o.geometry;
    // Keeps the object within the content width: with 190 mm available, one 40 mm wide at 170 goes
    // to 150. One wider than the page starts at 0. Downwards there is no limit, so it may reach
    // below its band.
    g.moveLeft(std::clamp(g.left(), 0.0, std::max(0.0, width - g.width())));
    g.moveTop(std::max(0.0, g.top()));
    o.geometry = g;

    Template after = m_template;
    // The copy has the band, since it was found in m_template above.
    mutableBand(after, bandTarget)->objects.push_back(o);
    auto cmd = std::make_unique<SnapshotCommand>(this, tr("Insert %1").arg(name), m_template,
                                                 std::move(after), -1);
    cmd->setSelectionAfter(bandTarget, {name});
    m_undo.push(cmd.release());
    return name;
}

// Puts a text object showing a field into the band, with the defaults of the settings. Binding the
// band and listing the dataset belong to the same step, so one undo takes back all three. Returns
// an empty string for an unknown band or an empty field name.
QString DesignDocument::insertField(const QString &bandName, QPointF atMm, const QString &dataset,
                                    const QString &field)
{
    const Band *b = band(bandName);
    if (!b || field.isEmpty())
        return {};
    // A field without a dataset is a variable.
    const QString text = dataset.isEmpty() ? QStringLiteral("[%1]").arg(field)
                                           : QStringLiteral("[%1.\"%2\"]").arg(dataset, field);
    const QPointF at = snap(atMm);
    const QString name = m_template.uniqueName(objectKindPrefix(ObjectKind::Text));

    Template after = m_template;
    ReportObject o = Template::makeObject(ObjectKind::Text, name, {});
    o.font = m_settings.defaultFont;
    o.fontColor = m_settings.defaultFontColor;
    o.text = text;
    const double width = std::min(40.0, page().contentWidth());
    // Between 5 and 6 mm, following the band: a band of 3 gives 5, one of 5.5 gives 5.5 and one of
    // 10 gives 6.
    const double height = std::min(std::max(5.0, b->height), 6.0);
    QRectF g(at, QSizeF(width, height));
    // Clamping follows the snapping, so near an edge staying inside the band wins over the grid.
    // In a band lower than the object the top is 0.
    g.moveLeft(std::clamp(g.left(), 0.0, std::max(0.0, page().contentWidth() - width)));
    g.moveTop(std::clamp(g.top(), 0.0, std::max(0.0, b->height - height)));
    o.geometry = g;
    Band *target = mutableBand(after, bandName);
    target->objects.push_back(o);
    // The first field dropped on an unbound data band decides its dataset. A band already bound
    // keeps its own, even if the field comes from another.
    if (target->isData() && target->dataset.isEmpty() && !dataset.isEmpty())
        target->dataset = dataset;
    // The template keeps a list of the datasets it uses; each is entered once.
    if (!dataset.isEmpty() && !after.datasets.contains(dataset))
        after.datasets << dataset;

    auto cmd = std::make_unique<SnapshotCommand>(this, tr("Insert field %1").arg(field), m_template,
                                                 std::move(after), -1);
    cmd->setSelectionAfter(bandName, {name});
    m_undo.push(cmd.release());
    return name;
}

// Moves objects within their own bands; changing the band is left to placeObjects(). Locked
// objects stay where they are. Calls with the same merge id can join into one step.
void DesignDocument::moveObjects(const QStringList &all, QPointF deltaMm, int mergeId)
{
    const QStringList names = unlocked(all);
    if (names.isEmpty() || deltaMm.isNull())
        return;
    const double width = page().contentWidth();
    changeGeometry(
        tr("Move"), names,
        [&](Template &t) {
            for (const QString &n : names) {
                // Looked up in m_template but applied to the copy: moving changes no order, so the
                // indexes fit both.
                const auto ref = findObject(n);
                if (!ref)
                    continue;
                Band &b = t.pages[size_t(ref->page)].bands[size_t(ref->band)];
                QRectF &g = b.objects[size_t(ref->object)].geometry;
                g.translate(deltaMm);
                // Each object is clamped by itself, so a group pushed against an edge can close
                // up. With a content width of 190, an object 40 wide at 140 moved by 20 stops at
                // 150, while its neighbour at 100 goes the full way to 120.
                g.moveLeft(std::clamp(g.left(), 0.0, std::max(0.0, width - g.width())));
                g.moveTop(std::clamp(g.top(), 0.0, std::max(0.0, b.height - g.height())));
            }
        },
        mergeId);
}

// Sets geometry and band for several objects in one step, such as at the end of a drag across
// bands. Placements that name an unknown object or band, or that change nothing, are skipped; if
// none is left, there is no step.
void DesignDocument::placeObjects(const std::vector<Placement> &placements, const QString &text)
{
    if (placements.empty())
        return;
    QStringList names;
    QString firstBand;
    Template after = m_template;
    for (const Placement &pl : placements) {
        const auto ref = findObject(pl.object);
        if (!ref || !band(pl.band))
            continue;
        Band &from = after.pages[size_t(ref->page)].bands[size_t(ref->band)];
        // Searched by name and not by the object index, because earlier placements may have taken
        // objects out of this band and shifted the rest. The page and band indexes still hold, as
        // no band is added or removed.
        auto it = std::find_if(from.objects.begin(), from.objects.end(),
                               [&](const ReportObject &o) { return o.name == pl.object; });
        if (it == from.objects.end())
            continue;
        ReportObject o = *it;
        // A line keeps a negative width or height, which tells its direction; normalizing would
        // swap its ends and could mirror a diagonal.
        o.geometry = it->kind == ObjectKind::Line ? pl.geometryMm : pl.geometryMm.normalized();
        if (from.name == pl.band && o.geometry == it->geometry)
            continue;
        if (from.name == pl.band) {
            *it = o;
        } else {
            // The object was copied to o above, as erasing ends the iterator. In its new band it
            // goes last and so is painted on top.
            from.objects.erase(it);
            mutableBand(after, pl.band)->objects.push_back(o);
        }
        names << pl.object;
        if (firstBand.isEmpty())
            firstBand = pl.band;
    }
    if (names.isEmpty())
        return;
    auto cmd = std::make_unique<SnapshotCommand>(this, text, m_template, std::move(after), -1);
    // An existing selection is kept; otherwise the placed objects become selected. The band given
    // here matters little with objects selected, as restore() derives it from the first of them.
    cmd->setSelectionAfter(firstBand, m_selectedObjects.isEmpty() ? names : m_selectedObjects);
    m_undo.push(cmd.release());
}

// Adds the same difference to each object's size and leaves its top left corner in place.
void DesignDocument::resizeObjects(const QStringList &all, QSizeF deltaMm, int mergeId)
{
    const QStringList names = unlocked(all);
    if (names.isEmpty())
        return;
    changeGeometry(
        tr("Resize"), names,
        [&](Template &t) {
            for (const QString &n : names) {
                ReportObject *o = t.findObject(n);
                if (!o)
                    continue;
                const bool line = o->kind == ObjectKind::Line;
                // Boxes keep at least 1 mm each way so that they can still be seen and gripped: 5
                // mm changed by -10 gives 1. A line may go to 0, since a horizontal one has no
                // height.
                const double min = line ? 0.0 : 1.0;
                o->geometry.setWidth(std::max(min, o->geometry.width() + deltaMm.width()));
                o->geometry.setHeight(std::max(min, o->geometry.height() + deltaMm.height()));
            }
        },
        mergeId);
}

// Applies one callback to the selected objects as a single step. Locks are not looked at here,
// unlike in moving, resizing and deleting.
void DesignDocument::editSelection(const QString &text,
                                   const std::function<void(ReportObject &)> &edit, int mergeId)
{
    if (m_selectedObjects.isEmpty())
        return;
    const QStringList names = m_selectedObjects;
    change(
        text,
        [&](Template &t) {
            for (const QString &n : names)
                if (ReportObject *o = t.findObject(n))
                    edit(*o);
        },
        mergeId);
}

void DesignDocument::editObject(const QString &name, const QString &text,
                                const std::function<void(ReportObject &)> &edit, int mergeId)
{
    // Without this check an unknown name would leave a step that does nothing.
    if (!object(name))
        return;
    change(
        text,
        [&](Template &t) {
            if (ReportObject *o = t.findObject(name))
                edit(*o);
        },
        mergeId);
}

// Returns true if the object has the wanted name afterwards, also when it had it before; that case
// leaves no step. Objects and bands share one set of names, so a name used by either is refused,
// as is an empty one.
bool DesignDocument::renameObject(const QString &name, const QString &newName)
{
    const QString clean = newName.trimmed();
    if (clean == name)
        return true;
    if (clean.isEmpty() || !object(name) || object(clean) || band(clean))
        return false;
    QStringList selection = m_selectedObjects;
    // The selection holds names, so it has to be renamed along with the object, or restore() would
    // drop the old name as unknown. The pattern is anchored so that renaming Memo1 leaves Memo10
    // alone.
    selection.replaceInStrings(
        QRegularExpression(QStringLiteral("^%1$").arg(QRegularExpression::escape(name))), clean);
    Template after = m_template;
    after.findObject(name)->name = clean;
    auto cmd = std::make_unique<SnapshotCommand>(this, tr("Rename %1").arg(name), m_template,
                                                 std::move(after), -1);
    cmd->setSelectionAfter(m_selectedBand, selection);
    m_undo.push(cmd.release());
    return true;
}

// With objects selected, those are deleted; with only a band selected, the band goes with its
// contents. Locked objects stay, but they lose the selection if others were deleted.
void DesignDocument::deleteSelection()
{
    if (m_selectedObjects.isEmpty()) {
        if (!m_selectedBand.isEmpty())
            removeBand(m_selectedBand);
        return;
    }
    const QStringList names = unlocked(m_selectedObjects);
    if (names.isEmpty())
        return;
    Template after = m_template;
    for (TemplatePage &p : after.pages)
        for (Band &b : p.bands)
            b.objects.erase(
                std::remove_if(b.objects.begin(), b.objects.end(),
                               [&](const ReportObject &o) { return names.contains(o.name); }),
                b.objects.end());
    auto cmd
        = std::make_unique<SnapshotCommand>(this, tr("Delete"), m_template, std::move(after), -1);
    cmd->setSelectionAfter(m_selectedBand, {});
    m_undo.push(cmd.release());
}

// Lines the selection up with its first object, which is why the order of selection matters. At
// least two objects are needed, except for the grid, which needs no reference. Positions count
// from each object's own band, so objects in different bands get equal offsets, not a common line
// on the page.
void DesignDocument::align(Align how)
{
    if (m_selectedObjects.isEmpty())
        return;
    if (how != Align::ToGrid && m_selectedObjects.size() < 2)
        return;
    const ReportObject *first = object(m_selectedObjects.first());
    const QRectF ref = first->geometry;
    const QStringList names = m_selectedObjects;
    change(tr("Align"), [&](Template &t) {
        for (const QString &n : names) {
            ReportObject *o = t.findObject(n);
            if (!o)
                continue;
            QRectF &g = o->geometry;
            switch (how) {
            case Align::Lefts:
                g.moveLeft(ref.left());
                break;
            case Align::Rights:
                g.moveRight(ref.right());
                break;
            case Align::Tops:
                g.moveTop(ref.top());
                break;
            case Align::Bottoms:
                g.moveBottom(ref.bottom());
                break;
            case Align::HorizontalCenters:
                g.moveLeft(ref.center().x() - g.width() / 2);
                break;
            case Align::VerticalCenters:
                g.moveTop(ref.center().y() - g.height() / 2);
                break;
            case Align::SameWidth:
                g.setWidth(ref.width());
                break;
            case Align::SameHeight:
                g.setHeight(ref.height());
                break;
            case Align::ToGrid: {
                // Works even when no grid is set, then in steps of 1 mm, and does not depend on
                // snapping being switched on.
                const double step = m_settings.gridMm > 0 ? m_settings.gridMm : 1;
                auto round = [step](double v) { return std::round(v / step) * step; };
                // Both edges are rounded, so the size can change too: with a step of 2.5, an
                // object from 3 to 11 ends up from 2.5 to 10.
                g = QRectF(QPointF(round(g.left()), round(g.top())),
                           QPointF(round(g.right()), round(g.bottom())));
                break;
            }
            }
            // Aligning a wide object by its right edge or centre can push it past the left: 60 mm
            // wide with its right edge at 50 would start at -10, and is moved to 0.
            g.moveLeft(std::max(0.0, g.left()));
            g.moveTop(std::max(0.0, g.top()));
        }
    });
}

// Reorders the selected objects within their own bands and keeps their order among themselves. If
// nothing changes place, no step is left.
void DesignDocument::raiseSelection(bool toFront)
{
    if (m_selectedObjects.isEmpty())
        return;
    const QStringList names = m_selectedObjects;
    Template after = m_template;
    bool moved = false;
    for (TemplatePage &p : after.pages)
        for (Band &b : p.bands) {
            auto picked = [&](const ReportObject &o) { return names.contains(o.name); };
            std::vector<ReportObject> reordered;
            // Each band is gone through twice, taking one group per pass. With A and C picked from
            // A, B, C, D, bringing to front collects B, D first and then A, C; sending to back
            // gives A, C, B, D.
            reordered.reserve(b.objects.size());
            // Objects are painted in their order: the last is on top.
            for (int pass = 0; pass < 2; ++pass)
                for (const ReportObject &o : b.objects)
                    if (picked(o) == (toFront ? pass == 1 : pass == 0))
                        reordered.push_back(o);
            for (size_t i = 0; i < reordered.size(); ++i)
                if (reordered[i].name != b.objects[i].name)
                    moved = true;
            b.objects = std::move(reordered);
        }
    if (moved)
        m_undo.push(std::make_unique<SnapshotCommand>(
                        this, toFront ? tr("Bring to front") : tr("Send to back"), m_template,
                        std::move(after), -1)
                        .release());
}

// Packs the selected objects into a small template with one page and one band, so that the
// clipboard uses the same XML as a report file and paste() can use the normal loader. The caller
// takes over the returned object; it is null if nothing is selected.
QMimeData *DesignDocument::copySelection() const
{
    if (m_selectedObjects.isEmpty())
        return nullptr;
    Template clip;
    clip.pages.emplace_back();
    Band holder;
    holder.name = QStringLiteral("Clipboard");
    QStringList texts;
    for (const QString &n : m_selectedObjects) {
        if (const ReportObject *o = object(n)) {
            holder.objects.push_back(*o);
            if (o->kind == ObjectKind::Text)
                texts << o->text;
        }
    }
    clip.pages.front().bands.push_back(std::move(holder));
    auto *mime = new QMimeData;
    mime->setData(QLatin1String(ObjectsMime), clip.toXml());
    // Plain text for other programs, one text object after another.
    if (!texts.isEmpty())
        mime->setText(texts.join(QLatin1Char('\n')));
    return mime;
}

bool DesignDocument::canPaste(const QMimeData *data)
{
    return data && data->hasFormat(QLatin1String(ObjectsMime));
}

// Adds the clipboard's objects to the target band as one step, selects them and returns their
// names. The list is empty if the data has no such format, cannot be loaded or holds no objects,
// or if there is no band.
QStringList DesignDocument::paste(const QMimeData *data)
{
    const QString target = targetBand();
    if (!canPaste(data) || target.isEmpty())
        return {};
    Template clip;
    if (!clip.loadFromData(data->data(QLatin1String(ObjectsMime))).ok())
        return {};
    // Objects from all bands of the clipboard are put together; their former bands play no part.
    std::vector<ReportObject> objects;
    for (const TemplatePage &p : clip.pages)
        for (const Band &b : p.bands)
            objects.insert(objects.end(), b.objects.begin(), b.objects.end());
    if (objects.empty())
        return {};

    Template after = m_template;
    Band *dest = mutableBand(after, target);
    // Pasting where the originals lie would hide the copies under them.
    bool covers = false;
    for (const ReportObject &o : objects)
        for (const ReportObject &d : dest->objects)
            if (d.geometry == o.geometry)
                covers = true;
    // One equal geometry in the band is enough to shift the whole group, so the objects keep their
    // distances. The shift is one grid step, or 2.5 mm without a grid.
    const double shift = covers ? (m_settings.gridMm > 0 ? m_settings.gridMm : 2.5) : 0;
    const double width = page().contentWidth();
    QStringList names;
    for (ReportObject o : objects) {
        // Checked against the copy, which already holds the objects pasted so far, so two with the
        // same name in the clipboard are told apart too. A name that is free is kept: an object
        // cut and pasted comes back under its old name.
        if (after.findObject(o.name) || after.findBand(o.name) || o.name.isEmpty())
            o.name = after.uniqueName(objectKindPrefix(o.kind));
        o.geometry.translate(shift, shift);
        o.geometry.moveLeft(
            std::clamp(o.geometry.left(), 0.0, std::max(0.0, width - o.geometry.width())));
        dest->objects.push_back(o);
        names << o.name;
    }
    auto cmd
        = std::make_unique<SnapshotCommand>(this, tr("Paste"), m_template, std::move(after), -1);
    cmd->setSelectionAfter(target, names);
    m_undo.push(cmd.release());
    return names;
}

// ---- bands

QString DesignDocument::bandKindName(BandKind kind)
{
    switch (kind) {
    case BandKind::ReportTitle:
        return QStringLiteral("ReportTitle");
    case BandKind::ReportSummary:
        return QStringLiteral("ReportSummary");
    case BandKind::PageHeader:
        return QStringLiteral("PageHeader");
    case BandKind::PageFooter:
        return QStringLiteral("PageFooter");
    case BandKind::ColumnHeader:
        return QStringLiteral("ColumnHeader");
    case BandKind::MasterData:
        return QStringLiteral("MasterData");
    case BandKind::DetailData:
        return QStringLiteral("DetailData");
    case BandKind::SubdetailData:
        return QStringLiteral("SubdetailData");
    case BandKind::GroupHeader:
        return QStringLiteral("GroupHeader");
    case BandKind::GroupFooter:
        return QStringLiteral("GroupFooter");
    case BandKind::DataHeader:
        return QStringLiteral("Header");
    case BandKind::DataFooter:
        return QStringLiteral("Footer");
    }
    return QStringLiteral("Band");
}

QString DesignDocument::bandKindTitle(BandKind kind)
{
    switch (kind) {
    case BandKind::ReportTitle:
        return tr("Report title");
    case BandKind::ReportSummary:
        return tr("Report summary");
    case BandKind::PageHeader:
        return tr("Page header");
    case BandKind::PageFooter:
        return tr("Page footer");
    case BandKind::ColumnHeader:
        return tr("Column header");
    case BandKind::MasterData:
        return tr("Master data");
    case BandKind::DetailData:
        return tr("Detail data");
    case BandKind::SubdetailData:
        return tr("Subdetail data");
    case BandKind::GroupHeader:
        return tr("Group header");
    case BandKind::GroupFooter:
        return tr("Group footer");
    case BandKind::DataHeader:
        return tr("Data header");
    case BandKind::DataFooter:
        return tr("Data footer");
    }
    return {};
}

// Adds a band to the current page where its kind belongs, selects it and returns its name. Bands
// already there are not reordered.
QString DesignDocument::addBand(BandKind kind)
{
    const QString name = m_template.uniqueName(bandKindName(kind));
    Band band;
    band.kind = kind;
    band.name = name;
    band.height = defaultBandHeight(kind);

    Template after = m_template;
    auto &bands = after.pages[size_t(m_page)].bands;
    size_t at = bands.size();
    if (topRank(kind) >= 0) {
        at = 0;
        // Goes past the top bands of the same or a lower rank: a page header added to title,
        // column header, master data lands at index 1, between the title and the column header.
        while (at < bands.size() && topRank(bands[at].kind) >= 0
               && topRank(bands[at].kind) <= topRank(kind))
            ++at;
    } else if (kind == BandKind::PageFooter) {
        at = bands.size();
    } else if (kind == BandKind::ReportSummary) {
        at = bands.size();
        // The summary goes above the page footers at the end of the page.
        while (at > 0 && bands[at - 1].kind == BandKind::PageFooter)
            --at;
    } else {
        // After the selected band, or above the summary and the page footer.
        size_t bottom = bands.size();
        while (bottom > 0 && isBottomBand(bands[bottom - 1].kind))
            --bottom;
        at = bottom;
        // A selected band on another page or at the bottom has no say, and the new band then goes
        // just above the bottom ones.
        const auto sel = findBand(m_selectedBand);
        if (sel && sel->page == m_page) {
            const size_t s = size_t(sel->band);
            if (!isBottomBand(bands[s].kind))
                at = s + 1;
        }
        size_t top = 0;
        while (top < bands.size() && topRank(bands[top].kind) >= 0)
            ++top;
        // Never above the titles and headers: with title, page header, master data and the title
        // selected, the place after the selection would be 1, and this makes it 2.
        at = std::max(at, top);
    }
    bands.insert(bands.begin() + std::ptrdiff_t(at), band);
    auto cmd = std::make_unique<SnapshotCommand>(this, tr("Add band %1").arg(name), m_template,
                                                 std::move(after), -1);
    cmd->setSelectionAfter(name, {});
    m_undo.push(cmd.release());
    return name;
}

// The band's objects go with it, locked ones included, and undo brings them all back.
void DesignDocument::removeBand(const QString &name)
{
    const auto ref = findBand(name);
    if (!ref)
        return;
    Template after = m_template;
    auto &bands = after.pages[size_t(ref->page)].bands;
    bands.erase(bands.begin() + ref->band);
    auto cmd = std::make_unique<SnapshotCommand>(this, tr("Delete band %1").arg(name), m_template,
                                                 std::move(after), -1);
    cmd->setSelectionAfter({}, {});
    m_undo.push(cmd.release());
}

// Moves the band by delta places within its page and stops at the ends. The ranks that addBand()
// follows are not applied here.
void DesignDocument::moveBand(const QString &name, int delta)
{
    const auto ref = findBand(name);
    if (!ref || delta == 0)
        return;
    const auto &bands = m_template.pages[size_t(ref->page)].bands;
    const int to = std::clamp(ref->band + delta, 0, int(bands.size()) - 1);
    if (to == ref->band)
        return;
    change(delta < 0 ? tr("Move band up") : tr("Move band down"), [&](Template &t) {
        auto &b = t.pages[size_t(ref->page)].bands;
        Band moved = b[size_t(ref->band)];
        b.erase(b.begin() + ref->band);
        // The index needs no correction after the erase: moving A one down in A, B, C leaves B, C,
        // and inserting at 1 gives B, A, C.
        b.insert(b.begin() + to, std::move(moved));
    });
}

void DesignDocument::setBandHeight(const QString &name, double heightMm, int mergeId)
{
    const Band *b = band(name);
    if (!b)
        return;
    // A band keeps at least 1 mm, so its lower edge can still be dragged.
    heightMm = std::max(1.0, heightMm);
    // Differences this small come from converting pixels to millimetres and back and should leave
    // no step.
    if (std::abs(b->height - heightMm) < 1e-6)
        return;
    editBand(
        name, tr("Band height"), [heightMm](Band &band) { band.height = heightMm; }, mergeId);
}

void DesignDocument::editBand(const QString &name, const QString &text,
                              const std::function<void(Band &)> &edit, int mergeId)
{
    if (!band(name))
        return;
    change(
        text,
        [&](Template &t) {
            if (Band *b = t.findBand(name))
                edit(*b);
        },
        mergeId);
}

// Follows the rules of renameObject(): names are shared with the objects, and true means the band
// has the wanted name.
bool DesignDocument::renameBand(const QString &name, const QString &newName)
{
    const QString clean = newName.trimmed();
    if (clean == name)
        return true;
    if (clean.isEmpty() || !band(name) || band(clean) || object(clean))
        return false;
    Template after = m_template;
    after.findBand(name)->name = clean;
    auto cmd = std::make_unique<SnapshotCommand>(this, tr("Rename %1").arg(name), m_template,
                                                 std::move(after), -1);
    // The band is selected by name, so the selection has to follow the new name or restore() would
    // clear it.
    cmd->setSelectionAfter(m_selectedBand == name ? clean : m_selectedBand, m_selectedObjects);
    m_undo.push(cmd.release());
    return true;
}

// ---- pages

QString DesignDocument::addPage()
{
    Template after = m_template;
    TemplatePage p;
    const TemplatePage &current = page();
    p.name = m_template.uniqueName(QStringLiteral("Page"));
    p.paperSize = current.paperSize;
    p.orientation = current.orientation;
    p.margins = current.margins;
    after.pages.insert(after.pages.begin() + m_page + 1, p);
    auto cmd = std::make_unique<SnapshotCommand>(this, tr("Add page %1").arg(p.name), m_template,
                                                 std::move(after), -1);
    // Without this the step would stay on the old page; undo returns there by itself.
    cmd->setPageAfter(m_page + 1);
    cmd->setSelectionAfter({}, {});
    m_undo.push(cmd.release());
    return p.name;
}

void DesignDocument::removePage()
{
    // The last page is kept, as page() needs one to refer to.
    if (m_template.pages.size() < 2)
        return;
    Template after = m_template;
    const QString name = page().name;
    after.pages.erase(after.pages.begin() + m_page);
    auto cmd = std::make_unique<SnapshotCommand>(this, tr("Delete page %1").arg(name), m_template,
                                                 std::move(after), -1);
    // Shows the page before the deleted one. For the first page that is 0, which is then the page
    // that followed it.
    cmd->setPageAfter(std::max(0, m_page - 1));
    cmd->setSelectionAfter({}, {});
    m_undo.push(cmd.release());
}

// ---- the rest

void DesignDocument::setScript(const QString &script)
{
    if (script == m_template.script)
        return;
    change(tr("Edit script"), [&](Template &t) { t.script = script; });
}

// Gives the paper upright whatever way it is stored, with the orientation apart: 297 x 210 comes
// out as 210 x 297. That way two descriptions of the same sheet compare equal.
PageGeometry DesignDocument::pageGeometry() const
{
    const TemplatePage &p = page();
    PageGeometry g;
    g.paperMm = QSizeF(std::min(p.paperSize.width(), p.paperSize.height()),
                       std::max(p.paperSize.width(), p.paperSize.height()));
    g.landscape = p.orientation == Qt::Horizontal;
    g.marginsMm = p.margins;
    return g;
}

void DesignDocument::setPageGeometry(const PageGeometry &geometry)
{
    if (geometry == pageGeometry())
        return;
    change(tr("Page setup"), [&](Template &t) {
        TemplatePage &p = t.pages[size_t(m_page)];
        p.paperSize = geometry.paperMm;
        p.orientation = geometry.landscape ? Qt::Horizontal : Qt::Vertical;
        p.margins = geometry.marginsMm;
    });
}

// The fields are compared one by one, so a field added to Watermark has to be added here, or a
// change to it alone would be ignored.
void DesignDocument::setWatermark(const Watermark &watermark)
{
    const Watermark &now = page().watermark;
    if (watermark.text == now.text && watermark.angle == now.angle
        && watermark.opacity == now.opacity && watermark.color == now.color
        && watermark.font == now.font && watermark.picture == now.picture)
        return;
    change(tr("Watermark"), [&](Template &t) { t.pages[size_t(m_page)].watermark = watermark; });
}

// Makes sure the script has a function of this name and adds an empty one at the end if not. An
// existing one is left as it is, so repeated calls do no harm.
void DesignDocument::ensureHandler(const QString &functionName)
{
    if (functionName.isEmpty())
        return;
    // Allows any white space after the keyword and before the bracket. The name is escaped, since
    // characters such as $ have a meaning in a pattern, and the bracket keeps onClick from
    // matching onClickAll.
    const QRegularExpression declared(
        QStringLiteral("\\bfunction\\s+%1\\s*\\(").arg(QRegularExpression::escape(functionName)));
    if (declared.match(m_template.script).hasMatch())
        return;
    change(tr("Add handler %1").arg(functionName), [&](Template &t) {
        QString script = t.script;
        // Ends an unfinished last line first; together with the line break that starts the new
        // text this leaves one blank line in between.
        if (!script.isEmpty() && !script.endsWith(QLatin1Char('\n')))
            script += QLatin1Char('\n');
        script += QStringLiteral("\nfunction %1(sender)\n{\n}\n").arg(functionName);
        t.script = script;
    });
}

// Data for dragging a field, read back by fieldFromMime(): dataset and field separated by a tab,
// plus the expression as plain text for other targets. An empty dataset stands for a variable, as
// in insertField(). The caller takes over the object.
QMimeData *DesignDocument::fieldMime(const QString &dataset, const QString &field)
{
    auto *mime = new QMimeData;
    mime->setData(QLatin1String(FieldMime), (dataset + QLatin1Char('\t') + field).toUtf8());
    mime->setText(dataset.isEmpty() ? QStringLiteral("[%1]").arg(field)
                                    : QStringLiteral("[%1.\"%2\"]").arg(dataset, field));
    return mime;
}

// The outputs are written only on success. The dataset may be empty, but the field may not, and
// anything other than exactly two parts is refused.
bool DesignDocument::fieldFromMime(const QMimeData *data, QString *dataset, QString *field)
{
    if (!data || !data->hasFormat(QLatin1String(FieldMime)))
        return false;
    const QStringList parts
        = QString::fromUtf8(data->data(QLatin1String(FieldMime))).split(QLatin1Char('\t'));
    if (parts.size() != 2 || parts[1].isEmpty())
        return false;
    *dataset = parts[0];
    *field = parts[1];
    return true;
}

} // namespace report

/*
 * Mirrors the document's bands and objects as a two-level tree and passes the user's choices back
 * to the document. Document signals lead either to refresh, which rebuilds the rows, or to
 * showSelection, which only moves the marks; two lambdas in the constructor carry the other
 * direction, from selection and check boxes to the document. m_updating is set while the tree
 * changes itself, so those lambdas ignore the echo. m_inChange and m_refreshQueued put off a
 * rebuild that is asked for in the middle of a check box change.
 */
#include "platform/report/windows/ObjectTree.h"

#include "platform/report/windows/DesignDocument.h"

#include <QHeaderView>
#include <QScopeGuard>

namespace report {

namespace {

// A band's visible text also carries its kind, so the plain name is kept apart under this role, in
// column 0.
constexpr int NameRole = Qt::UserRole;
constexpr int IsObjectRole = Qt::UserRole + 1;

} // namespace

ObjectTree::ObjectTree(DesignDocument *document, QWidget *parent)
    : QTreeWidget(parent)
    , m_doc(document)
{
    setObjectName(QStringLiteral("objectTree"));
    setHeaderLabels({tr("Object"), tr("Shown"), tr("Locked")});
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    header()->setSectionResizeMode(ShownColumn, QHeaderView::ResizeToContents);
    header()->setSectionResizeMode(LockedColumn, QHeaderView::ResizeToContents);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    headerItem()->setToolTip(ShownColumn, shownTip());

    connect(m_doc, &DesignDocument::templateChanged, this, &ObjectTree::refresh);
    connect(m_doc, &DesignDocument::hiddenChanged, this, &ObjectTree::refresh);
    connect(m_doc, &DesignDocument::selectionChanged, this, &ObjectTree::showSelection);
    connect(this, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (m_updating)
            return;
        QStringList objects;
        QString band;
        for (QTreeWidgetItem *item : selectedItems()) {
            if (item->data(0, IsObjectRole).toBool())
                objects << item->data(0, NameRole).toString();
            else
                band = item->data(0, NameRole).toString();
        }
        // Objects win over a band when rows of both sorts are marked, the same rule showSelection
        // follows. An empty selection sends nothing to the document.
        if (!objects.isEmpty())
            m_doc->selectObjects(objects);
        else if (!band.isEmpty())
            m_doc->selectBand(band);
    });
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int column) {
        if (m_updating || !item->data(0, IsObjectRole).toBool())
            return;
        const QString name = item->data(0, NameRole).toString();
        const bool on = item->checkState(column) == Qt::Checked;
        // The change comes back as a refresh, which must not delete this row while the
        // tree is still busy with it.
        m_inChange = true;
        const auto done = qScopeGuard([this] { m_inChange = false; });
        if (column == ShownColumn) {
            m_doc->setHidden(name, !on);
        } else if (column == LockedColumn) {
            const ReportObject *o = m_doc->object(name);
            // Comparing first keeps a change that leaves the lock as it was from becoming an edit.
            if (o && o->locked != on)
                m_doc->editObject(name, on ? tr("Lock") : tr("Unlock"),
                                  [on](ReportObject &obj) { obj.locked = on; });
        }
    });
    refresh();
}

QString ObjectTree::shownTip()
{
    return tr("Shown in the designer. Hiding is saved with the report but is for the designer "
              "only: a hidden object still prints.");
}

QTreeWidgetItem *ObjectTree::itemFor(const QString &name) const
{
    // The iterator takes a non-const tree, hence the cast; nothing is changed here. A band is
    // visited before its objects, and the first match wins.
    for (QTreeWidgetItemIterator it(const_cast<ObjectTree *>(this)); *it; ++it)
        if ((*it)->data(0, NameRole).toString() == name)
            return *it;
    return nullptr;
}

void ObjectTree::refresh()
{
    if (m_inChange) {
        if (!m_refreshQueued) {
            m_refreshQueued = true;
            // The queued call runs from the event loop, after the itemChanged handler has
            // returned. Further signals during the same change find m_refreshQueued set and add no
            // second rebuild.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_refreshQueued = false;
                    refresh();
                },
                Qt::QueuedConnection);
        }
        return;
    }
    // Filling in names and check states emits itemChanged, which without this flag would be taken
    // for the user's clicks.
    m_updating = true;
    clear();
    for (const Band &band : m_doc->page().bands) {
        auto *b = new QTreeWidgetItem(
            this, {QStringLiteral("%1 (%2)").arg(band.name, DesignDocument::bandKindTitle(band.kind))});
        b->setData(0, NameRole, band.name);
        b->setData(0, IsObjectRole, false);
        for (const ReportObject &o : band.objects) {
            auto *item = new QTreeWidgetItem(b, {o.name});
            item->setData(0, NameRole, o.name);
            item->setData(0, IsObjectRole, true);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(ShownColumn, m_doc->isHidden(o.name) ? Qt::Unchecked : Qt::Checked);
            item->setToolTip(ShownColumn, shownTip());
            item->setCheckState(LockedColumn, o.locked ? Qt::Checked : Qt::Unchecked);
        }
    }
    expandAll();
    m_updating = false;
    // clear() dropped the marks with the old rows, so they are set again from the document. This
    // comes after the flag is reset because showSelection sets and clears it itself.
    showSelection();
}

void ObjectTree::showSelection()
{
    m_updating = true;
    const QStringList objects = m_doc->selectedObjects();
    const QString band = m_doc->selectedBand();
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        const QString name = (*it)->data(0, NameRole).toString();
        (*it)->setSelected((*it)->data(0, IsObjectRole).toBool()
                               ? objects.contains(name)
                               : objects.isEmpty() && name == band);
    }
    m_updating = false;
}

} // namespace report

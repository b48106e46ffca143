/*
 * Fills a tree with data sources and their fields, plus system values and template variables, and
 * turns one dragged leaf into mime data. Each leaf carries its dataset and field name in two item
 * roles. Those roles, not the visible text, are what lookup and dragging read, so the label can
 * change freely. System values and variables store an empty dataset name.
 */
#include "DataTree.h"

#include "platform/report/Engine.h"
#include "platform/report/windows/DesignDocument.h"

#include <QHeaderView>

namespace report {

DataTree::DataTree(QWidget *parent)
    : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("dataTree"));
    setHeaderLabel(tr("Data"));
    setDragEnabled(true);
    // The tree is only a drag source; it takes no drops, so its items cannot be rearranged.
    setDragDropMode(QAbstractItemView::DragOnly);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setToolTip(tr("Drag a field onto a band to show it in the report"));
}

void DataTree::populate(const Engine &engine, const Template &templ)
{
    // Deletes the old items, so a pointer got earlier from fieldItem() is invalid after this call.
    clear();
    // A name known to both the engine and the template is listed once; sorting comes after the
    // merge so that both sources mix.
    QStringList names = engine.datasetNames();
    for (const QString &n : templ.datasets)
        if (!names.contains(n))
            names << n;
    names.sort(Qt::CaseInsensitive);
    for (const QString &name : names) {
        auto *top = new QTreeWidgetItem(this, {name});
        QFont f = top->font(0);
        f.setBold(true);
        top->setFont(0, f);
        // Headings are enabled but neither selectable nor draggable; only the leaves below them
        // can be dragged.
        top->setFlags(Qt::ItemIsEnabled);
        top->setData(0, DatasetRole, name);
        const ReportDataset *ds = engine.dataset(name);
        // A name found only in the template stays visible, greyed and without fields.
        if (!ds) {
            top->setToolTip(0, tr("The program has no dataset of this name"));
            top->setForeground(0, palette().color(QPalette::Disabled, QPalette::Text));
            continue;
        }
        for (const QString &field : ds->fieldNames()) {
            // The label reads better; the field's own name is what a template writes.
            const QString label = ds->fieldLabel(field);
            // Field PRICE labelled "Unit price" shows as "Unit price (PRICE)"; an empty or
            // identical label leaves just PRICE.
            auto *item = new QTreeWidgetItem(
                top, {label.isEmpty() || label == field ? field : label + QStringLiteral(" (") + field + QLatin1Char(')')});
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
            item->setData(0, DatasetRole, name);
            item->setData(0, FieldRole, field);
        }
    }
    // What the engine knows without data, so a page number needs no typing of names.
    {
        auto *top = new QTreeWidgetItem(this, {tr("System")});
        top->setFlags(Qt::ItemIsEnabled);
        top->setData(0, DatasetRole, QString());
        const struct
        {
            const char *name;
            QString tip;
        } values[] = {{"Page#", tr("The page number")},
                      {"TotalPages#", tr("The number of pages")},
                      {"Line#", tr("The row number in the data band")},
                      {"Date", tr("Today's date")},
                      {"Time", tr("The time the report is built")}};
        for (const auto &v : values) {
            auto *item = new QTreeWidgetItem(top, {QLatin1String(v.name)});
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
            item->setToolTip(0, v.tip);
            item->setData(0, DatasetRole, QString());
            item->setData(0, FieldRole, QLatin1String(v.name));
        }
    }
    if (!templ.variables.empty()) {
        auto *top = new QTreeWidgetItem(this, {tr("Variables")});
        top->setFlags(Qt::ItemIsEnabled);
        for (const Variable &v : templ.variables) {
            auto *item = new QTreeWidgetItem(top, {v.name});
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
            item->setData(0, DatasetRole, QString());
            item->setData(0, FieldRole, v.name);
        }
    }
    expandAll();
}

// Compares the roles of second-level items and returns the first match, or null. System values and
// variables share the empty dataset, so for equal names the System item wins, as it is added
// first.
QTreeWidgetItem *DataTree::fieldItem(const QString &dataset, const QString &field) const
{
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem *top = topLevelItem(i);
        for (int j = 0; j < top->childCount(); ++j) {
            QTreeWidgetItem *item = top->child(j);
            if (item->data(0, DatasetRole).toString() == dataset
                && item->data(0, FieldRole).toString() == field)
                return item;
        }
    }
    return nullptr;
}

QStringList DataTree::mimeTypes() const
{
    return {QLatin1String(DesignDocument::FieldMime), QStringLiteral("text/plain")};
}

QMimeData *DataTree::mimeData(const QList<QTreeWidgetItem *> &items) const
{
    // Returning null keeps the view from starting a drag for an item without a field name.
    if (items.isEmpty() || items.first()->data(0, FieldRole).toString().isEmpty())
        return nullptr;
    const QTreeWidgetItem *item = items.first();
    return DesignDocument::fieldMime(item->data(0, DatasetRole).toString(),
                                     item->data(0, FieldRole).toString());
}

} // namespace report

#pragma once

#include <QTreeWidget>

namespace report {

class DesignDocument;

// The bands of the page and the objects on each, in painting order, with two switches
// per object: shown in the designer (off, it is neither drawn nor hit, so what lies
// under it can be reached; saved with the template, printed all the same) and locked (the designer neither moves, resizes nor deletes
// it). Choosing a row selects the band or object.
class ObjectTree : public QTreeWidget
{
    Q_OBJECT
public:
    enum Column { NameColumn, ShownColumn, LockedColumn };

    explicit ObjectTree(DesignDocument *document, QWidget *parent = nullptr);

    // The row of a band or object by its name, or nullptr.
    QTreeWidgetItem *itemFor(const QString &name) const;
    void refresh();

private:
    void showSelection();
    static QString shownTip();

    DesignDocument *m_doc;
    bool m_updating = false;
    bool m_inChange = false; // a switch of the tree is being applied
    bool m_refreshQueued = false;
};

} // namespace report

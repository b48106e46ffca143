#include "platform/ui/LookupBox.h"

#include "platform/db/Dataset.h"
#include "platform/ui/DatasetModel.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollBar>
#include <QSizeGrip>
#include <QTableView>
#include <QVBoxLayout>

namespace ui {

DropDownList::DropDownList(QWidget *anchor)
    : QFrame(anchor, Qt::Popup)
    , m_anchor(anchor)
    , m_model(new DatasetModel(this))
    , m_view(new QTableView(this))
    , m_grip(new QSizeGrip(this))
{
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setObjectName(QStringLiteral("DropDownList"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(m_view);
    layout->addWidget(m_grip, 0, Qt::AlignRight | Qt::AlignBottom);
    m_model->setReadOnly(true);
    m_view->setModel(m_model);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Fixed rows of one height let popup compute the list's height as a plain product.
    m_view->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 3);
    m_view->horizontalHeader()->setStretchLastSection(true);
    m_view->horizontalHeader()->hide();
    m_view->setShowGrid(false);
    m_view->setFrameStyle(QFrame::NoFrame);
    m_view->viewport()->installEventFilter(this);
    // The view holds the focus while the list is open, so its keys must be caught here before the
    // table handles them itself.
    m_view->installEventFilter(this);
    // An explicit hide keeps the grip from appearing along with its parent when the popup is
    // shown.
    m_grip->hide();
}

DropDownList::~DropDownList() = default;

void DropDownList::setList(db::Dataset *dataset, const QStringList &fields)
{
    QList<DatasetModel::Column> columns;
    for (const QString &name : fields) {
        DatasetModel::Column c;
        c.field = name;
        // Without a dataset, or for a field it does not have, the field name itself serves as the
        // title.
        const db::Field *f = dataset ? dataset->findField(name) : nullptr;
        c.title = f ? f->displayLabel() : name;
        columns.append(c);
    }
    m_model->setDataset(dataset);
    m_model->setColumns(columns);
}

void DropDownList::setShowTitles(bool show)
{
    m_view->horizontalHeader()->setVisible(show);
}

void DropDownList::setSizable(bool sizable)
{
    m_grip->setVisible(sizable);
}

bool DropDownList::isSizable() const
{
    // isVisible would be false whenever the popup is closed, even with the grip switched on;
    // isHidden tells the grip's own setting.
    return !m_grip->isHidden();
}

int DropDownList::markedRow() const
{
    const QModelIndex current = m_view->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void DropDownList::popup(int row)
{
    if (!m_anchor)
        return;
    const int rowHeight = m_view->verticalHeader()->defaultSectionSize();
    int count = m_model->rowCount();
    if (const db::Dataset *ds = m_model->dataset()) {
        for (int r = 0; r < m_model->rowCount(); ++r) {
            const bool shown = !m_rowShown || m_rowShown(*ds, r);
            m_view->setRowHidden(r, !shown);
            count -= shown ? 0 : 1;
        }
    }
    const int rows = qBound(1, count, qMax(1, m_rows));
    int columnsWidth = 0;
    m_view->resizeColumnsToContents();
    for (int c = 0; c < m_model->columnCount(); ++c)
        columnsWidth += m_view->columnWidth(c);
    if (count > rows)
        columnsWidth += m_view->verticalScrollBar()->sizeHint().width();
    // The list is hidden here, so its parts count by what is switched on, not by what
    // is on screen.
    const int header = !m_view->horizontalHeader()->isHidden()
        ? m_view->horizontalHeader()->sizeHint().height()
        : 0;
    const int grip = isSizable() ? m_grip->sizeHint().height() : 0;
    const int width = qMax(m_anchor->width(), columnsWidth + 4);
    const int height = header + rows * rowHeight + grip + 4;

    QPoint pos = m_anchor->mapToGlobal(QPoint(0, m_anchor->height()));
    if (const QScreen *screen = m_anchor->screen()) {
        const QRect avail = screen->availableGeometry();
        if (pos.y() + height > avail.bottom()
            && pos.y() - m_anchor->height() - height >= avail.top())
            pos.setY(pos.y() - m_anchor->height() - height);
        pos.setX(qBound(avail.left(), pos.x(), qMax(avail.left(), avail.right() - width)));
    }
    resize(width, height);
    move(pos);
    if (row >= 0 && row < count) {
        m_view->setCurrentIndex(m_model->index(row, 0));
        m_view->scrollTo(m_model->index(row, 0), QAbstractItemView::PositionAtCenter);
    } else {
        m_view->clearSelection();
        m_view->setCurrentIndex(QModelIndex());
    }
    show();
    m_view->setFocus();
}

void DropDownList::choose(int row)
{
    // Hiding comes first, so receivers of chosen run with the list already closed. A row out of
    // range still closes it but emits nothing.
    hide();
    if (row >= 0 && row < m_model->rowCount())
        Q_EMIT chosen(row);
}

void DropDownList::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        choose(markedRow());
        return;
    case Qt::Key_Escape:
    case Qt::Key_F4:
        hide();
        return;
    default:
        QFrame::keyPressEvent(event);
    }
}

bool DropDownList::eventFilter(QObject *watched, QEvent *event)
{
    // Mouse events of a table arrive at its viewport, whose coordinates indexAt expects. A release
    // on empty space below the rows is not a choice and leaves the list open.
    if (watched == m_view->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto *me = static_cast<QMouseEvent *>(event);
        const QModelIndex index = m_view->indexAt(me->position().toPoint());
        if (index.isValid() && me->button() == Qt::LeftButton) {
            choose(index.row());
            return true;
        }
    }
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(event);
        // Only the keys that end the list are taken from the view; arrows and paging stay with it
        // for browsing.
        if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter || ke->key() == Qt::Key_Escape
            || ke->key() == Qt::Key_F4) {
            keyPressEvent(ke);
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

LookupBox::LookupBox(QWidget *parent)
    : QComboBox(parent)
    , m_dropDown(new DropDownList(this))
{
    setEditable(false);
    // The combo box paints the text of its current item, so one item must exist to carry the
    // display text.
    addItem(QString());
    connect(m_dropDown, &DropDownList::chosen, this, &LookupBox::chooseRow);
}

LookupBox::~LookupBox() = default;

void LookupBox::setList(db::Dataset *dataset, const QString &keyField, const QStringList &fields)
{
    m_list = dataset;
    m_keyField = keyField;
    m_dropDown->setList(dataset, fields);
}

void LookupBox::setDisplayText(const QString &text)
{
    if (count() == 0)
        addItem(text);
    else
        setItemText(0, text);
    setCurrentIndex(0);
}

QString LookupBox::displayText() const
{
    return count() > 0 ? itemText(0) : QString();
}

int LookupBox::rowOfKey(const QVariant &key) const
{
    if (!m_list || !m_list->isActive() || !key.isValid() || key.isNull() || m_keyField.isEmpty())
        return -1;
    // findRow gives a raw row, while the list and rowChosen use visible rows, hence the
    // conversion. A null or invalid key is never searched for.
    const int raw = m_list->findRow(m_keyField, key);
    return raw >= 0 ? m_list->visibleRowOfRaw(raw) : -1;
}

void LookupBox::setShowTitles(bool show)
{
    m_dropDown->setShowTitles(show);
}

void LookupBox::setSizable(bool sizable)
{
    m_dropDown->setSizable(sizable);
}

void LookupBox::setDropDownRows(int rows)
{
    m_dropDown->setRows(rows);
}

int LookupBox::startRow() const
{
    // A marked key that is not found gives -1 and does not fall back to the current record, so no
    // unrelated row is marked.
    if (m_markedKey.isValid() && !m_markedKey.isNull())
        return rowOfKey(m_markedKey);
    return m_list && m_list->isActive() ? m_list->recNo() : -1;
}

// The base method is not called, as it would open the combo's own one-item list. Without an active
// dataset nothing opens.
void LookupBox::showPopup()
{
    if (!m_list || !m_list->isActive())
        return;
    m_dropDown->popup(startRow());
}

void LookupBox::hidePopup()
{
    m_dropDown->hide();
    QComboBox::hidePopup();
}

bool LookupBox::isDroppedDown() const
{
    return m_dropDown->isVisible();
}

void LookupBox::chooseRow(int row)
{
    // Checked again here because the method is public and the dataset may have closed since the
    // list was filled.
    if (!m_list || !m_list->isActive() || row < 0 || row >= m_list->recordCount())
        return;
    Q_EMIT rowChosen(row);
}

void LookupBox::keyPressEvent(QKeyEvent *event)
{
    const bool alt = event->modifiers() & Qt::AltModifier;
    const int key = event->key();
    // Tested before the plain arrows, so that Alt with Up or Down opens the list instead of
    // changing the row.
    if (key == Qt::Key_F4 || (alt && (key == Qt::Key_Down || key == Qt::Key_Up))) {
        showPopup();
        return;
    }
    const bool arrow = key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Home
        || key == Qt::Key_End || key == Qt::Key_PageUp || key == Qt::Key_PageDown;
    if (arrow) {
        if (!m_arrowKeysChoose || !m_list || !m_list->isActive() || m_list->recordCount() == 0) {
            // An ignored key event goes on to the parent widget, which can use the arrow for its
            // own navigation.
            event->ignore();
            return;
        }
        const int count = m_list->recordCount();
        const int from = startRow();
        int row = from;
        switch (key) {
        case Qt::Key_Up:
            // With no start row, Up and Down both begin at the first record.
            row = from < 0 ? 0 : from - 1;
            break;
        case Qt::Key_Down:
            row = from < 0 ? 0 : from + 1;
            break;
        case Qt::Key_Home:
            row = 0;
            break;
        case Qt::Key_End:
            row = count - 1;
            break;
        case Qt::Key_PageUp:
            row = qMax(0, from - 7);
            break;
        default:
            // From row 2 of 5 records, Page Down aims at 9 and stops at 4; from -1 in a long list
            // it lands on row 6.
            row = qMin(count - 1, from + 7);
            break;
        }
        row = qBound(0, row, count - 1);
        // Down on the last of 5 records gives 5, bounded back to 4, which equals the start, so no
        // choice is reported at the ends.
        if (row != from)
            chooseRow(row);
        return;
    }
    if (key == Qt::Key_Space) {
        showPopup();
        return;
    }
    // Enter, Escape, Tab and the rest belong to whoever holds the box.
    event->ignore();
}

void LookupBox::wheelEvent(QWheelEvent *event)
{
    // Scrolling over a box must not silently change a stored value.
    event->ignore();
}

} // namespace ui

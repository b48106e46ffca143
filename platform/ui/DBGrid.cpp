#include "platform/ui/DBGrid.h"

#include "platform/ui/Dialogs.h"

#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ErrorBox.h"
#include "platform/ui/LookupBox.h"
#include "platform/ui/Values.h"

#include <algorithm>
#include <functional>

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSet>
#include <QStyledItemDelegate>
#include <QTimer>

namespace ui {

namespace {

// Dates before this one cannot be entered; the editor shows it as an empty date.
QDate nullDate()
{
    return QDate(1900, 1, 1);
}

constexpr int kIndicatorWidth = 12;
constexpr int kButtonWidth = 16;

} // namespace

// ---------------------------------------------------------------------------------------
// Cell painting and in-place editors.
class GridDelegate : public QStyledItemDelegate
{
public:
    explicit GridDelegate(DBGrid *grid)
        : QStyledItemDelegate(grid)
        , m_grid(grid)
    {
    }

    QWidget *currentEditor() const { return m_editor; }

    // Why the text of `editor` cannot go into its cell; empty when it can.
    QString refusal(QWidget *editor) const
    {
        // Only a text line can hold something that does not fit: the other two editors yield a key
        // or a date. The index test covers an editor whose row has gone since it was opened.
        auto *line = qobject_cast<QLineEdit *>(editor);
        if (!line || editor != m_editor || !m_editorIndex.isValid())
            return QString();
        const int col = m_editorIndex.column();
        const db::Field *f = m_grid->m_model->fieldAt(col);
        if (!f || f->isLookup() || fitsType(line->text(), f->type()))
            return QString();
        return misfitMessage(m_grid->m_model->headerData(col, Qt::Horizontal).toString(),
                             line->text(), f->type());
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        // The colours, buttons and handlers a cell depends on belong to the grid, so it does the
        // painting.
        m_grid->paintCell(painter, option.rect, index);
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &index) const override
    {
        DatasetModel *model = m_grid->m_model;
        const int col = index.column();
        db::Field *f = model->fieldAt(col);
        if (!f || col >= m_grid->m_columns.size())
            return nullptr;
        const GridColumn &gc = m_grid->m_columns.at(col);
        QWidget *editor = nullptr;
        if (f->isLookup()) {
            const db::FieldDef &def = f->def();
            auto *box = new LookupBox(parent);
            box->setList(def.lookupDataset, def.lookupKeyField,
                         gc.dropDownFields.isEmpty() ? QStringList {def.lookupResultField}
                                                     : gc.dropDownFields);
            box->setShowTitles(m_grid->m_dropDownTitles);
            box->setSizable(m_grid->m_dropDownSizable);
            box->setDropDownRows(m_grid->m_dropDownRows);
            box->setRowShown(gc.dropDownRowShown);
            box->setArrowKeysChoose(false);
            box->setProperty("chosenRow", -1);
            GridDelegate *self = const_cast<GridDelegate *>(this);
            connect(box, &LookupBox::rowChosen, self, [self, box](int row) {
                box->setProperty("chosenRow", row);
                Q_EMIT self->commitData(box);
                Q_EMIT self->closeEditor(box, QAbstractItemDelegate::NoHint);
            });
            editor = box;
        } else if (f->type() == db::FieldType::Date) {
            auto *date = new QDateEdit(parent);
            date->setCalendarPopup(true);
            date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
            date->setMinimumDate(nullDate());
            date->setSpecialValueText(QStringLiteral(" "));
            date->setFrame(false);
            editor = date;
        } else {
            auto *line = new QLineEdit(parent);
            line->setFrame(false);
            if (f->type() == db::FieldType::String && f->size() > 0)
                line->setMaxLength(f->size());
            if (isNumeric(f->type()))
                line->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (gc.button == EditButton::Ellipsis || gc.button == EditButton::Plus) {
                QAction *action
                    = line->addAction(editButtonIcon(gc.button), QLineEdit::TrailingPosition);
                DBGrid *grid = m_grid;
                connect(
                    action, &QAction::triggered, grid, [grid, col] { grid->clickEditButton(col); },
                    Qt::QueuedConnection);
            }
            editor = line;
        }
        editor->setFont(m_grid->font());
        m_editor = editor;
        m_editorIndex = index;
        return editor;
    }

    void destroyEditor(QWidget *editor, const QModelIndex &index) const override
    {
        // Another editor may already be registered by the time this one is destroyed, so the
        // pointer is cleared only when it still means this one.
        if (editor == m_editor)
            m_editor = nullptr;
        QStyledItemDelegate::destroyEditor(editor, index);
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        DatasetModel *model = m_grid->m_model;
        const QVariant value = model->rawValue(index.row(), index.column());
        if (auto *box = qobject_cast<LookupBox *>(editor)) {
            const db::Field *f = model->fieldAt(index.column());
            db::Dataset *ds = model->dataset();
            // The cell shows the result field's text, but the list is marked by key, and the key
            // sits in another field of the same row.
            const int keyIndex = ds->fieldIndex(f->def().keyField);
            box->setMarkedKey(keyIndex >= 0 ? ds->valueAt(index.row(), keyIndex) : QVariant());
            box->setDisplayText(model->text(index.row(), index.column()));
        } else if (auto *date = qobject_cast<QDateEdit *>(editor)) {
            date->setDate(value.isNull() || !value.toDate().isValid() ? nullDate()
                                                                      : value.toDate());
        } else if (auto *line = qobject_cast<QLineEdit *>(editor)) {
            // Editing starts from the text the cell shows, not from the raw value; parseInput()
            // later turns it back.
            line->setText(model->text(index.row(), index.column()));
        }
    }

    void setModelData(QWidget *editor, QAbstractItemModel *,
                      const QModelIndex &index) const override
    {
        DatasetModel *model = m_grid->m_model;
        const db::Field *f = model->fieldAt(index.column());
        if (!f)
            return;
        if (auto *box = qobject_cast<LookupBox *>(editor)) {
            // Filled in by the rowChosen handler; it is still -1 when the box is committed without
            // a choice.
            const int row = box->property("chosenRow").toInt();
            db::Dataset *list = box->listDataset();
            if (row < 0 || !list)
                return;
            const int keyIndex = list->fieldIndex(f->def().lookupKeyField);
            // A missing key field, or a row past the end of the list as it is now, leaves the cell
            // unchanged.
            if (keyIndex < 0 || row >= list->recordCount())
                return;
            // Read before the list is moved, so the key belongs to the chosen row whatever the
            // move sets off.
            const QVariant key = list->valueAt(row, keyIndex);
            // The list is a view of the lookup dataset: the choice moves it.
            if (!guarded([&] { list->moveTo(row); }, m_grid))
                return;
            model->setData(index, key, Qt::EditRole);
        } else if (auto *date = qobject_cast<QDateEdit *>(editor)) {
            const QDate d = date->date();
            model->setData(index, d == nullDate() ? QVariant() : QVariant(d), Qt::EditRole);
        } else if (auto *line = qobject_cast<QLineEdit *>(editor)) {
            // The grid's commitData() has already turned away text that does not fit, so what
            // arrives here can be parsed.
            model->setData(index, parseInput(line->text(), f->type()), Qt::EditRole);
        }
    }

    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &) const override
    {
        editor->setGeometry(option.rect);
    }

    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override
    {
        // Only check box columns are handled in place; false lets the view go on with the event in
        // its usual way.
        if (!event || !index.isValid() || !m_grid->m_model->isBooleanColumn(index.column()))
            return false;
        // A check box that may not be changed still takes the mouse events, without effect, while
        // keys are left to the grid.
        if (!(index.flags() & Qt::ItemIsUserCheckable))
            return event->type() == QEvent::MouseButtonRelease
                || event->type() == QEvent::MouseButtonDblClick;
        bool toggle = false;
        switch (event->type()) {
        case QEvent::MouseButtonRelease: {
            auto *me = static_cast<QMouseEvent *>(event);
            // The area that takes the click reaches 3 pixels beyond the 13-pixel box on each side,
            // 19 by 19 pixels in all. Elsewhere in the cell a click does not toggle.
            toggle = me->button() == Qt::LeftButton
                && checkRect(option.rect).adjusted(-3, -3, 3, 3).contains(me->position().toPoint());
            break;
        }
        // Taken without a toggle, which is the button release's work.
        case QEvent::MouseButtonDblClick:
            return true;
        case QEvent::KeyPress: {
            auto *ke = static_cast<QKeyEvent *>(event);
            toggle = ke->key() == Qt::Key_Space || ke->key() == Qt::Key_Select;
            if (!toggle)
                return false;
            break;
        }
        default:
            return false;
        }
        if (toggle) {
            const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
            model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
        }
        return true;
    }

    static QRect checkRect(const QRect &cell)
    {
        // Half of 13 is 6 in whole numbers, so the box spans 6 pixels either side of the centre
        // one: 6 + 1 + 6 = 13. paintCell() draws with the same rectangle, which keeps the picture
        // and the click area together.
        const int size = 13;
        return QRect(cell.center().x() - size / 2, cell.center().y() - size / 2, size, size);
    }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        auto *editor = qobject_cast<QWidget *>(object);
        // Keys typed in an editor pass through here first, so Enter and the plain arrows can act
        // on the row. An open drop-down list keeps them for itself.
        if (editor && event->type() == QEvent::KeyPress) {
            auto *ke = static_cast<QKeyEvent *>(event);
            auto *box = qobject_cast<LookupBox *>(editor);
            const bool dropped = box && box->isDroppedDown();
            const bool alt = ke->modifiers() & Qt::AltModifier;
            switch (ke->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                if (dropped)
                    break;
                // The row is posted only when the text was accepted and the grid posts on Enter.
                // The key is taken in either case, so the base filter does not commit a second
                // time.
                if (m_grid->commitEditor() && m_grid->m_postOnEnter)
                    m_grid->postRow();
                return true;
            case Qt::Key_Up:
            case Qt::Key_Down:
                // Alt with an arrow stays with the editor.
                if (dropped || alt)
                    break;
                {
                    DBGrid *grid = m_grid;
                    // The grid gets its own copy of the key once the editor has closed, so one
                    // press both commits and moves. After a refusal the key is dropped and the
                    // editor stays open.
                    QKeyEvent copy(ke->type(), ke->key(), ke->modifiers(), ke->text());
                    if (grid->commitEditor())
                        grid->keyPressEvent(&copy);
                }
                return true;
            default:
                break;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    DBGrid *m_grid;
    mutable QPointer<QWidget> m_editor;
    mutable QPersistentModelIndex m_editorIndex;
};

// ---------------------------------------------------------------------------------------
// The narrow column at the left: marks the current row and whether it is being edited
// (I) or inserted (*).
class IndicatorHeader : public QHeaderView
{
public:
    explicit IndicatorHeader(DBGrid *grid)
        : QHeaderView(Qt::Vertical, grid)
        , m_grid(grid)
    {
        setSectionResizeMode(QHeaderView::Fixed);
        // The style's own minimum would keep rows from being made lower than it; setRowHeight()
        // allows heights down to 1 pixel.
        setMinimumSectionSize(1);
        setFixedWidth(kIndicatorWidth);
        setSectionsClickable(true);
        setHighlightSections(false);
    }

protected:
    void paintSection(QPainter *p, const QRect &rect, int logicalIndex) const override
    {
        p->save();
        p->fillRect(rect, palette().color(QPalette::Button));
        p->setPen(palette().color(QPalette::Mid));
        p->drawLine(rect.topRight(), rect.bottomRight());
        p->drawLine(rect.bottomLeft(), rect.bottomRight());
        db::Dataset *ds = m_grid->dataset();
        // The mark follows the dataset's record number, not the view's current cell, and a closed
        // dataset has no mark.
        if (ds && ds->isActive() && logicalIndex == ds->recNo()) {
            p->setRenderHint(QPainter::Antialiasing);
            p->setPen(palette().color(QPalette::ButtonText));
            p->setBrush(palette().color(QPalette::ButtonText));
            const QPoint c = rect.center();
            switch (ds->state()) {
            case db::Dataset::State::Edit:
                p->drawLine(c.x(), c.y() - 4, c.x(), c.y() + 4);
                p->drawLine(c.x() - 2, c.y() - 4, c.x() + 2, c.y() - 4);
                p->drawLine(c.x() - 2, c.y() + 4, c.x() + 2, c.y() + 4);
                break;
            case db::Dataset::State::Insert: {
                QFont f = p->font();
                f.setBold(true);
                p->setFont(f);
                p->drawText(rect, Qt::AlignCenter, QStringLiteral("*"));
                break;
            }
            default: {
                const QPoint tri[3] = {QPoint(c.x() - 2, c.y() - 4), QPoint(c.x() + 2, c.y()),
                                       QPoint(c.x() - 2, c.y() + 4)};
                p->drawPolygon(tri, 3);
                break;
            }
            }
        }
        p->restore();
    }

    QSize sectionSizeFromContents(int) const override
    {
        return QSize(kIndicatorWidth, defaultSectionSize());
    }

private:
    DBGrid *m_grid;
};

// ---------------------------------------------------------------------------------------
// The footer rows, laid over the bottom of the viewport and kept in line with the columns.
class GridFooter : public QWidget
{
public:
    explicit GridFooter(DBGrid *grid)
        : QWidget(grid)
        , m_grid(grid)
    {
        setObjectName(QStringLiteral("GridFooter"));
        setAutoFillBackground(false);
    }

    int rowHeight() const
    {
        // Must stay the same bold title font that paintEvent() draws with, or the height reserved
        // by footerHeight() would no longer fit the text.
        QFont f = m_grid->m_titleFont;
        f.setBold(true);
        return QFontMetrics(f).height() + 4;
    }

protected:
    bool numericColumn(int column) const
    {
        const db::Dataset *ds = m_grid->dataset();
        const int field = m_grid->m_model->fieldIndexAt(column);
        return ds && field >= 0 && field < ds->fieldCount() && isNumeric(ds->field(field).type());
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Button));
        QFont f = m_grid->m_titleFont;
        f.setBold(true);
        p.setFont(f);
        const QHeaderView *header = m_grid->horizontalHeader();
        // Section positions count from the viewport's left edge, but the footer also lies under
        // the indicator. With the indicator 12 pixels wide xOffset is 12, and an unscrolled first
        // column is drawn from x = 12.
        const int xOffset = m_grid->viewport()->geometry().left() - geometry().left();
        const int rh = rowHeight();
        const QColor line = palette().color(QPalette::Mid);
        for (int r = 0; r < m_grid->m_footerRows; ++r) {
            for (int c = 0; c < m_grid->m_columns.size(); ++c) {
                if (header->isSectionHidden(c))
                    continue;
                const QRect cell(xOffset + header->sectionViewportPosition(c), r * rh,
                                 header->sectionSize(c), rh);
                if (cell.right() < xOffset)
                    continue;
                p.fillRect(cell, m_grid->m_footerColor);
                p.setPen(line);
                p.drawLine(cell.topRight(), cell.bottomRight());
                p.drawLine(cell.bottomLeft(), cell.bottomRight());
                // setFooterRowCount() holds the count to 2, so r is 0 or 1, the same rows
                // setFooter() accepts.
                const FooterValue &fv = m_grid->m_columns.at(c).footers.at(r);
                const QString text = m_grid->footerText(c, r);
                if (text.isEmpty())
                    continue;
                p.setPen(palette().color(QPalette::WindowText));
                // Sums, counts and any text under a numeric column line up with the values.
                const bool right = fv.kind == FooterValue::Kind::Sum
                    || fv.kind == FooterValue::Kind::Count || numericColumn(c);
                // The text gives up 2 pixels on the left and 3 on the right, which is why it is
                // shortened to the cell's width less 5.
                p.drawText(cell.adjusted(2, 0, -3, 0),
                           int(right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                           p.fontMetrics().elidedText(text, Qt::ElideRight, cell.width() - 5));
            }
        }
        // Drawn last, because the cell fills cover the top line of pixels.
        p.setPen(line);
        p.drawLine(0, 0, width(), 0);
    }

private:
    DBGrid *m_grid;
};

// ---------------------------------------------------------------------------------------

DBGrid::DBGrid(QWidget *parent)
    : QTableView(parent)
    , m_model(new DatasetModel(this))
    , m_delegate(new GridDelegate(this))
    , m_footer(new GridFooter(this))
    , m_titleFont(font())
{
    setVerticalHeader(new IndicatorHeader(this));
    setModel(m_model);
    setItemDelegate(m_delegate);
    m_model->setErrorParent(this);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setWordWrap(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setMinimumSectionSize(8);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    m_footer->hide();

    connect(m_model, &DatasetModel::currentRowChanged, this, [this] { syncFromDataset(); });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        fitPictureSizes();
        syncFromDataset();
    });
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this] {
        fitPictureSizes();
        syncFromDataset();
    });
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, [this] {
        fitPictureSizes();
        syncFromDataset();
    });
    connect(m_model, &DatasetModel::datasetStateChanged, this, [this] {
        viewport()->update();
        verticalHeader()->viewport()->update();
    });
    connect(m_model, &DatasetModel::contentsChanged, m_footer, [this] {
        m_footerCache.clear();
        m_footer->update();
    });
    connect(horizontalHeader(), &QHeaderView::sectionResized, m_footer,
            [this] { m_footer->update(); });
    // A picture column the user drags keeps the width he gave it, never less than its
    // widest picture; a fitted grid shares out the rest again.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column, int, int size) {
                if (m_fitting || m_sizingColumns || column < 0 || column >= m_columns.size()
                    || !m_columns.at(column).fitPictures)
                    return;
                m_userWidths.insert(column, size);
                QScopedValueRollback guard(m_sizingColumns, true);
                if (size < defaultWidth(column))
                    horizontalHeader()->resizeSection(column, defaultWidth(column));
                m_sizingColumns = false;
                applyColumnWidths();
            });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, m_footer,
            [this] { m_footer->update(); });
}

DBGrid::~DBGrid() = default;

db::Dataset *DBGrid::dataset() const
{
    return m_source ? m_source->dataset() : nullptr;
}

void DBGrid::setDataSource(db::DataSource *source)
{
    // An open editor belongs to the old source's row, so it is committed while that source is
    // still in place.
    commitEditor();
    // Turning to another data source leaves the row as leaving it would: typed values are
    // posted (an error is shown and they stay pending), an untouched new row goes.
    if (db::Dataset *old = dataset(); old && source != m_source && old->isEditing()) {
        if (old->isModified())
            guarded([old] { old->post(); }, this);
        else
            guarded([old] { old->cancel(); }, this);
    }
    // The model needs the new dataset before rebuildColumns() runs, since titles and widths are
    // worked out through it.
    m_source = source;
    m_model->setDataset(dataset());
    rebuildColumns();
}

void DBGrid::setColumns(const QList<GridColumn> &columns)
{
    commitEditor();
    // An empty list gives the choice of columns back to the dataset: rebuildColumns() then makes
    // one for each visible field.
    m_ownColumns = !columns.isEmpty();
    m_columns = columns;
    rebuildColumns();
}

int DBGrid::columnOfField(const QString &field) const
{
    // Case does not matter, and the first match wins when a field is shown twice.
    for (int c = 0; c < m_columns.size(); ++c) {
        if (m_columns.at(c).field.compare(field, Qt::CaseInsensitive) == 0)
            return c;
    }
    return -1;
}

void DBGrid::rebuildColumns()
{
    db::Dataset *ds = dataset();
    if (!m_ownColumns) {
        m_columns.clear();
        if (ds) {
            for (int i = 0; i < ds->fieldCount(); ++i) {
                if (!ds->field(i).isVisible())
                    continue;
                GridColumn column; // built field by field: GCC warns falsely on of()'s title
                column.field = ds->field(i).name();
                m_columns.append(column);
            }
        }
    }
    QList<DatasetModel::Column> modelColumns;
    for (const GridColumn &gc : std::as_const(m_columns)) {
        DatasetModel::Column mc;
        mc.field = gc.field;
        const db::Field *f = (ds && !gc.field.isEmpty()) ? ds->findField(gc.field) : nullptr;
        mc.title = gc.title ? *gc.title : (f ? f->displayLabel() : gc.field);
        mc.readOnly = gc.readOnly;
        modelColumns.append(mc);
    }
    m_model->setColumns(modelColumns);
    m_pictureWidths.clear();
    m_userWidths.clear();
    QHeaderView *header = horizontalHeader();
    {
        QScopedValueRollback guard(m_sizingColumns, true);
        for (int c = 0; c < m_columns.size(); ++c) {
            const GridColumn &gc = m_columns.at(c);
            header->setSectionResizeMode(c,
                                         ((m_fit || gc.fixedWidth) && !gc.fitPictures)
                                             ? QHeaderView::Fixed
                                             : QHeaderView::Interactive);
            header->resizeSection(c, defaultWidth(c));
        }
    }
    fitPictureSizes();
    applyColumnWidths();
    syncFromDataset();
    m_footer->update();
}

int DBGrid::defaultWidth(int column) const
{
    const GridColumn &gc = m_columns.at(column);
    if (gc.fitPictures)
        return qMax(gc.width, qMax(m_pictureWidths.value(column), m_userWidths.value(column)));
    if (gc.width > 0)
        return gc.width;
    const QFontMetrics fm(font());
    const int title = QFontMetrics(m_titleFont)
                          .horizontalAdvance(m_model->headerData(column, Qt::Horizontal).toString())
        + 12;
    const db::Field *f = m_model->fieldAt(column);
    if (!f)
        return qMax(title, 64);
    int chars = 10;
    switch (f->type()) {
    case db::FieldType::String:
        chars = qBound(4, f->size(), 40);
        break;
    case db::FieldType::LargeInt:
        chars = 15;
        break;
    case db::FieldType::Boolean:
        chars = 4;
        break;
    case db::FieldType::Memo:
        chars = 20;
        break;
    default:
        chars = 10;
        break;
    }
    return qMax(title, chars * fm.averageCharWidth() + 8);
}

// Fitted grids give the fixed columns their widths and share the rest of the width among
// the other columns in proportion to their natural widths.
void DBGrid::setColumnShown(int column, bool shown)
{
    if (isColumnHidden(column) == !shown)
        return;
    setColumnHidden(column, !shown);
    applyColumnWidths();
}

void DBGrid::applyColumnWidths()
{
    if (!m_fit || m_fitting || m_columns.isEmpty())
        return;
    QScopedValueRollback guard(m_fitting, true);
    const int available = viewport()->width();
    int fixed = 0;
    int natural = 0;
    QList<int> flexible;
    for (int c = 0; c < m_columns.size(); ++c) {
        if (isColumnHidden(c))
            continue;
        if (m_columns.at(c).fixedWidth || m_columns.at(c).fitPictures) {
            fixed += defaultWidth(c);
        } else {
            flexible.append(c);
            natural += defaultWidth(c);
        }
    }
    QHeaderView *header = horizontalHeader();
    for (int c = 0; c < m_columns.size(); ++c) {
        if ((m_columns.at(c).fixedWidth || m_columns.at(c).fitPictures)
            && header->sectionSize(c) != defaultWidth(c))
            header->resizeSection(c, defaultWidth(c));
    }
    if (flexible.isEmpty() || natural <= 0)
        return;
    const int rest = qMax(available - fixed, int(flexible.size()) * 8);
    int used = 0;
    for (int i = 0; i < flexible.size(); ++i) {
        const int c = flexible.at(i);
        int w = (i + 1 == flexible.size()) ? rest - used
                                           : int(qint64(rest) * defaultWidth(c) / natural);
        w = qMax(w, 8);
        used += w;
        if (header->sectionSize(c) != w)
            header->resizeSection(c, w);
    }
}

bool DBGrid::hasPictureFitting() const
{
    for (const GridColumn &gc : m_columns)
        if (gc.fitPictures && gc.picture)
            return true;
    return false;
}

void DBGrid::fitPictureSizes()
{
    if (!hasPictureFitting())
        return;
    // A hidden grid measures when it is shown: the pictures may cost server reads.
    if (!isVisible()) {
        m_picturesStale = true;
        return;
    }
    m_picturesStale = false;
    // A cell is its section less the grid line.
    const int line = showGrid() ? 1 : 0;
    QHash<int, int> widths;
    QHeaderView *rows = verticalHeader();
    const int base = rowHeight();
    for (int r = 0; r < m_model->rowCount(); ++r) {
        int height = base;
        for (int c = 0; c < m_columns.size(); ++c) {
            const GridColumn &gc = m_columns.at(c);
            if (!gc.fitPictures || !gc.picture)
                continue;
            QSize size;
            try {
                size = gc.picture(r).size();
            } catch (const std::exception &e) {
                reportPaintError(QString::fromUtf8(e.what()));
            }
            widths[c] = qMax(widths.value(c), size.width() + line);
            height = qMax(height, size.height() + line);
        }
        if (rows->sectionSize(r) != height)
            rows->resizeSection(r, height);
    }
    m_pictureWidths = widths;
    QScopedValueRollback guard(m_sizingColumns, true);
    QHeaderView *header = horizontalHeader();
    for (int c = 0; c < m_columns.size(); ++c) {
        if (m_columns.at(c).fitPictures && header->sectionSize(c) != defaultWidth(c))
            header->resizeSection(c, defaultWidth(c));
    }
    m_sizingColumns = false;
    applyColumnWidths();
    viewport()->update();
    updateGeometry(); // the room it asks for follows its pictures
}

int DBGrid::heightForRows(int rowCount) const
{
    QList<int> heights;
    for (int r = 0; r < m_model->rowCount(); ++r)
        heights.append(QTableView::rowHeight(r));
    std::sort(heights.begin(), heights.end(), std::greater<int>());
    int rows = 0;
    for (int i = 0; i < rowCount; ++i)
        rows += i < heights.size() ? heights.at(i) : rowHeight();
    const QHeaderView *titles = horizontalHeader();
    const int title = titles->isHidden() ? 0 : qMax(titles->height(), titles->sizeHint().height());
    int width = 0;
    for (int c = 0; c < m_columns.size(); ++c)
        width += horizontalHeader()->sectionSize(c);
    const bool scrollsAcross = horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn
        || (horizontalScrollBarPolicy() == Qt::ScrollBarAsNeeded && width > viewport()->width());
    const int across = scrollsAcross ? horizontalScrollBar()->sizeHint().height() : 0;
    return 2 * frameWidth() + title + rows + footerHeight() + across;
}

void DBGrid::setMinimumRows(int rows)
{
    m_minimumRows = qMax(0, rows);
    updateGeometry();
}

QSize DBGrid::minimumSizeHint() const
{
    QSize hint = QTableView::minimumSizeHint();
    if (hasPictureFitting()) {
        // Wide enough for the pictures whole, beside the row marks and the scroll bar.
        int pictures = 0;
        for (int c = 0; c < m_columns.size(); ++c)
            if (m_columns.at(c).fitPictures)
                pictures += horizontalHeader()->sectionSize(c);
        const int bar = verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff
            ? 0
            : verticalScrollBar()->sizeHint().width();
        hint.setWidth(
            qMax(hint.width(),
                 2 * frameWidth() + verticalHeader()->sizeHint().width() + pictures + bar));
    }
    if (m_minimumRows > 0)
        hint.setHeight(qMax(hint.height(), heightForRows(m_minimumRows)));
    return hint;
}

void DBGrid::setFitColumns(bool fit)
{
    m_fit = fit;
    // The sections' resize modes depend on fitting too, so widths alone would not be enough.
    rebuildColumns();
}

void DBGrid::setRowHeight(int pixels)
{
    verticalHeader()->setDefaultSectionSize(qMax(1, pixels));
    fitPictureSizes();
    updateGeometries();
}

int DBGrid::rowHeight() const
{
    return verticalHeader()->defaultSectionSize();
}

void DBGrid::setTitleHeight(int pixels)
{
    m_titleHeight = pixels;
    if (pixels > 0)
        horizontalHeader()->setFixedHeight(pixels);
    else {
        // A fixed height had set both limits, so both are released to let the header size itself
        // again.
        horizontalHeader()->setMinimumHeight(0);
        horizontalHeader()->setMaximumHeight(QWIDGETSIZE_MAX);
    }
    updateGeometries();
}

void DBGrid::setTitleFont(const QFont &font)
{
    m_titleFont = font;
    horizontalHeader()->setFont(font);
    // The footer rows take their height from this font, so the space kept for them changes as
    // well.
    updateGeometries();
    m_footer->update();
}

void DBGrid::setFooterRowCount(int rows)
{
    m_footerRows = qBound(0, rows, 2);
    // updateGeometries() counts the scroll range in pixels when there are footers, so the scroll
    // mode has to change together with the row count.
    setVerticalScrollMode(m_footerRows > 0 ? ScrollPerPixel : ScrollPerItem);
    updateGeometries();
    m_footer->update();
}

void DBGrid::setFooterColor(const QColor &color)
{
    m_footerColor = color;
    m_footer->update();
}

void DBGrid::setFooter(int column, int footerRow, const FooterValue &value)
{
    // The second footer row is accepted even while it is not shown; its value is kept until
    // setFooterRowCount() brings it up.
    if (column < 0 || column >= m_columns.size() || footerRow < 0 || footerRow > 1)
        return;
    m_columns[column].footers[footerRow] = value;
    m_footerCache.clear();
    m_footer->update();
}

QString DBGrid::footerText(int column, int footerRow) const
{
    if (column < 0 || column >= m_columns.size() || footerRow < 0 || footerRow > 1)
        return QString();
    const FooterValue &fv = m_columns.at(column).footers.at(footerRow);
    db::Dataset *ds = dataset();
    const bool active = ds && ds->isActive();
    switch (fv.kind) {
    case FooterValue::Kind::None:
        return QString();
    case FooterValue::Kind::Text:
        return fv.text;
    case FooterValue::Kind::Count:
        // A closed dataset counts as having no rows.
        return QString::number(active ? ds->recordCount() : 0);
    case FooterValue::Kind::Sum: {
        // Sums are kept until a row, the row count or the columns change.
        const int key = column * 2 + footerRow;
        // Each column owns two keys: column 3 with footer row 1 gives 7. Since the row is 0 or 1,
        // two footer cells cannot share a key.
        const auto cached = m_footerCache.constFind(key);
        if (cached != m_footerCache.constEnd())
            return *cached;
        const int field = m_model->fieldIndexAt(column);
        double sum = 0;
        // Null values are passed over, and a closed dataset or a column without a field adds up to
        // 0. That result is cached like the others.
        if (active && field >= 0) {
            for (int r = 0; r < ds->recordCount(); ++r) {
                const QVariant v = ds->valueAt(r, field);
                if (v.isValid() && !v.isNull())
                    sum += v.toDouble();
            }
        }
        const QString text = displayText(sum, db::FieldType::Float);
        m_footerCache.insert(key, text);
        return text;
    }
    }
    return QString();
}

QWidget *DBGrid::footerWidget() const
{
    return m_footer;
}

int DBGrid::footerHeight() const
{
    return m_footerRows > 0 ? m_footerRows * m_footer->rowHeight() : 0;
}

void DBGrid::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    m_model->setReadOnly(readOnly);
}

void DBGrid::setEditButtonsAlwaysShown(bool shown)
{
    m_buttonsAlwaysShown = shown;
    viewport()->update();
}

void DBGrid::setCellParamsHandler(CellParamsHandler handler)
{
    m_cellParams = std::move(handler);
    viewport()->update();
}

void DBGrid::setDrawCellHandler(DrawCellHandler handler)
{
    m_drawCell = std::move(handler);
    viewport()->update();
}

QRect DBGrid::cellRect(int row, int column) const
{
    return visualRect(m_model->index(row, column));
}

EditButton DBGrid::columnButton(int column) const
{
    if (column < 0 || column >= m_columns.size())
        return EditButton::None;
    const db::Field *f = m_model->fieldAt(column);
    // Lookup and date columns get a drop-down whatever button was set for them, but only while
    // they can be edited; a date field shown as a check box is left out. Other columns keep their
    // own button, even in a read-only grid.
    if (f
        && (f->isLookup()
            || (f->type() == db::FieldType::Date && !m_model->isBooleanColumn(column))))
        return m_model->isColumnEditable(column) ? EditButton::DropDown : EditButton::None;
    return m_columns.at(column).button;
}

bool DBGrid::columnHasButton(int column) const
{
    return columnButton(column) != EditButton::None;
}

QRect DBGrid::editButtonRect(int row, int column) const
{
    const QRect cell = cellRect(row, column);
    if (!cell.isValid() || !columnHasButton(column))
        return QRect();
    // The button takes at most half of a narrow cell: 10 pixels of 20 instead of the usual 16. Its
    // height stops at one line of text, so in tall rows it stays at the top.
    const int w = qMin(kButtonWidth, cell.width() / 2);
    const int h = qMin(cell.height(), fontMetrics().height() + 4);
    // QRect's right edge is its last pixel, hence the + 1: in a cell spanning 0 to 99 a 16-pixel
    // button starts at 84 and ends at 99.
    return QRect(cell.right() - w + 1, cell.top(), w, h);
}

QWidget *DBGrid::cellEditor() const
{
    return m_delegate->currentEditor();
}

// True means no editor is left open, also when there was none. False means the text was refused,
// and the editor stays with the focus; callers must then stop what they were about to do.
bool DBGrid::commitEditor()
{
    QWidget *editor = cellEditor();
    if (!editor)
        return true;
    // commitData() returns nothing, so a refusal shows only in the counter having moved.
    const int refusals = m_refusals;
    commitData(editor);
    if (m_refusals != refusals) {
        // The mark is meant for a closeEditor() that follows a commit. None follows here, and left
        // in place it would hold back a later close.
        m_refusedEditor = nullptr;
        editor->setFocus();
        return false;
    }
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    return true;
}

// Every way of leaving a cell editor (Enter, arrows, Tab, a click elsewhere, the focus
// going away) commits it through here: a text that does not fit its column goes nowhere,
// so the row is neither changed nor posted without it.
void DBGrid::commitData(QWidget *editor)
{
    const QString refusal = m_delegate->refusal(editor);
    if (refusal.isEmpty()) {
        // Once a text has been accepted, a later refusal shows its message again, even for the
        // same editor.
        m_shownRefusalEditor = nullptr;
        QTableView::commitData(editor);
        return;
    }
    // Counted before the check for a repeated message, so callers learn of the refusal even when
    // the user is not told twice.
    ++m_refusals;
    m_refusedEditor = editor;
    auto *line = qobject_cast<QLineEdit *>(editor);
    const QString text = line ? line->text() : QString();
    if (m_shownRefusalEditor == editor && m_shownRefusalText == text)
        return;
    m_shownRefusalEditor = editor;
    m_shownRefusalText = text;
    // The box takes the focus from the editor, which commits again: that one is quiet.
    QPointer<QWidget> kept(editor);
    // The message runs its own event loop, in which the editor may be destroyed; the guarded
    // pointer is then null and the focus is left alone.
    showError(refusal, this);
    if (kept)
        kept->setFocus();
    // Leaving the cell again later shows the message again.
    QTimer::singleShot(0, this, [this] { m_shownRefusalEditor = nullptr; });
}

void DBGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // The delegate signals a commit and then a close, so an editor refused in the first is
    // recognised in the second. The mark is cleared either way and holds back one close at most.
    const bool refused = editor && editor == m_refusedEditor;
    m_refusedEditor = nullptr;
    // Escape throws the text away on purpose; any other close of a refused text keeps it.
    if (refused && hint != QAbstractItemDelegate::RevertModelCache)
        return;
    QTableView::closeEditor(editor, hint);
}

void DBGrid::postRow()
{
    if (!commitEditor())
        return;
    db::Dataset *ds = dataset();
    // Enter on a row that is not being edited has nothing to post; nor has a new row
    // nothing was entered into: it stays to be filled in (leaving it drops it) instead of
    // being stored empty.
    if (!ds || !ds->isEditing() || (ds->state() == db::Dataset::State::Insert && !ds->isModified()))
        return;
    guarded([ds] { ds->post(); }, this);
    syncFromDataset();
}

void DBGrid::syncFromDataset()
{
    // Setting the current cell below calls currentChanged(), which would otherwise move the
    // dataset in its turn.
    if (m_syncing)
        return;
    QScopedValueRollback guard(m_syncing, true);
    db::Dataset *ds = dataset();
    const int row = (ds && ds->isActive()) ? ds->recNo() : -1;
    const QModelIndex current = currentIndex();
    if (row < 0 || row >= m_model->rowCount()) {
        if (current.isValid())
            selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    } else if (!current.isValid() || current.row() != row) {
        // Only the row follows the dataset. The column stays where the user was, or is the first
        // when there was no current cell.
        const int col = current.isValid() ? current.column() : 0;
        if (col < m_model->columnCount())
            selectionModel()->setCurrentIndex(m_model->index(row, col),
                                              QItemSelectionModel::NoUpdate);
    }
    // Only the rows whose marking changed are repainted (a reset repaints the whole view
    // by itself): moving through a long list must not paint every visible cell again.
    const auto updateRow = [this](int r) {
        // The remembered row may lie past the end after rows were removed, or be -1 when there was
        // none.
        if (r < 0 || r >= m_model->rowCount())
            return;
        // The base class is named because DBGrid's own rowHeight(), which takes no row, hides it.
        viewport()->update(
            QRect(0, rowViewportPosition(r), viewport()->width(), QTableView::rowHeight(r)));
        QHeaderView *rows = verticalHeader();
        rows->viewport()->update(
            QRect(0, rows->sectionViewportPosition(r), rows->width(), rows->sectionSize(r)));
    };
    // Moving from row 4 to row 5 repaints these two: the one that loses the mark and the one that
    // gains it.
    if (m_syncedRow != row)
        updateRow(m_syncedRow);
    updateRow(row);
    m_syncedRow = row;
}

void DBGrid::moveDatasetTo(int row)
{
    db::Dataset *ds = dataset();
    if (!ds || !ds->isActive())
        return;
    // A cell still being edited in another grid of the window (a payment under the contract
    // being left) hands its text over first: refused, it keeps this row where it is, or
    // the move would drop it with the row it was typed into.
    if (ds->recNo() != row && commitGridEditors(window()))
        guarded([ds, row] { ds->moveTo(row); }, this);
    syncFromDataset();
}

// Brings the dataset to the row and, when asked, into editing, before an editor is opened there.
// On false the caller must not open one: the grid is read-only, or the dataset did not end up
// where it was wanted.
bool DBGrid::prepareEditing(int row, bool startEdit)
{
    db::Dataset *ds = dataset();
    if (!ds || !ds->isActive() || m_readOnly)
        return false;
    if (ds->recNo() != row) {
        guarded([ds, row] { ds->moveTo(row); }, this);
        syncFromDataset();
        // The position is tested rather than the call's result, which covers both an error and a
        // move that ended on another row.
        if (ds->recNo() != row)
            return false;
    }
    if (startEdit && !ds->isEditing()) {
        // A rule may end the edit at once (post the row as soon as editing starts); the
        // key that started it is then not taken.
        const bool ok = guarded([ds] { ds->edit(); }, this);
        viewport()->update();
        if (!ok || !ds->isEditing() || ds->recNo() != row)
            return false;
    }
    return true;
}

bool DBGrid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    if (index.isValid() && trigger != NoEditTriggers && (editTriggers() & trigger)
        && state() != EditingState && (m_model->flags(index) & Qt::ItemIsEditable)) {
        // Only a typed key puts the dataset into editing here. A double-click or the edit key just
        // moves to the row and opens the editor, so looking into a cell does not start an edit by
        // itself.
        if (!prepareEditing(index.row(), trigger == AnyKeyPressed))
            return false;
        // The index is made anew, because preparing the row may have changed the model since the
        // old one was taken.
        const bool opened
            = QTableView::edit(m_model->index(index.row(), index.column()), trigger, event);
        // A lookup cell is filled by a choice from its list, so a typed key drops the list at
        // once.
        if (opened && trigger == AnyKeyPressed) {
            if (auto *box = qobject_cast<LookupBox *>(cellEditor()))
                box->showPopup();
        }
        return opened;
    }
    // The remaining events still need the base class, which passes them to the delegate; a click
    // on a check box gets there this way.
    return QTableView::edit(index, trigger, event);
}

bool DBGrid::editCurrentCell()
{
    const QModelIndex index = currentIndex();
    if (!index.isValid() || !(m_model->flags(index) & Qt::ItemIsEditable))
        return false;
    if (cellEditor())
        return true;
    if (!prepareEditing(index.row(), true))
        return false;
    // The base class is called directly, since the row has just been prepared and edit() would do
    // it again. The current index is read anew because the preparation may have changed it.
    QTableView::edit(currentIndex(), AllEditTriggers, nullptr);
    return cellEditor() != nullptr;
}

void DBGrid::clickEditButton(int column)
{
    QModelIndex index = currentIndex();
    if (!index.isValid() || column < 0 || column >= m_columns.size())
        return;
    // An editor open in the other column is committed before the current cell moves; a refused
    // text ends the click there.
    if (index.column() != column) {
        if (!commitEditor())
            return;
        selectionModel()->setCurrentIndex(m_model->index(index.row(), column),
                                          QItemSelectionModel::NoUpdate);
        index = currentIndex();
    }
    const EditButton kind = columnButton(column);
    if (kind == EditButton::DropDown) {
        if (!cellEditor()) {
            // Passing false opens the editor without starting an edit, so a look at the list or
            // the calendar leaves the row as it was.
            if (!prepareEditing(index.row(), false))
                return;
            QTableView::edit(currentIndex(), AllEditTriggers, nullptr);
        }
        QWidget *editor = cellEditor();
        if (auto *box = qobject_cast<LookupBox *>(editor)) {
            box->showPopup();
        } else if (auto *date = qobject_cast<QDateEdit *>(editor)) {
            // sendEvent() delivers at once and takes no ownership, so the event can live on the
            // stack.
            QKeyEvent f4(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
            QCoreApplication::sendEvent(date, &f4);
        }
        Q_EMIT editButtonClicked(column);
        return;
    }
    // The handler may read the row, so what was typed has to reach the dataset first.
    if (!commitEditor())
        return;
    // A copy, because the handler may replace the grid's columns, and the function being run would
    // be destroyed with them.
    const GridColumn gc = m_columns.at(column);
    if (gc.onEditButton)
        guarded(gc.onEditButton, this);
    Q_EMIT editButtonClicked(column);
    viewport()->update();
}

void DBGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // The base class commits the open editor when the current cell leaves it; comparing the
    // counter afterwards shows whether the text was refused.
    const int refusals = m_refusals;
    QTableView::currentChanged(current, previous);
    if (m_refusals != refusals && !m_syncing && previous.isValid()) {
        // The cell's text was refused: the grid stays on it, the dataset does not move.
        QScopedValueRollback guard(m_syncing, true);
        selectionModel()->setCurrentIndex(previous, QItemSelectionModel::NoUpdate);
        if (QWidget *editor = cellEditor())
            editor->setFocus();
        return;
    }
    viewport()->update();
    verticalHeader()->viewport()->update();
    // A move that started at the dataset must not be sent back to it. Only one made in the view
    // goes on, and only if it changes the row: moving between columns leaves the dataset alone.
    if (m_syncing || m_model->isRelaying() || !current.isValid())
        return;
    db::Dataset *ds = dataset();
    if (ds && ds->isActive() && ds->recNo() != current.row())
        moveDatasetTo(current.row());
}

void DBGrid::appendRow()
{
    db::Dataset *ds = dataset();
    // commitEditor() comes last, so the text is committed only when a row can be added, and a
    // refused text stops the append.
    if (!ds || !ds->isActive() || m_readOnly || !commitEditor())
        return;
    guarded([ds] { ds->append(); }, this);
    syncFromDataset();
}

void DBGrid::deleteRow()
{
    db::Dataset *ds = dataset();
    if (!ds || !ds->isActive() || m_readOnly || ds->isEmpty())
        return;
    // Without a question text the row is deleted unasked; with one, only Yes goes on.
    if (!m_deleteQuestion.isEmpty()
        && ui::ask(this, QApplication::applicationDisplayName(), m_deleteQuestion,
                   QMessageBox::Yes | QMessageBox::No)
            != QMessageBox::Yes)
        return;
    guarded([ds] { ds->remove(); }, this);
    syncFromDataset();
}

void DBGrid::keyPressEvent(QKeyEvent *event)
{
    db::Dataset *ds = dataset();
    // Qt marks keys of the numeric pad with a modifier of their own. Without removing it, the
    // pad's Enter and arrows would not count as plain keys.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_postOnEnter && mods == Qt::NoModifier) {
            postRow();
            event->accept();
            return;
        }
        break;
    case Qt::Key_Escape:
        // Escape in an open editor is taken by the delegate and drops only that text. Here it
        // cancels the changes of the whole row, and with no edit under way it goes to the base
        // class.
        if (ds && ds->isActive() && ds->isEditing() && mods == Qt::NoModifier) {
            guarded([ds] { ds->cancel(); }, this);
            syncFromDataset();
            event->accept();
            return;
        }
        break;
    case Qt::Key_Down:
        // Row numbers start at 0, so with 10 records this is row 9. Elsewhere Down goes to the
        // base class and moves as usual.
        if (mods == Qt::NoModifier && ds && ds->isActive() && !m_readOnly
            && ds->recNo() == ds->recordCount() - 1) {
            // Down on the last row starts a new one, unless that row is an untouched new one.
            if (!(ds->state() == db::Dataset::State::Insert && !ds->isModified()))
                appendRow();
            event->accept();
            return;
        }
        break;
    case Qt::Key_Insert:
        if (mods == Qt::NoModifier) {
            appendRow();
            event->accept();
            return;
        }
        break;
    case Qt::Key_Delete:
        // Rows are deleted with Ctrl+Delete, and only where the grid allows it; Delete alone goes
        // to the base class.
        if (mods == Qt::ControlModifier && m_deleteByKey) {
            deleteRow();
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    QTableView::keyPressEvent(event);
}

void DBGrid::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    // The button is painted only in the current cell, so a press counts as a click on it only
    // there. In another cell the same spot just makes that cell current.
    if (event->button() == Qt::LeftButton && index.isValid() && index == currentIndex()
        && m_buttonsAlwaysShown && !cellEditor()
        && editButtonRect(index.row(), index.column()).contains(pos)) {
        setFocus(Qt::MouseFocusReason);
        clickEditButton(index.column());
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

void DBGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    QTableView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton && index.isValid())
        Q_EMIT cellDoubleClicked(index.row(), index.column());
}

void DBGrid::showEvent(QShowEvent *event)
{
    QTableView::showEvent(event);
    if (m_picturesStale)
        fitPictureSizes();
}

void DBGrid::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    // Both calls use the viewport's size, which the base class has to settle first.
    applyColumnWidths();
    layoutFooter();
}

// The footer lies over the bottom of the viewport. A grid with footers scrolls by pixels
// (item scrolling aligns the last row with the viewport's bottom, under the footer), and
// its range is widened by the footer so that the last rows scroll above it.
void DBGrid::updateGeometries()
{
    QTableView::updateGeometries();
    if (m_footerRows > 0) {
        // Twenty rows of 20 pixels make 400. In a viewport of 200 with a footer of 40, usable is
        // 160 and the range ends at 240; the base class would stop at 200, with the last two rows
        // under the footer.
        const int usable = qMax(1, viewport()->height() - footerHeight());
        const int total = verticalHeader()->length();
        verticalScrollBar()->setRange(0, qMax(0, total - usable));
        verticalScrollBar()->setPageStep(usable);
        verticalScrollBar()->setSingleStep(qMax(1, rowHeight()));
    }
    layoutFooter();
}

void DBGrid::layoutFooter()
{
    if (m_footerRows <= 0) {
        m_footer->hide();
        return;
    }
    const QRect vp = viewport()->geometry();
    const int h = footerHeight();
    // The footer starts at the indicator column when it is shown, so the strip runs across the
    // full width of the rows.
    const int left
        = verticalHeader()->isVisible() ? verticalHeader()->geometry().left() : vp.left();
    // The bottom edge is the last pixel, hence the + 1: with a bottom of 199 and a height of 40
    // the footer covers 160 to 199.
    const QRect g(left, vp.bottom() - h + 1, vp.right() - left + 1, h);
    if (m_footer->geometry() != g)
        m_footer->setGeometry(g);
    m_footer->show();
    // The footer and the viewport are siblings, so it has to be raised to lie on top.
    m_footer->raise();
}

void DBGrid::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    QTableView::scrollTo(index, hint);
    if (m_footerRows <= 0 || !index.isValid())
        return;
    const int usable = viewport()->height() - footerHeight();
    const QRect rect = visualRect(index);
    // The base class takes a row under the footer for visible. With 160 usable pixels and a row
    // ending at 179, the view scrolls on by 20 and the row ends at 159. A row taller than the
    // usable part is left alone, since this would push its top out of view.
    if (rect.bottom() >= usable && rect.height() <= usable)
        verticalScrollBar()->setValue(verticalScrollBar()->value() + rect.bottom() - usable + 1);
}

void DBGrid::focusInEvent(QFocusEvent *event)
{
    QTableView::focusInEvent(event);
    // The current cell is highlighted only while the grid has the focus, so gaining or losing it
    // calls for a repaint.
    viewport()->update();
}

void DBGrid::focusOutEvent(QFocusEvent *event)
{
    QTableView::focusOutEvent(event);
    viewport()->update();
}

void DBGrid::reportPaintError(const QString &message) const
{
    // Painting must not open a modal box; the message is shown once, after the paint.
    static const char *const shownProperty = "ui_shownPaintErrors";
    // A failing handler fails again at each repaint, so the texts already shown are kept with the
    // grid, and each different one appears once for it.
    QStringList shown = property(shownProperty).toStringList();
    if (shown.contains(message))
        return;
    shown << message;
    auto *self = const_cast<DBGrid *>(this);
    self->setProperty(shownProperty, shown);
    // The grid is the timer's context, so the call is dropped if the grid is destroyed first.
    QTimer::singleShot(0, self, [self, message] { showError(message, self); });
}

void DBGrid::paintCell(QPainter *p, const QRect &rect, const QModelIndex &index) const
{
    const int col = index.column();
    const int row = index.row();
    if (col < 0 || col >= m_columns.size())
        return;
    const GridColumn &gc = m_columns.at(col);
    CellInfo info;
    info.row = row;
    info.column = col;
    info.gridColumn = &gc;
    info.dataset = dataset();
    info.current = index == currentIndex();

    QFont font = this->font();
    QColor text = palette().color(QPalette::Text);
    QColor background = palette().color(QPalette::Base);
    if (info.current && hasFocus() && !cellEditor()) {
        text = palette().color(QPalette::HighlightedText);
        background = palette().color(QPalette::Highlight);
    }
    if (m_cellParams) {
        try {
            m_cellParams(info, font, text, background);
        } catch (const std::exception &e) {
            reportPaintError(QString::fromUtf8(e.what()));
        }
    }

    p->save();
    p->setClipRect(rect);
    p->fillRect(rect, background);
    const bool button = m_buttonsAlwaysShown && info.current && columnHasButton(col);
    const QRect buttonRect = button ? editButtonRect(row, col) : QRect();
    if (gc.picture) {
        QImage image;
        try {
            image = gc.picture(row);
        } catch (const std::exception &e) {
            reportPaintError(QString::fromUtf8(e.what()));
        }
        if (!image.isNull()) {
            const QRect target
                = QStyle::alignedRect(layoutDirection(), gc.pictureAlignment, image.size(), rect);
            p->drawImage(target.topLeft(), image);
        }
    } else if (m_model->isBooleanColumn(col)) {
        QStyleOptionButton opt;
        opt.initFrom(this);
        opt.rect = GridDelegate::checkRect(rect);
        opt.state = QStyle::State_Enabled;
        opt.state |= m_model->rawValue(row, col).toBool() ? QStyle::State_On : QStyle::State_Off;
        if (!(m_model->flags(index) & Qt::ItemIsUserCheckable))
            opt.state &= ~QStyle::State_Enabled;
        style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &opt, p, this);
    } else if (m_model->fieldAt(col)) {
        QRect textRect = rect.adjusted(2, 0, -2, 0);
        if (button)
            textRect.setRight(buttonRect.left() - 2);
        const int align = m_model->data(index, Qt::TextAlignmentRole).toInt();
        p->setFont(font);
        p->setPen(text);
        QString s = m_model->text(row, col);
        if (gc.maxChars > 0)
            s.truncate(gc.maxChars);
        p->drawText(textRect, align,
                    QFontMetrics(font).elidedText(s, Qt::ElideRight, textRect.width()));
    }
    if (button) {
        QStyleOptionButton opt;
        opt.initFrom(this);
        opt.rect = buttonRect;
        opt.state = QStyle::State_Enabled | QStyle::State_Raised;
        style()->drawControl(QStyle::CE_PushButtonBevel, &opt, p, this);
        const QIcon icon = editButtonIcon(columnButton(col));
        const QSize iconSize(qMin(12, buttonRect.width() - 2), qMin(12, buttonRect.height() - 2));
        icon.paint(p,
                   QStyle::alignedRect(layoutDirection(), Qt::AlignCenter, iconSize, buttonRect));
    }
    p->restore();

    if (m_drawCell) {
        p->save();
        p->setClipRect(rect);
        try {
            m_drawCell(*p, rect, info);
        } catch (const std::exception &e) {
            reportPaintError(QString::fromUtf8(e.what()));
        }
        p->restore();
    }
}

bool postGridRows(QWidget *root)
{
    if (!commitGridEditors(root))
        return false;
    return guarded(
        [root] {
            for (DBGrid *grid : root->findChildren<DBGrid *>()) {
                db::Dataset *ds = grid->dataset();
                if (!ds || !ds->isEditing())
                    continue;
                if (ds->isModified())
                    ds->post();
                else
                    ds->cancel();
            }
        },
        root);
}

bool commitGridEditors(QWidget *root)
{
    if (!root)
        return true;
    for (DBGrid *grid : root->findChildren<DBGrid *>()) {
        // Stops at the first grid that refuses, which keeps its editor and the focus; grids after
        // it are not committed.
        if (!grid->commitEditor())
            return false;
    }
    return true;
}

} // namespace ui

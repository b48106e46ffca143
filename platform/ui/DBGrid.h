#pragma once

#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"
#include "platform/ui/EditButton.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTableView>
#include <array>
#include <functional>
#include <optional>

namespace ui {

class DatasetModel;
class GridDelegate;
class GridFooter;

// What a footer cell shows.
struct FooterValue
{
    enum class Kind { None, Text, Sum, Count };
    Kind kind = Kind::None;
    QString text;

    static FooterValue none() { return {}; }
    static FooterValue fixedText(const QString &t) { return {Kind::Text, t}; }
    static FooterValue sum() { return {Kind::Sum, {}}; }
    static FooterValue count() { return {Kind::Count, {}}; }
};

// One column of a grid's column list.
struct GridColumn
{
    QString field; // empty: a column without a field
    std::optional<QString> title; // unset: the field's display label ("" is a blank title)
    int width = 0; // 0: from the field's size and the title
    bool fixedWidth = false; // keeps its width when the grid fits its columns
    bool readOnly = false;
    int maxChars = 0; // > 0: the cell shows at most that many characters of its text
    // Ellipsis and plus buttons call onEditButton; lookup and date columns always have
    // a drop-down button of their own.
    EditButton button = EditButton::None;
    std::function<void()> onEditButton;
    // A picture for each row (visible row of the dataset), drawn unscaled in the cell.
    std::function<QImage(int row)> picture;
    Qt::Alignment pictureAlignment = Qt::AlignLeft | Qt::AlignTop;
    // The column is as wide as the widest picture of the list and each row as high as its
    // pictures (never narrower or lower than set), so that every picture shows whole; the
    // user may widen the column further.
    bool fitPictures = false;
    // Lookup columns: the fields of the lookup dataset its drop-down list shows
    // (default: the lookup's result field).
    QStringList dropDownFields;
    // Lookup columns: which rows of the lookup dataset the drop-down offers (unset: all).
    std::function<bool(const db::Dataset &, int visibleRow)> dropDownRowShown;
    std::array<FooterValue, 2> footers;

    static GridColumn of(const QString &field, std::optional<QString> title = std::nullopt,
                         int width = 0)
    {
        GridColumn c;
        c.field = field;
        c.title = std::move(title);
        c.width = width;
        return c;
    }
};

// What the paint callbacks learn about the cell being painted.
struct CellInfo
{
    int row = -1; // visible row of the dataset
    int column = -1; // grid column
    const GridColumn *gridColumn = nullptr;
    db::Dataset *dataset = nullptr;
    bool current = false; // the grid's current cell
};

// A data-aware grid over a data source. The grid's current row and the dataset's current
// row are one: moving in the grid moves the dataset (which ends a pending edit: posted when
// changed, an untouched new row discarded), and moving the dataset from anywhere moves
// every grid bound to it. Typing into a cell puts the row into editing; Enter commits the
// open cell editor and posts the row being edited (on any other row, or a new row nothing
// was entered into, it does nothing); a
// typed text that does not fit its column is refused and stays in its editor; Down on the
// last row, or Insert, appends a row; Escape cancels the row's changes; Ctrl+Delete
// deletes the current row. Errors of the data layer are shown in the standard error box
// and leave the grid on the row with the user's values. Painting reads cells with
// Dataset::valueAt and never moves, filters or reopens a dataset.
class DBGrid : public QTableView
{
    Q_OBJECT
public:
    using CellParamsHandler
        = std::function<void(const CellInfo &cell, QFont &font, QColor &text, QColor &background)>;
    using DrawCellHandler
        = std::function<void(QPainter &painter, const QRect &rect, const CellInfo &cell)>;

    explicit DBGrid(QWidget *parent = nullptr);
    ~DBGrid() override;

    void setDataSource(db::DataSource *source);
    db::DataSource *dataSource() const { return m_source; }
    db::Dataset *dataset() const;

    // An empty list means the default columns: the shown fields in field order, titled
    // by their labels.
    void setColumns(const QList<GridColumn> &columns);
    const QList<GridColumn> &columns() const { return m_columns; }
    bool hasColumnList() const { return m_ownColumns; }
    int columnOfField(const QString &field) const; // -1 when none

    // Layout.
    void setFitColumns(bool fit); // stretch the non-fixed columns to fill the width
    // Shows or hides a column; a hidden one takes none of the width the others are fitted to.
    void setColumnShown(int column, bool shown);
    bool fitColumns() const { return m_fit; }
    void setRowHeight(int pixels);
    int rowHeight() const;
    void setTitleHeight(int pixels); // 0: natural height
    void setTitleFont(const QFont &font); // titles and footers
    void setFooterRowCount(int rows); // 0, 1 or 2
    int footerRowCount() const { return m_footerRows; }
    void setFooterColor(const QColor &color);
    QColor footerColor() const { return m_footerColor; }
    void setFooter(int column, int footerRow, const FooterValue &value);
    QString footerText(int column, int footerRow) const;
    QWidget *footerWidget() const;
    // Measures the pictures of the columns that fit them again (the list or its pictures
    // changed) and sizes those columns and the rows to them.
    void fitPictureSizes();
    // The lowest height that shows `rows` rows whole (the tallest rows of the list counted),
    // the titles, the footers and a horizontal scroll bar included.
    int heightForRows(int rows) const;
    // The grid asks its layout for room for at least `rows` rows (0: no such wish).
    void setMinimumRows(int rows);
    int minimumRows() const { return m_minimumRows; }
    QSize minimumSizeHint() const override;

    // Behaviour.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }
    void setEditButtonsAlwaysShown(bool shown); // the current cell shows its button
    bool editButtonsAlwaysShown() const { return m_buttonsAlwaysShown; }
    void setPostOnEnter(bool post) { m_postOnEnter = post; }
    void setDropDownShowTitles(bool show) { m_dropDownTitles = show; }
    bool dropDownShowTitles() const { return m_dropDownTitles; }
    void setDropDownSizable(bool sizable) { m_dropDownSizable = sizable; }
    bool dropDownSizable() const { return m_dropDownSizable; }
    void setDropDownRows(int rows) { m_dropDownRows = rows; }
    int dropDownRows() const { return m_dropDownRows; }
    // Ctrl+Delete deletes the current row only where a window asks for it: windows have
    // delete buttons of their own, and a stray key must not remove a stored row.
    void setDeleteByKey(bool on) { m_deleteByKey = on; }
    bool deleteByKey() const { return m_deleteByKey; }
    // Asked (Yes/No) before Ctrl+Delete deletes a row; empty: no question.
    void setDeleteConfirmation(const QString &question) { m_deleteQuestion = question; }

    // Called for each data cell before it is painted; may change the font, the text
    // colour and the background.
    void setCellParamsHandler(CellParamsHandler handler);
    // Called after a data cell is painted, clipped to the cell, to draw over it.
    void setDrawCellHandler(DrawCellHandler handler);

    DatasetModel *datasetModel() const { return m_model; }
    QRect cellRect(int row, int column) const; // viewport coordinates
    QRect editButtonRect(int row, int column) const;
    bool columnHasButton(int column) const;
    EditButton columnButton(int column) const;

    // Opens the editor of the current cell, as a key press would (putting the row into
    // editing). Returns whether an editor is open.
    bool editCurrentCell();
    QWidget *cellEditor() const;
    // As a click on the edit button of column `column` in the current row: opens the
    // drop-down of a lookup or date cell, or calls the column's button handler.
    void clickEditButton(int column);
    // Commits the open cell editor (if any) and posts the row being edited; errors in the
    // box. A row that is not being edited, or an untouched new row, is left alone.
    void postRow();
    // Hands the open cell editor's text to the row and closes the editor. A text that does
    // not fit its column (letters in a number column) is refused: the message names the
    // column, the editor stays open with the text as typed and keeps the focus, and false
    // is returned.
    bool commitEditor();

Q_SIGNALS:
    void editButtonClicked(int column);
    // A double-click on a cell of a visible row (the row is current by then).
    void cellDoubleClicked(int row, int column);

protected Q_SLOTS:
    void commitData(QWidget *editor) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

protected:
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void updateGeometries() override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;

private:
    friend class GridDelegate;
    friend class GridFooter;

    void rebuildColumns();
    void applyColumnWidths();
    int defaultWidth(int column) const;
    void syncFromDataset();
    void moveDatasetTo(int row);
    bool prepareEditing(int row, bool startEdit);
    void paintCell(QPainter *painter, const QRect &rect, const QModelIndex &index) const;
    void reportPaintError(const QString &message) const;
    int footerHeight() const;
    void layoutFooter();
    bool hasPictureFitting() const;
    void appendRow();
    void deleteRow();

    // The editor whose text was just refused: the close that follows the commit keeps it.
    QPointer<QWidget> m_refusedEditor;
    // The last refusal shown, so that one attempt to leave the cell (focus out, then the
    // move) shows its message once.
    QPointer<QWidget> m_shownRefusalEditor;
    QString m_shownRefusalText;
    int m_refusals = 0;
    QPointer<db::DataSource> m_source;
    DatasetModel *m_model;
    GridDelegate *m_delegate;
    GridFooter *m_footer;
    QList<GridColumn> m_columns;
    bool m_ownColumns = false;
    bool m_fit = false;
    bool m_readOnly = false;
    bool m_buttonsAlwaysShown = true;
    bool m_postOnEnter = true;
    bool m_dropDownTitles = false;
    bool m_dropDownSizable = false;
    int m_dropDownRows = 7;
    int m_footerRows = 0;
    QColor m_footerColor = QColor(255, 255, 0);
    QFont m_titleFont;
    int m_titleHeight = 0;
    bool m_syncing = false;
    int m_syncedRow = -1; // the current row the view last marked
    bool m_fitting = false;
    mutable QHash<int, QString> m_footerCache; // column * 2 + footer row -> text
    QHash<int, int> m_pictureWidths; // column -> widest picture of the list
    QHash<int, int> m_userWidths; // column -> the width the user dragged it to
    bool m_sizingColumns = false; // the grid itself is resizing a column
    int m_minimumRows = 0;
    bool m_picturesStale = false; // the pictures changed while the grid was hidden
    bool m_deleteByKey = false;
    QString m_deleteQuestion = tr("Delete record?");
    CellParamsHandler m_cellParams;
    DrawCellHandler m_drawCell;
};

// Commits the open cell editor of every grid under `root` (closing the program, say);
// false when one refused its text: its message is shown and that editor has the focus.
bool commitGridEditors(QWidget *root);
// Commits every grid's editor under `root`, then ends the pending row of each grid's
// dataset as leaving the row would: posted when typed into, dropped when untouched. False
// when a text or a row is refused (the reason is shown; the row stays as typed).
bool postGridRows(QWidget *root);

} // namespace ui

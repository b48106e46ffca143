#pragma once

#include "platform/db/Connection.h"
#include "platform/db/Field.h"
#include "platform/db/Types.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace db {

class Connection;

// A dataset: one read statement with named parameters, an optional delete statement, an
// ordered list of fields, rows cached on the client, one current row, a filter, and the
// four rule events. See the comments at each member for the exact semantics.
//
// Rows are addressed two ways:
//  - visible rows (0 .. recordCount()-1): the rows that pass the filter, in order; this is
//    what walking, grids and reports see;
//  - raw rows (0 .. rawRowCount()-1): every cached row, filtered or not; this is what key
//    lookups see (findRow / rowValue), so that painting and lookups never need to move or
//    unfilter a dataset.
class Dataset : public QObject
{
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };
    using Handler = std::function<void(Dataset &)>;
    // Whether a raw row passes; it reads the row with rowValue and must not move anything.
    using RowTest = std::function<bool(const Dataset &, int rawRow)>;

    Dataset(Connection *connection, const QString &name, QObject *parent = nullptr);
    ~Dataset() override;

    // ---- definition
    const QString &name() const;
    // What the users call the rows' list ("Employees"), named by the messages they may
    // meet; empty: the messages speak of "the list".
    void setTitle(const QString &title);
    const QString &title() const;
    Connection *connection() const;
    void setReadSql(const QString &sql); // "call GetAgreement(:BeginDate, :EndDate);"
    const QString &readSql() const;
    void setDeleteSql(const QString &sql); // "call DelAgreement(:AgreementId);"
    const QString &deleteSql() const;
    // The key field (the table's auto-increment key); by default the first field.
    void setKeyFieldName(const QString &name);
    QString keyFieldName() const;
    // A boolean column of the key's table that marks a row deleted on the server (soft
    // delete). When set, an update only matches a row whose mark is clear, so editing a
    // row that another workstation deleted fails instead of vanishing unseen.
    void setDeletedMarkFieldName(const QString &name);
    QString deletedMarkFieldName() const;
    // A column of the key's table, where the table has it, that every new row is stored
    // with a token of this client in (unique). An insert whose answer was lost is found by
    // it after reconnecting, so posting the row again never stores it twice.
    static inline const QString RowTokenColumn = QStringLiteral("RowToken");

    Field &addField(const FieldDef &def);
    int fieldCount() const;
    Field &field(int index);
    const Field &field(int index) const;
    Field &fieldByName(const QString &name); // throws "Field '%s' not found"
    const Field &fieldByName(const QString &name) const;
    Field *findField(const QString &name); // case-insensitive; nullptr when missing
    const Field *findField(const QString &name) const;
    int fieldIndex(const QString &name) const; // -1 when missing

    // ---- parameters of the read statement, by name (case-insensitive); never set: NULL.
    void setParam(const QString &name, const QVariant &value);
    QVariant param(const QString &name) const;

    // ---- results read ahead
    // A result of this dataset's read statement for `params`, fetched by one call that read
    // several datasets at once: the next open() whose parameters equal those takes it
    // instead of asking the server (several can wait, taken in order). Whoever supplied it
    // drops what no open took (dropSupplied) when its operation ends, so a supplied result
    // is never stale.
    // `owner` tells the suppliers apart.
    void supply(Result result, const QList<Param> &params, const void *owner);
    void dropSupplied(const void *owner);
    bool hasSupplied() const;
    // Runs when the closed dataset opens, before it reads: it may read ahead what the open
    // and the rules the open starts will need (supplying it to the datasets); what it
    // returns is kept until the open, its after-scroll rule included, has ended.
    using ReadAhead = std::function<std::shared_ptr<void>(Dataset &)>;
    void setReadAhead(ReadAhead readAhead);

    // ---- life cycle
    // Runs the read statement. Fails (db::Error, dataset left closed) when a data field has
    // no column in the result or the column does not fit the field's type; the message
    // names the field. With at least one row the first becomes current and afterScroll
    // runs. Opening an open dataset does nothing.
    void open();
    void close(); // discards pending changes; no events
    // Reads the rows again with the same parameters and keeps the current row by its key
    // (the first row when it is gone); afterScroll runs once. A dataset with a pending
    // edit is left as it is (false), so nothing typed is lost.
    bool refresh();
    bool isActive() const;
    State state() const;
    bool isEditing() const; // Edit or Insert
    bool isModified() const; // the pending row has changed values

    // ---- walking over visible rows
    int recordCount() const;
    int recNo() const; // current visible row, -1 when none
    bool isEmpty() const; // no current row (an inserting row counts)
    bool eof() const;
    bool bof() const;
    // Every move first ends a pending edit: posted if modified, cancelled if not (an
    // untouched appended row disappears). If that post fails, the move does not happen.
    // afterScroll runs when the current row actually changed.
    void first();
    void last();
    void next(); // on the last row: eof, stays
    void prior(); // on the first row: bof, stays
    void moveTo(int visibleRow);

    // ---- editing
    void append(); // active only: pending edit ended, new empty row at the end, Insert, afterScroll
    void edit(); // Browse with a current row -> Edit, then afterEdit; empty -> append()
    void
    post(); // "Dataset not in edit or insert mode" unless editing; beforePost, write, afterPost
    void cancel(); // Edit: values restored; Insert: row removed and afterScroll
    void remove(); // Insert: discards the new row, no server call; else delete statement with
                   // the row's fields as parameters, row leaves, next row current, afterScroll
    QVariant lastInsertId() const;
    // A value every new row starts with (today's date, say): shown and posted with the row,
    // yet not counted as typed, so a new row left untouched still goes without a trace.
    // A null function takes the field's starting value away again.
    void setNewRowValue(const QString &field, std::function<QVariant()> value);
    // Whether posting writes what is typed into the field (a lookup: its key field): false
    // for columns of other tables and computed ones, which only show what the read gave.
    // Before the first open nothing is known and everything counts as written.
    bool isFieldWritten(int fieldIndex) const;
    // How many posts have written a row so far.
    quint64 postCount() const;
    // Takes back the last post on the client after the transaction it was written in was
    // rolled back: an inserted row is pending again with the values it was posted with (its
    // key empty), an updated row is back in editing with its changes over the stored values.
    // Nothing happens when another post, a move or a change of the rows came in between.
    void undoLastPost();
    // Whether the last post, an insert, found its row already stored by an earlier attempt
    // whose answer was lost, so that nothing was written now: a group it began stands
    // already and is not written again.
    bool lastPostFoundStored() const;
    // Whether the row of the last post, an insert, is stored on the server (found by its
    // token); nothing when that cannot be told (no token, or no server).
    std::optional<bool> lastPostLanded();
    // After a post refused because another workstation changed the row: reads the row's
    // columns of the key's table from the server again and applies the user's changes on
    // top, so the next post writes them over what is there now. A row deleted elsewhere
    // leaves the dataset instead (false). Outside an edit it only re-reads the row.
    bool reloadRow();
    // Takes row `resultRow` of `result` (columns matched by name, as a read matches them)
    // into the current row as stored: the joined and computed columns a post does not
    // write show what the server has now. A column the result lacks keeps its value; the
    // user's pending changes stay. False when there is no stored current row.
    bool takeCurrentRowValues(const Result &result, int resultRow);

    // ---- filter (field = literal), with the switching rules of the data model:
    // changing the switch, or the text while the switch is on, first ends a pending edit,
    // then makes the first visible row current and runs afterScroll when there is one.
    // Changing the text while the switch is off only stores it.
    void setFilterText(const QString &text);
    const QString &filterText() const;
    void setFiltered(bool on);
    bool isFiltered() const;
    // A test every row must pass as well while the switch is on, with or without a filter
    // text (what a text of one comparison cannot say). It is read when the filter is
    // switched on, its text changes or the dataset opens.
    void setFilterRecord(RowTest test);

    // ---- reading without moving (views, painting, lookups)
    // Value of any field, lookup fields included, of a visible row; the current row gives
    // its pending edit buffer.
    QVariant valueAt(int visibleRow, int fieldIndex) const;
    int rawRowCount() const;
    QVariant rowValue(int rawRow, int fieldIndex) const;
    int visibleRowOfRaw(int rawRow) const; // -1 when filtered out
    int rawRowOfVisible(int visibleRow) const;
    // Raw row whose field equals value (first match), through a hash index of that field
    // that is rebuilt when rows change; -1 when none. Never moves the dataset.
    int findRow(const QString &fieldName, const QVariant &value) const;

    // ---- rule events (one handler each)
    // Runs before a move (first, last, next, prior, moveTo, append, remove of a stored row)
    // leaves the current row, while the old row is still current; a handler that throws
    // stops the move. Opening, closing and filtering do not run it.
    void setBeforeScroll(Handler h);
    void setAfterScroll(Handler h);
    void setAfterEdit(Handler h);
    void setBeforePost(Handler h);
    void setAfterPost(Handler h);

    // Called by Field::setValue.
    void setFieldValue(int fieldIndex, const QVariant &value);
    QVariant currentValue(int fieldIndex) const;

Q_SIGNALS:
    void reset(); // opened, closed, filtered, reloaded: rebuild views
    void rowInserted(int visibleRow);
    void rowRemoved(int visibleRow);
    void rowChanged(int visibleRow); // values of that row changed (edit buffer, post)
    void currentChanged(int visibleRow); // -1 when there is no current row
    void stateChanged(db::Dataset::State state);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace db

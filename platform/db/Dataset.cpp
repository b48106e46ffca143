#include "platform/db/Dataset.h"

#include "platform/db/Connection.h"
#include "platform/db/Error.h"
#include "platform/db/Filter.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QHash>
#include <QUuid>
#include <QPointer>
#include <algorithm>
#include <cstring>
#include <deque>
#include <optional>

namespace db {

namespace {

const QString &notEditingMessage()
{
    static const QString m = QStringLiteral("Dataset not in edit or insert mode");
    return m;
}

[[noreturn]] void fieldNotFound(const QString &name)
{
    throw Error(QStringLiteral("Field '%1' not found").arg(name));
}

// Covers both forms of NULL: an invalid QVariant and a valid one holding a typed null.
bool isNullValue(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

// Integer, LargeInt and Boolean fields accept only these server types; with another column take()
// refuses the whole result.
bool isIntegerColumn(const ColumnInfo &c)
{
    switch (c.serverType) {
    case 1: // TINY
    case 2: // SHORT
    case 3: // LONG
    case 8: // LONGLONG
    case 9: // INT24
    case 13: // YEAR
    case 16: // BIT
        return true;
    default:
        return false;
    }
}

// Whether a result column can feed a field of the given type.
bool columnFits(FieldType type, const ColumnInfo &c)
{
    const FieldType natural = c.naturalType();
    switch (type) {
    case FieldType::Integer:
    case FieldType::LargeInt:
    case FieldType::Boolean:
        return isIntegerColumn(c);
    // Widening is allowed, narrowing is not: a Float field may read an integer column, but an
    // Integer field on a floating column is a misfit.
    case FieldType::Float:
        return natural == FieldType::Float || isIntegerColumn(c);
    case FieldType::Date:
        return natural == FieldType::Date;
    // Both kinds hold a QString, so short and long texts can stand in for each other.
    case FieldType::String:
    case FieldType::Memo:
        return natural == FieldType::String || natural == FieldType::Memo;
    case FieldType::Blob:
        return natural == FieldType::Blob;
    }
    return false;
}

// The QVariant type a field's values must have in `rows`; take() converts a column whose values
// arrive in another type.
int variantTypeOf(FieldType type)
{
    switch (type) {
    case FieldType::Integer:
        return QMetaType::Int;
    case FieldType::LargeInt:
        return QMetaType::LongLong;
    case FieldType::Boolean:
        return QMetaType::Bool;
    case FieldType::Float:
        return QMetaType::Double;
    case FieldType::Date:
        return QMetaType::QDate;
    case FieldType::String:
    case FieldType::Memo:
        return QMetaType::QString;
    case FieldType::Blob:
        return QMetaType::QByteArray;
    }
    return QMetaType::UnknownType;
}

// A hash of one field's stored values: first raw row for each value.
struct KeyIndex
{
    // The `rowsVersion` the hashes were built from. Since that counter starts at 1, the 0 here
    // marks an index not built yet.
    quint64 version = 0;
    QHash<qint64, int> numbers;
    QHash<QString, int> texts;
};

// Chooses between the two hashes of a KeyIndex. Filling and searching both ask this function, so
// they agree on the hash for a type.
bool numericKey(FieldType type)
{
    return type != FieldType::String && type != FieldType::Memo && type != FieldType::Blob;
}

// The result is comparable only between values of one field type: a Float yields its bit pattern,
// a Date its Julian day and a Boolean 0 or 1.
qint64 numberOf(const QVariant &v, FieldType type)
{
    switch (type) {
    case FieldType::Float: {
        double d = v.toDouble();
        if (d == 0)
            d = 0; // one key for +0 and -0
        qint64 bits;
        // The bits are copied, not the number cast, so 1.25 and 1.5 get different keys where a
        // cast would turn both into 1.
        std::memcpy(&bits, &d, sizeof bits);
        return bits;
    }
    case FieldType::Date:
        return v.toDate().toJulianDay();
    case FieldType::Boolean:
        return v.toBool() ? 1 : 0;
    default:
        return v.toLongLong();
    }
}

QString textOf(const QVariant &v, FieldType type)
{
    // Latin-1 gives each byte its own character, so bytes that are not valid UTF-8 still make
    // distinct keys.
    if (type == FieldType::Blob)
        return QString::fromLatin1(v.toByteArray());
    return v.toString();
}

using Row = std::vector<QVariant>;

// Parameter values compare by value: a key read as a 64-bit number equals the same key
// held as an int.
bool sameParamValue(const QVariant &a, const QVariant &b)
{
    // Nulls are settled before the comparison, so a typed null and an invalid value count as the
    // same parameter value.
    if (isNullValue(a) || isNullValue(b))
        return isNullValue(a) && isNullValue(b);
    return a == b; // numbers compare by value whatever their width
}

} // namespace

struct Dataset::Impl
{
    Dataset *q;
    // Not owned; open() refuses to start without one.
    Connection *connection;
    QString name;
    QString title;
    QString readSql;
    QString deleteSql;
    QString keyFieldName;
    QString deletedMark;

    std::deque<Field> fields;
    // Lookup datasets as guarded pointers: a view painting while the program shuts down
    // must not reach a dataset already gone.
    std::vector<QPointer<Dataset>> lookupGuards;
    QHash<QString, int> fieldByLowerName;
    QList<Param> params;
    Handler beforeScroll, afterScroll, afterEdit, beforePost, afterPost;
    std::vector<std::pair<int, std::function<QVariant()>>> newRowValues; // by field index

    State state = State::Inactive;
    // The columns as the server delivered them. There may be more than there are fields, and their
    // order is independent of the fields.
    std::vector<ColumnInfo> columns;
    std::vector<int> columnOfField; // -1 for lookup fields
    std::vector<Row> rows;
    quint64 rowsVersion = 1;
    // One slot per field, filled by findRow at the first search on that field. Mutable because
    // searching is a const operation.
    mutable std::vector<std::unique_ptr<KeyIndex>> indexes;

    // Filter: the text and switch as set; `filter` is the parsed text while it applies.
    QString filterText;
    // The one switch for both the filter text and the row test.
    bool filtered = false;
    struct Parsed
    {
        FilterExpression expr;
        int field = -1;
    };
    std::optional<Parsed> filter;
    RowTest rowTest;
    bool testing = false; // rowTest applies: the switch is on and a test is set
    std::vector<int> visible; // raw rows passing the filter, ascending; used when filter set

    // Also -1 when no row is visible.
    int current = -1; // visible row
    bool bof = true;
    bool eof = true;
    Row buffer; // pending values of the current row while editing
    // Set by an assignment even when the value stays the same; writeUpdate compares the values
    // itself before sending them.
    std::vector<char> changed; // per column, while editing
    // Decides how endEdit finishes: a modified row is posted, an untouched one is dropped or
    // cancelled.
    bool modified = false;
    QVariant lastInsertId;
    struct Supplied
    {
        QList<Param> params;
        Result result;
        // Serves only as a tag to compare in dropSupplied; it is not dereferenced here.
        const void *owner;
    };
    // Several results may wait here, read for different parameter values; open() takes the first
    // that fits.
    std::vector<Supplied> supplied;
    ReadAhead readAhead;

    // The supplied result read for the parameters the dataset has now, if any.
    std::optional<Result> takeSupplied()
    {
        for (auto it = supplied.begin(); it != supplied.end(); ++it) {
            const QList<Param> &readFor = it->params;
            const bool same
                = std::all_of(
                      readFor.begin(), readFor.end(),
                      [&](const Param &p) { return sameParamValue(q->param(p.name), p.value); })
                && std::all_of(params.begin(), params.end(), [&](const Param &p) {
                       return std::any_of(readFor.begin(), readFor.end(),
                                          [&](const Param &s) {
                                              return s.name.compare(p.name, Qt::CaseInsensitive)
                                                  == 0;
                                          })
                           || isNullValue(p.value);
                   });
            if (same) {
                Result r = std::move(it->result);
                supplied.erase(it);
                return r;
            }
        }
        return std::nullopt;
    }
    // The pending insert's token, and whether an attempt with it may have been stored.
    QByteArray insertToken;
    // The last insert found its row stored by an earlier attempt (nothing written now).
    bool insertAdopted = false;
    // The last update went through over another workstation's change of other columns
    // of the row: the row is read again, so it shows what is stored.
    bool updateMerged = false;
    bool insertUnsure = false;
    // Rows this client inserted, by key: the columns it left to the server's defaults, whose
    // stored values it does not know, so the optimistic checks leave them out.
    QHash<QString, std::vector<char>> unknownColumns;

    // Null when nothing is unknown about the row. The pointer leads into `unknownColumns` and
    // holds only until that hash is changed.
    const std::vector<char> *unknownOf(const QVariant &keyValue) const
    {
        // Keyed by text, so a key held as an int and the same key held as a 64-bit number find the
        // same entry.
        const auto it = unknownColumns.constFind(keyValue.toString());
        return it == unknownColumns.constEnd() ? nullptr : &*it;
    }

    // The columns an update wrote hold what this client sent.
    void knowWritten(const QVariant &keyValue)
    {
        const auto it = unknownColumns.find(keyValue.toString());
        if (it == unknownColumns.end())
            return;
        // Relies on `changed` still describing the edit, so it has to run before post() clears it.
        for (size_t c = 0; c < it->size() && c < changed.size(); ++c) {
            if (changed[c])
                (*it)[c] = 0;
        }
    }

    // Runs once the key is in the buffer, because the entry is stored under it. A column left null
    // was omitted from the INSERT and may hold a server default: with Name set and Notes null,
    // Notes is flagged, and a later edit of Notes is not checked against a null the server may not
    // have stored.
    void noteInserted(const ColumnInfo &key, int keyCol)
    {
        std::vector<char> unknown(columns.size(), 0);
        bool any = false;
        for (size_t c = 0; c < columns.size(); ++c) {
            if (int(c) != keyCol && sameTable(columns[c], key) && isNullValue(buffer[c])) {
                unknown[c] = 1;
                any = true;
            }
        }
        if (any)
            unknownColumns.insert(buffer[size_t(keyCol)].toString(), std::move(unknown));
    }

    // The last post, as it can be taken back after a rolled-back transaction.
    struct PostRecord
    {
        quint64 rowsVersion = 0; // rowsVersion right after the post
        int raw = -1;
        State was = State::Browse;
        Row pending; // the edit buffer as it was posted, before the server's key
        std::vector<char> changed;
        bool modified = false;
        Row stored; // Edit: the row as stored before the post
        QVariant lastInsertId;
        QByteArray token; // Insert: the row's token, so a commit whose answer was lost is found
        bool adopted = false; // Insert: the row was found stored by an earlier attempt
    };
    // One level only: the next successful post replaces it and undoLastPost consumes it.
    std::optional<PostRecord> lastPost;
    // Counts successful posts and is not lowered when one is undone.
    quint64 posts = 0;

    // ---- rows
    bool filterOn() const { return filter.has_value() || testing; }
    int count() const { return filterOn() ? int(visible.size()) : int(rows.size()); }
    // The caller keeps `vis` within 0 and count() - 1; it is not checked here.
    int rawOf(int vis) const { return filterOn() ? visible[size_t(vis)] : vis; }
    int visOf(int raw) const
    {
        if (!filterOn())
            return raw;
        // The binary search depends on `visible` being ascending. With visible holding 2, 5 and 9,
        // raw row 5 gives 1 and raw row 4 gives -1, as it is filtered out.
        const auto it = std::lower_bound(visible.begin(), visible.end(), raw);
        return (it != visible.end() && *it == raw) ? int(it - visible.begin()) : -1;
    }
    bool editing() const { return state == State::Edit || state == State::Insert; }
    int currentRaw() const { return current < 0 ? -1 : rawOf(current); }

    // The one place that decides between pending and stored values: the row being edited reads
    // from the buffer, others from `rows`.
    const Row &rowData(int raw) const
    {
        return (editing() && raw == currentRaw()) ? buffer : rows[size_t(raw)];
    }

    // Follows the key in the row it is given, so with the edit buffer the looked-up text changes
    // as soon as the key does. Anything missing on the way (dataset, key, matching row, result
    // field) yields an empty value instead of an error.
    QVariant lookupValue(const Field &f, const Row &row) const
    {
        const FieldDef &def = f.def();
        const Dataset *ds = lookupGuards[size_t(f.index())];
        if (!ds || !ds->isActive() || ds->fieldIndex(def.lookupKeyField) < 0)
            return QVariant();
        const int keyIndex = q->fieldIndex(def.keyField);
        // The key must be a data field of this dataset; a lookup cannot build on another lookup.
        if (keyIndex < 0 || columnOfField[size_t(keyIndex)] < 0)
            return QVariant();
        const QVariant &key = row[size_t(columnOfField[size_t(keyIndex)])];
        if (isNullValue(key))
            return QVariant();
        // Searches the raw rows of the lookup dataset, so a filter set there does not make
        // looked-up texts disappear.
        const int r = ds->findRow(def.lookupKeyField, key);
        if (r < 0)
            return QVariant();
        const int result = ds->fieldIndex(def.lookupResultField);
        return result < 0 ? QVariant() : ds->rowValue(r, result);
    }

    QVariant valueIn(const Row &row, int fieldIndex) const
    {
        const int col = columnOfField[size_t(fieldIndex)];
        if (col >= 0)
            return row[size_t(col)];
        return lookupValue(fields[size_t(fieldIndex)], row);
    }

    void checkField(int fieldIndex) const
    {
        if (fieldIndex < 0 || fieldIndex >= int(fields.size()))
            throw Error(Dataset::tr("Field index %1 out of range").arg(fieldIndex));
    }

    void requireActive() const
    {
        if (state == State::Inactive)
            throw Error(Dataset::tr("Cannot perform this operation on a closed dataset"));
    }

    // Listeners run inside this call and only on a real change, so whatever they may read has to
    // be in place before it.
    void setState(State s)
    {
        if (state == s)
            return;
        state = s;
        Q_EMIT q->stateChanged(s);
    }

    void run(const Handler &h)
    {
        if (h)
            h(*q);
    }

    // Before a move that leaves the current row (an untouched new row counts as left).
    void beforeMove(int target)
    {
        if (target != current || state == State::Insert)
            run(beforeScroll);
    }

    // ---- filter
    Parsed parseFilter(const QString &text) const
    {
        Parsed p;
        try {
            p.expr = FilterExpression::parse(text);
        } catch (const Error &e) {
            // With a title the message is prefixed by it, so the user can tell which list's filter
            // was refused.
            if (title.isEmpty())
                throw;
            throw Error(QStringLiteral("\"%1\": %2").arg(title, e.message()));
        }
        // A lookup field is allowed here as well, because matching reads its values through
        // valueIn.
        p.field = q->fieldIndex(p.expr.field);
        if (p.field < 0)
            fieldNotFound(p.expr.field);
        return p;
    }

    std::optional<Parsed> filterFor(const QString &text) const
    {
        if (text.trimmed().isEmpty())
            return std::nullopt; // a blank filter lets every row through
        return parseFilter(text);
    }

    void rebuildVisible()
    {
        visible.clear();
        if (!filterOn())
            return;
        // String is only a filler for the case without a filter text; the type is used just when
        // `filter` is set.
        const FieldType type = filter ? fields[size_t(filter->field)].type() : FieldType::String;
        // Raw rows are walked upwards and appended, which keeps `visible` ascending as visOf
        // requires.
        for (int r = 0; r < int(rows.size()); ++r) {
            if (filter && !filter->expr.matches(valueIn(rows[size_t(r)], filter->field), type))
                continue;
            // The test sees only rows the text filter let through. It gets a raw index, since the
            // visible numbering is still being built at this point.
            if (testing && !rowTest(*q, r))
                continue;
            visible.push_back(r);
        }
    }

    // Takes a filter the caller has already parsed, so a bad text has thrown before anything
    // changes here. No edit may be pending. The cursor goes to the first visible row, as after
    // open().
    void refilter(std::optional<Parsed> f)
    {
        filter = std::move(f);
        // Worked out anew each time, because the switch or the test may have been set since the
        // last filtering.
        testing = filtered && rowTest;
        rebuildVisible();
        current = count() > 0 ? 0 : -1;
        bof = true;
        eof = current < 0;
        Q_EMIT q->reset();
        Q_EMIT q->currentChanged(current);
        if (current >= 0)
            run(afterScroll);
    }

    // ---- editing
    // Takes the appended row out again; returns its visible row.
    int dropInsertedRow()
    {
        const int vis = current;
        const int raw = currentRaw();
        // Valid only in Insert state, where the current row is the one append() added at the end.
        // Removing the last row shifts no other index.
        rows.erase(rows.begin() + raw);
        if (filterOn())
            visible.pop_back(); // the appended row is always the last one
        ++rowsVersion;
        buffer.clear();
        changed.clear();
        modified = false;
        insertToken.clear();
        insertUnsure = false;
        // The cursor falls back to the new last row: dropping visible row 4 leaves four rows and
        // makes row 3 current. With nothing left it becomes -1.
        current = count() > 0 ? std::min(vis, count() - 1) : -1;
        Q_EMIT q->rowRemoved(vis);
        setState(State::Browse);
        return vis;
    }

    // Ends a pending edit before the cursor or the filter changes: posted when modified,
    // cancelled otherwise. Returns true when an untouched appended row was dropped (the
    // current row then changed without afterScroll, which the caller runs).
    bool endEdit()
    {
        if (state == State::Edit) {
            // A refused post throws through endEdit, so the move or filter change that called it
            // does not take place and the edit stays open with its values.
            if (modified) {
                q->post();
            } else {
                buffer.clear();
                changed.clear();
                setState(State::Browse);
            }
        } else if (state == State::Insert) {
            if (modified) {
                q->post();
            } else {
                dropInsertedRow();
                return true;
            }
        }
        return false;
    }

    void moveCurrent(int target, int origin, bool originDropped)
    {
        // Staying on the same row is silent: next() on the last row sets eof but sends no
        // currentChanged and runs no afterScroll. A dropped new row counts as a change in any
        // case.
        if (!originDropped && target == origin)
            return;
        current = target;
        Q_EMIT q->currentChanged(current);
        run(afterScroll);
    }

    // Installs a fresh result: checks every data field against its column and converts
    // values to the fields' types. Throws (naming the field) and changes nothing on a misfit.
    void take(Result r, std::optional<Parsed> newFilter)
    {
        // The mapping is built in a local and installed at the end, so an error on a later field
        // leaves the dataset as it was.
        std::vector<int> columnOf(fields.size(), -1);
        for (size_t f = 0; f < fields.size(); ++f) {
            const Field &field = fields[f];
            // Lookup fields keep -1 and need no column in the result.
            if (field.isLookup())
                continue;
            const int c = r.columnIndex(field.name());
            if (c < 0)
                fieldNotFound(field.name());
            const ColumnInfo &col = r.columns[size_t(c)];
            if (!columnFits(field.type(), col))
                throw Error(Dataset::tr("Type mismatch for field '%1', expecting: %2 actual: %3")
                                .arg(field.name(), fieldTypeName(field.type()),
                                     fieldTypeName(col.naturalType())));
            columnOf[f] = c;
        }
        // Values come typed by their column; a field of another (fitting) type gets them
        // converted once here.
        for (size_t f = 0; f < fields.size(); ++f) {
            const int c = columnOf[f];
            if (c < 0)
                continue;
            const FieldType type = fields[f].type();
            const int wanted = variantTypeOf(type);
            // A column delivers one value type throughout: its first value tells.
            const auto typed = std::find_if(r.rows.begin(), r.rows.end(), [c](const Row &row) {
                return row[size_t(c)].isValid();
            });
            // Skips the row loop for a column of nulls only, or one whose type already fits, which
            // spares large results a useless pass.
            if (typed == r.rows.end() || (*typed)[size_t(c)].metaType().id() == wanted)
                continue;
            for (Row &row : r.rows) {
                QVariant &v = row[size_t(c)];
                if (!v.isValid() || v.metaType().id() == wanted)
                    continue;
                QVariant converted;
                // A value the field type cannot hold refuses the whole result rather than turning
                // silently into a null.
                if (!convertValue(v, type, &converted))
                    throw Error(Dataset::tr("Value %1 out of range for field '%2'")
                                    .arg(v.toString(), fields[f].name()));
                v = std::move(converted);
            }
        }
        // All fields have passed by now, so the old result is given up only from here on.
        columns = std::move(r.columns);
        columnOfField = std::move(columnOf);
        rows = std::move(r.rows);
        // These rows come from the server, defaults included, so no stored value is unknown any
        // more.
        unknownColumns.clear();
        ++rowsVersion;
        filter = std::move(newFilter);
        testing = filtered && rowTest;
        // Has to come last: it evaluates the filter on the new rows through the new column
        // mapping.
        rebuildVisible();
    }

    // The current stored row leaves the dataset (deleted here or elsewhere), its pending
    // edit with it; the next row becomes current and afterScroll runs.
    void removeCurrentRow()
    {
        // The pending edit is discarded without a post, as there is no longer a row to write to.
        if (state == State::Edit) {
            buffer.clear();
            changed.clear();
            modified = false;
            setState(State::Browse);
        }
        const int raw = currentRaw();
        const int vis = current;
        rows.erase(rows.begin() + raw);
        if (filterOn()) {
            visible.erase(visible.begin() + vis);
            // Raw rows behind the erased one move down by one. With visible holding 1, 4 and 7,
            // removing raw row 4 first leaves 1 and 7, then lowers 7 to 6.
            for (size_t i = size_t(vis); i < visible.size(); ++i)
                --visible[i];
        }
        ++rowsVersion;
        Q_EMIT q->rowRemoved(vis);
        const int n = count();
        // The following row slides into the same position, so the index stays; after removing the
        // last of three rows, 2 becomes 1.
        current = n == 0 ? -1 : std::min(vis, n - 1);
        bof = eof = n == 0;
        Q_EMIT q->currentChanged(current);
        // Runs even when the dataset has become empty, so handlers must cope with having no
        // current row.
        run(afterScroll);
    }

    // ---- writing
    int keyField() const
    {
        // Returns a field index, not a column index. Without a configured name the first field is
        // the key, just as in keyFieldName().
        const int k
            = keyFieldName.isEmpty() ? (fields.empty() ? -1 : 0) : q->fieldIndex(keyFieldName);
        if (k < 0 || columnOfField[size_t(k)] < 0)
            throw Error(Dataset::tr("Dataset '%1' has no key field to post by").arg(name));
        return k;
    }

    bool sameTable(const ColumnInfo &a, const ColumnInfo &key) const
    {
        // The alias is compared too, so when a table is joined to itself only the columns of the
        // key's own instance count. Computed columns have no orgName and therefore never belong.
        return !a.orgName.isEmpty() && a.orgTable == key.orgTable && a.table == key.table
            && a.database == key.database;
    }

    QString tableName(const ColumnInfo &key) const
    {
        if (key.database.isEmpty())
            return Connection::quoteIdentifier(key.orgTable);
        return Connection::quoteIdentifier(key.database) + QLatin1Char('.')
            + Connection::quoteIdentifier(key.orgTable);
    }

    bool tokenedTable(const ColumnInfo &key) const
    {
        // Decides whether a lost insert can be recognised later; without the column writeInsert
        // sends no token and passes a lost answer on as an error.
        return !key.orgTable.isEmpty()
            && connection->tableHasColumn(key.database, key.orgTable, Dataset::RowTokenColumn);
    }

    // The key of the row this client stored with the pending insert's token, when one
    // landed: the insert's answer was lost, the row was not.
    bool adoptLandedInsert(const ColumnInfo &key, int k, int keyCol)
    {
        const Result r = connection->execute(
            QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :t")
                .arg(Connection::quoteIdentifier(key.orgName), tableName(key),
                     Connection::quoteIdentifier(Dataset::RowTokenColumn)),
            {Param {QStringLiteral("t"), insertToken}}, Connection::Access::Read);
        // No row with this token means the insert did not arrive and may be sent.
        if (r.rows.empty())
            return false;
        setInsertedKey(r.rows[0][0], k, keyCol);
        return true;
    }

    void setInsertedKey(const QVariant &raw, int k, int keyCol)
    {
        QVariant id;
        // When the key field's type cannot hold the server's value, the value is kept as it came
        // instead of being lost.
        if (!convertValue(raw, fields[size_t(k)].type(), &id))
            id = raw;
        buffer[size_t(keyCol)] = id;
        lastInsertId = id;
    }

    void writeInsert()
    {
        const int k = keyField();
        const int keyCol = columnOfField[size_t(k)];
        const ColumnInfo &key = columns[size_t(keyCol)];
        if (key.orgTable.isEmpty())
            throw Error(Dataset::tr("Dataset '%1' cannot be posted: its key column '%2' "
                                    "comes from no table")
                            .arg(name, key.name));
        // A table with a token column gets the client's token with every new row, the same
        // one on every attempt, so an insert whose answer was lost is found, not doubled.
        const bool tokened = tokenedTable(key);
        insertAdopted = false;
        if (tokened) {
            if (insertToken.isEmpty())
                insertToken = QUuid::createUuid().toRfc4122();
            if (insertUnsure && adoptLandedInsert(key, k, keyCol)) {
                insertUnsure = false;
                insertAdopted = true;
                noteInserted(key, keyCol);
                return;
            }
        }
        QStringList names, markers;
        QList<Param> values;
        for (size_t f = 0; f < fields.size(); ++f) {
            const int col = columnOfField[f];
            if (col < 0 || !sameTable(columns[size_t(col)], key))
                continue;
            const QVariant &v = buffer[size_t(col)];
            if (isNullValue(v))
                continue;
            const QString marker = QStringLiteral("v%1").arg(values.size());
            names << Connection::quoteIdentifier(columns[size_t(col)].orgName);
            markers << QLatin1Char(':') + marker;
            values.append(Param {marker, v});
        }
        if (tokened) {
            names << Connection::quoteIdentifier(Dataset::RowTokenColumn);
            markers << QStringLiteral(":rowToken");
            values.append(Param {QStringLiteral("rowToken"), insertToken});
        }
        const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(tableName(key), names.join(QLatin1String(", ")),
                                     markers.join(QLatin1String(", ")));
        Result r;
        try {
            r = connection->execute(sql, values);
        } catch (const Error &e) {
            if (tokened && e.connectionLost()) {
                insertUnsure = true;
                if (e.link() == Error::Link::Restored && adoptLandedInsert(key, k, keyCol)) {
                    insertUnsure = false;
                    insertAdopted = true;
                    noteInserted(key, keyCol);
                    return;
                }
            }
            throw;
        }
        insertUnsure = false;
        if (r.insertId != 0)
            setInsertedKey(QVariant(qlonglong(r.insertId)), k, keyCol);
        else
            lastInsertId = buffer[size_t(keyCol)]; // a key the row brought itself
        noteInserted(key, keyCol);
    }

    // The result column of the deleted mark when it belongs to the key's table, else -1.
    int deletedMarkColumn(const ColumnInfo &key) const
    {
        // Without a mark, liveCondition adds nothing to a statement and deleteLanded cannot
        // confirm a lost delete.
        if (deletedMark.isEmpty())
            return -1;
        for (size_t f = 0; f < fields.size(); ++f) {
            if (fields[f].name().compare(deletedMark, Qt::CaseInsensitive) != 0)
                continue;
            const int col = columnOfField[f];
            // A mark that belongs to a joined table says nothing about this row and is ignored.
            return col >= 0 && sameTable(columns[size_t(col)], key) ? col : -1;
        }
        return -1;
    }

    // "column equals value" for a WHERE clause, NULL-safe; appends the value to `values`.
    // Pictures compare by digest, so a check never sends a picture back; a date field read
    // from a column with a time compares its day.
    QString equalsValue(int col, const QVariant &v, QList<Param> &values) const
    {
        const ColumnInfo &c = columns[size_t(col)];
        const QString marker = QStringLiteral("w%1").arg(values.size());
        QString column = Connection::quoteIdentifier(c.orgName);
        QVariant value = v;
        const FieldType natural = c.naturalType();
        if (natural == FieldType::Blob) {
            column = QStringLiteral("MD5(%1)").arg(column);
            if (!isNullValue(v))
                value = QString::fromLatin1(
                    QCryptographicHash::hash(v.toByteArray(), QCryptographicHash::Md5).toHex());
        } else if (natural == FieldType::Date && c.serverType != 10 /* DATE */
                   && c.serverType != 14 /* NEWDATE */) {
            column = QStringLiteral("DATE(%1)").arg(column);
        } else if (natural == FieldType::String || natural == FieldType::Memo) {
            // Texts compare byte for byte: the columns' collation takes "A1" for "a1" and
            // ignores trailing spaces, so a case-only edit made elsewhere would be
            // overwritten unseen.
            values.append(Param {marker, value});
            return QStringLiteral("CAST(%1 AS BINARY) <=> CAST(:%2 AS BINARY)").arg(column, marker);
        }
        values.append(Param {marker, value});
        return column + QLatin1String(" <=> :") + marker;
    }

    QString liveCondition(const ColumnInfo &key) const
    {
        const int mark = deletedMarkColumn(key);
        if (mark < 0)
            return QString();
        // A mark that is NULL counts as not deleted, the same as 0.
        return QStringLiteral(" AND COALESCE(%1, 0) = 0")
            .arg(Connection::quoteIdentifier(columns[size_t(mark)].orgName));
    }

    // Whether the stored row of `keyValue` matches every condition (and is live).
    bool rowMatches(const ColumnInfo &key, const QVariant &keyValue, const QStringList &conditions,
                    QList<Param> values) const
    {
        // `values` is a copy, so adding the key leaves the caller's list untouched. With no
        // conditions the query just asks whether the row exists and is not marked deleted, which
        // is how refuse() and deleteLanded() use it.
        values.append(Param {QStringLiteral("k"), keyValue});
        QString sql = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :k")
                          .arg(tableName(key), Connection::quoteIdentifier(key.orgName));
        for (const QString &c : conditions)
            sql += QLatin1String(" AND ") + c;
        sql += liveCondition(key);
        const Result r = connection->execute(sql, values, Connection::Access::Read);
        return !r.rows.empty() && r.rows[0][0].toLongLong() > 0;
    }

    // Asks the server why a write found no row: still there means it was changed, otherwise it was
    // deleted. The caller gets the answer as an Error with a matching remedy, which runs
    // reloadRow().
    [[noreturn]] void refuse(const ColumnInfo &key, const QVariant &keyValue) const
    {
        const bool changedElsewhere = rowMatches(key, keyValue, {}, {});
        // Named by the list the staff know it by, where the dataset has such a title.
        const QString message = title.isEmpty()
            ? (changedElsewhere ? Dataset::tr("The row has been changed by another user")
                                : Dataset::tr("The row has been deleted by another user"))
            : (changedElsewhere
                   ? Dataset::tr("The row of \"%1\" has been changed by another user")
                   : Dataset::tr("The row of \"%1\" has been deleted by another user"))
                  .arg(title);
        Error e(message, 0, Error::Link::Kept,
                changedElsewhere ? Error::Refusal::Changed : Error::Refusal::Deleted);
        // The remedy may be run long after the error was thrown, so it holds a guarded pointer and
        // does nothing once the dataset is gone.
        const QPointer<Dataset> ds(q);
        e.setRemedy(changedElsewhere
                        ? Dataset::tr("Load the row as it is now and apply your changes to it "
                                      "again? Your values stay in the row until you save them.")
                        : Dataset::tr("Take the row off the list? Your changes to it cannot be "
                                      "saved any more."),
                    [ds] {
                        if (ds)
                            ds->reloadRow();
                    });
        throw e;
    }

    void writeUpdate()
    {
        const int k = keyField();
        const int keyCol = columnOfField[size_t(k)];
        const ColumnInfo &key = columns[size_t(keyCol)];
        const Row &stored = rows[size_t(currentRaw())];
        const std::vector<char> *unknown = unknownOf(stored[size_t(keyCol)]);
        QStringList sets, originals, wanted;
        QList<Param> values, originalValues, wantedValues;
        for (size_t f = 0; f < fields.size(); ++f) {
            const int col = columnOfField[f];
            if (col < 0 || !changed[size_t(col)] || !sameTable(columns[size_t(col)], key))
                continue;
            const QVariant &v = buffer[size_t(col)];
            const QVariant &old = stored[size_t(col)];
            if (isNullValue(v) == isNullValue(old) && (isNullValue(v) || v == old))
                continue;
            const QString marker = QStringLiteral("v%1").arg(values.size());
            sets << Connection::quoteIdentifier(columns[size_t(col)].orgName)
                    + QLatin1String(" = :") + marker;
            values.append(Param {marker, v});
            if (!unknown || !(*unknown)[size_t(col)])
                originals << equalsValue(col, old, originalValues);
            wanted << equalsValue(col, v, wantedValues);
        }
        if (sets.isEmpty())
            return; // nothing of the key's table changed
        if (key.orgTable.isEmpty() || isNullValue(stored[size_t(keyCol)]))
            throw Error(Dataset::tr("Dataset '%1' cannot be posted: the row has no key").arg(name));
        const QVariant keyValue = stored[size_t(keyCol)];
        // The other columns of the row as this client read them: the row matching them too,
        // nothing of it changed elsewhere, and the row shown is the row stored. Their
        // markers follow on from those of the changed columns.
        QStringList others;
        QList<Param> wholeRowValues = originalValues;
        const int mark = deletedMarkColumn(key);
        for (size_t f = 0; f < fields.size(); ++f) {
            const int col = columnOfField[f];
            if (col < 0 || col == keyCol || col == mark || changed[size_t(col)]
                || !sameTable(columns[size_t(col)], key) || (unknown && (*unknown)[size_t(col)]))
                continue;
            others << equalsValue(col, stored[size_t(col)], wholeRowValues);
        }
        // Optimistic check: the row is written only while the columns being changed still
        // hold what this client read, so another workstation's change is never overwritten.
        values.append(Param {QStringLiteral("k"), keyValue});
        const auto update = [&](bool wholeRow) {
            QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :k")
                              .arg(tableName(key), sets.join(QLatin1String(", ")),
                                   Connection::quoteIdentifier(key.orgName));
            for (const QString &c : std::as_const(originals))
                sql += QLatin1String(" AND ") + c;
            if (wholeRow) {
                for (const QString &c : std::as_const(others))
                    sql += QLatin1String(" AND ") + c;
            }
            sql += liveCondition(key);
            return connection->execute(sql, values + (wholeRow ? wholeRowValues : originalValues));
        };
        Result r;
        try {
            r = update(!others.isEmpty());
            if (r.affectedRows == 0 && !others.isEmpty()) {
                r = update(false);
                updateMerged = r.affectedRows > 0;
            }
        } catch (const Error &e) {
            // The answer was lost: the row holding the new values means it was written.
            if (e.link() == Error::Link::Restored && rowMatches(key, keyValue, wanted, wantedValues))
                return;
            throw;
        }
        if (r.affectedRows > 0) {
            knowWritten(keyValue);
            return;
        }
        // An earlier attempt whose answer was lost may have written it already.
        if (rowMatches(key, keyValue, wanted, wantedValues))
            return;
        refuse(key, keyValue);
    }

    // Before a delete: the row must still be as this client read it (its columns of the
    // key's table), so a row another workstation just changed is not deleted unseen.
    void checkUnchanged(int raw) const
    {
        const int k = keyField();
        const int keyCol = columnOfField[size_t(k)];
        const ColumnInfo &key = columns[size_t(keyCol)];
        const Row &stored = rows[size_t(raw)];
        // Without a table or a key there is nothing to compare with, and the delete goes ahead
        // unchecked.
        if (key.orgTable.isEmpty() || isNullValue(stored[size_t(keyCol)]))
            return;
        const int mark = deletedMarkColumn(key);
        const std::vector<char> *unknown = unknownOf(stored[size_t(keyCol)]);
        QStringList conditions;
        QList<Param> values;
        for (size_t f = 0; f < fields.size(); ++f) {
            const int col = columnOfField[f];
            // The key is already in the WHERE clause, the mark is covered by the live condition,
            // and server-filled columns have no known value to compare.
            if (col < 0 || col == keyCol || col == mark || !sameTable(columns[size_t(col)], key)
                || (unknown && (*unknown)[size_t(col)]))
                continue;
            conditions << equalsValue(col, stored[size_t(col)], values);
        }
        if (!rowMatches(key, stored[size_t(keyCol)], conditions, values))
            refuse(key, stored[size_t(keyCol)]);
    }

    // After a delete whose answer was lost: whether the row is gone on the server.
    bool deleteLanded(int raw) const
    {
        const int k = keyField();
        const int keyCol = columnOfField[size_t(k)];
        const ColumnInfo &key = columns[size_t(keyCol)];
        // False means "not confirmed": without a mark remove() passes the lost connection on as an
        // error.
        if (key.orgTable.isEmpty() || deletedMarkColumn(key) < 0)
            return false;
        // A row that is marked deleted and one that is physically gone both count as deleted.
        return !rowMatches(key, rows[size_t(raw)][size_t(keyCol)], {}, {});
    }
};

Dataset::Dataset(Connection *connection, const QString &name, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Impl>())
{
    d->q = this;
    d->connection = connection;
    d->name = name;
    setObjectName(name);
}

// Defined here because the unique_ptr can destroy Impl only where its type is complete.
Dataset::~Dataset() = default;

// ---------------------------------------------------------------- definition

const QString &Dataset::name() const
{
    return d->name;
}

void Dataset::setTitle(const QString &title)
{
    d->title = title;
}

const QString &Dataset::title() const
{
    return d->title;
}

Connection *Dataset::connection() const
{
    return d->connection;
}

void Dataset::setReadSql(const QString &sql)
{
    d->readSql = sql;
}

const QString &Dataset::readSql() const
{
    return d->readSql;
}

void Dataset::setDeleteSql(const QString &sql)
{
    d->deleteSql = sql;
}

const QString &Dataset::deleteSql() const
{
    return d->deleteSql;
}

void Dataset::setKeyFieldName(const QString &name)
{
    d->keyFieldName = name;
}

QString Dataset::keyFieldName() const
{
    if (!d->keyFieldName.isEmpty())
        return d->keyFieldName;
    // Falls back to the first field, matching the choice Impl::keyField makes for writing.
    return d->fields.empty() ? QString() : d->fields.front().name();
}

void Dataset::setDeletedMarkFieldName(const QString &name)
{
    d->deletedMark = name;
}

QString Dataset::deletedMarkFieldName() const
{
    return d->deletedMark;
}

Field &Dataset::addField(const FieldDef &def)
{
    // The column mapping is built when a result is installed, so a field added to an open dataset
    // would have no entry in it.
    if (d->state != State::Inactive)
        throw Error(Dataset::tr("Fields of '%1' cannot be added while it is open").arg(d->name));
    const QString key = def.name.toLower();
    if (def.name.isEmpty() || d->fieldByLowerName.contains(key))
        throw Error(Dataset::tr("Duplicate or empty field name '%1'").arg(def.name));
    const int index = int(d->fields.size());
    // The index given to the field is its position in `fields`, and the guards and indexes below
    // grow with it; the code reaches all of them by that one number.
    d->fields.emplace_back(this, index, def);
    d->fieldByLowerName.insert(key, index);
    // Data fields get an empty guard, just to keep the positions aligned.
    d->lookupGuards.emplace_back(def.lookup ? def.lookupDataset : nullptr);
    d->indexes.resize(d->fields.size());
    return d->fields.back();
}

int Dataset::fieldCount() const
{
    return int(d->fields.size());
}

Field &Dataset::field(int index)
{
    d->checkField(index);
    return d->fields[size_t(index)];
}

const Field &Dataset::field(int index) const
{
    d->checkField(index);
    return d->fields[size_t(index)];
}

// Throws for an unknown name, where findField returns null and fieldIndex returns -1.
Field &Dataset::fieldByName(const QString &name)
{
    Field *f = findField(name);
    if (!f)
        fieldNotFound(name);
    return *f;
}

const Field &Dataset::fieldByName(const QString &name) const
{
    const Field *f = findField(name);
    if (!f)
        fieldNotFound(name);
    return *f;
}

Field *Dataset::findField(const QString &name)
{
    const int i = fieldIndex(name);
    return i < 0 ? nullptr : &d->fields[size_t(i)];
}

const Field *Dataset::findField(const QString &name) const
{
    const int i = fieldIndex(name);
    return i < 0 ? nullptr : &d->fields[size_t(i)];
}

int Dataset::fieldIndex(const QString &name) const
{
    return d->fieldByLowerName.value(name.toLower(), -1);
}

// Only stores the value; rows already loaded stay as they are until the next open() or refresh().
void Dataset::setParam(const QString &name, const QVariant &value)
{
    for (Param &p : d->params) {
        if (p.name.compare(name, Qt::CaseInsensitive) == 0) {
            p.value = value;
            return;
        }
    }
    d->params.append(Param {name, value});
}

QVariant Dataset::param(const QString &name) const
{
    for (const Param &p : d->params) {
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return p.value;
    }
    // An unknown parameter looks the same as one set to null.
    return QVariant();
}

// ---------------------------------------------------------------- results read ahead

void Dataset::supply(Result result, const QList<Param> &params, const void *owner)
{
    // Waits here until an open() with fitting parameters takes it or its owner drops it; close()
    // does not discard it.
    d->supplied.push_back(Impl::Supplied {params, std::move(result), owner});
}

void Dataset::dropSupplied(const void *owner)
{
    std::erase_if(d->supplied, [owner](const Impl::Supplied &s) { return s.owner == owner; });
}

bool Dataset::hasSupplied() const
{
    return !d->supplied.empty();
}

void Dataset::setReadAhead(ReadAhead readAhead)
{
    d->readAhead = std::move(readAhead);
}

// ---------------------------------------------------------------- life cycle

void Dataset::open()
{
    if (d->state != State::Inactive)
        return;
    if (!d->connection)
        throw Error(Dataset::tr("Dataset '%1' has no connection").arg(d->name));
    // Parsed before the query, so a bad filter text fails without a trip to the server and leaves
    // the dataset closed.
    std::optional<Impl::Parsed> filter;
    if (d->filtered)
        filter = d->filterFor(d->filterText);

    // Kept to the end of the open: what it read ahead serves the rules the open starts.
    const std::shared_ptr<void> ahead
        = d->readAhead && !hasSupplied() ? d->readAhead(*this) : nullptr;
    // Comes after the read-ahead, so a result that it supplied for this dataset is used at once
    // instead of running the query again.
    std::optional<Result> supplied = d->takeSupplied();
    Result r = supplied ? std::move(*supplied)
                        : d->connection->execute(d->readSql, d->params, Connection::Access::Read);
    // Throws on a misfit while the state is still Inactive, so a failed open leaves the dataset
    // closed.
    d->take(std::move(r), std::move(filter));
    // Assigned directly instead of through setState, so that listeners get reset() first and then
    // stateChanged, with the cursor already placed.
    d->state = State::Browse;
    d->current = d->count() > 0 ? 0 : -1;
    d->bof = true;
    // False with even a single row: eof is reached by trying to go past the last row, not by
    // standing on it.
    d->eof = d->current < 0;
    Q_EMIT reset();
    Q_EMIT stateChanged(d->state);
    Q_EMIT currentChanged(d->current);
    if (d->current >= 0)
        d->run(d->afterScroll);
}

bool Dataset::refresh()
{
    // Refuses while an edit is pending, which new rows would destroy; a closed dataset gives false
    // as well.
    if (d->state != State::Browse)
        return false;
    std::optional<Impl::Parsed> filter;
    if (d->filtered)
        filter = d->filterFor(d->filterText);
    QVariant key;
    const int k = fieldIndex(keyFieldName());
    // Remembered before the read, because take() replaces the rows this value comes from.
    if (d->current >= 0 && k >= 0)
        key = d->valueIn(d->rows[size_t(d->currentRaw())], k);
    Result r = d->connection->execute(d->readSql, d->params, Connection::Access::Read);
    d->take(std::move(r), std::move(filter));
    int target = d->count() > 0 ? 0 : -1;
    if (!isNullValue(key)) {
        // Returns to the same record even if its position changed. If it is gone or filtered out,
        // the first visible row becomes current.
        const int raw = findRow(keyFieldName(), key);
        if (raw >= 0 && d->visOf(raw) >= 0)
            target = d->visOf(raw);
    }
    d->current = target;
    d->bof = target <= 0;
    d->eof = target < 0;
    Q_EMIT reset();
    Q_EMIT currentChanged(d->current);
    if (d->current >= 0)
        d->run(d->afterScroll);
    return true;
}

// Reads the current row again from its table, keeping the user's pending changes. False means the
// row no longer exists and has left the dataset; true also covers the cases where there was
// nothing to reload.
bool Dataset::reloadRow()
{
    d->requireActive();
    // A new row not yet posted has nothing on the server to be read from.
    if (d->current < 0 || d->state == State::Insert)
        return true;
    const int k = d->keyField();
    const int keyCol = d->columnOfField[size_t(k)];
    const ColumnInfo &key = d->columns[size_t(keyCol)];
    const int raw = d->currentRaw();
    Row &stored = d->rows[size_t(raw)];
    QStringList names;
    std::vector<int> cols;
    for (size_t f = 0; f < d->fields.size(); ++f) {
        const int col = d->columnOfField[f];
        // Only the key's table is queried, so values from joined tables keep the state of the last
        // full read.
        if (col < 0 || !d->sameTable(d->columns[size_t(col)], key))
            continue;
        names << Connection::quoteIdentifier(d->columns[size_t(col)].orgName);
        // cols[i] is the result column that the i-th selected name belongs to, which lets the
        // answer be put back by position.
        cols.push_back(col);
    }
    const Result r = d->connection->execute(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :k%4")
            .arg(names.join(QLatin1String(", ")), d->tableName(key),
                 Connection::quoteIdentifier(key.orgName), d->liveCondition(key)),
        {Param {QStringLiteral("k"), stored[size_t(keyCol)]}}, Connection::Access::Read);
    if (r.rows.empty()) {
        // Gone on the server: it leaves here too, as after a delete.
        d->removeCurrentRow();
        return false;
    }
    for (size_t i = 0; i < cols.size(); ++i) {
        QVariant v = r.rows[0][i];
        // Finds the field that shows this column, because its type decides the conversion.
        const int f = [&] {
            for (size_t j = 0; j < d->fields.size(); ++j)
                if (d->columnOfField[j] == cols[i])
                    return int(j);
            return -1;
        }();
        QVariant converted;
        // If the conversion fails the value stays as the server sent it.
        if (f >= 0 && !isNullValue(v) && convertValue(v, d->fields[size_t(f)].type(), &converted))
            v = converted;
        // The stored row takes the server's value even where the user's change stays in the
        // buffer. It is the new original for the optimistic check, so the next post() can succeed
        // where the last one was refused.
        stored[size_t(cols[i])] = v;
        // The user's own changes stay; everything else shows what the server has now.
        if (d->state == State::Edit && !d->changed[size_t(cols[i])])
            d->buffer[size_t(cols[i])] = v;
    }
    d->unknownColumns.remove(stored[size_t(keyCol)].toString()); // all read now
    // Outdates the search hashes and also keeps undoLastPost from restoring values older than
    // these.
    ++d->rowsVersion;
    Q_EMIT rowChanged(d->current);
    return true;
}

bool Dataset::takeCurrentRowValues(const Result &result, int resultRow)
{
    d->requireActive();
    if (d->current < 0 || d->state == State::Insert || resultRow < 0
        || resultRow >= int(result.rows.size()))
        return false;
    Row &stored = d->rows[size_t(d->currentRaw())];
    const Row &source = result.rows[size_t(resultRow)];
    for (size_t f = 0; f < d->fields.size(); ++f) {
        const int col = d->columnOfField[f];
        const int from = col < 0 ? -1 : result.columnIndex(d->columns[size_t(col)].name);
        if (from < 0)
            continue;
        QVariant v = source[size_t(from)];
        QVariant converted;
        if (!isNullValue(v) && convertValue(v, d->fields[f].type(), &converted))
            v = converted;
        stored[size_t(col)] = v;
        if (d->state == State::Edit && !d->changed[size_t(col)])
            d->buffer[size_t(col)] = v;
    }
    ++d->rowsVersion;
    Q_EMIT rowChanged(d->current);
    return true;
}

// A pending edit is thrown away without being posted. Fields, parameters, the filter text and its
// switch remain, so open() can be called again as before.
void Dataset::close()
{
    if (d->state == State::Inactive)
        return;
    d->rows.clear();
    d->rows.shrink_to_fit();
    d->unknownColumns.clear();
    d->columns.clear();
    d->visible.clear();
    d->filter.reset();
    d->testing = false;
    d->buffer.clear();
    d->changed.clear();
    d->modified = false;
    d->current = -1;
    d->bof = d->eof = true;
    ++d->rowsVersion;
    d->state = State::Inactive;
    Q_EMIT reset();
    Q_EMIT stateChanged(d->state);
    Q_EMIT currentChanged(-1);
}

bool Dataset::isActive() const
{
    return d->state != State::Inactive;
}

Dataset::State Dataset::state() const
{
    return d->state;
}

bool Dataset::isEditing() const
{
    return d->editing();
}

bool Dataset::isModified() const
{
    return d->editing() && d->modified;
}

// ---------------------------------------------------------------- walking

int Dataset::recordCount() const
{
    return d->state == State::Inactive ? 0 : d->count();
}

int Dataset::recNo() const
{
    return d->current;
}

bool Dataset::isEmpty() const
{
    // Judged after filtering: a dataset whose rows are all hidden counts as empty.
    return d->current < 0;
}

bool Dataset::eof() const
{
    // Stays false on the last row until next() tries to pass it, so a loop that runs until eof
    // handles the last row too. An empty or closed dataset is at both ends at once.
    return d->state == State::Inactive || d->current < 0 || d->eof;
}

bool Dataset::bof() const
{
    return d->state == State::Inactive || d->current < 0 || d->bof;
}

void Dataset::first()
{
    d->requireActive();
    // Runs before the edit is ended, so the handler still sees the row being left with its pending
    // values.
    d->beforeMove(d->count() > 0 ? 0 : -1);
    // Taken before endEdit, which may drop a new row and change `current`.
    const int origin = d->current;
    const bool dropped = d->endEdit();
    d->bof = true;
    d->eof = d->count() == 0;
    d->moveCurrent(d->count() > 0 ? 0 : -1, origin, dropped);
}

void Dataset::last()
{
    d->requireActive();
    d->beforeMove(d->count() - 1);
    const int origin = d->current;
    const bool dropped = d->endEdit();
    d->eof = true;
    d->bof = d->count() == 0;
    d->moveCurrent(d->count() - 1, origin, dropped);
}

void Dataset::next()
{
    d->requireActive();
    d->beforeMove(std::min(d->current + 1, d->count() - 1));
    const int origin = d->current;
    const bool dropped = d->endEdit();
    int target = origin + 1;
    // With three rows and row 2 current the target is 3, so eof is set and the cursor stays on row
    // 2.
    if (target >= d->count()) {
        d->eof = true;
        target = d->count() - 1;
    } else {
        d->bof = d->eof = false;
    }
    d->moveCurrent(target, origin, dropped);
}

void Dataset::prior()
{
    d->requireActive();
    d->beforeMove(std::max(d->current - 1, d->count() > 0 ? 0 : -1));
    const int origin = d->current;
    const bool dropped = d->endEdit();
    // The min does not matter on an ordinary row: from 2 of 3 rows it goes to 1. A dropped new row
    // was at index 3 with three rows left, and min(3, 3) - 1 gives 2, the last real row.
    int target = std::min(origin, d->count()) - 1;
    if (target < 0) {
        d->bof = true;
        target = d->count() > 0 ? 0 : -1;
    } else {
        d->bof = d->eof = false;
    }
    d->moveCurrent(target, origin, dropped);
}

void Dataset::moveTo(int visibleRow)
{
    d->requireActive();
    d->beforeMove(d->count() == 0 ? -1 : std::clamp(visibleRow, 0, d->count() - 1));
    const int origin = d->current;
    const bool dropped = d->endEdit();
    const int n = d->count();
    // Clamped again after endEdit, because dropping a new row may have made the list shorter than
    // it was for beforeMove.
    const int target = n == 0 ? -1 : std::clamp(visibleRow, 0, n - 1);
    // A direct jump clears both flags even when it lands on the first or last row; only an empty
    // dataset has them set.
    d->bof = d->eof = n == 0;
    d->moveCurrent(target, origin, dropped);
}

// ---------------------------------------------------------------- editing

void Dataset::append()
{
    d->requireActive();
    d->beforeMove(-2);
    d->endEdit();
    d->rows.emplace_back(d->columns.size());
    const int raw = int(d->rows.size()) - 1;
    if (d->filterOn())
        d->visible.push_back(raw);
    ++d->rowsVersion;
    d->current = d->count() - 1;
    d->buffer = d->rows.back();
    for (const auto &[f, value] : d->newRowValues) {
        const int col = d->columnOfField[size_t(f)];
        QVariant converted;
        if (col >= 0 && convertValue(value(), d->fields[size_t(f)].type(), &converted))
            d->buffer[size_t(col)] = std::move(converted);
    }
    d->changed.assign(d->columns.size(), 0);
    d->modified = false;
    d->insertToken.clear();
    d->insertUnsure = false;
    d->bof = d->eof = false;
    Q_EMIT rowInserted(d->current);
    d->setState(State::Insert);
    Q_EMIT currentChanged(d->current);
    d->run(d->afterScroll);
}

void Dataset::edit()
{
    d->requireActive();
    if (d->editing())
        return;
    // With no row to edit, a new one is started instead, and afterEdit does not run.
    if (d->current < 0) {
        append();
        return;
    }
    // A copy: the stored row keeps the values as read, which cancel() falls back to and
    // writeUpdate compares with.
    d->buffer = d->rows[size_t(d->currentRaw())];
    d->changed.assign(d->columns.size(), 0);
    d->modified = false;
    d->setState(State::Edit);
    d->run(d->afterEdit);
}

void Dataset::post()
{
    if (!d->editing())
        throw Error(notEditingMessage());
    d->run(d->beforePost);
    if (!d->editing())
        return; // the rule ended the edit itself
    Impl::PostRecord record;
    record.raw = d->currentRaw();
    record.was = d->state;
    record.pending = d->buffer;
    record.changed = d->changed;
    record.modified = d->modified;
    if (d->state == State::Edit)
        record.stored = d->rows[size_t(record.raw)];
    record.lastInsertId = d->lastInsertId;
    if (d->state == State::Insert) {
        d->writeInsert();
        record.token = d->insertToken;
        record.adopted = d->insertAdopted;
        d->insertToken.clear();
    } else {
        d->updateMerged = false;
        d->writeUpdate();
    }
    d->rows[size_t(d->currentRaw())] = std::move(d->buffer);
    d->buffer.clear();
    d->changed.clear();
    d->modified = false;
    ++d->rowsVersion;
    record.rowsVersion = d->rowsVersion;
    d->lastPost = std::move(record);
    ++d->posts;
    // Browse first: listeners of rowChanged read the stored row, not the cleared buffer.
    d->setState(State::Browse);
    // Written over another workstation's change of other columns: the row shows them too.
    // Inside a group it is left as it is, so that a failed group can give it back.
    if (d->updateMerged && !d->connection->inTransaction()) {
        d->updateMerged = false;
        reloadRow();
        d->lastPost->rowsVersion = d->rowsVersion;
    }
    Q_EMIT rowChanged(d->current);
    d->run(d->afterPost);
}

void Dataset::cancel()
{
    if (d->state == State::Edit) {
        d->buffer.clear();
        d->changed.clear();
        d->modified = false;
        d->setState(State::Browse);
        // Has views replace the discarded values with the stored ones.
        Q_EMIT rowChanged(d->current);
    } else if (d->state == State::Insert) {
        d->dropInsertedRow();
        Q_EMIT currentChanged(d->current);
        d->run(d->afterScroll);
    }
}

void Dataset::remove()
{
    d->requireActive();
    if (d->current < 0)
        throw Error(Dataset::tr("Cannot perform this operation on an empty dataset"));
    if (d->state == State::Insert) {
        cancel(); // a row never posted leaves without a word to the server
        return;
    }
    if (d->deleteSql.isEmpty())
        throw Error(Dataset::tr("Dataset '%1' has no delete statement").arg(d->name));
    // Deleting leaves the row, so the same handler runs as before a move.
    d->run(d->beforeScroll);
    const int raw = d->currentRaw();
    // Throws when the row was changed or deleted elsewhere, before the delete statement is sent.
    d->checkUnchanged(raw);
    // The stored values are used even during an edit; pending changes go away with the row.
    const Row &stored = d->rows[size_t(raw)];
    QList<Param> params;
    for (size_t f = 0; f < d->fields.size(); ++f) {
        const int col = d->columnOfField[f];
        // Each data field is offered under its own name, so the delete statement can use any of
        // them as a ":Name" marker.
        if (col >= 0)
            params.append(Param {d->fields[f].name(), stored[size_t(col)]});
    }
    try {
        d->connection->execute(d->deleteSql, params);
    } catch (const Error &e) {
        // The answer was lost: a row the server no longer returns was deleted.
        if (e.link() != Error::Link::Restored || !d->deleteLanded(raw))
            throw;
    }

    d->removeCurrentRow();
}

void Dataset::setNewRowValue(const QString &field, std::function<QVariant()> value)
{
    const int f = fieldIndex(field);
    if (f < 0)
        fieldNotFound(field);
    auto &values = d->newRowValues;
    values.erase(std::remove_if(values.begin(), values.end(),
                                [f](const auto &v) { return v.first == f; }),
                 values.end());
    if (value)
        values.emplace_back(f, std::move(value));
}

bool Dataset::isFieldWritten(int fieldIndex) const
{
    d->checkField(fieldIndex);
    const Field &f = d->fields[size_t(fieldIndex)];
    if (f.isLookup()) {
        const int key = this->fieldIndex(f.def().keyField);
        return key >= 0 && key != fieldIndex && isFieldWritten(key);
    }
    if (d->columns.empty())
        return true;
    const int col = d->columnOfField[size_t(fieldIndex)];
    const int k = keyFieldName().isEmpty() ? 0 : this->fieldIndex(keyFieldName());
    if (col < 0 || k < 0 || d->columnOfField[size_t(k)] < 0)
        return false;
    return d->sameTable(d->columns[size_t(col)], d->columns[size_t(d->columnOfField[size_t(k)])]);
}

QVariant Dataset::lastInsertId() const
{
    return d->lastInsertId;
}

quint64 Dataset::postCount() const
{
    return d->posts;
}

bool Dataset::lastPostFoundStored() const
{
    return d->lastPost && d->lastPost->adopted;
}

std::optional<bool> Dataset::lastPostLanded()
{
    if (!d->lastPost || d->lastPost->token.isEmpty())
        return std::nullopt;
    const int keyCol = d->columnOfField[size_t(d->keyField())];
    const ColumnInfo &key = d->columns[size_t(keyCol)];
    try {
        const Result r = d->connection->execute(
            QStringLiteral("SELECT 1 FROM %1 WHERE %2 = :t")
                .arg(d->tableName(key), Connection::quoteIdentifier(Dataset::RowTokenColumn)),
            {Param {QStringLiteral("t"), d->lastPost->token}}, Connection::Access::Read);
        return !r.rows.empty();
    } catch (const Error &e) {
        if (!e.connectionLost())
            throw;
        return std::nullopt; // the server is still out of reach
    }
}

// Meant for the case where the surrounding transaction was rolled back: the row returns to the
// edit it was posted from, so the user's input is not lost. Nothing is sent to the server.
void Dataset::undoLastPost()
{
    if (!d->lastPost)
        return;
    Impl::PostRecord record = std::move(*d->lastPost);
    // Cleared before the checks, so a record that no longer fits is given up as well.
    d->lastPost.reset();
    // Any change to the rows since the post, a new edit or a move to another row makes the record
    // useless, and the call then does nothing.
    if (d->state != State::Browse || record.rowsVersion != d->rowsVersion
        || record.raw != d->currentRaw())
        return;
    d->lastInsertId = record.lastInsertId;
    // The stored row goes back to what it was: unchanged for an edit, an empty appended row
    // (no key to be found by) for an insert.
    d->rows[size_t(record.raw)]
        = record.was == State::Edit ? std::move(record.stored) : Row(d->columns.size());
    d->buffer = std::move(record.pending);
    d->changed = std::move(record.changed);
    d->modified = record.modified;
    // The group may have been stored with only the commit's answer lost: the next post
    // looks for the row by its token first.
    d->insertToken = record.token;
    // Only an insert into a table with a token column left a token; an update leaves it empty and
    // needs no search.
    d->insertUnsure = !record.token.isEmpty();
    ++d->rowsVersion;
    d->setState(record.was);
    Q_EMIT rowChanged(d->current);
}

// ---------------------------------------------------------------- filter

void Dataset::setFilterText(const QString &text)
{
    if (text == d->filterText)
        return;
    if (!d->filtered || d->state == State::Inactive) {
        // The switch is on but the dataset closed: the parse result is dropped, since open()
        // parses the text again.
        if (d->filtered)
            d->filterFor(text); // refuse a bad text now rather than at open
        d->filterText = text;
        return;
    }
    // Parsed before the edit is ended, so a bad text throws with the old filter and the pending
    // edit both untouched.
    auto parsed = d->filterFor(text);
    d->endEdit();
    d->filterText = text;
    d->refilter(std::move(parsed));
}

const QString &Dataset::filterText() const
{
    return d->filterText;
}

void Dataset::setFiltered(bool on)
{
    if (on == d->filtered)
        return;
    std::optional<Impl::Parsed> parsed;
    // Switching off needs no parsing, so it works whatever the text is; the empty result then
    // removes the filter.
    if (on)
        parsed = d->filterFor(d->filterText);
    if (d->state == State::Inactive) {
        d->filtered = on;
        return;
    }
    d->endEdit();
    // Set before refilter, which reads the switch to decide whether the row test applies.
    d->filtered = on;
    d->refilter(std::move(parsed));
}

bool Dataset::isFiltered() const
{
    return d->filtered;
}

// Only stores the test. It takes effect when rows are next filtered, by open(), refresh() or a
// filter change, and only while the switch is on.
void Dataset::setFilterRecord(RowTest test)
{
    d->rowTest = std::move(test);
}

// ---------------------------------------------------------------- reading without moving

QVariant Dataset::valueAt(int visibleRow, int fieldIndex) const
{
    d->checkField(fieldIndex);
    // A row out of range gives an empty value, while a wrong field index throws.
    if (d->state == State::Inactive || visibleRow < 0 || visibleRow >= d->count())
        return QVariant();
    return d->valueIn(d->rowData(d->rawOf(visibleRow)), fieldIndex);
}

int Dataset::rawRowCount() const
{
    return int(d->rows.size());
}

// Reaches rows the filter hides, which lookups and row tests depend on. The row being edited shows
// its pending values here too.
QVariant Dataset::rowValue(int rawRow, int fieldIndex) const
{
    d->checkField(fieldIndex);
    if (rawRow < 0 || rawRow >= int(d->rows.size()))
        return QVariant();
    return d->valueIn(d->rowData(rawRow), fieldIndex);
}

int Dataset::visibleRowOfRaw(int rawRow) const
{
    if (rawRow < 0 || rawRow >= int(d->rows.size()))
        return -1;
    return d->visOf(rawRow);
}

int Dataset::rawRowOfVisible(int visibleRow) const
{
    if (visibleRow < 0 || visibleRow >= d->count())
        return -1;
    return d->rawOf(visibleRow);
}

int Dataset::findRow(const QString &fieldName, const QVariant &value) const
{
    const int f = fieldIndex(fieldName);
    if (f < 0)
        fieldNotFound(fieldName);
    if (d->state == State::Inactive)
        return -1;
    const FieldType type = d->fields[size_t(f)].type();
    QVariant key;
    // Converted to the field's type first, so a number given as text can find a numeric key. A
    // null, or a value the type cannot hold, matches no row.
    if (!convertValue(value, type, &key) || isNullValue(key))
        return -1;

    std::unique_ptr<KeyIndex> &index = d->indexes[size_t(f)];
    // Built at the first search and again after the rows have changed, so repeated searches on the
    // same rows cost one hash access each.
    if (!index || index->version != d->rowsVersion) {
        auto fresh = std::make_unique<KeyIndex>();
        fresh->version = d->rowsVersion;
        const bool numeric = numericKey(type);
        if (numeric)
            fresh->numbers.reserve(qsizetype(d->rows.size()));
        else
            fresh->texts.reserve(qsizetype(d->rows.size()));
        // Walking backwards leaves the first row of each value in the hash.
        for (int r = int(d->rows.size()) - 1; r >= 0; --r) {
            // Reads the stored row, not the edit buffer, so a pending value is not found until it
            // is posted. For the values A, B, A the entries go in as 2, 1, 0, and A ends at row 0.
            const QVariant v = d->valueIn(d->rows[size_t(r)], f);
            if (isNullValue(v))
                continue;
            if (numeric)
                fresh->numbers.insert(numberOf(v, type), r);
            else
                fresh->texts.insert(textOf(v, type), r);
        }
        index = std::move(fresh);
    }
    if (numericKey(type))
        return index->numbers.value(numberOf(key, type), -1);
    return index->texts.value(textOf(key, type), -1);
}

// ---------------------------------------------------------------- events

void Dataset::setBeforeScroll(Handler h)
{
    d->beforeScroll = std::move(h);
}

void Dataset::setAfterScroll(Handler h)
{
    d->afterScroll = std::move(h);
}

void Dataset::setAfterEdit(Handler h)
{
    d->afterEdit = std::move(h);
}

void Dataset::setBeforePost(Handler h)
{
    d->beforePost = std::move(h);
}

void Dataset::setAfterPost(Handler h)
{
    d->afterPost = std::move(h);
}

// ---------------------------------------------------------------- field values

void Dataset::setFieldValue(int fieldIndex, const QVariant &value)
{
    d->checkField(fieldIndex);
    if (!d->editing())
        throw Error(notEditingMessage());
    const Field &f = d->fields[size_t(fieldIndex)];
    if (f.isLookup()) {
        // The key follows the chosen result: the first lookup row showing that value.
        const FieldDef &def = f.def();
        QVariant key;
        Dataset *lookup = d->lookupGuards[size_t(fieldIndex)];
        if (!isNullValue(value) && lookup && lookup->isActive()) {
            // A value that no lookup row shows leaves the key empty, and assigning it then clears
            // the key field.
            const int r = lookup->findRow(def.lookupResultField, value);
            if (r >= 0)
                key = lookup->rowValue(r, lookup->fieldByName(def.lookupKeyField).index());
        }
        // A lookup field that names itself as its key counts as having none; otherwise the call
        // below would recurse without end.
        const int keyIndex
            = fieldIndex == this->fieldIndex(def.keyField) ? -1 : this->fieldIndex(def.keyField);
        if (keyIndex < 0)
            fieldNotFound(def.keyField);
        // The assignment goes to the key field, which does its own conversion and marks itself
        // changed; the lookup field stores nothing.
        setFieldValue(keyIndex, key);
        return;
    }
    QVariant converted;
    // Checked before the buffer is touched, so a refused value leaves the old one in the field.
    if (!convertValue(value, f.type(), &converted))
        throw Error(QStringLiteral("'%1' is not a valid %2 value for field '%3'")
                        .arg(value.toString(), fieldTypeName(f.type()), f.name()));
    if (f.type() == FieldType::String && !isNullValue(converted)) {
        const int size = f.size();
        // A longer text is cut without an error: with size 3, "abcd" is kept as "abc". Memo fields
        // are not cut.
        if (converted.toString().size() > size)
            converted = QVariant(converted.toString().left(size));
    }
    const size_t col = size_t(d->columnOfField[size_t(fieldIndex)]);
    d->buffer[col] = std::move(converted);
    d->changed[col] = 1;
    d->modified = true;
    // Sent for each assignment, so views can redraw the row, including lookup texts that follow a
    // changed key.
    Q_EMIT rowChanged(d->current);
}

// During an edit this returns the pending value, because rowData picks the buffer for the current
// row.
QVariant Dataset::currentValue(int fieldIndex) const
{
    d->checkField(fieldIndex);
    if (d->state == State::Inactive || d->current < 0)
        return QVariant();
    return d->valueIn(d->rowData(d->currentRaw()), fieldIndex);
}

} // namespace db

#include "platform/ui/DatasetModel.h"

#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/ui/ErrorBox.h"
#include "platform/ui/Values.h"

namespace ui {

namespace {

// Marks a relay for as long as it lives, also when the scope is left by an exception. It counts
// rather than sets a flag because relays nest: onRowChanged can reach onReset through resync,
// taking the counter 0, 1, 2 and back, and the inner exit must not end the outer relay.
struct RelayScope
{
    explicit RelayScope(int &counter)
        : c(counter)
    {
        ++c;
    }
    ~RelayScope() { --c; }
    int &c;
};

} // namespace

DatasetModel::DatasetModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

DatasetModel::~DatasetModel()
{
    // Done here because the handlers use members that are destroyed before QObject would cut the
    // connections.
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
}

void DatasetModel::setDataset(db::Dataset *dataset)
{
    beginResetModel();
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_dataset = dataset;
    // Has to come before connectDataset, which subscribes to the m_lookupDatasets collected here.
    bindColumns();
    m_rows = (m_dataset && m_dataset->isActive()) ? m_dataset->recordCount() : 0;
    connectDataset();
    endResetModel();
    Q_EMIT contentsChanged();
}

void DatasetModel::setColumns(const QList<Column> &columns)
{
    beginResetModel();
    // The connections are rebuilt too, since other columns can bring other lookup datasets. The
    // rows do not depend on the columns, so m_rows stays.
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_columns = columns;
    bindColumns();
    connectDataset();
    endResetModel();
    Q_EMIT contentsChanged();
}

void DatasetModel::bindColumns()
{
    m_fieldIndexes.clear();
    m_lookupDatasets.clear();
    for (const Column &c : std::as_const(m_columns)) {
        // Each column gets an entry, -1 when it has no field, so that positions match m_columns.
        // Columns on field 0, on no field and on field 4 give 0, -1, 4. The indexes hold until the
        // next setDataset or setColumns.
        int index = -1;
        if (m_dataset && !c.field.isEmpty())
            index = m_dataset->fieldIndex(c.field);
        m_fieldIndexes.append(index);
        if (index >= 0) {
            const db::Field &f = m_dataset->field(index);
            if (f.isLookup() && f.def().lookupDataset
                && !m_lookupDatasets.contains(f.def().lookupDataset))
                m_lookupDatasets.append(f.def().lookupDataset);
        }
    }
}

void DatasetModel::connectDataset()
{
    if (!m_dataset)
        return;
    db::Dataset *ds = m_dataset;
    m_connections << connect(ds, &db::Dataset::reset, this, &DatasetModel::onReset)
                  << connect(ds, &db::Dataset::rowInserted, this, &DatasetModel::onRowInserted)
                  << connect(ds, &db::Dataset::rowRemoved, this, &DatasetModel::onRowRemoved)
                  << connect(ds, &db::Dataset::rowChanged, this, &DatasetModel::onRowChanged)
                  << connect(ds, &db::Dataset::currentChanged, this,
                             [this](int row) {
                                 // Brings the row count in step first, so that listeners can use
                                 // the row number on the model at once.
                                 resync();
                                 Q_EMIT currentRowChanged(row);
                             })
                  << connect(ds, &db::Dataset::stateChanged, this,
                             [this] {
                                 resync();
                                 Q_EMIT datasetStateChanged();
                             })
                  << connect(ds, &QObject::destroyed, this, [this] {
                         // QPointer is already null when destroyed is emitted, so the field and
                         // value getters return nothing from here on; only the cached count is
                         // left to clear.
                         beginResetModel();
                         m_rows = 0;
                         endResetModel();
                     });
    for (const auto &lookup : std::as_const(m_lookupDatasets)) {
        // A lookup dataset may have been deleted since binding, and one that is the dataset itself
        // is already connected above.
        if (!lookup || lookup == ds)
            continue;
        m_connections
            << connect(lookup, &db::Dataset::reset, this, &DatasetModel::onLookupChanged)
            << connect(lookup, &db::Dataset::rowInserted, this, &DatasetModel::onLookupChanged)
            << connect(lookup, &db::Dataset::rowRemoved, this, &DatasetModel::onLookupChanged)
            << connect(lookup, &db::Dataset::rowChanged, this, &DatasetModel::onLookupChanged);
    }
}

// A safety net: should a notification ever be missed, the model still never reports
// rows the dataset does not have.
void DatasetModel::resync()
{
    // A closed dataset counts as zero rows. Only the counts are compared, so this does not notice
    // changed values.
    const int actual = (m_dataset && m_dataset->isActive()) ? m_dataset->recordCount() : 0;
    if (actual != m_rows)
        onReset();
}

void DatasetModel::onReset()
{
    RelayScope scope(m_relaying);
    beginResetModel();
    m_rows = (m_dataset && m_dataset->isActive()) ? m_dataset->recordCount() : 0;
    endResetModel();
    Q_EMIT contentsChanged();
}

void DatasetModel::onRowInserted(int row)
{
    RelayScope scope(m_relaying);
    const int actual = m_dataset && m_dataset->isActive() ? m_dataset->recordCount() : 0;
    // Only a single insertion is relayed as such. With m_rows at 3, row 3 and 4 records is an
    // append; 5 records would mean another change came in between, and the model resets.
    if (row < 0 || row > m_rows || actual != m_rows + 1) {
        onReset();
        return;
    }
    beginInsertRows(QModelIndex(), row, row);
    // Qt requires the count to change between the begin and end calls, as views may ask for
    // rowCount on either signal.
    ++m_rows;
    endInsertRows();
    Q_EMIT contentsChanged();
}

void DatasetModel::onRowRemoved(int row)
{
    RelayScope scope(m_relaying);
    const int actual = m_dataset && m_dataset->isActive() ? m_dataset->recordCount() : 0;
    // Here row must lie below m_rows, as it names a row the model still has: with 3 rows the last
    // valid one is 2, and the dataset must already report 2 records.
    if (row < 0 || row >= m_rows || actual != m_rows - 1) {
        onReset();
        return;
    }
    beginRemoveRows(QModelIndex(), row, row);
    --m_rows;
    endRemoveRows();
    Q_EMIT contentsChanged();
}

void DatasetModel::onRowChanged(int row)
{
    RelayScope scope(m_relaying);
    // May reset the model, so row is checked against the new m_rows afterwards. In that case
    // contentsChanged goes out twice.
    resync();
    if (row >= 0 && row < m_rows && !m_columns.isEmpty())
        Q_EMIT dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
    Q_EMIT contentsChanged();
}

void DatasetModel::onLookupChanged()
{
    if (m_rows == 0 || m_columns.isEmpty())
        return;
    // Any row may show the changed lookup record, so each lookup column is refreshed over its full
    // height.
    for (int c = 0; c < m_columns.size(); ++c) {
        if (isLookupColumn(c))
            Q_EMIT dataChanged(index(0, c), index(m_rows - 1, c));
    }
    Q_EMIT contentsChanged();
}

db::Field *DatasetModel::fieldAt(int column) const
{
    const int f = fieldIndexAt(column);
    // A valid index also proves that m_dataset is alive, since fieldIndexAt returns -1 without it.
    return f >= 0 ? &m_dataset->field(f) : nullptr;
}

int DatasetModel::fieldIndexAt(int column) const
{
    if (!m_dataset || column < 0 || column >= m_fieldIndexes.size())
        return -1;
    return m_fieldIndexes.at(column);
}

bool DatasetModel::isBooleanColumn(int column) const
{
    const db::Field *f = fieldAt(column);
    // A lookup with a Boolean result is left out: it is shown as text and edited through its key,
    // not as a check box.
    return f && f->type() == db::FieldType::Boolean && !f->isLookup();
}

bool DatasetModel::isLookupColumn(int column) const
{
    const db::Field *f = fieldAt(column);
    return f && f->isLookup();
}

bool DatasetModel::isColumnEditable(int column) const
{
    const db::Field *f = fieldAt(column);
    if (!f || m_readOnly || f->isReadOnly() || m_columns.at(column).readOnly)
        return false;
    // A column posting never writes (a customer's name joined to a contract) would take the
    // typing, show it, and give it up at the next read.
    if (!m_dataset->isFieldWritten(f->index()))
        return false;
    if (f->isLookup())
        return !f->def().keyField.isEmpty() && f->def().lookupDataset;
    return true;
}

void DatasetModel::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    // The item flags depend on m_readOnly, so views are told to read all the cells again.
    if (m_rows > 0 && !m_columns.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(m_rows - 1, int(m_columns.size()) - 1));
}

int DatasetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int DatasetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DatasetModel::rawValue(int row, int column) const
{
    const int f = fieldIndexAt(column);
    // Both counts are checked because the dataset can change before its signal arrives: with
    // m_rows at 5 and 4 records left, row 4 gives an empty value instead of a read past the end.
    if (f < 0 || row < 0 || row >= m_rows || !m_dataset->isActive()
        || row >= m_dataset->recordCount())
        return QVariant();
    return m_dataset->valueAt(row, f);
}

QString DatasetModel::text(int row, int column) const
{
    const db::Field *f = fieldAt(column);
    if (!f)
        return QString();
    return displayText(rawValue(row, column), f->type());
}

QVariant DatasetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const db::Field *f = fieldAt(index.column());
    if (!f)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        // No text for Boolean cells, so that only the check box appears.
        if (isBooleanColumn(index.column()))
            return QVariant();
        return text(index.row(), index.column());
    case Qt::EditRole:
        return rawValue(index.row(), index.column());
    case Qt::CheckStateRole:
        if (!isBooleanColumn(index.column()))
            return QVariant();
        // An empty value converts to false and shows as unchecked.
        return rawValue(index.row(), index.column()).toBool() ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        return int((isNumeric(f->type()) && !f->isLookup() ? Qt::AlignRight : Qt::AlignLeft)
                   | Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0
        && section < m_columns.size())
        return m_columns.at(section).title;
    return QVariant();
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (isColumnEditable(index.column())) {
        // Checkable instead of editable, so the view toggles the box and opens no editor.
        if (isBooleanColumn(index.column()))
            flags |= Qt::ItemIsUserCheckable;
        else
            flags |= Qt::ItemIsEditable;
    }
    return flags;
}

bool DatasetModel::beginEdit(int row)
{
    if (!m_dataset || !m_dataset->isActive() || m_dataset->recNo() != row)
        return false;
    if (!m_dataset->isEditing())
        m_dataset->edit();
    // Asked again after edit(), which may have posted the row or moved away from it.
    return m_dataset->isEditing() && m_dataset->recNo() == row;
}

bool DatasetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || !isColumnEditable(index.column()))
        return false;
    QVariant v = value;
    if (role == Qt::CheckStateRole) {
        if (!isBooleanColumn(index.column()))
            return false;
        // Only Checked becomes true; a partial state is stored as false.
        v = (value.toInt() == Qt::Checked);
    } else if (role != Qt::EditRole) {
        return false;
    }
    bool written = false;
    // If write throws, written keeps its false and the view learns that the edit failed.
    guarded([&] { written = write(index.row(), index.column(), v); }, m_errorParent);
    return written;
}

// For a lookup column the value is the lookup key of the chosen row, written into the
// key field; the lookup field itself is computed.
bool DatasetModel::write(int row, int column, const QVariant &value)
{
    db::Field *f = fieldAt(column);
    db::Field *target = f;
    if (f->isLookup())
        target = &m_dataset->fieldByName(f->def().keyField);
    // An unchanged value counts as success without starting an edit. The recNo test must come
    // first, because target->value() belongs to the current row and says nothing about another
    // one.
    if (m_dataset->recNo() == row && sameValue(target->value(), value, target->type()))
        return true;
    if (!beginEdit(row))
        return false;
    // Reached only with row current and in editing, so the value cannot land in a different
    // record. Choosing a lookup row with key 7 stores 7 in the key field.
    target->setValue(value);
    return true;
}

} // namespace ui

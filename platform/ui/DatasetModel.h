#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "platform/db/Dataset.h"

namespace ui {

// A table model over the visible rows of a dataset, one model column per entry of its
// column list (a field of the dataset, or none). It follows the dataset's notifications
// incrementally: a changed row is a dataChanged of that row, an appended or removed row
// an insert or removal of that row; only a reopen, a filter or a close resets the model.
// It reads values with Dataset::valueAt only, so views never move the dataset by painting.
//
// Writing (setData) works on the dataset's current row alone, which the grid keeps equal
// to its own current row: it puts the row into editing when needed and writes the field
// (for a lookup column, its key field). Errors of the data layer go to the standard error
// box; the model never lets an exception reach Qt.
class DatasetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    struct Column
    {
        QString field; // empty: a column without a field
        QString title;
        bool readOnly = false;
    };

    explicit DatasetModel(QObject *parent = nullptr);
    ~DatasetModel() override;

    void setDataset(db::Dataset *dataset);
    db::Dataset *dataset() const { return m_dataset; }
    void setColumns(const QList<Column> &columns);
    const QList<Column> &columns() const { return m_columns; }

    // The dataset field of a model column, or nullptr for a column without one.
    db::Field *fieldAt(int column) const;
    int fieldIndexAt(int column) const;
    bool isBooleanColumn(int column) const;
    bool isLookupColumn(int column) const;
    bool isColumnEditable(int column) const;

    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }
    // Parent of the error boxes this model shows.
    void setErrorParent(QWidget *parent) { m_errorParent = parent; }

    // True while the model is relaying a change notification of its dataset (views must
    // not call back into the dataset from the signals this causes).
    bool isRelaying() const { return m_relaying > 0; }

    // Puts the dataset's current row `row` into editing (Dataset::edit when browsing).
    // Returns false when that row is not the current one or editing did not start (a
    // rule may post the row as soon as its edit begins). Throws db::Error.
    bool beginEdit(int row);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // The value a cell holds (EditRole): for a lookup column the displayed result.
    QVariant rawValue(int row, int column) const;
    QString text(int row, int column) const;

Q_SIGNALS:
    void currentRowChanged(int row); // relayed from the dataset, after the model is in step
    void datasetStateChanged();
    void contentsChanged(); // any row, count or lookup change (footers)

private:
    void connectDataset();
    void resync();
    void onReset();
    void onRowInserted(int row);
    void onRowRemoved(int row);
    void onRowChanged(int row);
    void onLookupChanged();
    void bindColumns();
    bool write(int row, int column, const QVariant &value);

    QPointer<db::Dataset> m_dataset;
    QList<Column> m_columns;
    QList<int> m_fieldIndexes;
    QList<QPointer<db::Dataset>> m_lookupDatasets;
    QList<QMetaObject::Connection> m_connections;
    QPointer<QWidget> m_errorParent;
    int m_rows = 0;
    int m_relaying = 0;
    bool m_readOnly = false;
};

} // namespace ui

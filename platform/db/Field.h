#pragma once

#include "platform/db/Types.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QVariant>

namespace db {

class Dataset;

// The definition of one field of a dataset, as the data module declares it.
struct FieldDef
{
    QString name;
    FieldType type = FieldType::String;
    int size = 0; // text size in characters; 0 means 20 for String fields
    QString label; // display label (grid and designer title); empty: the name
    bool visible = true; // becomes a grid column when the grid has no column list
    bool readOnly = false;
    QString origin; // "table.column" where the model records one

    // A lookup field is computed: the `lookupResultField` of the row of `lookupDataset`
    // whose `lookupKeyField` equals this dataset's `keyField`.
    bool lookup = false;
    QString keyField;
    Dataset *lookupDataset = nullptr;
    QString lookupKeyField;
    QString lookupResultField;
};

// A field of a dataset. Its value is that of the dataset's current row (the pending edit
// buffer while editing or inserting); without a current row it is null.
class Field
{
public:
    Field(Dataset *dataset, int index, FieldDef def);

    Dataset &dataset() const { return *m_dataset; }
    int index() const { return m_index; }
    const FieldDef &def() const { return m_def; }
    const QString &name() const { return m_def.name; }
    FieldType type() const { return m_def.type; }
    int size() const;
    QString displayLabel() const { return m_def.label.isEmpty() ? m_def.name : m_def.label; }
    bool isVisible() const { return m_def.visible; }
    bool isReadOnly() const { return m_def.readOnly; }
    bool isLookup() const { return m_def.lookup; }

    QVariant value() const;
    // Writes the current row's value. Refused with "Dataset not in edit or insert mode"
    // while the dataset is browsing; a value that does not fit the type is refused too.
    // Writing a lookup field sets its key field to the lookup key of the lookup row
    // whose result equals the value (null when there is none).
    void setValue(const QVariant &value);
    void clear() { setValue(QVariant()); }

    bool isNull() const;
    QString asString() const; // display text: dates as dd.MM.yyyy, booleans True/False
    int asInteger() const; // 0 when null
    qlonglong asLargeInt() const;
    double asFloat() const;
    bool asBoolean() const;
    QDate asDate() const;
    QByteArray asBytes() const;

private:
    Dataset *m_dataset;
    int m_index;
    FieldDef m_def;
};

} // namespace db

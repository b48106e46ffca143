#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"

class QWidget;

namespace ui {

// The binding of one data-aware box to one field of a data source: tells the box when
// to show the field's value again, and writes the box's value into the current row,
// putting it into editing first as a user's typing does.
class FieldLink : public QObject
{
    Q_OBJECT
public:
    explicit FieldLink(QWidget *owner);
    ~FieldLink() override;

    void setDataSource(db::DataSource *source);
    db::DataSource *dataSource() const { return m_source; }
    void setFieldName(const QString &name);
    const QString &fieldName() const { return m_fieldName; }

    db::Dataset *dataset() const;
    db::Field *field() const; // nullptr when unbound or the dataset has no such field
    bool isActive() const; // bound to a field of an open dataset
    bool isReadOnly() const; // no field, closed dataset or a read-only field
    QVariant value() const; // the current row's value (null without a current row)

    // Starts editing the current row (Dataset::edit when browsing). Returns whether the
    // row is being edited afterwards; errors go to the standard error box.
    bool beginEdit();
    // beginEdit, then writes the value. Returns whether it was written.
    bool write(const QVariant &value);

Q_SIGNALS:
    void changed(); // the value to show may have changed

private:
    void connectDataset();
    void scheduleChanged();

    QWidget *m_owner;
    QPointer<db::DataSource> m_source;
    QPointer<db::Dataset> m_dataset;
    QString m_fieldName;
    QList<QMetaObject::Connection> m_connections;
    bool m_changePending = false;
};

} // namespace ui

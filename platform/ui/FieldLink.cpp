/*
 * Ties a widget to one named field of the dataset behind a data source: several dataset signals go
 * out as one changed(), and edits go back through a check, a switch to editing and a guarded
 * write. Source and dataset are held in QPointers, which turn null when the object dies. The field
 * is looked up by name at each use, so no field pointer is kept between calls.
 */
#include "platform/ui/FieldLink.h"

#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/ui/ErrorBox.h"

#include <QWidget>

namespace ui {

FieldLink::FieldLink(QWidget *owner)
    : QObject(owner)
    , m_owner(owner)
{
}

FieldLink::~FieldLink()
{
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
}

void FieldLink::setDataSource(db::DataSource *source)
{
    m_source = source;
    // The new dataset must be in place before changed() goes out, since listeners read value() in
    // answer to it.
    connectDataset();
    Q_EMIT changed();
}

void FieldLink::setFieldName(const QString &name)
{
    m_fieldName = name;
    Q_EMIT changed();
}

void FieldLink::connectDataset()
{
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_dataset = m_source ? m_source->dataset() : nullptr;
    if (!m_dataset)
        return;
    db::Dataset *ds = m_dataset;
    auto emitChanged = [this] { Q_EMIT changed(); };
    m_connections << connect(ds, &db::Dataset::reset, this, emitChanged)
                  << connect(ds, &db::Dataset::currentChanged, this, emitChanged)
                  << connect(ds, &db::Dataset::stateChanged, this, emitChanged)
                  << connect(ds, &db::Dataset::rowRemoved, this, emitChanged)
                  << connect(ds, &db::Dataset::rowChanged, this, [this](int row) {
                         // Changes to rows other than the current one do not touch the value on
                         // show.
                         if (m_dataset && row == m_dataset->recNo())
                             scheduleChanged();
                     });
}

// A changed row is shown once the dataset has finished the step that changed it: a post
// reports the row before it leaves the editing state, when the row is not yet readable.
void FieldLink::scheduleChanged()
{
    // Any number of row changes before the event loop runs again end in a single changed().
    if (m_changePending)
        return;
    m_changePending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the signal, so that a row change caused by a listener can schedule
            // another round.
            m_changePending = false;
            Q_EMIT changed();
        },
        Qt::QueuedConnection);
}

db::Dataset *FieldLink::dataset() const
{
    return m_dataset;
}

db::Field *FieldLink::field() const
{
    if (!m_dataset || m_fieldName.isEmpty())
        return nullptr;
    return m_dataset->findField(m_fieldName);
}

bool FieldLink::isActive() const
{
    return field() && m_dataset->isActive();
}

bool FieldLink::isReadOnly() const
{
    const db::Field *f = field();
    return !f || !m_dataset->isActive() || f->isReadOnly();
}

QVariant FieldLink::value() const
{
    const db::Field *f = field();
    if (!f || !m_dataset->isActive())
        return QVariant();
    return f->value();
}

bool FieldLink::beginEdit()
{
    db::Dataset *ds = m_dataset;
    if (!ds || !ds->isActive() || !field())
        return false;
    if (ds->isEditing())
        return true;
    guarded([ds] { ds->edit(); }, m_owner);
    // The dataset's state decides, not the outcome of guarded(): edit() may return without an
    // exception and still leave the row out of editing.
    return ds->isEditing();
}

bool FieldLink::write(const QVariant &value)
{
    if (isReadOnly() || !beginEdit())
        return false;
    db::Field *f = field();
    return guarded([f, &value] { f->setValue(value); }, m_owner);
}

} // namespace ui

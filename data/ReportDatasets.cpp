/*
 * Forwards a report's row walk and field lookups to one database dataset; the adapter keeps no
 * position or rows of its own, so the dataset must outlive it.
 */
#include "data/ReportDatasets.h"

#include "platform/db/Dataset.h"
#include "platform/db/Field.h"

TReportDatasetAdapter::TReportDatasetAdapter(db::Dataset &dataset)
    : m_dataset(dataset)
{
}

bool TReportDatasetAdapter::isOpen() const
{
    return m_dataset.isActive();
}

void TReportDatasetAdapter::open()
{
    m_dataset.open();
}

void TReportDatasetAdapter::first()
{
    m_dataset.first();
}

void TReportDatasetAdapter::next()
{
    m_dataset.next();
}

bool TReportDatasetAdapter::eof() const
{
    // A closed dataset has no rows to walk.
    return !m_dataset.isActive() || m_dataset.eof();
}

QStringList TReportDatasetAdapter::fieldNames() const
{
    QStringList names;
    for (int i = 0; i < m_dataset.fieldCount(); ++i)
        names << m_dataset.field(i).name();
    return names;
}

QVariant TReportDatasetAdapter::value(const QString &field) const
{
    // Without a current row the result is an invalid QVariant, the same as for an unknown field
    // below; hasField() tells the two apart, since it looks at the fields alone.
    if (!m_dataset.isActive() || m_dataset.isEmpty())
        return {};
    const db::Field *f = m_dataset.findField(field);
    return f ? f->value() : QVariant();
}

bool TReportDatasetAdapter::hasField(const QString &field) const
{
    return m_dataset.findField(field) != nullptr;
}

QString TReportDatasetAdapter::fieldLabel(const QString &field) const
{
    const db::Field *f = m_dataset.findField(field);
    return f ? f->displayLabel() : QString();
}

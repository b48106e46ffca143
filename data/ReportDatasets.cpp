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

TComputedReportDataset::TComputedReportDataset(std::vector<Column> columns,
                                               std::function<Rows()> compute)
    : m_columns(std::move(columns))
    , m_compute(std::move(compute))
{
}

void TComputedReportDataset::first()
{
    m_rows = m_compute();
    m_row = 0;
}

void TComputedReportDataset::next()
{
    if (m_row < m_rows.size())
        ++m_row;
}

bool TComputedReportDataset::eof() const
{
    return m_row >= m_rows.size();
}

QStringList TComputedReportDataset::fieldNames() const
{
    QStringList names;
    for (const Column &c : m_columns)
        names << c.name;
    return names;
}

int TComputedReportDataset::columnOf(const QString &field) const
{
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].name.compare(field, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

QVariant TComputedReportDataset::value(const QString &field) const
{
    const int c = columnOf(field);
    if (c < 0 || eof() || size_t(c) >= m_rows[m_row].size())
        return {};
    return m_rows[m_row][size_t(c)];
}

QString TComputedReportDataset::fieldLabel(const QString &field) const
{
    const int c = columnOf(field);
    return c < 0 ? QString() : m_columns[size_t(c)].label;
}

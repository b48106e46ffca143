/*
 * Walks rows through m_visible, a list of row indexes that first() rebuilds and next() steps
 * along; value() reads the row it points at. Without a master the list holds every row, with one
 * it comes from a hash lookup of the master's current key. Call first() after the master moves or
 * the rows change, since nothing else refills the list.
 */
#include "platform/report/MemoryDataset.h"

namespace report {

MemoryDataset::MemoryDataset(const QStringList &fields, std::vector<QVariantList> rows)
    : m_fields(fields)
    , m_rows(std::move(rows))
{
}

void MemoryDataset::setFields(const QStringList &fields)
{
    m_fields = fields;
    // The detail field may now sit in another column than the one indexed.
    m_indexValid = false;
}

void MemoryDataset::addRow(const QVariantList &values)
{
    // The new row stays out of a walk in progress until the next first().
    m_rows.push_back(values);
    m_indexValid = false;
}

void MemoryDataset::clearRows()
{
    m_rows.clear();
    // These are indexes into m_rows, so keeping them would let value() read past its end.
    m_visible.clear();
    m_indexValid = false;
    m_pos = -1;
    m_eof = true;
}

void MemoryDataset::setMaster(const ReportDataset *master, const QString &masterField,
                              const QString &detailField)
{
    m_master = master;
    m_masterField = masterField;
    m_detailField = detailField;
    m_indexValid = false;
}

int MemoryDataset::currentRow() const
{
    if (m_pos < 0 || m_pos >= int(m_visible.size()))
        return -1;
    return m_visible[size_t(m_pos)];
}

void MemoryDataset::open()
{
    m_open = true;
    ++m_openCount;
}

void MemoryDataset::first()
{
    ++m_firstCount;
    m_visible.clear();
    if (!m_master) {
        m_visible.resize(m_rows.size());
        for (size_t i = 0; i < m_rows.size(); ++i)
            m_visible[i] = int(i);
    } else {
        if (!m_indexValid) {
            m_index.clear();
            const int link = fieldIndex(m_detailField);
            // An unknown detail field (link -1) leaves the index empty, so the detail shows no
            // rows.
            for (int i = 0; link >= 0 && i < int(m_rows.size()); ++i) {
                const QVariantList &row = m_rows[size_t(i)];
                // Keys compare as text, so that 1 and "1" from JSON or CSV match.
                if (link < row.size())
                    m_index[row[link].toString()].push_back(i);
            }
            m_indexValid = true;
        }
        const QVariant key = m_master->value(m_masterField);
        // An invalid key would turn into empty text and match rows whose detail field is empty.
        if (key.isValid()) {
            auto it = m_index.constFind(key.toString());
            if (it != m_index.constEnd())
                m_visible = it.value();
        }
    }
    m_pos = m_visible.empty() ? -1 : 0;
    m_eof = m_visible.empty();
}

void MemoryDataset::next()
{
    if (m_eof)
        return;
    // With two visible rows m_pos goes 0, 1, then stays 1 as m_eof is set, so value() still reads
    // the last row.
    if (m_pos + 1 < int(m_visible.size()))
        ++m_pos;
    else
        m_eof = true; // stays on the last row
}

bool MemoryDataset::eof() const
{
    return m_eof;
}

int MemoryDataset::fieldIndex(const QString &field) const
{
    // A report names its fields as the dataset does, mostly: the exact name is found
    // first, at the cost of comparing lengths.
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields[i] == field)
            return i;
    }
    // With fields "ID" and "id", "id" gives 1 above, while "Id" gives 0 here.
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QVariant MemoryDataset::value(const QString &field) const
{
    const int row = currentRow();
    const int col = fieldIndex(field);
    if (row < 0 || col < 0)
        return {};
    const QVariantList &values = m_rows[size_t(row)];
    // A row may hold fewer values than there are fields.
    return col < values.size() ? values[col] : QVariant();
}

bool MemoryDataset::hasField(const QString &field) const
{
    return fieldIndex(field) >= 0;
}

} // namespace report

#pragma once

#include "platform/report/ReportDataset.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <vector>

namespace report {

// A report dataset held in memory: a list of field names and rows of values. Tests, the
// command-line tool and the benchmark use it. A detail can be linked to a master: it then
// shows only the rows whose detail field equals the master's current value of the master
// field, chosen afresh at every first().
class MemoryDataset : public ReportDataset
{
public:
    MemoryDataset() = default;
    explicit MemoryDataset(const QStringList &fields, std::vector<QVariantList> rows = {});

    void setFields(const QStringList &fields);
    void addRow(const QVariantList &values);
    void clearRows();
    int rowCount() const { return int(m_rows.size()); }
    const std::vector<QVariantList> &rows() const { return m_rows; }

    // Shows only the rows whose `detailField` equals `master`'s current `masterField`.
    // The master is observed, not owned.
    void setMaster(const ReportDataset *master, const QString &masterField,
                   const QString &detailField);

    // Starts closed unless set open; open() counts how often it was opened.
    void setOpen(bool open) { m_open = open; }
    int openCount() const { return m_openCount; }
    // How often first() was called: a detail is walked once per master row.
    int firstCount() const { return m_firstCount; }
    // The index in rows() of the current row, -1 when none.
    int currentRow() const;

    bool isOpen() const override { return m_open; }
    void open() override;
    void first() override;
    void next() override;
    bool eof() const override;
    QStringList fieldNames() const override { return m_fields; }
    QVariant value(const QString &field) const override;
    bool hasField(const QString &field) const override;

private:
    int fieldIndex(const QString &field) const;

    QStringList m_fields;
    std::vector<QVariantList> m_rows;
    std::vector<int> m_visible; // indexes into m_rows after the master link
    int m_pos = -1;
    bool m_eof = true;
    bool m_open = false;
    int m_openCount = 0;
    int m_firstCount = 0;
    // Rows by the text of their detail field, built on the first walk after a change.
    QHash<QString, std::vector<int>> m_index;
    bool m_indexValid = false;
    const ReportDataset *m_master = nullptr;
    QString m_masterField;
    QString m_detailField;
};

} // namespace report

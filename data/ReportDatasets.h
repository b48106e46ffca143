#pragma once

#include "platform/report/ReportDataset.h"

#include <functional>
#include <vector>

namespace db {
class Dataset;
}

// One of the module's datasets as a report dataset (frxAgreement over qAgreement). The
// walk moves the dataset's own current row, so the rules that keep details in step with
// their masters reopen the details as the report goes from contract to contract, as they
// do when the user moves in a grid. Listing the fields never moves anything.
class TReportDatasetAdapter : public report::ReportDataset
{
public:
    explicit TReportDatasetAdapter(db::Dataset &dataset);

    bool isOpen() const override;
    void open() override;
    void first() override;
    void next() override;
    bool eof() const override;
    QStringList fieldNames() const override;
    QVariant value(const QString &field) const override;
    bool hasField(const QString &field) const override;
    QString fieldLabel(const QString &field) const override;

    db::Dataset &dataset() const { return m_dataset; }

private:
    db::Dataset &m_dataset;
};

// A list the module computes for the current contract as a report dataset: read afresh
// each time a band starts it, so under the contract list it shows each contract's own.
class TComputedReportDataset : public report::ReportDataset
{
public:
    struct Column
    {
        QString name;
        QString label;
    };
    using Rows = std::vector<std::vector<QVariant>>;
    TComputedReportDataset(std::vector<Column> columns, std::function<Rows()> compute);

    bool isOpen() const override { return true; }
    void open() override {}
    void first() override;
    void next() override;
    bool eof() const override;
    QStringList fieldNames() const override;
    QVariant value(const QString &field) const override;
    QString fieldLabel(const QString &field) const override;

private:
    int columnOf(const QString &field) const;
    std::vector<Column> m_columns;
    std::function<Rows()> m_compute;
    Rows m_rows;
    size_t m_row = 0;
};

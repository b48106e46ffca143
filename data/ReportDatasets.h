#pragma once

#include "platform/report/ReportDataset.h"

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

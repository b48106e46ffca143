#pragma once

#include "data/PriceData.h"
#include "platform/report/ReportDataset.h"

class TfDBData;

// The itemised price of the contract the report stands on (the current row of
// qAgreement, moved by the report's walk), read when the report first asks for it on
// that contract: frxAgreementPrice, one row per line with the window's number in the
// contract; frxAgreementPriceSum, one row with the sums and how long an offer holds.
class TPriceReportDataset : public report::ReportDataset
{
public:
    enum Kind { Lines, Sums };
    TPriceReportDataset(TfDBData &data, Kind kind);

    bool isOpen() const override { return true; }
    void open() override { }
    void first() override;
    void next() override;
    bool eof() const override;
    QStringList fieldNames() const override;
    QVariant value(const QString &field) const override;
    QString fieldLabel(const QString &field) const override;

    // Days an offer printed today holds.
    static constexpr int OfferDays = 14;

private:
    int rows() const;

    TfDBData &m_data;
    Kind m_kind;
    AgreementPrice m_price;
    std::vector<int> m_windowNo; // per line
    int m_row = 0;
};

#pragma once

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

namespace db {
class DataSource;
class Dataset;
}
class TfDBData;
class TReportDatasetAdapter;
namespace report {
class Engine;
}

// The datasets of the work after a contract is signed: finding a contract in every period,
// a customer's contracts, who owes and the production list. Each is read by a procedure of
// our own for what its window asks; none has rows to write. A part of the dataset module
// (its child, over its connection), its report datasets offered to the module's engine.
class TFollowupData : public QObject
{
    Q_OBJECT
public:
    // The one of the module, made on first use.
    static TFollowupData &of(TfDBData &data);

    TfDBData &DBData;

    db::Dataset *qFindAgreement = nullptr;
    db::Dataset *qDebtor = nullptr;
    db::Dataset *qClientAgreement = nullptr;
    db::Dataset *qProductionList = nullptr;
    db::Dataset *qInstallation = nullptr;
    db::Dataset *qInstallationOrder = nullptr;
    db::DataSource *dFindAgreement = nullptr;
    db::DataSource *dDebtor = nullptr;
    db::DataSource *dClientAgreement = nullptr;
    db::DataSource *dProductionList = nullptr;
    db::DataSource *dInstallation = nullptr;
    db::DataSource *dInstallationOrder = nullptr;

    // The contracts of every period that hold each word of `text` (a part of the number, a
    // name, the street, the house) or, for a phone, its digits; the newest first.
    void FindAgreements(const QString &text);
    // The contracts older than `days` days on which something is still owed, most first.
    void OpenDebtors(int days);
    // Every contract of the customer with its sum, paid and owed.
    void OpenClientAgreements(const QVariant &clientId);
    // The windows of the contracts dated in the period, of one office and one profile (null:
    // any).
    void OpenProductionList(const QDate &begin, const QDate &end, const QVariant &officeId,
                            const QVariant &profileId);

    // The bookings from `begin` to `end`, a row per contract and installer with how many
    // contracts that installer has that day, and the contracts of the working period
    // (`periodBegin` to `periodEnd`) without a day.
    void OpenInstallations(const QDate &begin, const QDate &end, const QDate &periodBegin,
                           const QDate &periodEnd);
    // The installers' order: the contracts booked from `begin` to `end`, by day and time.
    void OpenInstallationOrder(const QDate &begin, const QDate &end);
    // A contract's booking: its day (null: none) and time ("" when none was agreed).
    struct TInstallation
    {
        QDate date;
        QString time;
    };
    TInstallation InstallationOf(const QVariant &agreementId);
    // Books the contract for that day and time ("": no time); a null day takes it back.
    void SetInstallation(const QVariant &agreementId, const QDate &date, const QString &time);

    // Most rows the find lists.
    static constexpr int FindLimit = 200;

private:
    explicit TFollowupData(TfDBData &data);
    ~TFollowupData() override;
    db::Dataset *make(const char *name, const QString &title, const QString &readSql,
                      db::DataSource *&source);

    QPointer<report::Engine> m_engine; // the module's, gone first when the module goes
    std::vector<std::unique_ptr<TReportDatasetAdapter>> m_reportDatasets;
};

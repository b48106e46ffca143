#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>
#include <vector>

class TfDBData;
namespace report {
class ReportDataset;
}

namespace db {
class DataSource;
class Dataset;
} // namespace db

// One line of a contract window's price: the window by its list, a material or option, a
// drip edge, the installation. Prices carry the firm's markup.
struct PriceLine
{
    enum Kind { Window = 1, Material = 2, Otliv = 3, Installation = 4 };
    QVariant agreementWindowId;
    int kind = 0;
    QString name;
    std::optional<double> quantity;
    QString unit;
    std::optional<double> price;
    std::optional<double> amount;
    QVariant priceListId;
    QDate priceDate;
    QString problem; // empty: priced
    bool agreed = false; // recorded when the contract was priced
};

struct WindowPrice
{
    QVariant agreementWindowId;
    double price = 0;
    QString problem;
    bool agreed = false;
};

// A contract's price as the server computes it.
struct AgreementPrice
{
    QVariant agreementId;
    bool valid = false; // the contract was found
    bool hasPriceLists = false;
    QVariant summa;
    double discount = 0; // percent
    double subtotal = 0;
    double discountSum = 0;
    double total = 0;
    int problems = 0;
    QString firstProblem;
    int windows = 0;
    int agreedWindows = 0;
    QDate priceDate;
    std::vector<WindowPrice> windowPrices;
    std::vector<PriceLine> lines;
    // The lines refused when it was to be agreed (nothing was agreed then).
    std::vector<PriceLine> refused;
};

// What a window's own price is computed from while its sizes are typed.
struct WindowPriceBasis
{
    bool valid = false;
    bool hasPriceLists = false;
    QVariant priceListId;
    QString priceListName;
    int scheme = 1; // 1 table, 2 per square metre
    int rounding = 1; // 1 next node, 2 interpolated
    std::optional<double> areaPrice;
    double minArea = 0;
    double markup = 0;
    QVariant widthPositionId;
    QVariant heightPositionId;
    double otherSum = 0; // materials, drip edges, installation
    int otherProblems = 0;
    QString problem; // why the window cannot be priced by a list whatever its sizes
    struct Cell
    {
        int width;
        int height;
        double price;
    };
    std::vector<Cell> cells;
};

// The prices of the firm (beyond the catalogs of the given windows): the price lists with
// their tables, the prices of materials, drip edges and installation, the markup, and what
// each contract comes to. Owned by the data module (one per module, made on first use);
// nothing of it is read until it is used, so a firm without price lists reads nothing more
// than before.
class PriceData : public QObject
{
    Q_OBJECT
public:
    static PriceData &of(TfDBData &data);

    db::Dataset *qPriceList;
    db::DataSource *dPriceList;
    db::Dataset *qMaterialPrice;
    db::DataSource *dMaterialPrice;
    db::Dataset *qOtlivGroupPrice;
    db::DataSource *dOtlivGroupPrice;
    db::Dataset *qInstallationPrice;
    db::DataSource *dInstallationPrice;
    db::Dataset *qPriceSetting;
    db::DataSource *dPriceSetting;

    // ---- the table of a price list: widths across, heights down
    struct Table
    {
        std::vector<int> widths; // ascending
        std::vector<int> heights; // ascending
        // prices[h][w]; null: no price at that node
        std::vector<std::vector<std::optional<double>>> prices;
    };
    Table ReadTable(const QVariant &priceListId);
    // Stores the whole table in one call; it stands whole, old or new.
    void WriteTable(const QVariant &priceListId, const Table &table);

    // ---- what contracts come to
    // Whether the firm has a live price list (read once, again after ForgetPriceListsKnown).
    bool HasPriceLists();
    void ForgetPriceListsKnown() { m_hasLists.reset(); }
    AgreementPrice ReadAgreementPrice(const QVariant &agreementId);
    // Agrees the price (again: every window anew under today's lists).
    AgreementPrice PriceAgreement(const QVariant &agreementId, bool again);
    void SetDiscount(const QVariant &agreementId, const QVariant &percent);
    WindowPriceBasis ReadWindowBasis(const QVariant &agreementWindowId);

    // What each contract of a period comes to, read for the register.
    void ReadPeriodPrices(const QDate &first, const QDate &last);
    struct ContractPrice
    {
        double price = 0;
        int problems = 0;
    };
    std::optional<ContractPrice> PeriodPrice(const QVariant &agreementId) const;
    int PeriodPriceCount() const { return int(m_period.size()); }
    // The price of the current contract's windows (read with ReadAgreementPrice).
    const AgreementPrice &CurrentAgreementPrice() const { return m_current; }
    std::optional<WindowPrice> CurrentWindowPrice(const QVariant &agreementWindowId) const;

    // Keeps the prices the register and the window panel show in step: the period's when
    // the contract list is read for another period, the current contract's when it moves
    // or a row of its windows is stored. Each read waits for the event loop, so a move
    // or a post finishes first; nothing is read while the firm has no price list.
    void FollowContracts();
    // Runs the reads waiting now (tests, and whoever needs the prices at once).
    void ReadPending();

signals:
    // A contract's price was read anew (the register's and the window panel's columns).
    void pricesChanged();

private:
    explicit PriceData(TfDBData &data);
    ~PriceData() override;
    db::Dataset *makeDataset(const QString &name, const QString &title, const QString &readSql,
                             const QString &deleteSql, db::DataSource **source);
    void remember(const AgreementPrice &price);

    void schedule();

    TfDBData &m_data;
    std::vector<std::unique_ptr<report::ReportDataset>> m_reportDatasets;
    bool m_following = false;
    bool m_pendingPeriod = false;
    bool m_pendingCurrent = false;
    bool m_scheduled = false;
    QDate m_periodFirst, m_periodLast;
    quint64 m_posts = 0;
    std::optional<bool> m_hasLists;
    QHash<qint64, ContractPrice> m_period;
    AgreementPrice m_current;
};

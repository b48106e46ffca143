#include "data/PriceData.h"

#include "data/PriceReport.h"
#include "data/uDBData.h"
#include "platform/report/Engine.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"
#include "platform/db/Error.h"
#include "platform/db/Types.h"

#include <QJsonArray>
#include <QTimer>
#include <QJsonDocument>
#include <map>
#include <set>
#include <utility>

namespace {

using db::FieldType;

db::FieldDef field(const QString &name, FieldType type, const QString &label, bool shown,
                   int size = 0)
{
    db::FieldDef f;
    f.name = name;
    f.type = type;
    f.label = label;
    f.visible = shown;
    f.size = size;
    return f;
}

db::FieldDef lookup(const QString &name, const QString &label, const QString &keyField,
                    db::Dataset *dataset, const QString &lookupKey, int size = 25)
{
    db::FieldDef f = field(name, FieldType::String, label, true, size);
    f.lookup = true;
    f.keyField = keyField;
    f.lookupDataset = dataset;
    f.lookupKeyField = lookupKey;
    f.lookupResultField = QStringLiteral("name");
    return f;
}

std::optional<double> number(const QVariant &v)
{
    if (v.isNull())
        return std::nullopt;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

const std::vector<QVariant> *firstRow(const db::Result &r)
{
    return r.rows.empty() ? nullptr : &r.rows.front();
}

// A result's columns by name, for rows read field by field.
struct Columns
{
    const db::Result &r;
    QVariant at(const std::vector<QVariant> &row, const char *name) const
    {
        const int i = r.columnIndex(QLatin1String(name));
        return i < 0 ? QVariant() : row[std::size_t(i)];
    }
};

std::vector<PriceLine> linesOf(const db::Result &r)
{
    const Columns c {r};
    std::vector<PriceLine> out;
    out.reserve(r.rows.size());
    for (const auto &row : r.rows) {
        PriceLine l;
        l.agreementWindowId = c.at(row, "AgreementWindowId");
        l.kind = c.at(row, "Kind").toInt();
        l.name = c.at(row, "name").toString();
        l.quantity = number(c.at(row, "quantity"));
        l.unit = c.at(row, "Unit").toString();
        l.price = number(c.at(row, "price"));
        l.amount = number(c.at(row, "amount"));
        l.priceListId = c.at(row, "PriceListId");
        l.priceDate = c.at(row, "PriceDate").toDate();
        l.problem = c.at(row, "Problem").toString();
        l.agreed = c.at(row, "Agreed").toInt() == 1;
        out.push_back(std::move(l));
    }
    return out;
}

// The three sets of korvana_get_agreement_price from `first` on.
AgreementPrice priceOf(const std::vector<db::Result> &sets, std::size_t first)
{
    AgreementPrice p;
    if (sets.size() < first + 3)
        return p;
    const db::Result &sums = sets[first];
    if (const auto *row = firstRow(sums)) {
        const Columns c {sums};
        p.valid = true;
        p.agreementId = c.at(*row, "AgreementId");
        p.summa = c.at(*row, "summa");
        p.discount = c.at(*row, "Discount").toDouble();
        p.subtotal = c.at(*row, "Subtotal").toDouble();
        p.discountSum = c.at(*row, "DiscountSum").toDouble();
        p.total = c.at(*row, "Total").toDouble();
        p.problems = c.at(*row, "Problems").toInt();
        p.firstProblem = c.at(*row, "FirstProblem").toString();
        p.windows = c.at(*row, "Windows").toInt();
        p.agreedWindows = c.at(*row, "AgreedWindows").toInt();
        p.priceDate = c.at(*row, "PriceDate").toDate();
        p.hasPriceLists = c.at(*row, "HasPriceLists").toInt() == 1;
    }
    const db::Result &windows = sets[first + 1];
    const Columns w {windows};
    for (const auto &row : windows.rows)
        p.windowPrices.push_back({w.at(row, "AgreementWindowId"), w.at(row, "Price").toDouble(),
                                  w.at(row, "Problem").toString(),
                                  w.at(row, "Agreed").toInt() == 1});
    p.lines = linesOf(sets[first + 2]);
    return p;
}

} // namespace

PriceData::PriceData(TfDBData &data)
    : QObject(&data)
    , m_data(data)
{
    setObjectName(QStringLiteral("PriceData"));
    qPriceList = makeDataset(QStringLiteral("qPriceList"), QStringLiteral("Прайс-листы"),
                             QStringLiteral("call korvana_get_price_lists();"),
                             QStringLiteral("call korvana_del_price_list(:PriceListId);"),
                             &dPriceList);
    qPriceList->addField(field(QStringLiteral("PriceListId"), FieldType::Integer, {}, false));
    qPriceList->addField(
        field(QStringLiteral("name"), FieldType::String, QStringLiteral("Название"), true, 75));
    qPriceList->addField(
        field(QStringLiteral("ValidFrom"), FieldType::Date, QStringLiteral("Действует с"), true));
    qPriceList->addField(field(QStringLiteral("Scheme"), FieldType::Integer, {}, false));
    qPriceList->addField(field(QStringLiteral("Rounding"), FieldType::Integer, {}, false));
    qPriceList->addField(field(QStringLiteral("WindowProfileId"), FieldType::Integer, {}, false));
    qPriceList->addField(field(QStringLiteral("WindowGroupId"), FieldType::Integer, {}, false));
    qPriceList->addField(field(QStringLiteral("WindowTypeId"), FieldType::Integer, {}, false));
    qPriceList->addField(field(QStringLiteral("AreaPrice"), FieldType::Float,
                               QStringLiteral("Цена за м²"), false));
    qPriceList->addField(field(QStringLiteral("MinArea"), FieldType::Float,
                               QStringLiteral("Мин. площадь, м²"), false));
    qPriceList->addField(field(QStringLiteral("IsDeleted"), FieldType::Boolean, {}, false));
    qPriceList->addField(lookup(QStringLiteral("WindowProfileName"), QStringLiteral("Профиль"),
                                QStringLiteral("WindowProfileId"), data.qWindowProfile,
                                QStringLiteral("WindowProfileId")));
    qPriceList->addField(lookup(QStringLiteral("WindowGroupName"), QStringLiteral("Вид окна"),
                                QStringLiteral("WindowGroupId"), data.qWindowGroup,
                                QStringLiteral("WindowGroupId")));
    qPriceList->addField(lookup(QStringLiteral("WindowTypeName"), QStringLiteral("Тип окна"),
                                QStringLiteral("WindowTypeId"), data.qWindowType,
                                QStringLiteral("WindowTypeId")));

    qMaterialPrice = makeDataset(
        QStringLiteral("qMaterialPrice"), QStringLiteral("Цены материалов"),
        QStringLiteral("call korvana_get_material_prices();"),
        QStringLiteral("call korvana_del_material_price(:MaterialPriceId);"), &dMaterialPrice);
    qMaterialPrice->addField(field(QStringLiteral("MaterialPriceId"), FieldType::Integer, {}, false));
    qMaterialPrice->addField(field(QStringLiteral("MaterialId"), FieldType::Integer, {}, false));
    qMaterialPrice->addField(lookup(QStringLiteral("MaterialName"),
                                    QStringLiteral("Материал или опция"),
                                    QStringLiteral("MaterialId"), data.qMaterial,
                                    QStringLiteral("MaterialId"), 40));
    qMaterialPrice->addField(
        field(QStringLiteral("price"), FieldType::Float, QStringLiteral("Цена, руб."), true));
    qMaterialPrice->addField(
        field(QStringLiteral("Unit"), FieldType::String, QStringLiteral("Ед."), true, 10));
    qMaterialPrice->addField(field(QStringLiteral("IsDeleted"), FieldType::Boolean, {}, false));

    qOtlivGroupPrice = makeDataset(
        QStringLiteral("qOtlivGroupPrice"), QStringLiteral("Цены отливов"),
        QStringLiteral("call korvana_get_otliv_group_prices();"),
        QStringLiteral("call korvana_del_otliv_group_price(:OtlivGroupPriceId);"),
        &dOtlivGroupPrice);
    qOtlivGroupPrice->addField(
        field(QStringLiteral("OtlivGroupPriceId"), FieldType::Integer, {}, false));
    qOtlivGroupPrice->addField(field(QStringLiteral("OtlivGroupId"), FieldType::Integer, {}, false));
    qOtlivGroupPrice->addField(lookup(QStringLiteral("OtlivGroupName"), QStringLiteral("Вид отлива"),
                                      QStringLiteral("OtlivGroupId"), data.qOtlivGroup,
                                      QStringLiteral("OtlivGroupId"), 40));
    qOtlivGroupPrice->addField(field(QStringLiteral("price"), FieldType::Float,
                                     QStringLiteral("Цена за метр, руб."), true));
    qOtlivGroupPrice->addField(field(QStringLiteral("IsDeleted"), FieldType::Boolean, {}, false));

    qInstallationPrice = makeDataset(
        QStringLiteral("qInstallationPrice"), QStringLiteral("Цены монтажа"),
        QStringLiteral("call korvana_get_installation_prices();"),
        QStringLiteral("call korvana_del_installation_price(:InstallationPriceId);"),
        &dInstallationPrice);
    qInstallationPrice->addField(
        field(QStringLiteral("InstallationPriceId"), FieldType::Integer, {}, false));
    qInstallationPrice->addField(field(QStringLiteral("WindowGroupId"), FieldType::Integer, {}, false));
    qInstallationPrice->addField(lookup(QStringLiteral("WindowGroupName"), QStringLiteral("Вид окна"),
                                        QStringLiteral("WindowGroupId"), data.qWindowGroup,
                                        QStringLiteral("WindowGroupId"), 30));
    qInstallationPrice->addField(
        field(QStringLiteral("ApartmentPlanningId"), FieldType::Integer, {}, false));
    qInstallationPrice->addField(lookup(QStringLiteral("ApartmentPlanningName"),
                                        QStringLiteral("Планировка"),
                                        QStringLiteral("ApartmentPlanningId"),
                                        data.qApartmentPlanning,
                                        QStringLiteral("ApartmentPlanningId"), 25));
    qInstallationPrice->addField(field(QStringLiteral("price"), FieldType::Float,
                                       QStringLiteral("Монтаж окна, руб."), true));
    qInstallationPrice->addField(field(QStringLiteral("IsDeleted"), FieldType::Boolean, {}, false));

    qPriceSetting = makeDataset(QStringLiteral("qPriceSetting"), QStringLiteral("Наценка"),
                                QStringLiteral("call korvana_get_price_setting();"), QString(),
                                &dPriceSetting);
    qPriceSetting->addField(field(QStringLiteral("PriceSettingId"), FieldType::Integer, {}, false));
    qPriceSetting->addField(
        field(QStringLiteral("Markup"), FieldType::Float, QStringLiteral("Наценка, %"), true));

    // A list entered or deleted decides whether contracts are priced at all.
    connect(qPriceList, &db::Dataset::stateChanged, this, [this] { m_hasLists.reset(); });

    // The itemised price for the report engine (the offer, the contract sheet). The engine
    // is the module's child made before this one, so it goes first and never reads these
    // after they are gone.
    if (data.frxMainReport) {
        for (auto [kind, name] : {std::pair {TPriceReportDataset::Lines, "frxAgreementPrice"},
                                  std::pair {TPriceReportDataset::Sums, "frxAgreementPriceSum"}}) {
            m_reportDatasets.push_back(std::make_unique<TPriceReportDataset>(data, kind));
            data.frxMainReport->setDataset(QLatin1String(name), m_reportDatasets.back().get());
        }
    }
}

PriceData::~PriceData() = default;

PriceData &PriceData::of(TfDBData &data)
{
    if (auto *existing = data.findChild<PriceData *>(QString(), Qt::FindDirectChildrenOnly))
        return *existing;
    return *new PriceData(data);
}

db::Dataset *PriceData::makeDataset(const QString &name, const QString &title,
                                    const QString &readSql, const QString &deleteSql,
                                    db::DataSource **source)
{
    auto *ds = new db::Dataset(m_data.connection(), name, this);
    ds->setObjectName(name);
    ds->setTitle(title);
    ds->setReadSql(readSql);
    ds->setDeleteSql(deleteSql);
    ds->setDeletedMarkFieldName(QStringLiteral("IsDeleted"));
    *source = new db::DataSource(ds, this);
    (*source)->setObjectName(QLatin1Char('d') + name.mid(1));
    return ds;
}

PriceData::Table PriceData::ReadTable(const QVariant &priceListId)
{
    const db::Result r = m_data.connection()->execute(
        QStringLiteral("call korvana_get_price_list_cells(:IDPriceList);"),
        {{QStringLiteral("IDPriceList"), priceListId}}, db::Connection::Access::Read);
    const int w = r.columnIndex(QStringLiteral("Width"));
    const int h = r.columnIndex(QStringLiteral("Height"));
    const int p = r.columnIndex(QStringLiteral("price"));
    std::set<int> widths, heights;
    std::map<std::pair<int, int>, double> cells;
    for (const auto &row : r.rows) {
        if (row[w].isNull() || row[h].isNull())
            continue;
        const int cw = row[w].toInt(), ch = row[h].toInt();
        widths.insert(cw);
        heights.insert(ch);
        if (!row[p].isNull())
            cells[{cw, ch}] = row[p].toDouble();
    }
    Table t;
    t.widths.assign(widths.begin(), widths.end());
    t.heights.assign(heights.begin(), heights.end());
    t.prices.assign(t.heights.size(), std::vector<std::optional<double>>(t.widths.size()));
    for (std::size_t y = 0; y < t.heights.size(); ++y)
        for (std::size_t x = 0; x < t.widths.size(); ++x)
            if (const auto it = cells.find({t.widths[x], t.heights[y]}); it != cells.end())
                t.prices[y][x] = it->second;
    return t;
}

void PriceData::WriteTable(const QVariant &priceListId, const Table &table)
{
    QJsonArray cells;
    for (std::size_t y = 0; y < table.heights.size(); ++y)
        for (std::size_t x = 0; x < table.widths.size(); ++x)
            if (y < table.prices.size() && x < table.prices[y].size() && table.prices[y][x])
                cells.append(QJsonArray {table.widths[x], table.heights[y], *table.prices[y][x]});
    m_data.connection()->execute(
        QStringLiteral("call korvana_set_price_list_cells(:IDPriceList, :Cells);"),
        {{QStringLiteral("IDPriceList"), priceListId},
         {QStringLiteral("Cells"),
          QString::fromUtf8(QJsonDocument(cells).toJson(QJsonDocument::Compact))}});
    m_hasLists.reset();
}

bool PriceData::HasPriceLists()
{
    if (!m_hasLists) {
        const db::Result r = m_data.connection()->execute(
            QStringLiteral("SELECT EXISTS (SELECT 1 FROM `price_list` WHERE `IsDeleted` = 0)"), {},
            db::Connection::Access::Read);
        m_hasLists = !r.rows.empty() && r.rows.front().front().toInt() == 1;
    }
    return *m_hasLists;
}

void PriceData::remember(const AgreementPrice &price)
{
    if (!price.valid)
        return;
    m_hasLists = price.hasPriceLists;
    m_current = price;
    m_period[price.agreementId.toLongLong()] = {price.total, price.problems};
    emit pricesChanged();
}

AgreementPrice PriceData::ReadAgreementPrice(const QVariant &agreementId)
{
    const std::vector<db::Result> sets = m_data.connection()->executeAll(
        QStringLiteral("call korvana_get_agreement_price(:IDAgreement);"),
        {{QStringLiteral("IDAgreement"), agreementId}});
    AgreementPrice p = priceOf(sets, 0);
    remember(p);
    return p;
}

AgreementPrice PriceData::PriceAgreement(const QVariant &agreementId, bool again)
{
    const std::vector<db::Result> sets = m_data.connection()->executeAll(
        QStringLiteral("call korvana_price_agreement(:IDAgreement, :Again);"),
        {{QStringLiteral("IDAgreement"), agreementId}, {QStringLiteral("Again"), again ? 1 : 0}},
        db::Connection::Access::Write);
    if (sets.empty())
        throw db::Error(QStringLiteral("Сервер не вернул цену договора"));
    AgreementPrice p = priceOf(sets, 1);
    for (PriceLine &l : linesOf(sets.front()))
        if (!l.problem.isEmpty())
            p.refused.push_back(std::move(l));
    remember(p);
    return p;
}

void PriceData::SetDiscount(const QVariant &agreementId, const QVariant &percent)
{
    m_data.connection()->execute(
        QStringLiteral("call korvana_set_agreement_discount(:IDAgreement, :Discount);"),
        {{QStringLiteral("IDAgreement"), agreementId}, {QStringLiteral("Discount"), percent}});
}

WindowPriceBasis PriceData::ReadWindowBasis(const QVariant &agreementWindowId)
{
    const std::vector<db::Result> sets = m_data.connection()->executeAll(
        QStringLiteral("call korvana_get_window_price_basis(:IDAgreementWindow);"),
        {{QStringLiteral("IDAgreementWindow"), agreementWindowId}});
    WindowPriceBasis b;
    if (sets.empty())
        return b;
    if (const auto *row = firstRow(sets[0])) {
        const Columns c {sets[0]};
        b.valid = true;
        b.hasPriceLists = c.at(*row, "HasPriceLists").toInt() == 1;
        b.priceListId = c.at(*row, "PriceListId");
        b.priceListName = c.at(*row, "PriceListName").toString();
        b.scheme = c.at(*row, "Scheme").toInt();
        b.rounding = c.at(*row, "Rounding").toInt();
        b.areaPrice = number(c.at(*row, "AreaPrice"));
        b.minArea = c.at(*row, "MinArea").toDouble();
        b.markup = c.at(*row, "Markup").toDouble();
        b.widthPositionId = c.at(*row, "WidthPositionId");
        b.heightPositionId = c.at(*row, "HeightPositionId");
        b.otherSum = c.at(*row, "OtherSum").toDouble();
        b.otherProblems = c.at(*row, "OtherProblems").toInt();
        b.problem = c.at(*row, "Problem").toString();
    }
    if (sets.size() > 1)
        for (const auto &row : sets[1].rows)
            if (!row[0].isNull() && !row[1].isNull() && !row[2].isNull())
                b.cells.push_back({row[0].toInt(), row[1].toInt(), row[2].toDouble()});
    return b;
}

void PriceData::ReadPeriodPrices(const QDate &first, const QDate &last)
{
    const db::Result r = m_data.connection()->execute(
        QStringLiteral("call korvana_get_period_price(:BeginDate, :EndDate);"),
        {{QStringLiteral("BeginDate"), first}, {QStringLiteral("EndDate"), last}},
        db::Connection::Access::Read);
    QHash<qint64, ContractPrice> period;
    period.reserve(qsizetype(r.rows.size()));
    for (const auto &row : r.rows)
        period.insert(row[0].toLongLong(), {row[1].toDouble(), row[2].toInt()});
    m_period = std::move(period);
    emit pricesChanged();
}

std::optional<PriceData::ContractPrice> PriceData::PeriodPrice(const QVariant &agreementId) const
{
    if (agreementId.isNull())
        return std::nullopt;
    const auto it = m_period.constFind(agreementId.toLongLong());
    if (it == m_period.constEnd())
        return std::nullopt;
    return *it;
}

std::optional<WindowPrice> PriceData::CurrentWindowPrice(const QVariant &agreementWindowId) const
{
    for (const WindowPrice &w : m_current.windowPrices)
        if (db::sameKey(w.agreementWindowId, agreementWindowId))
            return w;
    return std::nullopt;
}

void PriceData::FollowContracts()
{
    if (m_following)
        return;
    m_following = true;
    connect(m_data.qAgreement, &db::Dataset::reset, this, [this] {
        const QDate first = m_data.qAgreement->param(QStringLiteral("BeginDate")).toDate();
        const QDate last = m_data.qAgreement->param(QStringLiteral("EndDate")).toDate();
        if (m_data.qAgreement->isActive() && (first != m_periodFirst || last != m_periodLast)) {
            m_pendingPeriod = true;
            schedule();
        }
    });
    connect(m_data.qAgreementWindow, &db::Dataset::reset, this, [this] {
        m_pendingCurrent = true;
        schedule();
    });
    for (db::Dataset *ds : {m_data.qAgreementWindow, m_data.qAgreementWindowSizePosition,
                            m_data.qAgreementWindowMaterial, m_data.qAgreementWindowOtliv,
                            m_data.qAgreementWindowOtlivSizePosition})
        connect(ds, &db::Dataset::stateChanged, this, [this](db::Dataset::State state) {
            if (state != db::Dataset::State::Browse)
                return;
            quint64 posts = 0;
            for (db::Dataset *d : {m_data.qAgreementWindow, m_data.qAgreementWindowSizePosition,
                                   m_data.qAgreementWindowMaterial, m_data.qAgreementWindowOtliv,
                                   m_data.qAgreementWindowOtlivSizePosition})
                posts += d->postCount();
            if (posts != m_posts) {
                m_posts = posts;
                m_pendingCurrent = true;
                schedule();
            }
        });
}

void PriceData::schedule()
{
    if (m_scheduled)
        return;
    m_scheduled = true;
    QTimer::singleShot(0, this, [this] {
        try {
            ReadPending();
        } catch (const db::Error &) {
            // The prices are shown again by the next read; the action itself went through.
        }
    });
}

void PriceData::ReadPending()
{
    m_scheduled = false;
    if (!m_pendingPeriod && !m_pendingCurrent)
        return;
    const bool period = std::exchange(m_pendingPeriod, false);
    const bool current = std::exchange(m_pendingCurrent, false);
    if (!m_data.connection()->isConnected() || !HasPriceLists()) {
        if (!m_current.windowPrices.empty() || !m_period.isEmpty()) {
            m_current = {};
            m_period.clear();
            emit pricesChanged();
        }
        return;
    }
    // A period of thousands of contracts is priced by the server in seconds, so the
    // register's column then shows only the contracts priced one by one (moved to,
    // edited), and the list itself stays quick.
    constexpr int MostPricedAtOnce = 2000;
    if (period && m_data.qAgreement->isActive()
        && m_data.qAgreement->recordCount() <= MostPricedAtOnce) {
        m_periodFirst = m_data.qAgreement->param(QStringLiteral("BeginDate")).toDate();
        m_periodLast = m_data.qAgreement->param(QStringLiteral("EndDate")).toDate();
        ReadPeriodPrices(m_periodFirst, m_periodLast);
    }
    const db::Dataset *contracts = m_data.qAgreement;
    if (current) {
        const QVariant id = contracts->isActive() && !contracts->isEmpty()
                                && contracts->state() != db::Dataset::State::Insert
                            ? contracts->fieldByName(QStringLiteral("AgreementId")).value()
                            : QVariant();
        if (id.isNull()) {
            m_current = {};
            emit pricesChanged();
        } else {
            ReadAgreementPrice(id);
        }
    }
}

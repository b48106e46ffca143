#include "data/uDBData.h"

#include "data/uDBCustom.h"
#include "data/uDBDataDefinitions.h"
#include "data/ReportDatasets.h"
#include "platform/report/windows/DesignDocument.h"
#include "platform/report/Engine.h"
#include "platform/db/BatchRead.h"
#include "platform/db/Connection.h"
#include "platform/db/Error.h"
#include "platform/ui/ErrorBox.h"
#include "platform/ui/Values.h"

#include <QHash>
#include <algorithm>
#include <stdexcept>

TfDBData *fDBData = nullptr;

namespace {

db::Connection *moduleConnection(db::Connection *given)
{
    if (given)
        return given;
    if (!fDBCustom)
        throw db::Error(QStringLiteral("The connection module does not exist"));
    return &fDBCustom->MyConnect;
}

bool hasCurrentRow(const db::Dataset &ds)
{
    return ds.isActive() && !ds.isEmpty();
}

[[noreturn]] void badDeclaration(const QString &what)
{
    throw std::logic_error(what.toStdString());
}

} // namespace

// The declared links with the datasets resolved.
struct TfDBData::Links
{
    struct Master
    {
        db::Dataset *master;
        QString masterKey;
        QString param;
        QString postedField;
        dbdata::WithoutMaster without;
        bool newRowsOnly;
    };
    struct Declared
    {
        std::vector<Master> masters;
        std::vector<db::Dataset *> details;
        QString chooseFirst;
        QString detailsSql;
        std::vector<db::BatchRead::Target> together;
        // The sets of the call that opens the dataset with its details (its openSql), in
        // order; the call takes the dataset's own parameters.
        std::vector<db::BatchRead::Target> openTargets;
    };
    QHash<const db::Dataset *, Declared> of;
    const std::vector<db::Dataset *> none;

    const Declared *find(const db::Dataset &ds) const
    {
        const auto it = of.constFind(&ds);
        return it == of.constEnd() ? nullptr : &*it;
    }
};

TfDBData::TfDBData(db::Connection *connection, QObject *parent)
    : QObject(parent)
    , m_connection(moduleConnection(connection))
    , m_links(std::make_unique<Links>())
{
    setObjectName(QStringLiteral("fDBData"));
    const auto &defs = dbdata::definitions();
    m_entries.reserve(defs.size());

    for (const dbdata::DatasetDefinition &def : defs) {
        auto *ds = new db::Dataset(m_connection, def.name, this);
        ds->setObjectName(def.name);
        ds->setReadSql(def.readSql);
        ds->setDeleteSql(def.deleteSql);
        ds->setTitle(def.title);
        auto *source = new db::DataSource(ds, this);
        source->setObjectName(QLatin1Char('d') + def.name.mid(1));
        this->*def.dataset = ds;
        this->*def.source = source;
        m_entries.push_back({def.name, ds, source, def.reportName});
    }

    // Fields second: lookups name datasets declared later in the list.
    for (const dbdata::DatasetDefinition &def : defs) {
        db::Dataset *ds = this->*def.dataset;
        for (const dbdata::FieldRow &row : def.fields) {
            db::FieldDef fd = row.def;
            if (row.lookupDataset)
                fd.lookupDataset = this->*row.lookupDataset;
            ds->addField(fd);
            // Deletes are soft: an edit of a row deleted elsewhere must fail, not vanish.
            if (fd.name == QLatin1String("IsDeleted"))
                ds->setDeletedMarkFieldName(fd.name);
        }
        auto bind
            = [this, ds](dbdata::Rule rule, void (db::Dataset::*setter)(db::Dataset::Handler)) {
                  if (rule)
                      (ds->*setter)([this, rule](db::Dataset &d) { (this->*rule)(d); });
              };
        Links::Declared &declared = m_links->of[ds];
        for (const dbdata::MasterLink &link : def.masters)
            declared.masters.push_back({this->*link.master, link.masterKey, link.param,
                                        link.postedField, link.without, link.newRowsOnly});
        for (const dbdata::DatasetMember detail : def.details)
            declared.details.push_back(this->*detail);
        declared.chooseFirst = def.chooseFirst;
        declared.detailsSql = def.detailsSql;
        for (const dbdata::ReadTogether &t : def.detailsTogether) {
            db::BatchRead::Target target {t.dataset ? this->*t.dataset : nullptr, t.params};
            if (t.take)
                target.take = [this, take = t.take](db::Result &&r) { (this->*take)(std::move(r)); };
            declared.together.push_back(std::move(target));
        }
        if (!def.openSql.isEmpty())
            readOpenTogether(*ds, def, declared.together);
        bind(def.beforeScroll, &db::Dataset::setBeforeScroll);
        bind(def.afterScroll, &db::Dataset::setAfterScroll);
        bind(def.beforePost, &db::Dataset::setBeforePost);
        bind(def.afterEdit, &db::Dataset::setAfterEdit);
        bind(def.afterPost, &db::Dataset::setAfterPost);
    }
    m_connection->setReconnectHandler([this] { ConnectionRestored(); });

    // The payment choice is a row test of the contract list's filter, beside its text.
    const int debt = qAgreement->fieldIndex(QStringLiteral("Debt"));
    const int office = qAgreement->fieldIndex(QStringLiteral("OfficeId"));
    const int channel = qAgreement->fieldIndex(QStringLiteral("AdvertChannelId"));
    qAgreement->setFilterRecord([this, debt, office, channel](const db::Dataset &ds, int raw) {
        const TPaymentSelection &s = PaymentSelection;
        const auto same = [](const QVariant &a, const QVariant &b) {
            return a.isNull() || b.isNull() ? a.isNull() && b.isNull()
                                            : a.toLongLong() == b.toLongLong();
        };
        if (s.ByOffice && !same(ds.rowValue(raw, office), s.Office))
            return false;
        if (s.ByChannel && !same(ds.rowValue(raw, channel), s.Channel))
            return false;
        if (!s.On)
            return true;
        const double owed = ds.rowValue(raw, debt).toDouble(); // null: nothing owed
        return s.Paid ? owed <= 0 : owed > 0;
    });

    // A master lists what its move reopens, in order (the norms follow the trade too, though
    // the material norms are not read for it); a detail says how it is keyed. A slip in the
    // table would silently break a cascade, so it stops the program here.
    for (auto it = m_links->of.cbegin(); it != m_links->of.cend(); ++it) {
        const db::Dataset *ds = it.key();
        for (const Links::Master &m : it->masters) {
            const Links::Declared *master = m_links->find(*m.master);
            if (!m.master->findField(m.masterKey)
                || (!m.postedField.isEmpty() && !ds->findField(m.postedField)))
                badDeclaration(ds->name() + QStringLiteral(": a link to ") + m.master->name()
                               + QStringLiteral(" names a field neither has"));
            const bool listed = std::find(master->details.begin(), master->details.end(), ds)
                != master->details.end();
            if (!m.param.isEmpty()
                && !db::Connection::parameterNames(ds->readSql())
                        .contains(m.param, Qt::CaseInsensitive))
                badDeclaration(ds->name() + QStringLiteral(" has no parameter ") + m.param);
            if (!m.param.isEmpty() && !listed)
                badDeclaration(ds->name() + QStringLiteral(" is read for ") + m.master->name()
                               + QStringLiteral(", which does not list it as a detail"));
            if (!m.postedField.isEmpty() && master->chooseFirst.isEmpty())
                badDeclaration(m.master->name() + QStringLiteral(" gives keys to ") + ds->name()
                               + QStringLiteral(" but has no sentence to refuse with"));
        }
    }

    // A master that closes or is left without a row (a period, a find or the report's ticks
    // that match nothing, its last row deleted) runs no scroll rule, and a detail it closes
    // runs none either: the details kept closed for it close too, all the way down, or a
    // panel (or a report function) would go on showing, and deleting, the rows of a contract
    // or window no longer shown.
    for (auto it = m_links->of.cbegin(); it != m_links->of.cend(); ++it) {
        db::Dataset *master = const_cast<db::Dataset *>(it.key());
        const bool keepsClosed = std::any_of(
            it->details.begin(), it->details.end(), [this, master](const db::Dataset *detail) {
                const Links::Declared *declared = m_links->find(*detail);
                return declared
                    && std::any_of(declared->masters.begin(), declared->masters.end(),
                                   [master](const Links::Master &m) {
                                       return m.master == master
                                           && m.without == dbdata::WithoutMaster::Closed;
                                   });
            });
        if (!keepsClosed)
            continue;
        connect(master, &db::Dataset::currentChanged, this, [this, master](int row) {
            if (row < 0)
                CloseDetailsOf(*master);
        });
    }

    // A contract and a payment start dated today: a row without a date is in no period.
    for (db::Dataset *dated : {qAgreement, qAgreementPayment})
        dated->setNewRowValue(QStringLiteral("AData"), [this] { return QVariant(Today()); });

    // The drawings read these details: any change of their rows is a change of a drawing.
    for (db::Dataset *ds : {qAgreementWindowSizePosition, qAgreementWindowOption,
                            qAgreementWindowOtliv, qAgreementWindowOtlivSizePosition}) {
        connect(ds, &db::Dataset::reset, this, &TfDBData::DrawingsChanged);
        connect(ds, &db::Dataset::rowChanged, this, &TfDBData::DrawingsChanged);
        connect(ds, &db::Dataset::rowInserted, this, &TfDBData::DrawingsChanged);
        connect(ds, &db::Dataset::rowRemoved, this, &TfDBData::DrawingsChanged);
    }

    connect(qAgreementWindowMaterial, &db::Dataset::rowRemoved, this,
            [this] { MaterialRowRemoved(); });

    CreateReportObjects();
    fDBData = this;
}

TfDBData::~TfDBData()
{
    // The engine goes with the QObject children, after the datasets it was handed.
    if (frxMainReport)
        frxMainReport->clearDatasets();
    // The datasets outlive this body (they go with the QObject children): no rule may run
    // on a half-destroyed module.
    for (const DatasetEntry &e : m_entries) {
        e.dataset->setBeforeScroll({});
        e.dataset->setAfterScroll({});
        e.dataset->setAfterEdit({});
        e.dataset->setBeforePost({});
        e.dataset->setAfterPost({});
    }
    m_connection->setReconnectHandler({});
    if (fDBData == this)
        fDBData = nullptr;
}

db::Dataset *TfDBData::DatasetByName(const QString &name) const
{
    for (const DatasetEntry &e : m_entries) {
        if (e.name.compare(name, Qt::CaseInsensitive) == 0)
            return e.dataset;
    }
    return nullptr;
}

db::Dataset *TfDBData::DatasetByReportName(const QString &reportName) const
{
    if (reportName.isEmpty())
        return nullptr;
    for (const DatasetEntry &e : m_entries) {
        if (e.reportName.compare(reportName, Qt::CaseInsensitive) == 0)
            return e.dataset;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------- operations

std::vector<db::Dataset *> TfDBData::ReferenceDatasets() const
{
    // The order matters: each open runs the dataset's rule, and the rules of the kinds and
    // catalogs find the datasets they depend on open or not yet open.
    return {qClient, qOperationParamColor, qSizePosition, qOtlivGroup, qOtliv, qMaterial,
            qWindowGroup, qApartmentPlanning, qApartmentWindowMaterial, qWindow, qWindowProfile,
            qWindowType, qMoneyOperation, qWorkmanGroup, qWorkman, qWindowOption, qReport,
            qOffice, qAdvertChannel};
}

std::vector<db::BatchRead::Target> TfDBData::referenceTargets() const
{
    // The sets of GetReferenceData: every catalog, and what the rules open for their first
    // rows, the keys of those rows in the first set.
    using S = db::BatchRead::ParamSource;
    const QString planning = QStringLiteral("IDApartmentPlanning");
    const QString kind = QStringLiteral("IDWindowGroup");
    const QString trade = QStringLiteral("IDWorkmanGroup");
    return {{nullptr, {}},
            {qClient, {}},
            {qOperationParamColor, {}},
            {qSizePosition, {}},
            {qOtlivGroup, {}},
            {qOtlivGroupSizePosition,
             {S {QStringLiteral("IDOtlivGroup"), 0, QStringLiteral("IDOtlivGroup")}}},
            {qOtliv, {}},
            {qMaterial, {}},
            {qWindowGroup, {}},
            {qWindowGroupSizePosition, {S {kind, 0, QStringLiteral("IDWindowGroup")}}},
            {qApartmentPlanning, {}},
            {qApartmentWindowMaterial,
             {S {planning, 0, QStringLiteral("NormPlanning")},
              S {kind, 0, QStringLiteral("NormWindowGroup")}}},
            {qWindow, {}},
            {qWindowProfile, {}},
            {qWindowType, {}},
            {qMoneyOperation, {}},
            {qWorkmanGroup, {}},
            {qApartmentWindowMaterial,
             {S {planning, 0, QStringLiteral("NormPlanning")},
              S {kind, 0, QStringLiteral("NormWindowGroup")}}},
            {qApartmentWindowWorkmanSalary,
             {S {trade, 0, QStringLiteral("NormWorkmanGroup")},
              S {planning, 0, QStringLiteral("NormPlanning")},
              S {kind, 0, QStringLiteral("NormWindowGroup")}}},
            {qWorkman, {}},
            {qWindowOption, {}},
            {qReport, {}},
            {qOffice, {}},
            {qAdvertChannel, {}}};
}

bool TfDBData::OpenReferenceData()
{
    if (m_connection->isConnected()) {
        // Every catalog, and what the rules open for their first rows, comes in one call
        // (or has come with the start-up reads); the opens below take their rows from it.
        std::optional<db::BatchRead> read;
        if (!m_startupRead)
            read.emplace(*m_connection, QStringLiteral("call GetReferenceData();"),
                         QList<db::Param> {}, referenceTargets());
        // The order matters: each open runs the dataset's rule, and the rules of the kinds
        // and catalogs find the datasets they depend on open or not yet open.
        for (db::Dataset *ds : ReferenceDatasets())
            ds->open();
    }
    return m_connection->isConnected();
}

// What start-up reads ahead; gone with the start-up.
struct TfDBData::StartupRead
{
    TfDBData &data;
    std::optional<db::BatchRead> read;
    ~StartupRead()
    {
        data.m_startupRead = nullptr;
        data.m_paidAhead.reset();
    }
};

std::shared_ptr<void> TfDBData::ReadStartupData(const QDate &begin, const QDate &end)
{
    if (!m_connection->isConnected() || m_startupRead)
        return nullptr;
    // The reference data, the contract list of the period with its first contract's
    // details, the salary summary of the period, what was paid in it and the details of its
    // first workman: the sets of the calls each read alone, one after the other.
    std::vector<db::BatchRead::Target> targets = referenceTargets();
    const int agreementSets = int(targets.size());
    const Links::Declared *agreements = m_links->find(*qAgreement);
    if (!agreements || agreements->openTargets.empty())
        badDeclaration(QStringLiteral("qAgreement: it opens with its details in one call"));
    for (db::BatchRead::Target t : agreements->openTargets) {
        for (db::BatchRead::ParamSource &source : t.params) {
            if (source.fromSet >= 0)
                source.fromSet += agreementSets;
        }
        targets.push_back(std::move(t));
    }
    const QString first = QStringLiteral("BeginDate"), last = QStringLiteral("EndDate");
    targets.push_back({qWorkmanSalary, {{first, -1, first}, {last, -1, last}}});
    auto ahead = std::make_shared<StartupRead>(*this);
    targets.push_back({nullptr, {}, [this, begin, end](db::Result &&paid) {
                           m_paidAhead = PaidAhead {begin, end, paidOf(paid)};
                       }});
    // The details of the workman named in the set before them, as a move to him reads them.
    const int workmanSet = int(targets.size());
    targets.push_back({nullptr, {}});
    for (db::BatchRead::Target t : m_links->find(*qWorkmanSalary)->together) {
        for (db::BatchRead::ParamSource &source : t.params)
            source = {source.name, workmanSet, source.column};
        targets.push_back(std::move(t));
    }
    m_startupRead = ahead.get();
    ahead->read.emplace(*m_connection, QStringLiteral("call GetStartupData(:BeginDate, :EndDate);"),
                        QList<db::Param> {{first, begin}, {last, end}}, targets);
    if (ahead->read->supplied() == 0)
        return nullptr; // an older schema: everything is read the usual way
    return ahead;
}

void TfDBData::AddRecord(db::DataSource *source)
{
    if (!source || !source->dataset())
        return;
    db::Dataset *ds = source->dataset();
    if (ds->isActive())
        ds->append();
}

void TfDBData::DelRecord(db::DataSource *source)
{
    if (!source || !source->dataset())
        return;
    db::Dataset *ds = source->dataset();
    if (!hasCurrentRow(*ds))
        return;
    const bool payment = ds == qAgreementPayment && ds->state() != db::Dataset::State::Insert;
    ds->remove();
    if (payment)
        RereadCurrentAgreement();
}

void TfDBData::RereadCurrentAgreement()
{
    db::Dataset &list = *qAgreement;
    // Inside a group of rows the list row stays as posted: a rolled-back group gives the
    // contract back as it was typed, and the dialog that wrote the group reads it after.
    if (!hasCurrentRow(list) || list.state() != db::Dataset::State::Browse
        || m_connection->inTransaction())
        return;
    const QVariant key = list.fieldByName(QStringLiteral("AgreementId")).value();
    const QVariant day = list.fieldByName(QStringLiteral("AData")).value();
    if (key.isNull() || day.isNull())
        return;
    // The list's own read for the contract's day: the same columns, a handful of rows.
    const db::Result r = m_connection->execute(
        list.readSql(), {{QStringLiteral("BeginDate"), day}, {QStringLiteral("EndDate"), day}},
        db::Connection::Access::Read);
    const int keyColumn = r.columnIndex(QStringLiteral("AgreementId"));
    for (int row = 0; keyColumn >= 0 && row < int(r.rows.size()); ++row)
        if (r.rows[size_t(row)][size_t(keyColumn)].toLongLong() == key.toLongLong()) {
            list.takeCurrentRowValues(r, row);
            return;
        }
}

void TfDBData::PostPendingEdits()
{
    for (const DatasetEntry &e : m_entries) {
        if (!e.dataset->isEditing())
            continue;
        if (e.dataset->isModified())
            e.dataset->post();
        else
            e.dataset->cancel();
    }
}

void TfDBData::OpenAdvertismentMoney(const QDate &firstDay, const QDate &lastDay,
                                     const QVariant &officeId)
{
    db::Dataset &ds = *qAdvertismentMoney;
    if (ds.isEditing()) {
        if (ds.isModified())
            ds.post(); // a refused post throws and leaves the rows as they were
        else
            ds.cancel();
    }
    const auto date = [](const QDate &d) { return d.isValid() ? QVariant(d) : QVariant(); };
    ds.close();
    ds.setReadSql(
        QStringLiteral("call GetAdvertismentMoneyPeriod(:BeginDate, :EndDate, :IDOffice);"));
    ds.setParam(QStringLiteral("BeginDate"), date(firstDay));
    ds.setParam(QStringLiteral("EndDate"), date(lastDay));
    ds.setParam(QStringLiteral("IDOffice"), officeId.isValid() ? officeId : QVariant());
    ds.open();
}

void TfDBData::ReopenNorms()
{
    applyPlan(PlanDetails({qApartmentWindowMaterial, qApartmentWindowWorkmanSalary}));
}

// ---------------------------------------------------------------------------- links

const std::vector<db::Dataset *> &TfDBData::DetailsOf(const db::Dataset &master) const
{
    const Links::Declared *declared = m_links->find(master);
    return declared ? declared->details : m_links->none;
}

TfDBData::DetailPlan TfDBData::PlanDetails(const std::vector<db::Dataset *> &details) const
{
    using dbdata::WithoutMaster;
    DetailPlan plan;
    for (db::Dataset *detail : details) {
        const Links::Declared *declared = m_links->find(*detail);
        if (!declared)
            continue;
        bool kept = false;
        bool closed = false;
        DetailRead read {detail, {}};
        for (const Links::Master &m : declared->masters) {
            if (m.param.isEmpty())
                continue;
            const bool present = hasCurrentRow(*m.master);
            QVariant key = present ? m.master->fieldByName(m.masterKey).value() : QVariant();
            if (m.without == WithoutMaster::Kept && !present)
                kept = true;
            else if (m.without == WithoutMaster::Closed && (!present || m.master->isEditing()))
                closed = true;
            else if (m.without == WithoutMaster::NoRows && key.isNull())
                key = 0;
            if (kept || closed)
                break;
            read.params.append({m.param, key});
        }
        if (kept)
            continue;
        plan.closing.push_back(detail);
        if (!closed)
            plan.reading.push_back(std::move(read));
    }
    return plan;
}

void TfDBData::applyPlan(const DetailPlan &plan)
{
    for (db::Dataset *detail : plan.closing)
        detail->close();
    for (const DetailRead &read : plan.reading) {
        for (const db::Param &p : read.params)
            read.detail->setParam(p.name, p.value);
        read.detail->open();
    }
}

void TfDBData::readOpenTogether(db::Dataset &ds, const dbdata::DatasetDefinition &def,
                                const std::vector<db::BatchRead::Target> &details)
{
    // The call begins with the first row's key under the details' parameter name and the
    // dataset's own read; the details' sets follow, their keys two sets further on.
    const QStringList keyParam = db::Connection::parameterNames(def.detailsSql);
    if (keyParam.size() != 1)
        badDeclaration(def.name + QStringLiteral(": its details call takes one key"));
    std::vector<db::BatchRead::Target> targets {{nullptr, {}}, {&ds, {}}};
    QStringList params;
    for (const dbdata::ParamRow &p : def.params) {
        params << p.name;
        targets[1].params.push_back({p.name, -1, p.name});
    }
    for (db::BatchRead::Target t : details) {
        for (db::BatchRead::ParamSource &source : t.params) {
            if (source.fromSet < 0)
                source = {source.name, 0, keyParam.front()};
            else
                source.fromSet += 2;
        }
        targets.push_back(std::move(t));
    }
    // Kept for start-up, which reads this call's sets within its own.
    Links::Declared &declared = m_links->of[&ds];
    declared.openTargets = targets;
    ds.setReadAhead([this, sql = def.openSql, params, targets](db::Dataset &opening) {
        QList<db::Param> values;
        for (const QString &name : params)
            values.append({name, opening.param(name)});
        return std::static_pointer_cast<void>(
            std::make_shared<db::BatchRead>(*m_connection, sql, values, targets));
    });
}

void TfDBData::ReopenDetails(db::Dataset &master)
{
    const DetailPlan plan = PlanDetails(DetailsOf(master));
    const Links::Declared *declared = m_links->find(master);
    if (!declared || declared->detailsSql.isEmpty() || plan.reading.empty()
        || plan.reading.front().detail->hasSupplied()) {
        // Read one by one, or from what the move of a master above has read already.
        applyPlan(plan);
        return;
    }
    // Every detail, and the details of their first rows, in one round trip; the opens in
    // the rules' order take their rows from it. The details close first, as when each is
    // read on its own, so a failed read leaves them closed.
    for (db::Dataset *detail : plan.closing)
        detail->close();
    const db::BatchRead together(*m_connection, declared->detailsSql, plan.reading.front().params,
                                 declared->together);
    applyPlan(DetailPlan {{}, plan.reading});
}

void TfDBData::CloseDetailsOf(db::Dataset &master)
{
    // What a move to no row closes, and below each of those what its own move would close.
    for (db::Dataset *detail : PlanDetails(DetailsOf(master)).closing) {
        detail->close();
        CloseDetailsOf(*detail);
    }
}

void TfDBData::CopyMasterKeys(db::Dataset &row)
{
    const Links::Declared *declared = m_links->find(row);
    if (!declared)
        return;
    const bool inserting = row.state() == db::Dataset::State::Insert;
    std::vector<std::pair<QString, QVariant>> keys;
    for (const Links::Master &m : declared->masters) {
        if (m.postedField.isEmpty() || (m.newRowsOnly && !inserting))
            continue;
        const QVariant key
            = hasCurrentRow(*m.master) ? m.master->fieldByName(m.masterKey).value() : QVariant();
        // A master still being inserted has no key yet: a row stored with none would
        // belong to nothing and never be seen again.
        if (key.isNull())
            throw db::Error(m_links->find(*m.master)->chooseFirst);
        keys.emplace_back(m.postedField, key);
    }
    for (const auto &[field, key] : keys)
        row.fieldByName(field).setValue(key);
}

void TfDBData::PostPendingRow(db::Dataset &rows)
{
    if (!rows.isActive() || !rows.isEditing() || !rows.isModified())
        return;
    try {
        rows.post();
    } catch (const db::Error &e) {
        // A row refused for what it holds may belong to a window other than the one the
        // move is made in: the clerk there cannot correct it, so he is asked.
        if (e.connectionLost() || !PendingRowRefused)
            throw;
        switch (PendingRowRefused(rows, e)) {
        case TPendingRefusal::Stop:
            throw;
        case TPendingRefusal::Drop:
            rows.cancel();
            return;
        case TPendingRefusal::GoBack:
            throw ui::Answered();
        }
    }
}

void TfDBData::PostPendingNorms()
{
    // Posted while the pair (and trade) they were typed under is still current, so they
    // keep its keys; an untouched new row is left for the reopen to drop.
    for (db::Dataset *norms : {qApartmentWindowMaterial, qApartmentWindowWorkmanSalary})
        PostPendingRow(*norms);
}

void TfDBData::PostPendingDetails(const db::Dataset &master)
{
    for (db::Dataset *detail : DetailsOf(master)) {
        PostPendingDetails(*detail);
        PostPendingRow(*detail);
    }
}

double TfDBData::paidOf(const db::Result &r)
{
    if (r.rows.empty() || r.rows.front().empty())
        return 0;
    return r.rows.front().front().toDouble();
}

double TfDBData::WorkmanPaidInPeriod(const QDate &begin, const QDate &end)
{
    // Read ahead at start-up for the start-up period: taken once.
    if (m_paidAhead && m_paidAhead->begin == begin && m_paidAhead->end == end) {
        const double paid = m_paidAhead->paid;
        m_paidAhead.reset();
        return paid;
    }
    return paidOf(m_connection->execute(
        QStringLiteral("call GetWorkmanPaid(:BeginDate, :EndDate);"),
        {{QStringLiteral("BeginDate"), begin}, {QStringLiteral("EndDate"), end}}));
}

// ---------------------------------------------------------------------------- before scroll

void TfDBData::qWindowGroupBeforeScroll(db::Dataset &)
{
    PostPendingNorms();
}

void TfDBData::qApartmentPlanningBeforeScroll(db::Dataset &)
{
    PostPendingNorms();
}

void TfDBData::qWorkmanGroupBeforeScroll(db::Dataset &)
{
    PostPendingNorms();
}

// A contract, window or drip edge that moves writes what was typed under it first.
void TfDBData::DetailMasterBeforeScroll(db::Dataset &DataSet)
{
    PostPendingDetails(DataSet);
}

// ---------------------------------------------------------------------------- after scroll

void TfDBData::qAgreementAfterScroll(db::Dataset &DataSet)
{
    ReopenDetails(DataSet);
}

void TfDBData::qAgreementWindowAfterScroll(db::Dataset &DataSet)
{
    ReopenDetails(DataSet);
}

void TfDBData::qAgreementWindowOtlivAfterScroll(db::Dataset &DataSet)
{
    ReopenDetails(DataSet);
}

// The norms first, then the kind's positions; without a row, or on a row not stored yet,
// the positions are read for the key 0, which no kind has, so the list shows nothing
// rather than another kind's positions.
void TfDBData::qWindowGroupAfterScroll(db::Dataset &DataSet)
{
    ReopenDetails(DataSet);
}

void TfDBData::qApartmentPlanningAfterScroll(db::Dataset &DataSet)
{
    ReopenDetails(DataSet);
}

void TfDBData::qWorkmanGroupAfterScroll(db::Dataset &DataSet)
{
    ReopenDetails(DataSet);
}

void TfDBData::qOtlivGroupAfterScroll(db::Dataset &DataSet)
{
    ReopenDetails(DataSet);
}

void TfDBData::qWorkmanSalaryAfterScroll(db::Dataset &DataSet)
{
    ReopenDetails(DataSet);
}

// ---------------------------------------------------------------------------- before post

void TfDBData::qAgreementPaymentAfterPost(db::Dataset &DataSet)
{
    // What is owed changed with the payment: the contract row shows it at once.
    const QVariant master = DataSet.param(QStringLiteral("IDAgreement"));
    if (hasCurrentRow(*qAgreement) && !master.isNull()
        && master.toLongLong()
            == qAgreement->fieldByName(QStringLiteral("AgreementId")).value().toLongLong())
        RereadCurrentAgreement();
}

void TfDBData::qAgreementWorkmanBeforePost(db::Dataset &DataSet)
{
    CopyMasterKeys(DataSet);
}

void TfDBData::qAgreementOperationParamColorBeforePost(db::Dataset &DataSet)
{
    CopyMasterKeys(DataSet);
}

void TfDBData::qAgreementWindowSizePositionBeforePost(db::Dataset &DataSet)
{
    CopyMasterKeys(DataSet);
}

void TfDBData::qAgreementWindowMaterialBeforePost(db::Dataset &DataSet)
{
    CopyMasterKeys(DataSet);
}

void TfDBData::qAgreementWindowOperationParamColorBeforePost(db::Dataset &DataSet)
{
    CopyMasterKeys(DataSet);
}

void TfDBData::qAgreementWindowOtlivSizePositionBeforePost(db::Dataset &DataSet)
{
    CopyMasterKeys(DataSet);
}

namespace {

// A position assigned to a kind once more would give every new window (or drip edge) of
// the kind two values of it, drawn one over the other.
void RequireNewPosition(db::Dataset &DataSet, const QString &kindWords)
{
    const db::Field &position = DataSet.fieldByName(QStringLiteral("SizePositionId"));
    if (position.isNull())
        return;
    for (int raw = 0; raw < DataSet.rawRowCount(); ++raw) {
        if (DataSet.visibleRowOfRaw(raw) == DataSet.recNo() && DataSet.recNo() >= 0)
            continue; // the row being posted
        if (!db::sameKey(DataSet.rowValue(raw, position.index()), position.value()))
            continue;
        const QString name = DataSet.fieldByName(QStringLiteral("SizePositionName")).asString();
        throw db::Error(QStringLiteral("Позиция «%1» уже назначена %2: у каждого нового окна "
                                       "было бы два ее значения, одно поверх другого. Выберите "
                                       "другую позицию.")
                            .arg(name, kindWords));
    }
}

} // namespace

void TfDBData::qWindowGroupSizePositionBeforePost(db::Dataset &DataSet)
{
    CopyMasterKeys(DataSet);
    RequireNewPosition(DataSet, QStringLiteral("этому виду окна"));
}

void TfDBData::qOtlivGroupSizePositionBeforePost(db::Dataset &DataSet)
{
    CopyMasterKeys(DataSet);
    RequireNewPosition(DataSet, QStringLiteral("этому виду отлива"));
}

QString TfDBData::NormValueText(const QVariant &value)
{
    return ui::displayText(value, db::FieldType::Float);
}

QString TfDBData::NormValueTooLong(const QString &text) const
{
    const int width = qAgreementWindowMaterial->fieldByName(QStringLiteral("value")).size();
    if (width <= 0 || text.size() <= width)
        return {};
    return QStringLiteral("Значение нормы «%1» длиннее %2 знаков, которые хранит материал окна "
                          "договора: округлите его.")
        .arg(text)
        .arg(width);
}

void TfDBData::qApartmentWindowMaterialBeforePost(db::Dataset &DataSet)
{
    CopyMasterKeys(DataSet);
    // A norm of no material would put a nameless material into every window entered for
    // its pair.
    if (DataSet.fieldByName(QStringLiteral("MaterialId")).isNull())
        throw db::Error(QStringLiteral("Выберите материал: норма без материала попала бы в "
                                       "окна договоров без названия."));
    // The value goes into every window of the pair as text: one that does not fit would
    // stop every window entered for the pair.
    const QString tooLong
        = NormValueTooLong(NormValueText(DataSet.fieldByName(QStringLiteral("value")).value()));
    if (!tooLong.isEmpty())
        throw db::Error(tooLong);
}

void TfDBData::qApartmentWindowWorkmanSalaryBeforePost(db::Dataset &DataSet)
{
    CopyMasterKeys(DataSet);
}

namespace {

// A sum of money without a date belongs to no day: no period would ever show or count it.
void RequireDate(db::Dataset &DataSet)
{
    if (DataSet.fieldByName(QStringLiteral("AData")).isNull())
        throw db::Error(QStringLiteral("Укажите дату: сумма без даты не войдет ни в один период."));
}

} // namespace

void TfDBData::qAgreementPaymentBeforePost(db::Dataset &DataSet)
{
    CopyMasterKeys(DataSet);
    RequireDate(DataSet);
}

QString TfDBData::AgreementMisses(const db::Dataset &DataSet)
{
    // A contract is found by its number, listed by its date in a period, and belongs to its
    // customer: without any of the three it is as good as lost.
    QStringList missing;
    if (DataSet.fieldByName(QStringLiteral("Number")).value().toString().trimmed().isEmpty())
        missing << QStringLiteral("#договора");
    if (DataSet.fieldByName(QStringLiteral("AData")).isNull())
        missing << QStringLiteral("дату");
    if (DataSet.fieldByName(QStringLiteral("ClientId")).isNull())
        missing << QStringLiteral("клиента");
    if (missing.isEmpty())
        return QString();
    return QStringLiteral("Договор не записан: укажите %1. Договор без номера не найти поиском, "
                          "без даты он не войдет ни в один период, без клиента неизвестно, чей он.")
        .arg(missing.join(QStringLiteral(", ")));
}

void TfDBData::qAgreementBeforePost(db::Dataset &DataSet)
{
    const QString missing = AgreementMisses(DataSet);
    if (!missing.isEmpty())
        throw db::Error(missing);
}

void TfDBData::qWorkmanConsuptionBeforePost(db::Dataset &DataSet)
{
    CopyMasterKeys(DataSet);
    RequireDate(DataSet);
}

void TfDBData::qAdvertismentMoneyBeforePost(db::Dataset &DataSet)
{
    RequireDate(DataSet);
}

// A new workman gets the trade that is current in the trades dataset; a stored one keeps
// his unless the user chose another in the drop-down (which sets it in the row itself).
void TfDBData::qWorkmanBeforePost(db::Dataset &DataSet)
{
    CopyMasterKeys(DataSet);
}

// ---------------------------------------------------------------------------- edit and post

void TfDBData::qAgreementWindowMaterialAfterEdit(db::Dataset &)
{
    // Nothing to do: the material row is edited like any other row. Posting it at this
    // point would throw the typed value away and freeze the stored quantity.
}

void TfDBData::qAgreementWindowMaterialAfterPost(db::Dataset &DataSet)
{
    PlaceOptions(DataSet);
    if (qAgreementWindowMaterialAfterPostHook)
        qAgreementWindowMaterialAfterPostHook(DataSet);
}

#include "data/uDBData.h"

#include "data/uDBCustom.h"
#include "data/uDBDataDefinitions.h"
#include "platform/db/Connection.h"
#include "platform/db/Error.h"

#include <initializer_list>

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

// Closes the details of a master, in order; then, when the master stands on a stored row,
// opens each of them for the master's key, in the same order. A detail that opens with rows
// runs its own rule, so deeper levels follow before the next detail opens.
void reopenDetails(db::Dataset &master, const QString &keyField, const QString &param,
                   std::initializer_list<db::Dataset *> details)
{
    for (db::Dataset *detail : details)
        detail->close();
    if (!hasCurrentRow(master) || master.isEditing())
        return;
    const QVariant key = master.fieldByName(keyField).value();
    for (db::Dataset *detail : details) {
        detail->setParam(param, key);
        detail->open();
    }
}

void reopenWith(db::Dataset &ds, const QString &param, const QVariant &value)
{
    ds.close();
    ds.setParam(param, value);
    ds.open();
}

struct MasterKey
{
    QString field; // field of the posted row
    const db::Dataset *master;
    QString masterKey; // key field of the master
};

// Copies the masters' current keys into the row being posted. A master without a current
// row would leave an orphan behind, so the post is refused before anything is copied.
void copyMasterKeys(db::Dataset &row, std::initializer_list<MasterKey> keys)
{
    for (const MasterKey &k : keys) {
        if (!hasCurrentRow(*k.master))
            throw db::Error(QStringLiteral("Cannot post %1: %2 has no current row to take %3 from")
                                .arg(row.name(), k.master->name(), k.field));
    }
    for (const MasterKey &k : keys)
        row.fieldByName(k.field).setValue(k.master->fieldByName(k.masterKey).value());
}

} // namespace

TfDBData::TfDBData(db::Connection *connection, QObject *parent)
    : QObject(parent)
    , m_connection(moduleConnection(connection))
{
    setObjectName(QStringLiteral("fDBData"));
    const auto &defs = dbdata::definitions();
    m_entries.reserve(defs.size());

    for (const dbdata::DatasetDefinition &def : defs) {
        auto *ds = new db::Dataset(m_connection, def.name, this);
        ds->setObjectName(def.name);
        ds->setReadSql(def.readSql);
        ds->setDeleteSql(def.deleteSql);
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
        bind(def.afterScroll, &db::Dataset::setAfterScroll);
        bind(def.beforePost, &db::Dataset::setBeforePost);
        bind(def.afterEdit, &db::Dataset::setAfterEdit);
        bind(def.afterPost, &db::Dataset::setAfterPost);
    }

    // The payment choice is a row test of the contract list's filter, beside its text.
    const int debt = qAgreement->fieldIndex(QStringLiteral("Debt"));
    qAgreement->setFilterRecord([this, debt](const db::Dataset &ds, int raw) {
        if (!PaymentSelection.On)
            return true;
        const double owed = ds.rowValue(raw, debt).toDouble(); // null: nothing owed
        return PaymentSelection.Paid ? owed <= 0 : owed > 0;
    });

    fDBData = this;
}

TfDBData::~TfDBData()
{
    // The datasets outlive this body (they go with the QObject children): no rule may run
    // on a half-destroyed module.
    for (const DatasetEntry &e : m_entries) {
        e.dataset->setAfterScroll({});
        e.dataset->setAfterEdit({});
        e.dataset->setBeforePost({});
        e.dataset->setAfterPost({});
    }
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

bool TfDBData::OpenReferenceData()
{
    if (m_connection->isConnected()) {
        // The order matters: each open runs the dataset's rule, and the rules of the kinds
        // and catalogs find the datasets they depend on open or not yet open.
        for (db::Dataset *ds :
             {qClient, qOperationParamColor, qSizePosition, qOtlivGroup, qOtliv, qMaterial,
              qWindowGroup, qApartmentPlanning, qApartmentWindowMaterial, qWindow, qWindowProfile,
              qWindowType, qMoneyOperation, qWorkmanGroup, qWorkman, qWindowOption, qReport,
              qOffice})
            ds->open();
    }
    return m_connection->isConnected();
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
    if (hasCurrentRow(*ds))
        ds->remove();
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
    if (!hasCurrentRow(*qApartmentPlanning) || !hasCurrentRow(*qWindowGroup))
        return;
    const QVariant planning
        = qApartmentPlanning->fieldByName(QStringLiteral("ApartmentPlanningId")).value();
    const QVariant kind = qWindowGroup->fieldByName(QStringLiteral("WindowGroupId")).value();

    qApartmentWindowMaterial->close();
    qApartmentWindowMaterial->setParam(QStringLiteral("IDApartmentPlanning"), planning);
    qApartmentWindowMaterial->setParam(QStringLiteral("IDWindowGroup"), kind);
    qApartmentWindowMaterial->open();

    if (!hasCurrentRow(*qWorkmanGroup))
        return;
    qApartmentWindowWorkmanSalary->close();
    qApartmentWindowWorkmanSalary->setParam(QStringLiteral("IDApartmentPlanning"), planning);
    qApartmentWindowWorkmanSalary->setParam(QStringLiteral("IDWindowGroup"), kind);
    qApartmentWindowWorkmanSalary->setParam(
        QStringLiteral("IDWorkmanGroup"),
        qWorkmanGroup->fieldByName(QStringLiteral("WorkmanGroupId")).value());
    qApartmentWindowWorkmanSalary->open();
}

// ---------------------------------------------------------------------------- after scroll

void TfDBData::qAgreementAfterScroll(db::Dataset &DataSet)
{
    reopenDetails(
        DataSet, QStringLiteral("AgreementId"), QStringLiteral("IDAgreement"),
        {qAgreementWindow, qAgreementPayment, qAgreementWorkman, qAgreementOperationParamColor});
}

void TfDBData::qAgreementWindowAfterScroll(db::Dataset &DataSet)
{
    reopenDetails(DataSet, QStringLiteral("AgreementWindowId"), QStringLiteral("IDAgreementWindow"),
                  {qAgreementWindowSizePosition, qAgreementWindowMaterial, qAgreementWindowOtliv,
                   qAgreementWindowOption, qAgreementWindowOperationParamColor});
}

void TfDBData::qAgreementWindowOtlivAfterScroll(db::Dataset &DataSet)
{
    reopenDetails(DataSet, QStringLiteral("AgreementWindowOtlivId"),
                  QStringLiteral("IDAgreementWindowOtliv"), {qAgreementWindowOtlivSizePosition});
}

void TfDBData::qWindowGroupAfterScroll(db::Dataset &DataSet)
{
    ReopenNorms();
    // Without a row, or on a row not stored yet, the positions are read for the key 0,
    // which no kind has: the list shows nothing rather than another kind's positions.
    QVariant key;
    if (hasCurrentRow(DataSet))
        key = DataSet.fieldByName(QStringLiteral("WindowGroupId")).value();
    if (key.isNull())
        key = 0;
    reopenWith(*qWindowGroupSizePosition, QStringLiteral("IDWindowGroup"), key);
}

void TfDBData::qApartmentPlanningAfterScroll(db::Dataset &)
{
    ReopenNorms();
}

void TfDBData::qWorkmanGroupAfterScroll(db::Dataset &)
{
    ReopenNorms();
}

void TfDBData::qOtlivGroupAfterScroll(db::Dataset &DataSet)
{
    if (!hasCurrentRow(DataSet))
        return;
    reopenWith(*qOtlivGroupSizePosition, QStringLiteral("IDOtlivGroup"),
               DataSet.fieldByName(QStringLiteral("OtlivGroupId")).value());
}

void TfDBData::qWorkmanSalaryAfterScroll(db::Dataset &DataSet)
{
    if (!hasCurrentRow(DataSet))
        return;
    const QVariant workman = DataSet.fieldByName(QStringLiteral("WorkmanId")).value();
    reopenWith(*qWorkmanConsuption, QStringLiteral("IDWorkman"), workman);
    reopenWith(*qWorkmanSalaryDetail, QStringLiteral("IDWorkman"), workman);
}

// ---------------------------------------------------------------------------- before post

void TfDBData::qAgreementPaymentBeforePost(db::Dataset &DataSet)
{
    copyMasterKeys(DataSet,
                   {{QStringLiteral("AgreementId"), qAgreement, QStringLiteral("AgreementId")}});
}

void TfDBData::qAgreementWorkmanBeforePost(db::Dataset &DataSet)
{
    copyMasterKeys(DataSet,
                   {{QStringLiteral("AgreementId"), qAgreement, QStringLiteral("AgreementId")}});
}

void TfDBData::qAgreementOperationParamColorBeforePost(db::Dataset &DataSet)
{
    copyMasterKeys(DataSet,
                   {{QStringLiteral("AgreementId"), qAgreement, QStringLiteral("AgreementId")}});
}

void TfDBData::qAgreementWindowSizePositionBeforePost(db::Dataset &DataSet)
{
    copyMasterKeys(DataSet,
                   {{QStringLiteral("AgreementWindowId"), qAgreementWindow,
                     QStringLiteral("AgreementWindowId")}});
}

void TfDBData::qAgreementWindowMaterialBeforePost(db::Dataset &DataSet)
{
    copyMasterKeys(DataSet,
                   {{QStringLiteral("AgreementWindowId"), qAgreementWindow,
                     QStringLiteral("AgreementWindowId")}});
}

void TfDBData::qAgreementWindowOperationParamColorBeforePost(db::Dataset &DataSet)
{
    copyMasterKeys(DataSet,
                   {{QStringLiteral("AgreementWindowId"), qAgreementWindow,
                     QStringLiteral("AgreementWindowId")}});
}

void TfDBData::qAgreementWindowOtlivSizePositionBeforePost(db::Dataset &DataSet)
{
    copyMasterKeys(DataSet,
                   {{QStringLiteral("AgreementWindowOtlivId"), qAgreementWindowOtliv,
                     QStringLiteral("AgreementWindowOtlivId")}});
}

void TfDBData::qWindowGroupSizePositionBeforePost(db::Dataset &DataSet)
{
    copyMasterKeys(
        DataSet,
        {{QStringLiteral("WindowGroupId"), qWindowGroup, QStringLiteral("WindowGroupId")}});
}

void TfDBData::qOtlivGroupSizePositionBeforePost(db::Dataset &DataSet)
{
    copyMasterKeys(DataSet,
                   {{QStringLiteral("OtlivGroupId"), qOtlivGroup, QStringLiteral("OtlivGroupId")}});
}

void TfDBData::qApartmentWindowMaterialBeforePost(db::Dataset &DataSet)
{
    copyMasterKeys(
        DataSet,
        {{QStringLiteral("ApartmentPlanningId"), qApartmentPlanning,
          QStringLiteral("ApartmentPlanningId")},
         {QStringLiteral("WindowGroupId"), qWindowGroup, QStringLiteral("WindowGroupId")}});
}

void TfDBData::qApartmentWindowWorkmanSalaryBeforePost(db::Dataset &DataSet)
{
    copyMasterKeys(
        DataSet,
        {{QStringLiteral("ApartmentPlanningId"), qApartmentPlanning,
          QStringLiteral("ApartmentPlanningId")},
         {QStringLiteral("WorkmanGroupId"), qWorkmanGroup, QStringLiteral("WorkmanGroupId")},
         {QStringLiteral("WindowGroupId"), qWindowGroup, QStringLiteral("WindowGroupId")}});
}

void TfDBData::qWorkmanConsuptionBeforePost(db::Dataset &DataSet)
{
    copyMasterKeys(DataSet,
                   {{QStringLiteral("WorkmanId"), qWorkmanSalary, QStringLiteral("WorkmanId")}});
}

void TfDBData::qWorkmanBeforePost(db::Dataset &DataSet)
{
    copyMasterKeys(
        DataSet,
        {{QStringLiteral("WorkmanGroupId"), qWorkmanGroup, QStringLiteral("WorkmanGroupId")}});
}

// ---------------------------------------------------------------------------- edit and post

void TfDBData::qAgreementWindowMaterialAfterEdit(db::Dataset &)
{
    // Nothing to do: the material row is edited like any other row. Posting it at this
    // point would throw the typed value away and freeze the stored quantity.
}

void TfDBData::qAgreementWindowMaterialAfterPost(db::Dataset &DataSet)
{
    if (qAgreementWindowMaterialAfterPostHook)
        qAgreementWindowMaterialAfterPostHook(DataSet);
}

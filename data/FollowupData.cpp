#include "data/FollowupData.h"

#include "data/ReportDatasets.h"
#include "data/uDBData.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/report/Engine.h"

namespace {

using db::FieldType;

void add(db::Dataset &ds, const char *name, FieldType type, int size, const QString &label,
         bool shown = true)
{
    db::FieldDef f;
    f.name = QLatin1String(name);
    f.type = type;
    f.size = size;
    f.label = label;
    f.visible = shown;
    f.readOnly = true; // what these lists show is computed; nothing is written through them
    ds.addField(f);
}

constexpr FieldType Int = FieldType::Integer;
constexpr FieldType Text = FieldType::String;
constexpr FieldType Float = FieldType::Float;
constexpr FieldType Date = FieldType::Date;
constexpr FieldType Memo = FieldType::Memo;
constexpr bool Hidden = false;

} // namespace

TFollowupData &TFollowupData::of(TfDBData &data)
{
    if (auto *existing = data.findChild<TFollowupData *>(QString(), Qt::FindDirectChildrenOnly))
        return *existing;
    return *new TFollowupData(data);
}

TFollowupData::TFollowupData(TfDBData &data)
    : QObject(&data)
    , DBData(data)
{
    setObjectName(QStringLiteral("fFollowupData"));

    db::Dataset &find = *(qFindAgreement = make("qFindAgreement", QStringLiteral("Найденные договора"),
                                                QStringLiteral("call FindAgreements(:Text);"),
                                                dFindAgreement));
    add(find, "AgreementId", Int, 0, QString(), Hidden);
    add(find, "ClientId", Int, 0, QString(), Hidden);
    add(find, "AData", Date, 0, QStringLiteral("Дата"));
    add(find, "Number", Text, 25, QStringLiteral("#Договора"));
    add(find, "Customer", Text, 40, QStringLiteral("Заказчик"));
    add(find, "Address", Text, 40, QStringLiteral("Адрес"));
    add(find, "summa", Float, 0, QStringLiteral("Сумма"));
    add(find, "Debt", Float, 0, QStringLiteral("Долг"));

    db::Dataset &debtors = *(qDebtor = make("qDebtor", QStringLiteral("Должники"),
                                            QStringLiteral("call GetDebtors(:Days);"), dDebtor));
    add(debtors, "AgreementId", Int, 0, QString(), Hidden);
    add(debtors, "ClientId", Int, 0, QString(), Hidden);
    add(debtors, "AData", Date, 0, QStringLiteral("Дата"));
    add(debtors, "Number", Text, 25, QStringLiteral("#Договора"));
    add(debtors, "Customer", Text, 40, QStringLiteral("Заказчик"));
    add(debtors, "PhoneMobile", Memo, 0, QStringLiteral("Телефон мобильный"));
    add(debtors, "PhoneHome", Memo, 0, QStringLiteral("Телефон домашний"));
    add(debtors, "summa", Float, 0, QStringLiteral("Сумма"));
    add(debtors, "Paid", Float, 0, QStringLiteral("Оплачено"));
    add(debtors, "Debt", Float, 0, QStringLiteral("Долг"));
    add(debtors, "LastPayment", Date, 0, QStringLiteral("Последний платеж"));

    db::Dataset &card = *(qClientAgreement = make("qClientAgreement", QStringLiteral("Договора заказчика"),
                                                  QStringLiteral("call GetClientAgreements(:IDClient);"),
                                                  dClientAgreement));
    add(card, "AgreementId", Int, 0, QString(), Hidden);
    add(card, "AData", Date, 0, QStringLiteral("Дата"));
    add(card, "Number", Text, 25, QStringLiteral("#Договора"));
    add(card, "Address", Text, 40, QStringLiteral("Адрес"));
    add(card, "summa", Float, 0, QStringLiteral("Сумма"));
    add(card, "Paid", Float, 0, QStringLiteral("Оплачено"));
    add(card, "Debt", Float, 0, QStringLiteral("Долг"));
    add(card, "LastPayment", Date, 0, QStringLiteral("Последний платеж"));

    db::Dataset &windows = *(qProductionList = make(
                                 "qProductionList", QStringLiteral("Окна по договорам"),
                                 QStringLiteral("call GetProductionList(:BeginDate, :EndDate, "
                                                ":IDOffice, :IDWindowProfile);"),
                                 dProductionList));
    add(windows, "AgreementWindowId", Int, 0, QString(), Hidden);
    add(windows, "AgreementId", Int, 0, QString(), Hidden);
    add(windows, "AData", Date, 0, QStringLiteral("Дата"));
    add(windows, "Number", Text, 25, QStringLiteral("#Договора"));
    add(windows, "Customer", Text, 40, QStringLiteral("Заказчик"));
    add(windows, "OfficeName", Text, 25, QStringLiteral("Офис"));
    add(windows, "WindowGroupName", Text, 25, QStringLiteral("Вид окна"));
    add(windows, "WindowTypeName", Text, 25, QStringLiteral("Тип окна"));
    add(windows, "WindowProfileName", Text, 25, QStringLiteral("Профиль окна"));
    add(windows, "Width", Text, 10, QStringLiteral("Ширина"));
    add(windows, "Height", Text, 10, QStringLiteral("Высота"));
    add(windows, "Options", Text, 40, QStringLiteral("Опции"));
    add(windows, "Otlivs", Text, 40, QStringLiteral("Отливы"));
    add(windows, "State", Text, 25, QStringLiteral("Состояние"));

    db::Dataset &week = *(qInstallation = make(
                              "qInstallation", QStringLiteral("Монтаж"),
                              QStringLiteral("call GetInstallations(:BeginDate, :EndDate, "
                                             ":PeriodBegin, :PeriodEnd);"),
                              dInstallation));
    add(week, "AgreementId", Int, 0, QString(), Hidden);
    add(week, "Number", Text, 25, QStringLiteral("#Договора"));
    add(week, "InstallDate", Date, 0, QStringLiteral("Дата монтажа"));
    add(week, "InstallTime", Text, 5, QStringLiteral("Время"));
    add(week, "Customer", Text, 40, QStringLiteral("Заказчик"));
    add(week, "Address", Text, 40, QStringLiteral("Адрес"));
    add(week, "WorkmanId", Int, 0, QString(), Hidden);
    add(week, "Installer", Text, 40, QStringLiteral("Монтажник"));
    add(week, "Booked", FieldType::LargeInt, 0, QStringLiteral("Договоров за день"));

    db::Dataset &order = *(qInstallationOrder = make(
                               "qInstallationOrder", QStringLiteral("Наряд на монтаж"),
                               QStringLiteral("call GetInstallationOrder(:BeginDate, :EndDate);"),
                               dInstallationOrder));
    add(order, "AgreementId", Int, 0, QString(), Hidden);
    add(order, "InstallDate", Date, 0, QStringLiteral("Дата монтажа"));
    add(order, "InstallTime", Text, 5, QStringLiteral("Время"));
    add(order, "Number", Text, 25, QStringLiteral("#Договора"));
    add(order, "Customer", Text, 40, QStringLiteral("Заказчик"));
    add(order, "Address", Text, 60, QStringLiteral("Адрес"));
    add(order, "Phones", Text, 40, QStringLiteral("Телефоны"));
    add(order, "Installers", Text, 40, QStringLiteral("Монтажники"));
    add(order, "Windows", Text, 60, QStringLiteral("Окна"));
    add(order, "Debt", Float, 0, QStringLiteral("Получить"));

    m_engine = data.frxMainReport;
    if (report::Engine *engine = m_engine.data()) {
        for (auto [ds, name] : {std::pair {qDebtor, "frxDebtor"},
                                std::pair {qProductionList, "frxProductionList"},
                                std::pair {qClientAgreement, "frxClientAgreement"},
                                std::pair {qInstallationOrder, "frxInstallationOrder"}}) {
            m_reportDatasets.push_back(std::make_unique<TReportDatasetAdapter>(*ds));
            engine->setDataset(QLatin1String(name), m_reportDatasets.back().get());
        }
    }
}

TFollowupData::~TFollowupData()
{
    // The engine outlives nothing of ours: take our report datasets back from it first.
    if (report::Engine *engine = m_engine.data())
        for (const char *name : {"frxDebtor", "frxProductionList", "frxClientAgreement",
                                 "frxInstallationOrder"})
            engine->setDataset(QLatin1String(name), nullptr);
}

db::Dataset *TFollowupData::make(const char *name, const QString &title, const QString &readSql,
                                 db::DataSource *&source)
{
    auto *ds = new db::Dataset(DBData.connection(), QLatin1String(name), this);
    ds->setObjectName(QLatin1String(name));
    ds->setTitle(title);
    ds->setReadSql(readSql);
    source = new db::DataSource(ds, this);
    source->setObjectName(QLatin1Char('d') + QLatin1String(name + 1));
    return ds;
}

void TFollowupData::FindAgreements(const QString &text)
{
    qFindAgreement->close();
    qFindAgreement->setParam(QStringLiteral("Text"), text);
    qFindAgreement->open();
}

void TFollowupData::OpenDebtors(int days)
{
    qDebtor->close();
    qDebtor->setParam(QStringLiteral("Days"), days);
    qDebtor->open();
}

void TFollowupData::OpenClientAgreements(const QVariant &clientId)
{
    qClientAgreement->close();
    qClientAgreement->setParam(QStringLiteral("IDClient"), clientId);
    qClientAgreement->open();
}

void TFollowupData::OpenProductionList(const QDate &begin, const QDate &end,
                                       const QVariant &officeId, const QVariant &profileId)
{
    qProductionList->close();
    qProductionList->setParam(QStringLiteral("BeginDate"), begin);
    qProductionList->setParam(QStringLiteral("EndDate"), end);
    qProductionList->setParam(QStringLiteral("IDOffice"), officeId);
    qProductionList->setParam(QStringLiteral("IDWindowProfile"), profileId);
    qProductionList->open();
}

void TFollowupData::OpenInstallations(const QDate &begin, const QDate &end,
                                      const QDate &periodBegin, const QDate &periodEnd)
{
    qInstallation->close();
    qInstallation->setParam(QStringLiteral("BeginDate"), begin);
    qInstallation->setParam(QStringLiteral("EndDate"), end);
    qInstallation->setParam(QStringLiteral("PeriodBegin"), periodBegin);
    qInstallation->setParam(QStringLiteral("PeriodEnd"), periodEnd);
    qInstallation->open();
}

void TFollowupData::OpenInstallationOrder(const QDate &begin, const QDate &end)
{
    qInstallationOrder->close();
    qInstallationOrder->setParam(QStringLiteral("BeginDate"), begin);
    qInstallationOrder->setParam(QStringLiteral("EndDate"), end);
    qInstallationOrder->open();
}

TFollowupData::TInstallation TFollowupData::InstallationOf(const QVariant &agreementId)
{
    const db::Result r
        = DBData.connection()->execute(QStringLiteral("call GetAgreementInstallation(:IDAgreement);"),
                                       {{QStringLiteral("IDAgreement"), agreementId}},
                                       db::Connection::Access::Read);
    if (r.rows.empty())
        return {};
    return {r.rows.front().at(1).toDate(), r.rows.front().at(2).toString()};
}

void TFollowupData::SetInstallation(const QVariant &agreementId, const QDate &date,
                                    const QString &time)
{
    DBData.connection()->execute(
        QStringLiteral("call SetAgreementInstallation(:IDAgreement, :Date, :Time);"),
        {{QStringLiteral("IDAgreement"), agreementId},
         {QStringLiteral("Date"), date.isValid() ? QVariant(date) : QVariant()},
         {QStringLiteral("Time"), date.isValid() && !time.isEmpty() ? QVariant(time) : QVariant()}});
}

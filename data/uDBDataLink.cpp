// The data module's side of a connection that comes and goes: which rows are still
// waiting to be saved, and reading the catalogs and the register again once the
// connection has been made anew.
#include "data/uDBData.h"

#include "platform/db/Dataset.h"
#include "platform/db/Error.h"

#include <QHash>
#include <QTimer>

namespace {

// What one row of each dataset is, in the staff's words.
const QHash<QString, QString> &rowNames()
{
    static const QHash<QString, QString> names {
        {QStringLiteral("qWindowGroup"), QStringLiteral("вид окна")},
        {QStringLiteral("qWindow"), QStringLiteral("окно каталога")},
        {QStringLiteral("qWindowType"), QStringLiteral("тип окна")},
        {QStringLiteral("qWindowProfile"), QStringLiteral("профиль окна")},
        {QStringLiteral("qSizePosition"), QStringLiteral("размер позиции")},
        {QStringLiteral("qWindowGroupSizePosition"), QStringLiteral("размер вида окна")},
        {QStringLiteral("qMaterial"), QStringLiteral("материал")},
        {QStringLiteral("qWindowOption"), QStringLiteral("доп. опция окна")},
        {QStringLiteral("qOtlivGroup"), QStringLiteral("вид отлива")},
        {QStringLiteral("qOtliv"), QStringLiteral("отлив каталога")},
        {QStringLiteral("qOtlivGroupSizePosition"), QStringLiteral("размер вида отлива")},
        {QStringLiteral("qOffice"), QStringLiteral("офис")},
        {QStringLiteral("qApartmentPlanning"), QStringLiteral("планировка")},
        {QStringLiteral("qClient"), QStringLiteral("клиент")},
        {QStringLiteral("qWorkmanGroup"), QStringLiteral("профессия")},
        {QStringLiteral("qWorkman"), QStringLiteral("сотрудник")},
        {QStringLiteral("qMoneyOperation"), QStringLiteral("операция с деньгами")},
        {QStringLiteral("qReport"), QStringLiteral("отчёт")},
        {QStringLiteral("qOperationParamColor"), QStringLiteral("операция")},
        {QStringLiteral("qAgreement"), QStringLiteral("договор")},
        {QStringLiteral("qAgreementPayment"), QStringLiteral("платёж по договору")},
        {QStringLiteral("qAgreementWindow"), QStringLiteral("окно договора")},
        {QStringLiteral("qAgreementWindowSizePosition"), QStringLiteral("размер окна договора")},
        {QStringLiteral("qAgreementWindowMaterial"), QStringLiteral("материал окна договора")},
        {QStringLiteral("qAgreementWorkman"), QStringLiteral("сотрудник договора")},
        {QStringLiteral("qAgreementWindowOption"), QStringLiteral("опция окна договора")},
        {QStringLiteral("qAgreementWindowOtliv"), QStringLiteral("отлив окна договора")},
        {QStringLiteral("qAgreementWindowOtlivSizePosition"), QStringLiteral("размер отлива")},
        {QStringLiteral("qAgreementOperationParamColor"), QStringLiteral("операция договора")},
        {QStringLiteral("qAgreementWindowOperationParamColor"),
         QStringLiteral("операция окна договора")},
        {QStringLiteral("qApartmentWindowMaterial"), QStringLiteral("норма материала")},
        {QStringLiteral("qApartmentWindowWorkmanSalary"), QStringLiteral("норма оплаты")},
        {QStringLiteral("qWorkmanSalary"), QStringLiteral("зарплата")},
        {QStringLiteral("qWorkmanSalaryDetail"), QStringLiteral("выплата сотруднику")},
        {QStringLiteral("qWorkmanConsuption"), QStringLiteral("расход сотрудника")},
        {QStringLiteral("qAdvertismentMoney"), QStringLiteral("рекламные деньги")},
    };
    return names;
}

// The first text the row shows, to tell it from its neighbours.
QString rowText(const db::Dataset &ds)
{
    for (int f = 0; f < ds.fieldCount(); ++f) {
        const db::Field &field = ds.field(f);
        if (!field.isVisible())
            continue;
        const QString text = ds.currentValue(f).toString().trimmed();
        if (!text.isEmpty())
            return text.left(40);
    }
    return QString();
}

} // namespace

QStringList TfDBData::PendingEdits() const
{
    QStringList rows;
    for (const DatasetEntry &e : m_entries) {
        const db::Dataset &ds = *e.dataset;
        if (!ds.isModified())
            continue;
        QString line = rowNames().value(e.name, e.name);
        if (ds.state() == db::Dataset::State::Insert)
            line = QStringLiteral("новая строка: ") + line;
        const QString text = rowText(ds);
        if (!text.isEmpty())
            line += QStringLiteral(" «%1»").arg(text);
        rows << line;
    }
    return rows;
}

void TfDBData::DropPendingEdits()
{
    for (const DatasetEntry &e : m_entries) {
        if (!e.dataset->isEditing())
            continue;
        try {
            e.dataset->cancel();
        } catch (const std::exception &) {
            // A rule reopening details without a server: the program is closing anyway.
        }
    }
}

void TfDBData::ConnectionRestored()
{
    if (m_rereadPending)
        return;
    m_rereadPending = true;
    // Not inside the statement that found the connection lost: once it has ended.
    QTimer::singleShot(0, this, &TfDBData::RereadAfterReconnect);
}

void TfDBData::RereadAfterReconnect()
{
    // A row waiting to be saved comes first: re-reading its master would reopen its list
    // under it. The catalogs are read again once nothing is pending.
    for (const DatasetEntry &e : m_entries) {
        if (e.dataset->isEditing()) {
            QTimer::singleShot(2000, this, &TfDBData::RereadAfterReconnect);
            return;
        }
    }
    m_rereadPending = false;
    try {
        for (db::Dataset *ds : ReferenceDatasets())
            ds->refresh();
        qAgreement->refresh();
    } catch (const db::Error &) {
        // The server went again: the next action says so, and reconnecting reads anew.
    }
}

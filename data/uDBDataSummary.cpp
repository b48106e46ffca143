#include "data/SummaryFigures.h"
#include "data/uDBData.h"

#include "platform/db/Error.h"

#include <QHash>
#include <map>

namespace {

// A result set must come with the columns this reading names; an older server fails here
// with the staff's words rather than with figures read from the wrong column.
class Columns
{
public:
    Columns(const db::Result &r, std::initializer_list<const char *> names)
    {
        for (const char *name : names) {
            const int i = r.columnIndex(QLatin1String(name));
            if (i < 0)
                throw db::Error(QStringLiteral("Сервер не знает сводки: обновите базу данных "
                                               "(server/korvana.sql)."));
            m_index.insert(QLatin1String(name), i);
        }
    }
    int operator[](const char *name) const { return m_index.value(QLatin1String(name)); }

private:
    QHash<QString, int> m_index;
};

QString fullName(const QVariant &first, const QVariant &second, const QVariant &last)
{
    QStringList parts;
    for (const QVariant &v : {first, second, last}) {
        const QString t = v.toString().trimmed();
        if (!t.isEmpty())
            parts << t;
    }
    return parts.join(QLatin1Char(' '));
}

QDate monthOf(const QDate &d)
{
    return QDate(d.year(), d.month(), 1);
}

} // namespace

double TSummaryFigures::earnedTotal() const
{
    double sum = 0;
    for (const Workman &w : workmen)
        sum += w.earned;
    return sum;
}

double TSummaryFigures::paidTotal() const
{
    double sum = 0;
    for (const Workman &w : workmen)
        sum += w.paid;
    return sum;
}

TSummaryFigures TfDBData::ReadSummary(const QDate &begin, const QDate &end, const QVariant &office)
{
    if (!begin.isValid() || !end.isValid() || end < begin)
        throw db::Error(QStringLiteral("Выберите период: первый день не позже последнего."));
    std::vector<db::Result> sets = m_connection->executeAll(
        QStringLiteral("call GetSummary(:BeginDate, :EndDate, :IDOffice);"),
        {{QStringLiteral("BeginDate"), begin},
         {QStringLiteral("EndDate"), end},
         {QStringLiteral("IDOffice"), office.isNull() ? QVariant() : office}},
        db::Connection::Access::Read);
    if (sets.size() < 6)
        throw db::Error(QStringLiteral("Сервер не знает сводки: обновите базу данных "
                                       "(server/korvana.sql)."));
    TSummaryFigures f;
    f.begin = begin;
    f.end = end;
    f.office = office;

    // Every month of the period, those without contracts too.
    std::map<QDate, size_t> monthIndex;
    for (QDate m = monthOf(begin); m <= end; m = m.addMonths(1)) {
        monthIndex[m] = f.months.size();
        f.months.push_back({m});
    }
    {
        const db::Result &r = sets[0];
        const Columns c(r, {"Shift", "Month", "Contracts", "Summa"});
        for (const auto &row : r.rows) {
            const auto it = monthIndex.find(monthOf(row[c["Month"]].toDate()));
            if (it == monthIndex.end())
                continue;
            TSummaryFigures::Month &m = f.months[it->second];
            if (row[c["Shift"]].toInt() == 0) {
                m.contracts = row[c["Contracts"]].toInt();
                m.summa = row[c["Summa"]].toDouble();
            } else {
                m.contractsYearAgo = row[c["Contracts"]].toInt();
                m.summaYearAgo = row[c["Summa"]].toDouble();
            }
        }
    }
    {
        const db::Result &r = sets[1];
        const Columns c(r, {"OfficeId", "name", "Contracts", "Summa"});
        for (const auto &row : r.rows) {
            const QVariant id = row[c["OfficeId"]];
            QString name = row[c["name"]].toString();
            if (name.isEmpty())
                name = id.isNull() ? QStringLiteral("Без офиса")
                                   : QStringLiteral("Офис %1").arg(id.toString());
            f.offices.push_back(
                {id, name, row[c["Contracts"]].toInt(), row[c["Summa"]].toDouble()});
        }
    }
    {
        const db::Result &r = sets[2];
        const Columns c(
            r, {"AsOf", "Summa", "Paid", "Owed", "Owed30", "Owed90", "OwedOver90", "Debtors"});
        if (!r.rows.empty()) {
            const auto &row = r.rows.front();
            f.debt = {row[c["AsOf"]].toDate(),         row[c["Summa"]].toDouble(),
                      row[c["Paid"]].toDouble(),       row[c["Owed"]].toDouble(),
                      row[c["Owed30"]].toDouble(),     row[c["Owed90"]].toDouble(),
                      row[c["OwedOver90"]].toDouble(), row[c["Debtors"]].toInt()};
        }
    }
    {
        const db::Result &r = sets[3];
        const Columns c(r,
                        {"AdvertChannelId", "name", "Spent", "Contracts", "Summa",
                         "CostPerContract", "CostPerRouble"});
        for (const auto &row : r.rows) {
            const QVariant id = row[c["AdvertChannelId"]];
            QString name = row[c["name"]].toString();
            if (id.isNull())
                name = QStringLiteral("Не указан");
            const auto number = [](const QVariant &v) {
                return v.isNull() ? QVariant() : QVariant(v.toDouble());
            };
            f.channels.push_back({id, name, row[c["Spent"]].toDouble(), row[c["Contracts"]].toInt(),
                                  row[c["Summa"]].toDouble(), number(row[c["CostPerContract"]]),
                                  number(row[c["CostPerRouble"]])});
        }
    }
    {
        const db::Result &r = sets[4];
        const Columns c(r, {"WorkmanId", "Name", "FirstName", "SecondName", "LastName", "summa"});
        for (const auto &row : r.rows)
            f.workmen.push_back(
                {row[c["WorkmanId"]],
                 fullName(row[c["FirstName"]], row[c["SecondName"]], row[c["LastName"]]),
                 row[c["Name"]].toString(), row[c["summa"]].toDouble(), 0});
        const db::Result &paid = sets[5];
        const Columns p(paid, {"WorkmanId", "Paid"});
        for (const auto &row : paid.rows) {
            for (TSummaryFigures::Workman &w : f.workmen) {
                if (w.id == row[p["WorkmanId"]])
                    w.paid = row[p["Paid"]].toDouble();
            }
        }
    }
    return f;
}

#include "summary/SummaryFormat.h"

#include "data/SummaryFigures.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace summaryformat {

namespace {

const QColor ThisPeriod(0x2f, 0x6f, 0xb5);
const QColor YearAgo(0xa9, 0xb4, 0xc2);
const QColor Paid(0x3a, 0x9a, 0x4a);
const QColor Owed(0xd0, 0x45, 0x3a);
const QColor Spent(0xe0, 0x8a, 0x2e);
const QColor Cost(0x2f, 0x6f, 0xb5);
const QColor Earned(0x2f, 0x6f, 0xb5);
const QColor PaidOut(0x3a, 0x9a, 0x4a);

QLocale russian()
{
    return QLocale(QLocale::Russian, QLocale::Russia);
}

double scaled(double v, const Scale &s)
{
    return std::round(v / s.divisor);
}

} // namespace

QString money(double v)
{
    const bool whole = std::fabs(v - std::round(v)) < 0.005;
    return russian().toString(v, 'f', whole ? 0 : 2);
}

QString count(int n)
{
    return russian().toString(n);
}

QString percent(const QVariant &share)
{
    if (share.isNull())
        return QString();
    return russian().toString(share.toDouble() * 100, 'f', 1) + QStringLiteral(" %");
}

QString monthLabel(const QDate &month)
{
    QString m = russian().standaloneMonthName(month.month(), QLocale::ShortFormat);
    if (m.endsWith(QLatin1Char('.')))
        m.chop(1);
    return m;
}

QString monthName(const QDate &month)
{
    return russian().standaloneMonthName(month.month(), QLocale::LongFormat) + QLatin1Char(' ')
        + QString::number(month.year());
}

QString periodText(const QDate &first, const QDate &last)
{
    const QString f = first.toString(QStringLiteral("dd.MM.yyyy"));
    const QString l = last.toString(QStringLiteral("dd.MM.yyyy"));
    return first == last ? f : f + QStringLiteral(" – ") + l;
}

Scale moneyScale(double largest)
{
    if (std::fabs(largest) >= 100000)
        return {1000, QStringLiteral("тыс. руб.")};
    return {1, QStringLiteral("руб.")};
}

std::vector<Plot> plots(const TSummaryFigures &f)
{
    std::vector<Plot> out;
    const QString thisYear = f.begin.year() == f.end.year()
        ? QString::number(f.begin.year())
        : QStringLiteral("%1–%2").arg(f.begin.year()).arg(f.end.year());
    const QString yearAgo = f.begin.year() == f.end.year()
        ? QString::number(f.begin.year() - 1)
        : QStringLiteral("%1–%2").arg(f.begin.year() - 1).arg(f.end.year() - 1);
    const std::vector<report::ChartSeriesStyle> years
        = {{QStringLiteral("Период (%1)").arg(thisYear), ThisPeriod},
           {QStringLiteral("Год назад (%1)").arg(yearAgo), YearAgo}};

    // A period within one month shows the days as one bar pair; several months one each.
    double largest = 0;
    for (const TSummaryFigures::Month &m : f.months)
        largest = std::max({largest, m.summa, m.summaYearAgo});
    const Scale monthScale = moneyScale(largest);
    Plot contracts {QStringLiteral("MonthContracts"),
                    QStringLiteral("Договоров по месяцам"),
                    {},
                    years,
                    ThisPeriod};
    Plot sums {QStringLiteral("MonthSumma"),
               QStringLiteral("Сумма договоров по месяцам, %1").arg(monthScale.unit),
               {},
               years,
               ThisPeriod};
    for (const TSummaryFigures::Month &m : f.months) {
        contracts.points.push_back(
            {monthLabel(m.month), {double(m.contracts), double(m.contractsYearAgo)}});
        sums.points.push_back({monthLabel(m.month),
                               {scaled(m.summa, monthScale), scaled(m.summaYearAgo, monthScale)}});
    }
    out.push_back(std::move(contracts));
    out.push_back(std::move(sums));

    largest = 0;
    for (const TSummaryFigures::Office &o : f.offices)
        largest = std::max(largest, o.summa);
    const Scale officeScale = moneyScale(largest);
    Plot offices {QStringLiteral("Office"),
                  QStringLiteral("Сумма договоров по офисам, %1").arg(officeScale.unit),
                  {},
                  {},
                  ThisPeriod};
    for (const TSummaryFigures::Office &o : f.offices)
        offices.points.push_back({o.name, {scaled(o.summa, officeScale)}});
    out.push_back(std::move(offices));

    const TSummaryFigures::Debt &d = f.debt;
    const Scale debtScale = moneyScale(std::max(d.paid, d.owed));
    Plot paid {QStringLiteral("Paid"),
               QStringLiteral("Оплачено и долг, %1").arg(debtScale.unit),
               {},
               {{QStringLiteral("Оплачено"), Paid}, {QStringLiteral("Долг"), Owed}},
               Paid};
    // One slot with two bars: the legend names them and each keeps its colour.
    if (d.summa != 0 || d.paid != 0)
        paid.points.push_back({QStringLiteral("Договоры периода"),
                               {scaled(d.paid, debtScale), scaled(d.owed, debtScale)}});
    out.push_back(std::move(paid));

    const Scale ageScale = moneyScale(std::max({d.owedUnder30, d.owed30To90, d.owedOver90}));
    Plot age {QStringLiteral("Age"),
              QStringLiteral("Долг по давности договора, %1").arg(ageScale.unit),
              {},
              {},
              Owed};
    if (d.owed != 0) {
        age.points = {{QStringLiteral("до 30 дней"), {scaled(d.owedUnder30, ageScale)}},
                      {QStringLiteral("30–90 дней"), {scaled(d.owed30To90, ageScale)}},
                      {QStringLiteral("более 90 дней"), {scaled(d.owedOver90, ageScale)}}};
    }
    out.push_back(std::move(age));

    // What each channel cost; sales are a hundred times larger and would flatten it, so
    // they stay in the table.
    double spentLargest = 0;
    for (const TSummaryFigures::Channel &c : f.channels)
        spentLargest = std::max(spentLargest, c.spent);
    const Scale spentScale = moneyScale(spentLargest);
    Plot channelMoney {QStringLiteral("ChannelMoney"),
                       QStringLiteral("Потрачено на рекламу, %1").arg(spentScale.unit),
                       {},
                       {},
                       Spent};
    Plot channelCost {QStringLiteral("ChannelCost"),
                      QStringLiteral("Стоимость одного договора, руб."),
                      {},
                      {},
                      Cost};
    for (const TSummaryFigures::Channel &c : f.channels) {
        if (c.spent == 0 && c.contracts == 0)
            continue;
        channelMoney.points.push_back({c.name, {scaled(c.spent, spentScale)}});
        channelCost.points.push_back(
            {c.name, {c.costPerContract.isNull() ? 0 : std::round(c.costPerContract.toDouble())}});
    }
    out.push_back(std::move(channelMoney));
    out.push_back(std::move(channelCost));

    largest = 0;
    for (const TSummaryFigures::Workman &w : f.workmen)
        largest = std::max({largest, w.earned, w.paid});
    const Scale payScale = moneyScale(largest);
    Plot workmen {QStringLiteral("Workmen"),
                  QStringLiteral("Сотрудники: заработано и выплачено, %1").arg(payScale.unit),
                  {},
                  {{QStringLiteral("Заработано"), Earned}, {QStringLiteral("Выплачено"), PaidOut}},
                  Earned};
    for (const TSummaryFigures::Workman &w : f.workmen) {
        // The surname alone under the bars; the table gives the whole name.
        const QString surname = w.name.section(QLatin1Char(' '), 0, 0);
        workmen.points.push_back({surname.isEmpty() ? QStringLiteral("—") : surname,
                                  {scaled(w.earned, payScale), scaled(w.paid, payScale)}});
    }
    out.push_back(std::move(workmen));
    return out;
}

Tables tables(const TSummaryFigures &f)
{
    Tables t;
    int contracts = 0, contractsYearAgo = 0;
    double summa = 0, summaYearAgo = 0;
    const auto change = [](double now, double before) {
        return before > 0 ? percent(now / before) : QString();
    };
    for (const TSummaryFigures::Month &m : f.months) {
        t.months.push_back({monthName(m.month), count(m.contracts), money(m.summa),
                            count(m.contractsYearAgo), money(m.summaYearAgo),
                            change(m.summa, m.summaYearAgo)});
        contracts += m.contracts;
        contractsYearAgo += m.contractsYearAgo;
        summa += m.summa;
        summaYearAgo += m.summaYearAgo;
    }
    t.months.push_back({QStringLiteral("Итого"), count(contracts), money(summa),
                        count(contractsYearAgo), money(summaYearAgo),
                        change(summa, summaYearAgo)});

    for (const TSummaryFigures::Office &o : f.offices)
        t.offices.push_back({o.name, count(o.contracts), money(o.summa),
                             summa > 0 ? percent(o.summa / summa) : QString()});
    t.offices.push_back({QStringLiteral("Итого"), count(contracts), money(summa),
                         summa > 0 ? percent(1.0) : QString()});

    const TSummaryFigures::Debt &d = f.debt;
    t.debt = {{QStringLiteral("Сумма договоров периода"), money(d.summa)},
              {QStringLiteral("Оплачено"), money(d.paid)},
              {QStringLiteral("Долг на %1").arg(d.asOf.toString(QStringLiteral("dd.MM.yyyy"))),
               money(d.owed)},
              {QStringLiteral("  договоров до 30 дней"), money(d.owedUnder30)},
              {QStringLiteral("  договоров 30–90 дней"), money(d.owed30To90)},
              {QStringLiteral("  договоров более 90 дней"), money(d.owedOver90)},
              {QStringLiteral("Договоров с долгом"), count(d.debtors)}};

    for (const TSummaryFigures::Channel &c : f.channels)
        t.channels.push_back(
            {c.name, money(c.spent), count(c.contracts), money(c.summa),
             c.costPerContract.isNull() ? QStringLiteral("—") : money(c.costPerContract.toDouble()),
             c.costPerRouble.isNull() ? QStringLiteral("—")
                                      : russian().toString(c.costPerRouble.toDouble(), 'f', 3)});

    for (const TSummaryFigures::Workman &w : f.workmen)
        t.workmen.push_back(
            {w.name, w.trade, money(w.earned), money(w.paid), money(w.earned - w.paid)});
    t.workmen.push_back({QStringLiteral("Итого"), QString(), money(f.earnedTotal()),
                         money(f.paidTotal()), money(f.earnedTotal() - f.paidTotal())});
    return t;
}

} // namespace summaryformat

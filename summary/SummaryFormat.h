#pragma once

#include "platform/report/Chart.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

struct TSummaryFigures;

// How the summary writes its figures and what its plots show, shared by the window, the
// print and the workbook so that all three say the same.
namespace summaryformat {

// Roubles in the Russian way: groups of three digits, kopecks only when there are any.
QString money(double v);
// A whole number with its groups.
QString count(int n);
// A share of one in percent ("12,5 %"); empty for none.
QString percent(const QVariant &share);
// The month as a plot's label ("янв") and as a table's ("январь 2024").
QString monthLabel(const QDate &month);
QString monthName(const QDate &month);
// The period as a heading writes it ("01.01.2024 – 31.12.2024").
QString periodText(const QDate &first, const QDate &last);

// A plot of money in roubles, or in thousands when the largest value is that big, so that
// the values over the bars stay short; `unit` says which ("руб." or "тыс. руб.").
struct Scale
{
    double divisor = 1;
    QString unit;
};
Scale moneyScale(double largest);

// The plots, each with its points and series, by name: "MonthContracts", "MonthSumma",
// "Office", "Paid", "Age", "ChannelMoney", "ChannelCost", "Workmen".
struct Plot
{
    QString name;
    QString title;
    std::vector<report::ChartPoint> points;
    std::vector<report::ChartSeriesStyle> series; // one series without a legend: empty
    QColor color; // the bars of one series
};
std::vector<Plot> plots(const TSummaryFigures &f);

// The rows of the tables under the plots, each row its cells' texts; the months, offices
// and workmen end with their total.
struct Tables
{
    std::vector<QStringList> months, offices, debt, channels, workmen;
};
Tables tables(const TSummaryFigures &f);

} // namespace summaryformat

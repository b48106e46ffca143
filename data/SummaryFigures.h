#pragma once

#include <QDate>
#include <QString>
#include <QVariant>
#include <vector>

// The firm's figures of a period and an office, as the summary procedure computes them:
// contracts by month against a year earlier and by office, paid and owed, advertising by
// channel, workmen's pay. A value: the window, the print and the export read it alike.
struct TSummaryFigures
{
    QDate begin, end; // the period, both days included
    QVariant office; // null: every office

    // Every month the period touches, in order, with the same days a year earlier.
    struct Month
    {
        QDate month; // its first day
        int contracts = 0;
        double summa = 0;
        int contractsYearAgo = 0;
        double summaYearAgo = 0;
    };
    std::vector<Month> months;

    struct Office
    {
        QVariant id; // null: contracts without an office
        QString name;
        int contracts = 0;
        double summa = 0;
    };
    std::vector<Office> offices;

    struct Debt
    {
        QDate asOf; // the day the ages are counted to
        double summa = 0; // of the period's contracts
        double paid = 0; // on them, whenever paid
        double owed = 0; // what they still owe, none below zero
        double owedUnder30 = 0;
        double owed30To90 = 0;
        double owedOver90 = 0;
        int debtors = 0; // contracts that owe
    };
    Debt debt;

    struct Channel
    {
        QVariant id; // null: nothing recorded
        QString name;
        double spent = 0;
        int contracts = 0;
        double summa = 0;
        QVariant costPerContract; // null when no contract came
        QVariant costPerRouble; // null when they sold nothing
    };
    std::vector<Channel> channels;

    struct Workman
    {
        QVariant id;
        QString name; // surname, name and patronymic
        QString trade;
        double earned = 0;
        double paid = 0;
    };
    std::vector<Workman> workmen;
    double earnedTotal() const;
    double paidTotal() const;
};

#pragma once

#include "data/PriceData.h"

#include <QString>
#include <optional>

// A window's own price by its list, as the server computes it (korvana_price_window_base
// and korvana_price_line): what the window editor shows while the sizes are typed, before
// anything is stored. A size below the table's first node takes that node; beyond the
// last one it is refused. The price carries the markup, rounded to the kopeck.
struct ListPrice
{
    std::optional<double> price;
    QString problem;
};

ListPrice listPrice(const WindowPriceBasis &basis, const QString &widthText,
                    const QString &heightText);

// A measured size typed as text ("1450", " 1450,5"): its number, or none.
std::optional<double> measuredNumber(const QString &text);

// A sum of money as the staff read it: "12 345,60".
QString moneyText(double value);

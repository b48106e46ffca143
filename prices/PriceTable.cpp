#include "prices/PriceTable.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <map>

std::optional<double> measuredNumber(const QString &text)
{
    static const QRegularExpression shape(QStringLiteral("^[0-9]{1,9}([.][0-9]{1,3})?$"));
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    if (!shape.match(t).hasMatch())
        return std::nullopt;
    return t.toDouble();
}

QString moneyText(double value)
{
    static const QLocale russian(QLocale::Russian, QLocale::Russia);
    return russian.toString(value, 'f', 2);
}

namespace {

double kopecks(double v)
{
    return std::round(v * 100) / 100;
}

} // namespace

ListPrice listPrice(const WindowPriceBasis &b, const QString &widthText,
                    const QString &heightText)
{
    if (!b.problem.isEmpty())
        return {std::nullopt, b.problem};
    const std::optional<double> w = measuredNumber(widthText);
    const std::optional<double> h = measuredNumber(heightText);
    if (!w || !h || *w <= 0 || *h <= 0)
        return {std::nullopt, QStringLiteral("Не введены ширина и высота окна")};
    const QString size = widthText.trimmed() + QStringLiteral(" × ") + heightText.trimmed();
    const auto marked = [&b](double base) { return kopecks(base * (1 + b.markup / 100)); };

    if (b.scheme == 2) {
        if (!b.areaPrice)
            return {std::nullopt, QStringLiteral("В прайс-листе «%1» нет цены за м²")
                                      .arg(b.priceListName)};
        return {marked(*b.areaPrice * std::max(*w * *h / 1000000, b.minArea)), {}};
    }

    std::map<std::pair<int, int>, double> cells;
    std::optional<int> w0, w1, h0, h1;
    for (const WindowPriceBasis::Cell &c : b.cells) {
        cells[{c.width, c.height}] = c.price; // the last of a node, as the server orders
        if (c.width <= *w && (!w0 || c.width > *w0))
            w0 = c.width;
        if (c.width >= *w && (!w1 || c.width < *w1))
            w1 = c.width;
        if (c.height <= *h && (!h0 || c.height > *h0))
            h0 = c.height;
        if (c.height >= *h && (!h1 || c.height < *h1))
            h1 = c.height;
    }
    if (!w1 || !h1)
        return {std::nullopt, QStringLiteral("Размер %1 вне таблицы прайс-листа «%2»")
                                  .arg(size, b.priceListName)};
    const bool interpolated = b.rounding == 2;
    const int x0 = interpolated ? w0.value_or(*w1) : *w1;
    const int y0 = interpolated ? h0.value_or(*h1) : *h1;
    const auto cell = [&cells](int x, int y) -> std::optional<double> {
        const auto it = cells.find({x, y});
        return it == cells.end() ? std::nullopt : std::optional<double>(it->second);
    };
    const auto p00 = cell(x0, y0), p10 = cell(*w1, y0), p01 = cell(x0, *h1), p11 = cell(*w1, *h1);
    if (!p11 || (interpolated && (!p00 || !p10 || !p01)))
        return {std::nullopt, QStringLiteral("В таблице прайс-листа «%1» нет цены для размера %2")
                                  .arg(b.priceListName, size)};
    if (!interpolated)
        return {marked(*p11), {}};
    const double tx = *w1 > x0 ? (*w - x0) / double(*w1 - x0) : 0;
    const double ty = *h1 > y0 ? (*h - y0) / double(*h1 - y0) : 0;
    return {marked(*p00 * (1 - tx) * (1 - ty) + *p10 * tx * (1 - ty) + *p01 * (1 - tx) * ty
                   + *p11 * tx * ty),
            {}};
}

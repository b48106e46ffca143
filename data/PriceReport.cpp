#include "data/PriceReport.h"

#include "data/uDBData.h"
#include "platform/db/Dataset.h"
#include "platform/db/Types.h"

namespace {

struct FieldName
{
    const char *name;
    const char *label;
};

const FieldName LineFields[] = {
    {"WindowNo", "№ окна"},  {"Kind", "Вид строки"},  {"name", "Наименование"},
    {"quantity", "Кол-во"},  {"Unit", "Ед."},         {"price", "Цена"},
    {"amount", "Сумма"},     {"Problem", "Не посчитано"}, {"WindowTotal", "Итого по окну"},
};
const FieldName SumFields[] = {
    {"Subtotal", "Итого"},        {"Discount", "Скидка, %"}, {"DiscountSum", "Скидка"},
    {"Total", "К оплате"},        {"Windows", "Окон"},       {"PriceDate", "Цены на"},
    {"ValidUntil", "Действительно до"}, {"Problems", "Не посчитано строк"},
};

} // namespace

TPriceReportDataset::TPriceReportDataset(TfDBData &data, Kind kind)
    : m_data(data)
    , m_kind(kind)
{
}

int TPriceReportDataset::rows() const
{
    if (!m_price.valid)
        return 0;
    return m_kind == Lines ? int(m_price.lines.size()) : 1;
}

void TPriceReportDataset::first()
{
    m_row = 0;
    const db::Dataset &contracts = *m_data.qAgreement;
    const QVariant id = contracts.isActive() && !contracts.isEmpty()
                            ? contracts.fieldByName(QStringLiteral("AgreementId")).value()
                            : QVariant();
    if (id.isNull()) {
        m_price = {};
        m_windowNo.clear();
        return;
    }
    if (m_price.valid && db::sameKey(m_price.agreementId, id))
        return;
    m_price = PriceData::of(m_data).ReadAgreementPrice(id);
    m_windowNo.clear();
    int number = 0;
    QVariant last;
    for (const PriceLine &l : m_price.lines) {
        if (number == 0 || !db::sameKey(l.agreementWindowId, last))
            ++number;
        last = l.agreementWindowId;
        m_windowNo.push_back(number);
    }
}

void TPriceReportDataset::next()
{
    if (m_row < rows())
        ++m_row;
}

bool TPriceReportDataset::eof() const
{
    return m_row >= rows();
}

QStringList TPriceReportDataset::fieldNames() const
{
    QStringList out;
    if (m_kind == Lines)
        for (const FieldName &f : LineFields)
            out << QLatin1String(f.name);
    else
        for (const FieldName &f : SumFields)
            out << QLatin1String(f.name);
    return out;
}

QString TPriceReportDataset::fieldLabel(const QString &field) const
{
    for (const FieldName &f : LineFields)
        if (field.compare(QLatin1String(f.name), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(f.label);
    for (const FieldName &f : SumFields)
        if (field.compare(QLatin1String(f.name), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(f.label);
    return {};
}

QVariant TPriceReportDataset::value(const QString &field) const
{
    const int n = rows();
    if (n == 0)
        return {};
    const int row = std::min(m_row, n - 1); // after the last row, the last row reads
    const auto is = [&field](const char *name) {
        return field.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    };
    const auto optional = [](const std::optional<double> &v) {
        return v ? QVariant(*v) : QVariant();
    };
    if (m_kind == Sums) {
        if (is("Subtotal"))
            return m_price.subtotal;
        if (is("Discount"))
            return m_price.discount;
        if (is("DiscountSum"))
            return m_price.discountSum;
        if (is("Total"))
            return m_price.total;
        if (is("Windows"))
            return m_price.windows;
        if (is("PriceDate"))
            return m_price.priceDate;
        if (is("ValidUntil"))
            return QDate::currentDate().addDays(OfferDays);
        if (is("Problems"))
            return m_price.problems;
        return {};
    }
    const PriceLine &l = m_price.lines[std::size_t(row)];
    if (is("WindowNo"))
        return m_windowNo[std::size_t(row)];
    if (is("Kind"))
        return l.kind;
    if (is("name"))
        return l.name;
    if (is("quantity"))
        return optional(l.quantity);
    if (is("Unit"))
        return l.unit;
    if (is("price"))
        return optional(l.price);
    if (is("amount"))
        return optional(l.amount);
    if (is("Problem"))
        return l.problem;
    if (is("WindowTotal")) {
        for (const WindowPrice &w : m_price.windowPrices)
            if (db::sameKey(w.agreementWindowId, l.agreementWindowId))
                return w.price;
        return {};
    }
    return {};
}

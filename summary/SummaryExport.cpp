#include "summary/SummaryExport.h"

#include "data/SummaryFigures.h"
#include "summary/SummaryFormat.h"

#include <QFile>
#include <QVariant>
#include <xlsxwriter.h>

namespace {

// One sheet being written: a heading, a row of titles, then rows of cells.
class Sheet
{
public:
    enum Kind { Text, Count, Money, Share, Ratio };

    Sheet(lxw_worksheet *ws, const QString &heading, const QStringList &titles,
          lxw_format *const *formats)
        : m_ws(ws)
        , m_formats(formats)
    {
        put(0, 0, heading, m_formats[5]);
        for (int c = 0; c < titles.size(); ++c) {
            put(2, c, titles[c], m_formats[6]);
            worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), c == 0 ? 34 : 18, nullptr);
        }
        m_row = 3;
    }

    // A row; a null value leaves its cell empty.
    void row(const std::vector<std::pair<QVariant, Kind>> &cells, bool total = false)
    {
        for (size_t c = 0; c < cells.size(); ++c) {
            const auto &[value, kind] = cells[c];
            if (value.isNull())
                continue;
            lxw_format *f = m_formats[kind + (total ? 7 : 0)];
            if (kind == Text)
                put(m_row, int(c), value.toString(), f);
            else
                check(worksheet_write_number(m_ws, lxw_row_t(m_row), lxw_col_t(c), value.toDouble(),
                                             f));
        }
        ++m_row;
    }

    lxw_error result() const { return m_result; }

private:
    void put(int r, int c, const QString &text, lxw_format *f)
    {
        const QByteArray utf8 = text.toUtf8();
        check(worksheet_write_string(m_ws, lxw_row_t(r), lxw_col_t(c), utf8.constData(), f));
    }
    void check(lxw_error e)
    {
        if (m_result == LXW_NO_ERROR)
            m_result = e;
    }

    lxw_worksheet *m_ws;
    lxw_format *const *m_formats;
    int m_row = 0;
    lxw_error m_result = LXW_NO_ERROR;
};

lxw_worksheet *addSheet(lxw_workbook *wb, const char *name)
{
    return workbook_add_worksheet(wb, name);
}

} // namespace

bool ExportSummaryXlsx(const TSummaryFigures &f, const QString &heading, const QString &path,
                       QString *error)
{
    const auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    const QString part = path + QStringLiteral(".part");
    const QByteArray native = QFile::encodeName(part);
    lxw_workbook *wb = workbook_new(native.constData());
    if (!wb)
        return fail(QStringLiteral("Не удалось записать файл %1.").arg(path));

    // Text, count, money, share, ratio; the heading and the titles; the same five in bold
    // for the totals.
    lxw_format *formats[12] = {};
    const char *numbers[5] = {nullptr, "#,##0", "#,##0.00", "0.0%", "0.000"};
    for (int i = 0; i < 5; ++i) {
        formats[i] = workbook_add_format(wb);
        formats[i + 7] = workbook_add_format(wb);
        format_set_bold(formats[i + 7]);
        if (numbers[i]) {
            format_set_num_format(formats[i], numbers[i]);
            format_set_num_format(formats[i + 7], numbers[i]);
        }
    }
    formats[5] = workbook_add_format(wb);
    format_set_bold(formats[5]);
    format_set_font_size(formats[5], 12);
    formats[6] = workbook_add_format(wb);
    format_set_bold(formats[6]);
    format_set_bottom(formats[6], LXW_BORDER_THIN);
    format_set_text_wrap(formats[6]);

    using S = Sheet;
    const auto ratio = [](double a, double b) { return b > 0 ? QVariant(a / b) : QVariant(); };
    std::vector<lxw_error> results;

    {
        S s(addSheet(wb, "По месяцам"), heading,
            {QStringLiteral("Месяц"), QStringLiteral("Договоров"), QStringLiteral("Сумма"),
             QStringLiteral("Договоров год назад"), QStringLiteral("Сумма год назад"),
             QStringLiteral("Сумма к году назад")},
            formats);
        int c = 0, cy = 0;
        double sum = 0, sumY = 0;
        for (const TSummaryFigures::Month &m : f.months) {
            s.row({{summaryformat::monthName(m.month), S::Text},
                   {m.contracts, S::Count},
                   {m.summa, S::Money},
                   {m.contractsYearAgo, S::Count},
                   {m.summaYearAgo, S::Money},
                   {ratio(m.summa, m.summaYearAgo), S::Share}});
            c += m.contracts;
            cy += m.contractsYearAgo;
            sum += m.summa;
            sumY += m.summaYearAgo;
        }
        s.row({{QStringLiteral("Итого"), S::Text},
               {c, S::Count},
               {sum, S::Money},
               {cy, S::Count},
               {sumY, S::Money},
               {ratio(sum, sumY), S::Share}},
              true);
        results.push_back(s.result());
    }
    {
        S s(addSheet(wb, "По офисам"), heading,
            {QStringLiteral("Офис"), QStringLiteral("Договоров"), QStringLiteral("Сумма"),
             QStringLiteral("Доля суммы")},
            formats);
        double sum = 0;
        int c = 0;
        for (const TSummaryFigures::Office &o : f.offices) {
            sum += o.summa;
            c += o.contracts;
        }
        for (const TSummaryFigures::Office &o : f.offices)
            s.row({{o.name, S::Text},
                   {o.contracts, S::Count},
                   {o.summa, S::Money},
                   {ratio(o.summa, sum), S::Share}});
        s.row({{QStringLiteral("Итого"), S::Text}, {c, S::Count}, {sum, S::Money}}, true);
        results.push_back(s.result());
    }
    {
        const TSummaryFigures::Debt &d = f.debt;
        S s(addSheet(wb, "Оплата и долг"), heading,
            {QStringLiteral("Показатель"), QStringLiteral("Сумма")}, formats);
        s.row({{QStringLiteral("Сумма договоров периода"), S::Text}, {d.summa, S::Money}});
        s.row({{QStringLiteral("Оплачено"), S::Text}, {d.paid, S::Money}});
        s.row({{QStringLiteral("Долг на %1").arg(d.asOf.toString(QStringLiteral("dd.MM.yyyy"))),
                S::Text},
               {d.owed, S::Money}},
              true);
        s.row({{QStringLiteral("договоров до 30 дней"), S::Text}, {d.owedUnder30, S::Money}});
        s.row({{QStringLiteral("договоров 30–90 дней"), S::Text}, {d.owed30To90, S::Money}});
        s.row({{QStringLiteral("договоров более 90 дней"), S::Text}, {d.owedOver90, S::Money}});
        s.row({{QStringLiteral("Договоров с долгом"), S::Text}, {d.debtors, S::Count}});
        results.push_back(s.result());
    }
    {
        S s(addSheet(wb, "Реклама"), heading,
            {QStringLiteral("Канал"), QStringLiteral("Потрачено"), QStringLiteral("Договоров"),
             QStringLiteral("Сумма договоров"), QStringLiteral("Стоимость договора"),
             QStringLiteral("Реклама на рубль продаж")},
            formats);
        for (const TSummaryFigures::Channel &c : f.channels)
            s.row({{c.name, S::Text},
                   {c.spent, S::Money},
                   {c.contracts, S::Count},
                   {c.summa, S::Money},
                   {c.costPerContract, S::Money},
                   {c.costPerRouble, S::Ratio}});
        results.push_back(s.result());
    }
    {
        S s(addSheet(wb, "Сотрудники"), heading,
            {QStringLiteral("Сотрудник"), QStringLiteral("Профессия"), QStringLiteral("Заработано"),
             QStringLiteral("Выплачено"), QStringLiteral("Осталось выплатить")},
            formats);
        for (const TSummaryFigures::Workman &w : f.workmen)
            s.row({{w.name, S::Text},
                   {w.trade, S::Text},
                   {w.earned, S::Money},
                   {w.paid, S::Money},
                   {w.earned - w.paid, S::Money}});
        s.row({{QStringLiteral("Итого"), S::Text},
               {QVariant(), S::Text},
               {f.earnedTotal(), S::Money},
               {f.paidTotal(), S::Money},
               {f.earnedTotal() - f.paidTotal(), S::Money}},
              true);
        results.push_back(s.result());
    }

    lxw_error result = workbook_close(wb);
    for (lxw_error e : results)
        if (e != LXW_NO_ERROR)
            result = e;
    if (result != LXW_NO_ERROR) {
        QFile::remove(part);
        return fail(QStringLiteral("Не удалось записать файл %1: %2")
                        .arg(path, QString::fromUtf8(lxw_strerror(result))));
    }
    QFile::remove(path);
    if (!QFile::rename(part, path)) {
        QFile::remove(part);
        return fail(QStringLiteral("Не удалось записать файл %1.").arg(path));
    }
    return true;
}

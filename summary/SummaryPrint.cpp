#include "summary/SummaryPrint.h"

#include "data/ProgramFolders.h"
#include "data/SummaryFigures.h"
#include "platform/report/Engine.h"
#include "platform/report/MemoryDataset.h"
#include "platform/report/windows/PreviewWindow.h"
#include "platform/ui/Dialogs.h"
#include "summary/SummaryFormat.h"

#include <QLocale>

namespace fmt = summaryformat;

namespace {

QStringList columns(int n)
{
    QStringList names;
    for (int i = 0; i < n; ++i)
        names << QStringLiteral("C%1").arg(i);
    return names;
}

QVariantList row(const QStringList &texts)
{
    QVariantList r;
    for (const QString &t : texts)
        r << t;
    return r;
}

} // namespace

TSummaryReport::TSummaryReport(const TSummaryFigures &f, const QString &heading)
    : m_engine(std::make_unique<report::Engine>())
{
    report::Engine &e = *m_engine;
    e.setVariable(QStringLiteral("Heading"), heading);
    for (const fmt::Plot &p : fmt::plots(f)) {
        QVariantList points;
        for (const report::ChartPoint &pt : p.points) {
            QVariantList point {pt.label};
            for (double v : pt.values)
                point << v;
            points << QVariant(point);
        }
        e.setVariable(p.name, points);
        e.setVariable(p.name + QStringLiteral("Title"), p.title);
    }

    const char *names[5] = {"frxSummaryMonth", "frxSummaryOffice", "frxSummaryDebt",
                            "frxSummaryChannel", "frxSummaryWorkman"};
    for (int i = 0; i < 5; ++i) {
        m_sets[i] = std::make_unique<report::MemoryDataset>(columns(6));
        m_sets[i]->setOpen(true);
        e.setDataset(QLatin1String(names[i]), m_sets[i].get());
    }

    int contracts = 0, contractsYearAgo = 0;
    double summa = 0, summaYearAgo = 0;
    const auto change = [](double now, double before) {
        return before > 0 ? fmt::percent(now / before) : QString();
    };
    for (const TSummaryFigures::Month &m : f.months) {
        m_sets[0]->addRow(row({fmt::monthName(m.month), fmt::count(m.contracts),
                               fmt::money(m.summa), fmt::count(m.contractsYearAgo),
                               fmt::money(m.summaYearAgo), change(m.summa, m.summaYearAgo)}));
        contracts += m.contracts;
        contractsYearAgo += m.contractsYearAgo;
        summa += m.summa;
        summaYearAgo += m.summaYearAgo;
    }
    m_sets[0]->addRow(
        row({QStringLiteral("Итого"), fmt::count(contracts), fmt::money(summa),
             fmt::count(contractsYearAgo), fmt::money(summaYearAgo), change(summa, summaYearAgo)}));
    for (const TSummaryFigures::Office &o : f.offices)
        m_sets[1]->addRow(row({o.name, fmt::count(o.contracts), fmt::money(o.summa),
                               summa > 0 ? fmt::percent(o.summa / summa) : QString()}));
    const TSummaryFigures::Debt &d = f.debt;
    const std::pair<QString, QString> debt[]
        = {{QStringLiteral("Сумма договоров периода"), fmt::money(d.summa)},
           {QStringLiteral("Оплачено"), fmt::money(d.paid)},
           {QStringLiteral("Долг на %1").arg(d.asOf.toString(QStringLiteral("dd.MM.yyyy"))),
            fmt::money(d.owed)},
           {QStringLiteral("  договоров до 30 дней"), fmt::money(d.owedUnder30)},
           {QStringLiteral("  договоров 30–90 дней"), fmt::money(d.owed30To90)},
           {QStringLiteral("  договоров более 90 дней"), fmt::money(d.owedOver90)},
           {QStringLiteral("Договоров с долгом"), fmt::count(d.debtors)}};
    for (const auto &[label, value] : debt)
        m_sets[2]->addRow(row({label, value}));
    for (const TSummaryFigures::Channel &c : f.channels)
        m_sets[3]->addRow(
            row({c.name, fmt::money(c.spent), fmt::count(c.contracts), fmt::money(c.summa),
                 c.costPerContract.isNull() ? QStringLiteral("—")
                                            : fmt::money(c.costPerContract.toDouble()),
                 c.costPerRouble.isNull()
                     ? QStringLiteral("—")
                     : QLocale(QLocale::Russian).toString(c.costPerRouble.toDouble(), 'f', 3)}));
    for (const TSummaryFigures::Workman &w : f.workmen)
        m_sets[4]->addRow(row({w.name, w.trade, fmt::money(w.earned), fmt::money(w.paid),
                               fmt::money(w.earned - w.paid)}));
}

TSummaryReport::~TSummaryReport()
{
    m_engine->clearDatasets();
}

bool TSummaryReport::Prepare(QString *error)
{
    const QString path = programReportsFolder() + QStringLiteral("/summary.xml");
    const report::LoadResult loaded = m_engine->loadFromFile(path);
    if (!loaded.ok()) {
        if (error)
            *error = loaded.message.isEmpty()
                ? QStringLiteral(
                      "Нет шаблона сводки %1: положите файл summary.xml в папку отчетов.")
                      .arg(path)
                : loaded.message;
        return false;
    }
    if (!m_engine->prepare()) {
        if (error)
            *error = m_engine->errorString();
        return false;
    }
    return true;
}

void PrintSummary(const TSummaryFigures &figures, const QString &heading, QWidget *parent)
{
    TSummaryReport r(figures, heading);
    QString error;
    if (!r.Prepare(&error)) {
        ui::warn(parent, QStringLiteral("Корвана"), error);
        return;
    }
    report::PreviewWindow::showReport(r.engine(), {}, parent);
}

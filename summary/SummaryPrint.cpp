#include "summary/SummaryPrint.h"

#include "data/ProgramFolders.h"
#include "data/SummaryFigures.h"
#include "platform/report/Engine.h"
#include "platform/report/MemoryDataset.h"
#include "platform/report/windows/PreviewWindow.h"
#include "platform/ui/Dialogs.h"
#include "summary/SummaryFormat.h"

#include <QFileInfo>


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

    const fmt::Tables t = fmt::tables(f);
    for (const auto &[set, rows] : {std::pair {m_sets[0].get(), &t.months},
                                    {m_sets[1].get(), &t.offices},
                                    {m_sets[2].get(), &t.debt},
                                    {m_sets[3].get(), &t.channels},
                                    {m_sets[4].get(), &t.workmen}}) {
        for (const QStringList &r : *rows)
            set->addRow(row(r));
    }
}

TSummaryReport::~TSummaryReport()
{
    m_engine->clearDatasets();
}

bool TSummaryReport::Prepare(QString *error)
{
    // The firm's own copy when it has one (it may have laid the summary out anew), else the
    // template the program ships: a reports folder seeded before the summary existed has
    // none.
    QString path = programReportsFolder() + QStringLiteral("/summary.xml");
    if (!QFileInfo::exists(path))
        path = shippedReportsFolder() + QStringLiteral("/summary.xml");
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

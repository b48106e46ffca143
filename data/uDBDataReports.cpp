// The dataset module's report objects: the engine, the designer's settings and the report
// datasets the templates see.
#include "data/PriceData.h"
#include "data/ProgramFolders.h"
#include "data/ReportDatasets.h"
#include "data/uDBData.h"
#include "platform/report/Engine.h"
#include "platform/report/windows/DesignDocument.h"

#include <QDate>
#include <QFont>

void TfDBData::CreateReportObjects()
{
    frxMainReport = new report::Engine(this);
    frxMainReport->setObjectName(QStringLiteral("frxMainReport"));
    for (const DatasetEntry &e : m_entries) {
        if (e.reportName.isEmpty())
            continue;
        m_reportDatasets.push_back(std::make_unique<TReportDatasetAdapter>(*e.dataset));
        frxMainReport->setDataset(e.reportName, m_reportDatasets.back().get());
    }
    // The contract's materials summed over its windows, a line each, for the sheet.
    m_materialTotals = std::make_unique<TComputedReportDataset>(
        std::vector<TComputedReportDataset::Column> {{QStringLiteral("Name"), QStringLiteral("Материал")},
                                                     {QStringLiteral("Unit"), QStringLiteral("Ед.")},
                                                     {QStringLiteral("Quantity"), QStringLiteral("Количество")}},
        [this] {
            TComputedReportDataset::Rows rows;
            for (const TMaterialTotal &t : ContractMaterialTotals())
                rows.push_back({t.name, t.unit, t.numeric ? QuantityText(t.quantity) : t.written});
            return rows;
        });
    frxMainReport->setDataset(QStringLiteral("frxAgreementMaterialTotal"), m_materialTotals.get());
    CreateReportFunctions();
    // The itemised price (frxAgreementPrice, frxAgreementPriceSum) for every template,
    // whichever window or batch print runs it; nothing is read until a report asks.
    PriceData::of(*this);

    // One reports folder for opening, saving and new templates: the program's own, never
    // the working folder the program happened to be started from.
    frxMainDesigner = std::make_unique<report::DesignerSettings>();
    report::DesignerSettings &d = *frxMainDesigner;
    d.openFolder = d.saveFolder = d.templateFolder = programReportsFolder();
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(13);
    d.defaultFont = font;
    d.marginsMm = {10, 10, 10, 10};
    d.paperMm = {210, 297};
    d.landscape = false;
    d.showRecentFiles = false;
}

QString TfDBData::PrintedDocumentName(const QString &reportName, const QDate &day) const
{
    QStringList parts {reportName.trimmed()};
    const db::Dataset &list = *qAgreement;
    if (frxMainReport->reportTemplate().datasets.contains(QStringLiteral("frxAgreement"))
        && ReportNarrowsToTicked && list.isActive()) {
        // The contracts the narrowing will keep, in the list's order.
        const int ticked = list.fieldIndex(QStringLiteral("IsSelected"));
        const int number = list.fieldIndex(QStringLiteral("Number"));
        QStringList numbers;
        for (int raw = 0; raw < list.rawRowCount(); ++raw)
            if (list.rowValue(raw, ticked).toBool())
                numbers << list.rowValue(raw, number).toString().trimmed();
        constexpr int Named = 3;
        if (!numbers.isEmpty()) {
            QString named = QStringLiteral("№ ") + numbers.mid(0, Named).join(QStringLiteral(", "));
            if (numbers.size() > Named)
                named += QStringLiteral(" и ещё %1").arg(numbers.size() - Named);
            parts.last() += QLatin1Char(' ') + named;
        }
    }
    parts << day.toString(QStringLiteral("dd.MM.yyyy"));
    parts.removeAll(QString());
    return parts.join(QStringLiteral(", "));
}

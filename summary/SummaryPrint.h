#pragma once

#include <QString>
#include <memory>

class QWidget;
struct TSummaryFigures;
namespace report {
class Engine;
class MemoryDataset;
} // namespace report

// The printed summary: the shipped template summary.xml over the figures. The plots get
// the same points as the window's (variables named after them, with their titles as
// <name>Title), the tables the same texts (datasets frxSummaryMonth, frxSummaryOffice,
// frxSummaryDebt, frxSummaryChannel and frxSummaryWorkman, columns C0, C1, ...), and the
// heading the variable Heading.
class TSummaryReport
{
public:
    TSummaryReport(const TSummaryFigures &figures, const QString &heading);
    ~TSummaryReport();
    TSummaryReport(const TSummaryReport &) = delete;
    TSummaryReport &operator=(const TSummaryReport &) = delete;

    report::Engine &engine() { return *m_engine; }
    // Loads the template from the reports folder and builds it; false with the reason.
    bool Prepare(QString *error);

private:
    std::unique_ptr<report::Engine> m_engine;
    std::unique_ptr<report::MemoryDataset> m_sets[5];
};

// Builds the printed summary and shows it in the preview, from which it is printed or
// saved; a template that is missing or does not build is said so.
void PrintSummary(const TSummaryFigures &figures, const QString &heading, QWidget *parent);

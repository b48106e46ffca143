/*
 * Gives the report fuzz targets one Qt application per process and the example datasets, which are
 * read from the source tree on the first call and shared by every engine after it.
 */
#include "FuzzReportData.h"

#include "tools/report/DataFiles.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>

namespace fuzzsupport {

void ensureApplication()
{
    // Qt refers to argc and argv for as long as the application lives, so they are static like the
    // application itself.
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    if (QGuiApplication::instance())
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
}

void addExampleData(report::Engine &engine)
{
    // Engines receive the addresses of these datasets, so they must outlive every engine; being
    // static also spares reading the files for each input.
    static report::MemoryDataset agreements;
    static report::MemoryDataset windows;
    static bool loaded = false;
    if (!loaded) {
        const QString dir = QStringLiteral(KORVANA_SOURCE_DIR "/tools/report/examples/");
        QString error;
        if (!reporttool::loadDataset(dir + QStringLiteral("agreements.json"), agreements, &error)
            || !reporttool::loadDataset(dir + QStringLiteral("windows.csv"), windows, &error)) {
            std::fprintf(stderr, "fuzz: example data: %s\n", qPrintable(error));
            std::abort();
        }
        windows.setMaster(&agreements, QStringLiteral("AgreementId"),
                          QStringLiteral("AgreementId"));
        loaded = true;
    }
    engine.setDataset(QStringLiteral("frxAgreement"), &agreements);
    engine.setDataset(QStringLiteral("frxAgreementWindow"), &windows);
}

} // namespace fuzzsupport

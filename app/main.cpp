/*
 * Picks the run mode from the command line: an answer without a window, a batch report, an install
 * check or the normal program.
 */
#include "app/BatchReport.h"
#include "app/CommandLine.h"
#include "app/Korvana.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // Tests whether there is an answer, not its value, so an exit code of 0 also ends the program
    // here.
    if (const std::optional<int> answered = answerWithoutWindow(argc, argv))
        return *answered;
    // Batch printing needs no display.
    const bool batch = asksForBatchReport(argc, argv);
    // Must come before QApplication is constructed, which chooses the platform plugin; a platform
    // already set is kept.
    if (batch && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (batch)
        return runBatchReport(app);
    if (asksForCheck(argc, argv))
        return runInstallCheck(app);
    return KorvanaMain(app);
}

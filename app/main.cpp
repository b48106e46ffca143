#include "app/CommandLine.h"
#include "app/Korvana.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    if (const std::optional<int> answered = answerWithoutWindow(argc, argv))
        return *answered;
    QApplication app(argc, argv);
    if (asksForCheck(argc, argv))
        return runInstallCheck(app);
    return KorvanaMain(app);
}

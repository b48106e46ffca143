// Opens the designer over an empty report and two in-memory datasets, for trying the
// windows by hand (under Xvfb with xdotool, or on a desktop):
//   report_windows_walkthrough [rows] [folder]
// `rows` sets how many rows the main dataset has (many rows make builds and exports last
// long enough to see their progress); `folder` is where the designer opens and saves.
#include "platform/report/Engine.h"
#include "platform/report/MemoryDataset.h"
#include "platform/report/windows/DesignerWindow.h"

#include <QApplication>
#include <QDir>

using namespace report;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 30;
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QDir::currentPath();

    MemoryDataset clients({"ClientId", "Name", "Address", "Phone", "Summa"});
    for (int i = 1; i <= rows; ++i)
        clients.addRow({i, QStringLiteral("Client %1").arg(i),
                        QStringLiteral("Lesnaya st. %1, apt. %2").arg(i % 90 + 1).arg(i % 300),
                        QStringLiteral("+7 912 555-%1").arg(i, 4, 10, QLatin1Char('0')),
                        1000.0 + i * 12.5});
    MemoryDataset offices({"OfficeId", "Name"});
    offices.addRow({1, "Central"});

    Engine engine;
    engine.setDataset("frxClient", &clients);
    engine.setDataset("frxOffice", &offices);
    engine.addFunction("procedure GETALLWINDOWIMAGE();");

    DesignerSettings settings;
    settings.openFolder = settings.saveFolder = settings.templateFolder = folder;
    DesignerWindow designer(engine, settings);
    designer.resize(1560, 960);
    return designer.exec();
}

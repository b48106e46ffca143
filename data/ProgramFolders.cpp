#include "data/ProgramFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString programDataFolder()
{
    const QString overridden = qEnvironmentVariable("KORVANA_DATA_DIR");
    if (!overridden.isEmpty())
        return QDir::cleanPath(QDir(overridden).absolutePath());
    // applicationDirPath needs the application object; without one (a library caller
    // before start-up) the executable's folder is unknown and nothing is found.
    if (!QCoreApplication::instance())
        return {};
    const QString beside = QDir::cleanPath(QCoreApplication::applicationDirPath()
                                           + QStringLiteral("/../share/korvana"));
    return beside;
}

QString programReportsFolder()
{
    return programDataFolder() + QStringLiteral("/reports");
}

QString programTranslationsFolder()
{
    return programDataFolder() + QStringLiteral("/translations");
}

QString programServerScript()
{
    return programDataFolder() + QStringLiteral("/server/korvana.sql");
}

#include "data/ProgramFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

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

QString firmReportsFolder()
{
    return QStringLiteral(KORVANA_FIRM_REPORTS_DIR);
}

QString shippedReportsFolder()
{
    return programDataFolder() + QStringLiteral("/reports");
}

QString programReportsFolder()
{
    const QString overridden = qEnvironmentVariable("KORVANA_REPORTS_DIR");
    if (!overridden.isEmpty())
        return QDir::cleanPath(QDir(overridden).absolutePath());
    // Set by the administrator for one user or, in the system-wide file, for every user
    // of the workstation: a network share makes every workstation print the same templates.
    const QString configured
        = QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Korvana"),
                    QStringLiteral("Korvana"))
              .value(QStringLiteral("Reports/Folder"))
              .toString()
              .trimmed();
    if (!configured.isEmpty())
        return QDir::cleanPath(QDir(configured).absolutePath());
    // Installed, the firm's writable folder that the package seeds; a built program keeps
    // to the repository's templates, whatever this machine has installed.
    const QString data = programDataFolder();
    const bool built = !data.isEmpty()
        && QFileInfo(data).canonicalFilePath()
            == QFileInfo(QStringLiteral(KORVANA_BUILD_DATA_DIR)).canonicalFilePath();
    if (!built && QFileInfo(firmReportsFolder()).isDir())
        return firmReportsFolder();
    return shippedReportsFolder();
}

QString programTranslationsFolder()
{
    return programDataFolder() + QStringLiteral("/translations");
}

QString programServerScript()
{
    return programDataFolder() + QStringLiteral("/server/korvana.sql");
}

QString programGuideFile()
{
    return programDataFolder() + QStringLiteral("/doc/USER-GUIDE.md");
}

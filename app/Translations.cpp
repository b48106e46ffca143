#include "app/Translations.h"

#include "data/ProgramFolders.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

QString install(QCoreApplication &app, const QString &name, const QString &folder)
{
    auto *translator = new QTranslator(&app);
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    if (!translator->load(russian, name, QStringLiteral("_"), folder)) {
        delete translator;
        return {};
    }
    // Qt keeps only the pointer, so the translator must outlive this call; its parent, the
    // application, owns it.
    QCoreApplication::installTranslator(translator);
    return translator->filePath();
}

} // namespace

LoadedTranslations loadTranslations(QCoreApplication &app)
{
    // Numbers and dates are read and shown as the texts are written: in Russian, with the
    // decimal comma, whatever the machine's own settings ("22500.25" under an English one).
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    LoadedTranslations loaded;
    loaded.qt = install(app, QStringLiteral("qtbase"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    loaded.program = install(app, QStringLiteral("korvana"), programTranslationsFolder());
    return loaded;
}

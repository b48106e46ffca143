#pragma once

#include <QString>

class QCoreApplication;

// What start-up loaded of the translations: the platform's texts (ours, translated to
// Russian) and Qt's own standard dialogs and buttons ("Да"/"Нет", print and file dialogs).
struct LoadedTranslations
{
    QString program; // the file of ours that was loaded, empty when none was found
    QString qt; // Qt's own, empty when none was found
};

// Installs the Russian translations on the application object; a missing file leaves its
// texts in English and is only reported in the result.
LoadedTranslations loadTranslations(QCoreApplication &app);

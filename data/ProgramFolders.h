#pragma once

#include <QString>

// Where the program finds what it ships beside its executable: the report templates, the
// translations and the server script. Installed, that is <prefix>/share/korvana beside
// <prefix>/bin; in a build tree the build lays out the same folder under the build
// directory. KORVANA_DATA_DIR overrides both (tests, a firm's own layout). Never the
// working folder: the program is started from anywhere.
QString programDataFolder();

// The folders inside it.
QString programReportsFolder();
QString programTranslationsFolder();
QString programServerScript();

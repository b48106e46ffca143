#pragma once

#include <QString>

// Where the program finds what it ships beside its executable: the report templates, the
// translations and the server script. Installed, that is <prefix>/share/korvana beside
// <prefix>/bin; in a build tree the build lays out the same folder under the build
// directory. KORVANA_DATA_DIR overrides both (tests, a firm's own layout). Never the
// working folder: the program is started from anywhere.
QString programDataFolder();

// The folders inside it.
QString programTranslationsFolder();
QString programServerScript();
// The templates the program ships, as installed or laid out by the build.
QString shippedReportsFolder();

// The reports folder the program loads, saves and designs templates in, the first of:
// KORVANA_REPORTS_DIR; Reports/Folder of the program's settings (the user's file, else
// the workstation's system-wide one: a firm's network share); installed, the firm's
// writable folder (firmReportsFolder(), seeded from the shipped templates when the
// package is installed and never overwritten by an upgrade); else the shipped folder.
QString programReportsFolder();
// /var/lib/korvana/reports.
QString firmReportsFolder();
// The user guide (Markdown, its pictures in guide/ beside it).
QString programGuideFile();

#pragma once

#include <optional>

class QApplication;

// The options the program answers without a window. --version and --help are answered
// before the application object exists (no display needed); the exit code, or nothing
// when the program is to start as usual.
std::optional<int> answerWithoutWindow(int argc, char **argv);

// Whether the arguments ask for the installation check.
bool asksForCheck(int argc, char **argv);

// --check: the installation check a firm's administrator runs on a workstation. Finds the
// data folder, the report templates and the translations, connects to the server given by
// --server/--port/--user/--database (the password only from KORVANA_PASSWORD, never from
// the command line, where every local user could read it), opens the catalogs and checks
// that each report of the catalog has its template file. Prints what it found; 0 when
// everything is in place.
int runInstallCheck(QApplication &app);

#pragma once

class QApplication;

// Whether the arguments ask for batch printing (--report).
bool asksForBatchReport(int argc, char **argv);

// --report NAME: prints a report of the catalog for the contracts of a period (--from,
// --to) or of a list of numbers (--numbers) to a file (--output; PDF, or PNG pages, HTML or
// XLSX by the extension), without a window. It logs in as the program does (the server,
// port, database and user last logged in with, unless --server/--port/--user/--database
// say otherwise) with the password from KORVANA_PASSWORD only, never from the command line.
// The ticks the staff set in the register are left alone. 0 when the file is written;
// every failure is said in Russian on the error output.
int runBatchReport(QApplication &app);

// korvana-demo: fills a new database of the program with a believable firm.
//
// The password is read only from the environment (KORVANA_DEMO_PASSWORD), so that it
// never shows in a process list or a shell history.

#include "data/uDBCommand.h"
#include "data/uDBCustom.h"
#include "data/uDBData.h"
#include "platform/db/Error.h"
#include "tools/demo/DemoData.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <cstdio>

// Checks the arguments before touching the database, then connects, fills and prints the totals.
// Exits with 2 for a rejected argument, 1 when connecting or filling throws, 0 on success;
// progress and totals go to stdout, errors to stderr.
int main(int argc, char **argv)
{
    // A command-line tool: it needs fonts and pictures, never a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt picks its platform plugin while constructing the application, so the variable has to be
    // set before this line. A value the user has already set is kept.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("korvana-demo"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Fills a new Korvana database with demo data. The password, if the "
                       "user needs one, is taken from the environment variable "
                       "KORVANA_DEMO_PASSWORD."));
    parser.addHelpOption();
    const QCommandLineOption host(QStringLiteral("host"), QStringLiteral("Server host."),
                                  QStringLiteral("host"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Server port."),
                                  QStringLiteral("port"), QStringLiteral("3306"));
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("User name."),
                                  QStringLiteral("user"), QStringLiteral("root"));
    const QCommandLineOption database(
        QStringLiteral("database"),
        QStringLiteral("Database to fill (holding server/korvana.sql)."), QStringLiteral("name"),
        QStringLiteral("Korvana"));
    const QCommandLineOption contracts(QStringLiteral("contracts"),
                                       QStringLiteral("Number of contracts (default 120)."),
                                       QStringLiteral("N"), QStringLiteral("120"));
    // The default 0 is passed on as it is and leaves the number of windows to fill, contract by
    // contract.
    const QCommandLineOption windows(QStringLiteral("windows-per-contract"),
                                     QStringLiteral("Windows of every contract (default: 1 to 4)."),
                                     QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption seed(QStringLiteral("seed"),
                                  QStringLiteral("Seed of the random choices."),
                                  QStringLiteral("N"), QStringLiteral("20240601"));
    parser.addOptions({host, port, user, database, contracts, windows, seed});
    // Handles --help and unknown options itself by printing a text and ending the process, so the
    // code below sees only options that were recognised.
    parser.process(app);

    bool ok = false;
    demo::Options options;
    options.contracts = parser.value(contracts).toInt(&ok);
    // toInt reports text that is no number, or one too large for an int, through ok. Zero
    // contracts is accepted.
    if (!ok || options.contracts < 0) {
        std::fprintf(stderr, "korvana-demo: --contracts takes a number\n");
        return 2;
    }
    options.windowsPerContract = parser.value(windows).toInt(&ok);
    if (!ok || options.windowsPerContract < 0 || options.windowsPerContract > 50) {
        std::fprintf(stderr, "korvana-demo: --windows-per-contract takes a number up to 50\n");
        return 2;
    }
    options.seed = parser.value(seed).toUInt(&ok);
    const uint portNumber = parser.value(port).toUInt(&ok);
    // Accepts 1 to 65535, the range of TCP ports; a negative text such as -1 already fails in
    // toUInt.
    if (!ok || portNumber == 0 || portNumber > 65535) {
        std::fprintf(stderr, "korvana-demo: --port takes a port number\n");
        return 2;
    }

    // Declared outside the try block so that it outlives data and commands, which are given a
    // pointer to its connection and are destroyed first, also when an exception is thrown.
    TfDBCustom custom;
    custom.LoginPrompt = false;
    // A reference into the connection, not a copy: the assignments below change the settings that
    // OpenConnection is to use, so they must come before it.
    db::ConnectionSettings &s = custom.MyConnect.settings();
    s.host = parser.value(host);
    s.port = portNumber;
    s.user = parser.value(user);
    s.database = parser.value(database);
    s.password = qEnvironmentVariable("KORVANA_DEMO_PASSWORD");

    try {
        // Started before the connection is opened, so the printed time includes connecting.
        QElapsedTimer timer;
        timer.start();
        custom.OpenConnection();
        TfDBData data(&custom.MyConnect);
        TfDBCommand commands(&custom.MyConnect);
        const demo::Summary sum = demo::fill(data, commands, options, [](const QString &line) {
            std::printf("korvana-demo: %s\n", qUtf8Printable(line));
            // Output to a pipe or a file is buffered in blocks; without the flush the progress
            // lines would appear there late, in bunches.
            std::fflush(stdout);
        });
        std::printf("korvana-demo: %d contracts, %d windows, %d dimension values, %d materials, "
                    "%d options, %d drip edges, %d payments in %.1f s\n",
                    sum.contracts, sum.windows, sum.dimensionValues, sum.materials, sum.options,
                    sum.otlivs, sum.payments, double(timer.elapsed()) / 1000.0);
    } catch (const std::exception &e) {
        // Also takes what fill throws when it refuses a database that already holds catalog rows,
        // provided it derives from std::exception.
        std::fprintf(stderr, "korvana-demo: %s\n", e.what());
        return 1;
    }
    return 0;
}

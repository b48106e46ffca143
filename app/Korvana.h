#pragma once

#include "app/WindowRegistry.h"

#include <functional>
#include <memory>
#include <optional>

class QApplication;
class TfDBCommand;
class TfDBCustom;
class TfDBData;
class TfMainForm;

// The program's run: the data modules, then the windows, each created once in a fixed
// order, and freed in the reverse order when the run ends (windows first, the connection
// module last, which closes the connection).
class TKorvana
{
public:
    struct Options
    {
        // Runs on the connection module before it connects. Programs and tests that are
        // handed the server's address switch the login dialog off here.
        std::function<void(TfDBCustom &)> beforeConnect;
        // True: a menu target that does not resolve stops the start-up (tests) instead of
        // being logged as a warning (a release run). Unset: KORVANA_STRICT_STARTUP=1 says
        // so, as the test runner sets it.
        std::optional<bool> strictTargets;
    };

    explicit TKorvana(Options options = {});
    ~TKorvana();
    TKorvana(const TKorvana &) = delete;
    TKorvana &operator=(const TKorvana &) = delete;

    // Title, data modules, reference data and windows. False when no connection stands:
    // the run ends without a window. An error while opening the reference data is thrown
    // before any window exists.
    bool Initialize();
    // Shows the main window maximised and runs the message loop until it closes.
    int Run();

    std::unique_ptr<TfDBCustom> DBCustom;
    std::unique_ptr<TfDBData> DBData;
    std::unique_ptr<TfDBCommand> DBCommand;
    // Every window, created from the window table; the main window owns the others (Qt
    // parent ownership) and is owned here.
    TWindowRegistry Windows;
    std::unique_ptr<TfMainForm> MainForm;

private:
    Options m_options;
};

// The program entry after the application object exists: the whole run, its exit code.
// A failed start-up shows the standard error box and ends with 1.
int KorvanaMain(QApplication &app, TKorvana::Options options = {});

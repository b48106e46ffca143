#pragma once

#include <functional>

// What the windows of the work after signing ask of the shell: to bring the contract
// register to the front (the main window shows it). Set by the program at start-up.
struct TFollowupHooks
{
    std::function<void()> ShowRegister;
};

extern TFollowupHooks FollowupHooks;

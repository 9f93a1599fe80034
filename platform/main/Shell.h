// Runs the game in the shell the options ask for: the headless driver (a script or the tour) or
// the desktop window. Without a display the window falls back to the headless tour.
#pragma once

#include "platform/shell/Launch.h"
#include "platform/shell/Options.h"

namespace pipit::shell {

// Returns the process exit status.
int runShell(const Options& options, const GameHooks& hooks);

} // namespace pipit::shell

// What every launch sets up before the game's start-up hook runs, in either shell: the random
// seed, the trace clock, the writable directory and the asset pack, and the settings store; and
// the `start` event both shells trace once the hook has run.
#pragma once

#include "platform/shell/Launch.h"
#include "platform/shell/Options.h"

namespace pipit::shell {

void prepareLaunch(const Options& options);

// Traces `start`: the view in pixels, the design size in points and whether the game chose the
// tall layout. Call right after the start-up hook.
void traceStart(const GameHooks& hooks);

} // namespace pipit::shell

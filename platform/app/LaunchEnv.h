// What every launch sets up before the game's start-up hook runs, in either shell: the random
// seed, the trace clock, the writable directory and the asset pack, and the settings store.
#pragma once

#include "platform/app/Options.h"

namespace pipit::shell {

void prepareLaunch(const Options& options);

} // namespace pipit::shell

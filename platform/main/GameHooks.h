// The real game behind the shells' hooks: what the executable, the Java host's library and the
// browser build start, and what the tests of the whole game run.
#pragma once

#include "platform/shell/Launch.h"

namespace pipit::shell {

GameHooks gameHooks();

} // namespace pipit::shell

// The game in a desktop window: the mouse is the finger, Escape the back key, minimising the
// window sends the game to the background.
#pragma once

#include "platform/shell/Launch.h"
#include "platform/shell/Options.h"

namespace pipit::shell {

int runDesktop(const Options& options, const GameHooks& hooks);

} // namespace pipit::shell

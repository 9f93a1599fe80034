// The game in a desktop window: the mouse is the finger, Escape the back key, minimising the
// window sends the game to the background.
#pragma once

#include "platform/app/Launch.h"
#include "platform/app/Options.h"

namespace pipit::shell {

int runDesktop(const Options& options, const GameHooks& hooks);

} // namespace pipit::shell

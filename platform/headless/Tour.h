// The built-in tour: a script that visits every screen the game has and takes screenshots.
#pragma once

#include <string>

namespace pipit::headless {

std::string tourScript();

} // namespace pipit::headless

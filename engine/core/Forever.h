// kForever: the count of a repeat that runs for as long as the game does.
#pragma once

namespace eng {

// 2^32 - 1 repetitions: at one a frame, longer than any play lasts.
constexpr unsigned kForever = 4294967295u;

} // namespace eng

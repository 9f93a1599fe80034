// The one source of random numbers: a seedable 32-bit generator (PCG32).
// The same seed gives the same sequence on every machine. Engine thread only.
#pragma once

#include <cstdint>

namespace eng {

uint32_t random32();
void seedRandom(uint64_t seed);

} // namespace eng

// The one source of random numbers: a seedable 32-bit generator (PCG32).
// The same seed gives the same sequence on every machine. Engine thread only.
#pragma once

#include <cstdint>
#include <type_traits>

namespace eng {

uint32_t random32();
void seedRandom(uint64_t seed);

// A random fraction in [0, 1] from one random32() draw, in T's own arithmetic: for double
// r / (2^32 - 1); for float float(r) / 2^32 (the same divisor once rounded to float, and float(r)
// may round up to 2^32, so 1 is included there too).
template <class T = double> T randomUnit() {
  static_assert(std::is_floating_point_v<T>);
  return T(random32()) / T(4294967295.0);
}

} // namespace eng

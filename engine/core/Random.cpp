/*
 * Steps one process-wide state; each number is derived from the state before the step, and seeding
 * restarts the sequence.
 */
#include "engine/core/Random.h"

namespace eng {
namespace {
// PCG-XSH-RR, 64-bit state, default stream.
uint64_t gState = 0x853c49e6748fea9bULL;
constexpr uint64_t kMul = 6364136223846793005ULL;
constexpr uint64_t kInc = 1442695040888963407ULL;
} // namespace

uint32_t random32() {
  uint64_t old = gState;
  gState = old * kMul + kInc;
  auto xorshifted = uint32_t(((old >> 18u) ^ old) >> 27u);
  auto rot = uint32_t(old >> 59u);
  // The mask turns the shift by 32 that rot 0 would need, which is undefined, into 0.
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

void seedRandom(uint64_t seed) {
  gState = 0;
  random32();
  gState += seed;
  random32();
}

} // namespace eng

// Small angle and vector helpers shared by the constraint solvers (internal to the runtime).
#pragma once

#include <cmath>
#include <numbers>

namespace skel::maths {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kDegRad = kPi / 180.f;
constexpr float kRadDeg = 180.f / kPi;

// Brought into [-180, 180] (or [-pi, pi]) by one turn; inputs stay within one and a half turns.
inline float wrapDeg(float d) {
  if (d > 180) return d - 360;
  if (d < -180) return d + 360;
  return d;
}
inline float wrapRad(float r) {
  if (r > kPi) return r - 2 * kPi;
  if (r < -kPi) return r + 2 * kPi;
  return r;
}

} // namespace skel::maths

// The monkey: seeded random play for finding crashes, hangs and leaks.
//
// Each event is a few script commands — a tap, a glide, a rapid double tap, a long press, a chord
// of two or three fingers, two fingers gliding at once, the back key, a trip to the background, a
// wait, a touch off the screen or one with no start — aimed
// half the time at a node of the running scene (its box on screen, from the scene's own tree, so
// a new screen is covered without any change here) and otherwise at a random point. The same
// seed gives the same events against the same game. Engine thread only.
#pragma once

#include "platform/headless/Aim.h"
#include "platform/headless/Script.h"

#include <cstdint>
#include <random>
#include <vector>

namespace eng {
class Node;
}

namespace pipit::headless {

class Monkey {
public:
  explicit Monkey(uint64_t seed) : rng_(seed) {}
  // Appends the commands of one event against `scene` on a design area of `width` × `height`.
  void next(const eng::Node* scene, float width, float height, std::vector<Command>& out);

  using Box = ScreenBox;
  // The on-screen boxes (design points) of the visible nodes under `root` that could take a
  // touch: those with a size, clipped to the screen, in drawing order.
  static std::vector<Box> targets(const eng::Node* root, float width, float height);

private:
  double uniform(double lo, double hi) { return std::uniform_real_distribution<>(lo, hi)(rng_); }
  int below(int n) { return int(rng_() % uint64_t(n)); }
  // A point to touch: inside a node's box, or anywhere on the screen.
  void point(const std::vector<Box>& boxes, float width, float height, double& x, double& y);

  std::mt19937_64 rng_;
};

} // namespace pipit::headless

// The flag board: fifteen flags unroll into a grid of five by three; lifting the finger on a
// flag says its country, squeezes the flag and sparkles beside it.
//
// A flag is ready while no action runs on it: not while it unrolls, not during its squeeze.
// Depends on the screen contract, the board kit and the engine's sprites, actions, particles and
// audio. Engine thread only.
#pragma once

#include "Classes/sounds/BoardKit.h"

#include <array>

namespace eng {
class Sprite;
}

class Flag : public Screen<Flag> {
public:
  // Every ready flag under the finger reacts (no early exit); then logs flag 1's position.
  void onTouchEnded(eng::Touch* touch, eng::Event* event) override;

  eng::Sprite* background = nullptr;
  std::array<eng::Sprite*, 16> flagThumbs{}; // flag i at i; 0 unused

protected:
  bool buildScreen() override;
};

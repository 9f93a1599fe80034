// The colour board: twelve balloons pop into a staggered grid and swing gently; lifting the
// finger on a balloon says its colour, bounces it and sends a music note jumping up from it.
//
// A balloon is ready while exactly one action runs on it (its endless swing): not during its
// pop-in, not during its bounce. Depends on the screen contract, the board kit and the engine's
// sprites, actions and audio. Engine thread only.
#pragma once

#include "Classes/sounds/BoardKit.h"

#include <array>

namespace eng {
class Sprite;
}

class Color_View : public Screen<Color_View> {
public:
  // Every ready balloon under the finger reacts (no early exit); logs the touch location.
  void onTouchEnded(eng::Touch* touch, eng::Event* event) override;

  eng::Sprite* background = nullptr;
  std::array<eng::Sprite*, 13> balloons{}; // balloon i at i; 0 unused

protected:
  bool buildScreen() override;

private:
  void throwNote(const eng::Sprite* balloon);
};

// The chooser of the four play modes: four cards fly in, lifting the finger on one opens its mode
// 0.6 s later; the home button goes back to the main screen.
#pragma once

#include "Classes/app/Screen.h"

#include <array>
#include <cstdint>

namespace eng {
class Sprite;
}

class LevelScreen : public Screen<LevelScreen> {
public:
  LevelScreen() : Screen(kStandAloneScreen) {}

  // The choice is made when the finger lifts, wherever it went down.
  void onTouchEnded(eng::Touch* touch, eng::Event* event) override;
  // Back key: stop all effects, "tap.mp3", the main screen at once.
  void onKeyReleased(int keyCode, eng::Event* event) override;
  // Replaces the running screen with the screen of Chosen_Mode; nothing for 0.
  void GotoPlay();

  eng::Sprite* Level_Background = nullptr;
  eng::Sprite* Home_Button = nullptr;
  // Card n (1-4) at index n; index 0 unused, as the asset numbers are 1-based.
  std::array<eng::Sprite*, 5> Mode_Cards{};
  // 0 until the first choice; then 1-4 (a card) or 5 (home). Never reset.
  int32_t Chosen_Mode = 0;

protected:
  bool buildScreen() override;

private:
  bool leaving_ = false; // the back key already asked for the main screen
};

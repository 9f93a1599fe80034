// The character menu: a row of eight character buttons along the top, the chosen character
// scene below it (the child with tag 500), swapped behind a white flash; the settings panel.
//
// Its touch listener has fixed priority 1, so it is asked after every scene-graph listener and
// never sees a touch while a character scene (which claims them all) is shown; the screen
// contract removes it when the screen goes. Engine thread only.
#pragma once

#include "Classes/app/Screen.h"

#include <array>
#include <cstdint>

namespace eng {
class Menu;
class MenuItemImage;
class Sprite;
} // namespace eng
class Setting_panel;

class PlayArea : public Screen<PlayArea> {
public:
  static constexpr int kCharacters = 8;
  static constexpr int kSceneTag = 500;
  static constexpr int kButtonTagBase = 100; // button n has tag 100 + n

  PlayArea() : Screen(ScreenConfig{TouchInput::FixedPriority, 1, true}) {}

  // Callback of every character button (finger lifted on it): another character starts the
  // white flash that swaps the scene; the one shown already does nothing.
  void Press_btn(eng::Ref* sender);
  // At the peak of the flash: the scene of Selected_Character replaces the one shown.
  void ChangeScreen();
  // Back key: the level screen at once, all effects stopped.
  void onKeyReleased(int keyCode, eng::Event* event) override;

  Setting_panel* Setting_Layer = nullptr;
  // Button n (1-8) at index n; index 0 unused, as the asset numbers are 1-based.
  std::array<eng::MenuItemImage*, kCharacters + 1> Character_Buttons{};
  eng::Menu* Character_Menu = nullptr;
  int32_t Selected_Character = 1;
  eng::Sprite* White_Screen = nullptr;

protected:
  bool buildScreen() override;

private:
  void showButton(int n, bool selected);
};

// The category menu: nine category buttons along the top and, below them, the board of the
// chosen category as the screen's child with tag 500. Choosing another button flashes the screen
// white and swaps the board while it is white; the last choice made during a flash is the one
// that stays. The letters are always shown first.
//
// Depends on the screen contract, the feedback kit, the settings panel (z-order 30), the nine
// boards of this folder and the engine's menus, actions and audio. Engine thread only; nodes
// belong to the scene graph.
#pragma once

#include "Classes/app/Screen.h"
#include "Classes/widgets/Setting_panel.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/MenuItem.h"
#include "engine/nodes/Sprite.h"

#include <array>
#include <cstdint>

class Sound_View : public Screen<Sound_View> {
public:
  Sound_View() : Screen(ScreenConfig{TouchInput::SceneGraph, 1, true}) {}

  // Logs the touch location.
  void onTouchEnded(eng::Touch* touch, eng::Event* event) override;
  // Back key: stop the effects, "tap.mp3", the full-screen ad call, then the level screen.
  void onKeyReleased(int keyCode, eng::Event* event) override;
  // Every category button's callback (finger lifted on it): another category flashes and swaps.
  void Press_btn(eng::Ref* sender);
  // At the flash's peak: the board of Selected_Category replaces the child with tag 500.
  void ChangeScreen();

  static constexpr int kBoardTag = 500;
  static constexpr int kButtonTagBase = 100; // button n has tag 100 + n

  Setting_panel* Setting_Layer = nullptr;
  std::array<eng::MenuItemImage*, 10> Category_Buttons{}; // button n at n; 0 unused
  eng::Menu* Category_Menu = nullptr;
  int32_t Selected_Category = 1;
  eng::Sprite* White_Screen = nullptr;

protected:
  bool buildScreen() override;

private:
  void showButton(int n, bool on);
};

// The category menu: nine category buttons along the top and, below them, the board of the
// chosen category as the screen's child with tag 500. Choosing another button stops the sounds
// of the board shown, flashes the screen white and swaps the board while it is white; the last
// choice made during a flash is the one that stays. The letters are always shown first.
//
// Depends on the menu of boards, the nine boards of this folder and the engine's audio. Engine
// thread only; nodes belong to the scene graph.
#pragma once

#include "Classes/widgets/BoardMenu.h"

class Sound_View : public Screen<Sound_View, BoardMenu> {
public:
  Sound_View();
  // The menu's table: its buttons' images and its boards, board n at n - 1.
  static const BoardMenuTable& menuTable();

  // Logs the touch location.
  void onTouchEnded(eng::Touch* touch, eng::Event* event) override;
  // Back key: stop the effects, "tap.mp3", the full-screen ad call, then the level screen.
  void onKeyReleased(int keyCode, eng::Event* event) override;

  std::vector<eng::MenuItemImage*>& Category_Buttons = Buttons; // button n at n; 0 unused
  eng::Menu*& Category_Menu = Button_Menu;
  int32_t& Selected_Category = Selected;
};

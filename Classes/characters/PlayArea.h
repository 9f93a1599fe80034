// The character menu: a row of eight character buttons along the top, the chosen character
// scene below it (the child with tag 500), swapped behind a white flash; the settings panel. A
// choice leaves the sounds of the character shown playing on over the flash.
//
// Its touch listener has fixed priority 1, so it is asked after every scene-graph listener and
// never sees a touch while a character scene (which claims them all) is shown; the screen
// contract removes it when the screen goes. Engine thread only.
#pragma once

#include "Classes/widgets/BoardMenu.h"

class PlayArea : public Screen<PlayArea, BoardMenu> {
public:
  PlayArea();
  // The menu's table: its buttons' images and its boards, board n at n - 1.
  static const BoardMenuTable& menuTable();

  // Back key: the level screen at once, all effects stopped.
  void onKeyReleased(int keyCode, eng::Event* event) override;

  std::vector<eng::MenuItemImage*>& Character_Buttons = Buttons; // button n at n; 0 unused
  eng::Menu*& Character_Menu = Button_Menu;
  int32_t& Selected_Character = Selected;
};

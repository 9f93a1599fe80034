// The menu of boards: a row of numbered image buttons along the top of a screen and, below it,
// the board of the chosen button as the screen's child with tag 500. Choosing another button
// lights it, pulses it and starts a white flash; at the flash's peak the chosen board replaces
// the one shown. A choice made during a flash starts a second one beside it, and each swaps to
// the board chosen when it peaks, so the last choice is what stays. Board 1 always comes first.
//
// One mechanism, two tables: the category menu and the character menu are classes of their own
// (their names are the nodes' types in the trace and the dump) whose constructors hand this base
// a BoardMenuTable. Depends on the screen contract, the feedback and flash kits, the settings
// panel and the engine's menus and audio. Engine thread only; nodes belong to the scene graph.
#pragma once

#include "Classes/app/Screen.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <span>
#include <vector>

namespace eng {
class Layer;
class Menu;
class MenuItemImage;
class Sprite;
} // namespace eng
class Setting_panel;

// Makes a new board (null when it cannot be built).
using BoardFactory = eng::Layer* (*)();
template <class Board> eng::Layer* makeBoard() { return Board::create(); }

struct BoardMenuTable {
  const char* logTag;                   // the debug lines' tag: the screen's class name
  const char* buttonOff;                // printf pattern of button n's image while not chosen
  const char* buttonOn;                 // ... and while its board is shown
  float startX, tallStartX;             // button 1's x in the menu (tall screens: tallStartX)
  float gap, tallExtraGap;              // between neighbouring buttons; tall screens add the extra
  eng::Vec2 menuPosition;               // the buttons' menu, in the screen
  bool pressStopsEffects;               // a choice stops the sounds of the board shown
  std::span<const BoardFactory> boards; // board n at n - 1; one button each
};

class BoardMenu : public ScreenBase {
public:
  static constexpr int kBoardTag = 500;
  static constexpr int kButtonTagBase = 100; // button n has tag 100 + n

  // Callback of every button (finger lifted on it): another button starts the flash that swaps
  // the board; the button of the board shown does nothing.
  void Press_btn(eng::Ref* sender);
  // At the peak of the flash: the board of the button chosen last replaces the one shown.
  void ChangeScreen();
  // The class of the board shown.
  std::string subScreen() const override;

  Setting_panel* Setting_Layer = nullptr;
  std::vector<eng::MenuItemImage*> Buttons; // button n at n; 0 unused (null when not made)
  eng::Menu* Button_Menu = nullptr;
  int32_t Selected = 1; // the button whose board is shown, 1 after building
  eng::Sprite* White_Screen = nullptr;

protected:
  BoardMenu(ScreenConfig config, const BoardMenuTable& table) : ScreenBase(config), table_(table) {}
  // Settings panel, button row and menu, board 1, then the flash's white cover.
  bool buildScreen() override;

private:
  int count() const { return int(table_.boards.size()); }
  void showButton(int n, bool on);
  void addBoard(int n);

  const BoardMenuTable& table_;
};

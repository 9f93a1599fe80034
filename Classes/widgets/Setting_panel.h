// The settings overlay of the four play screens: a settings button in the top-left corner that
// opens a panel of five buttons (level, sound, music, home, close) over a dark overlay.
//
// A child layer added by its screen with z-order 30. It registers no touch listener: its two
// menus take the touches, and while open the overlay swallows every touch that misses a button.
// The toggles write the shared flags isSoundOnOff / isMusicOnOff. Engine thread only.
#pragma once

#include "Classes/app/Screen.h"

#include <cstdint>

namespace eng {
class Menu;
class MenuItemImage;
class Sprite;
} // namespace eng

class Setting_panel : public Screen<Setting_panel> {
public:
  Setting_panel() : Screen(ScreenConfig{TouchInput::None, 1, false}) {}

  // The callback of every button; the sender's tag decides (settings 1001, level 1002, sound
  // 1003, home 1004, music 1005, close 1007, anything else: the overlay, which does nothing).
  void menuItemFunction(eng::Ref* sender);
  // Shows or hides the panel after Panel_State; runs 0.4 s after settings or close was pressed.
  void Hide_Panel();

  // The back key belongs to the screen that holds the panel; touches to the menus.
  void onKeyReleased(int keyCode, eng::Event* event) override {}
  void setTouchOn() override {}
  void setTouchOff() override {}

  int32_t Panel_State = 0; // 0 closed, 1 open
  bool Is_Landscape = false;
  eng::MenuItemImage* Settings_Button = nullptr;
  eng::MenuItemImage* Overlay_Button = nullptr;
  eng::Sprite* Panel_Back = nullptr;
  eng::MenuItemImage* Level_Button = nullptr;
  eng::MenuItemImage* Sound_Toggle = nullptr;
  eng::MenuItemImage* Home_Button = nullptr;
  eng::MenuItemImage* Music_Toggle = nullptr;
  eng::MenuItemImage* Panel_Close_Button = nullptr;
  eng::Menu* Settings_Menu = nullptr;
  eng::Menu* Panel_Menu = nullptr;

protected:
  bool buildScreen() override;

private:
  eng::MenuItemImage* makeButton(const char* file);
  // Shows or hides, and enables or disables, the overlay and the five panel buttons.
  void showPanel(bool shown);
  void pulse(eng::Node* button);
};

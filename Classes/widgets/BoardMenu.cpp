/*
 * Builds the button row and swaps boards behind a white flash. A press goes through Press_btn,
 * which updates Selected at once and leaves the swap to ChangeScreen, called back by the flash.
 * Selected is the state they share, so between the press and that callback it already names a
 * board that is not shown yet.
 */
#include "Classes/widgets/BoardMenu.h"

#include "Classes/app/Feedback.h"
#include "Classes/app/Globals.h"
#include "Classes/app/WhiteFlash.h"
#include "Classes/widgets/Setting_panel.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/MenuItem.h"
#include "engine/nodes/Sprite.h"

namespace {
constexpr const char* kTap = "tap.mp3";
constexpr int kSettingsZ = 30;
constexpr int kMenuZ = 5;
constexpr int kWhiteScreenZ = 5; // added after the menu, so drawn above it
} // namespace

bool BoardMenu::buildScreen() {
  // The settings overlay.
  Setting_Layer = Setting_panel::create();
  if (Setting_Layer) addChild(Setting_Layer, kSettingsZ);

  // The button row: the buttons' positions are relative to the menu.
  float x = isIphone5 ? table_.tallStartX : table_.startX;
  const float extra = isIphone5 ? table_.tallExtraGap : 0;
  // One slot more than there are buttons, so that button n is found at index n without an offset.
  Buttons.assign(size_t(count()) + 1, nullptr);
  std::vector<eng::MenuItemImage*> row;
  for (int n = 1; n <= count(); ++n) {
    const std::string off = eng::format(table_.buttonOff, n);
    eng::MenuItemImage* button =
        eng::MenuItemImage::create(off, off, [this](eng::Ref* sender) { Press_btn(sender); });
    // A button that cannot be made leaves its slot null and x unchanged, so the next one takes its
    // place in the row.
    if (!button) continue;
    button->setPosition(x, 0);
    x += button->getContentSize().width + table_.gap + extra;
    button->setTag(kButtonTagBase + n);
    Buttons[size_t(n)] = button;
    row.push_back(button);
  }
  Button_Menu = eng::Menu::createWithArray(row);
  if (!Button_Menu) return false;
  Button_Menu->setPosition(table_.menuPosition);
  addChild(Button_Menu, kMenuZ);

  // Board 1 first, whatever an earlier visit chose.
  Selected = 1;
  showButton(Selected, true);
  addBoard(Selected);

  White_Screen = kit::addWhiteCover(this, kWhiteScreenZ);
  // Input and the tall-screen squeeze come with the screen contract.
  return true;
}

void BoardMenu::showButton(int n, bool on) {
  eng::MenuItemImage* button = Buttons[size_t(n)];
  if (!button) return;
  const std::string image = eng::format(on ? table_.buttonOn : table_.buttonOff, n);
  button->setNormalImage(image);
  button->setSelectedImage(image);
}

void BoardMenu::addBoard(int n) {
  if (eng::Layer* board = table_.boards[size_t(n - 1)]()) addChild(board, 0, kBoardTag);
}

void BoardMenu::Press_btn(eng::Ref* sender) {
  auto* button = dynamic_cast<eng::MenuItemImage*>(sender);
  if (!button) return;
  const int tag = button->getTag();
  ENG_LOGD(table_.logTag, "tag =%d", tag);
  const int n = tag - kButtonTagBase;
  // This keeps the indexing in showButton and addBoard within bounds: with nine boards, only tags
  // 101 to 109 get through.
  if (n == Selected || n < 1 || n > count()) return;

  if (table_.pressStopsEffects) eng::audio::stopAllEffects();
  eng::audio::playEffect(kTap);
  button->runAction(
      kit::pressPulse({kit::kPressFactor, kit::kPressFactor}, {1, 1}, kit::kPressSeconds));
  showButton(Selected, false);
  // Set before the flash starts, because ChangeScreen takes no argument and reads the choice from
  // here.
  Selected = n;
  showButton(n, true);
  kit::flashToWhite(White_Screen, [this] { ChangeScreen(); });
}

void BoardMenu::ChangeScreen() {
  kit::flashBack(White_Screen);
  // The old board goes before the new one is added, since both carry kBoardTag and a lookup by tag
  // could not tell them apart.
  removeChildByTag(kBoardTag, true);
  addBoard(Selected);
}

std::string BoardMenu::subScreen() const {
  const eng::Node* board = getChildByTag(kBoardTag);
  return board ? board->typeName() : std::string();
}

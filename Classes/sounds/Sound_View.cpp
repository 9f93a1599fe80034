#include "Classes/sounds/Sound_View.h"

#include "Classes/app/Feedback.h"
#include "Classes/app/Globals.h"
#include "Classes/app/ScreenRegistry.h"
#include "Classes/app/mHelper.h"
#include "Classes/sounds/BubbleBoard.h"
#include "Classes/sounds/GridBoard.h"
#include "Classes/sounds/PictureBoard.h"
#include "Classes/widgets/Setting_panel.h"
#include "engine/actions/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/MenuItem.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"

namespace {

constexpr const char* kLogTag = "Sound_View";
constexpr const char* kTap = "tap.mp3";
constexpr int kSettingsZ = 30;
constexpr int kMenuZ = 5;
constexpr int kWhiteScreenZ = 5; // added after the menu, so drawn above it

// The button row: the buttons' positions are relative to the menu.
constexpr eng::Vec2 kMenuPosition{195, 690};
constexpr float kFirstX = -40, kTallFirstX = -155;
constexpr float kSpacing = 2, kTallGap = 15;

// The press: down to 0.8 and back, 0.2 s each. The flash: 0.1 s, 0.4 s to white, the swap, 0.3 s
// white, 0.6 s back.
constexpr float kPressSeconds = 0.2f, kPressScale = 0.8f;
constexpr float kFlashDelay = 0.1f, kFlashIn = 0.4f, kFlashHold = 0.3f, kFlashOut = 0.6f;

template <class B> eng::Layer* makeBoard() { return B::create(); }

// The board of category n at n; 0 unused.
constexpr eng::Layer* (*kCategories[])() = {
    nullptr,
    &makeBoard<Alphabet>,
    &makeBoard<Number_View>,
    &makeBoard<Color_View>,
    &makeBoard<Flag>,
    &makeBoard<Shape_View>,
    &makeBoard<Toy_view>,
    &makeBoard<Vehical>,
    &makeBoard<Animal_View>,
    &makeBoard<Bird_View>,
};
constexpr int kCategoryCount = 9;

std::string buttonImage(int n, bool on) {
  return eng::format(on ? "Sound_button_on%d.png" : "Sound_button_off%d.png", n);
}

} // namespace

bool Sound_View::buildScreen() {
  // 1.
  Setting_Layer = Setting_panel::create();
  if (Setting_Layer) addChild(Setting_Layer, kSettingsZ);
  // 2.
  float x = isIphone5 ? kTallFirstX : kFirstX;
  float gap = isIphone5 ? kTallGap : 0;
  std::vector<eng::MenuItemImage*> items;
  for (int n = 1; n <= kCategoryCount; ++n) {
    std::string off = buttonImage(n, false);
    eng::MenuItemImage* button =
        eng::MenuItemImage::create(off, off, [this](eng::Ref* sender) { Press_btn(sender); });
    if (!button) return false;
    button->setPosition(x, 0);
    x += button->getContentSize().width + kSpacing + gap;
    button->setTag(kButtonTagBase + n);
    Category_Buttons[size_t(n)] = button;
    items.push_back(button);
  }
  // 3.
  Category_Menu = eng::Menu::createWithArray(items);
  if (!Category_Menu) return false;
  Category_Menu->setPosition(kMenuPosition);
  addChild(Category_Menu, kMenuZ);
  // 4.
  Selected_Category = 1;
  showButton(Selected_Category, true);
  // 5. Always the letters first, whatever an earlier visit chose.
  if (eng::Layer* first = kCategories[Selected_Category]()) addChild(first, 0, kBoardTag);
  // 6.
  eng::Size win = eng::Director::instance().getWinSize();
  White_Screen = eng::Sprite::create("WhiteScreen.png");
  White_Screen->setPosition(win.width / 2, win.height / 2);
  White_Screen->setOpacity(0);
  addChild(White_Screen, kWhiteScreenZ);
  // 7. Input and the tall-screen squeeze come with the screen contract.
  return true;
}

void Sound_View::showButton(int n, bool on) {
  eng::MenuItemImage* button = Category_Buttons[size_t(n)];
  std::string image = buttonImage(n, on);
  button->setNormalImage(image);
  button->setSelectedImage(image);
}

void Sound_View::Press_btn(eng::Ref* sender) {
  auto* button = dynamic_cast<eng::MenuItemImage*>(sender);
  if (!button) return;
  int n = button->getTag() - kButtonTagBase;
  ENG_LOGD(kLogTag, "tag =%d", button->getTag());
  if (n == Selected_Category || n < 1 || n > kCategoryCount) return;

  eng::audio::stopAllEffects();
  eng::audio::playEffect(kTap);
  button->runAction(kit::pressPulse({kPressScale, kPressScale}, {1, 1}, kPressSeconds));
  showButton(Selected_Category, false);
  Selected_Category = n;
  showButton(n, true);
  // A press during a flash starts a second one beside it; each swaps to the category chosen
  // when it peaks, so the last choice is what stays.
  White_Screen->runAction(eng::Sequence::create(eng::DelayTime::create(kFlashDelay),
                                                eng::FadeTo::create(kFlashIn, 255),
                                                eng::CallFunc::create([this] { ChangeScreen(); })));
}

void Sound_View::ChangeScreen() {
  White_Screen->runAction(
      eng::Sequence::create(eng::DelayTime::create(kFlashHold), eng::FadeTo::create(kFlashOut, 0)));
  removeChildByTag(kBoardTag, true);
  if (eng::Layer* board = kCategories[Selected_Category]()) addChild(board, 0, kBoardTag);
}

void Sound_View::onTouchEnded(eng::Touch* touch, eng::Event* event) {
  storeTouchLocation(touch);
  logTouchLocation(kLogTag);
}

void Sound_View::onKeyReleased(int keyCode, eng::Event* event) {
  eng::audio::stopAllEffects();
  eng::audio::playEffect(kTap);
  mHelper::showFullScreenAd();
  openScreen(ScreenId::Level);
}

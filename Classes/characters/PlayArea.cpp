#include "Classes/characters/PlayArea.h"

#include "Classes/app/Feedback.h"
#include "Classes/app/Globals.h"
#include "Classes/app/ScreenRegistry.h"
#include "Classes/app/mHelper.h"
#include "Classes/characters/CharacterScenes.h"
#include "Classes/widgets/Setting_panel.h"
#include "engine/actions/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/MenuItem.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"

namespace {

template <class Scene> CharacterScene* makeScene() { return Scene::create(); }

// The scene of character n, at index n.
constexpr CharacterScene* (*kScenes[PlayArea::kCharacters + 1])() = {
    nullptr,
    &makeScene<Animal_Monster>,
    &makeScene<Animation_Cat>,
    &makeScene<Animation_Frog>,
    &makeScene<Animation_Panda>,
    &makeScene<Animation_Cow>,
    &makeScene<Animation_Penguine>,
    &makeScene<Animation_Santa>,
    &makeScene<Animation_Snowman>,
};

constexpr const char* kButtonOff = "Play_Button_Off%d.png";
constexpr const char* kButtonOn = "Play_Button_On%d.png";
constexpr eng::Vec2 kMenuPosition{195, 687.5f};
// The row starts at x -50 with 10 between buttons; on tall screens at -100 with 25.
constexpr float kRowStart = -50, kRowStartTall = -100;
constexpr float kButtonGap = 10, kExtraGapTall = 15;
constexpr int kMenuZ = 5, kWhiteScreenZ = 5, kSettingsZ = 30;
constexpr float kPulsePeak = 0.8f, kPulseSeconds = 0.2f;
constexpr float kFlashDelay = 0.1f, kFlashIn = 0.4f, kFlashHold = 0.3f, kFlashOut = 0.6f;

} // namespace

bool PlayArea::buildScreen() {
  const eng::Size win = eng::Director::instance().getWinSize();

  // 1. The settings overlay.
  Setting_Layer = Setting_panel::create();
  if (Setting_Layer) addChild(Setting_Layer, kSettingsZ);

  // 2, 3. The button row, in its menu.
  float x = isIphone5 ? kRowStartTall : kRowStart;
  const float extra = isIphone5 ? kExtraGapTall : 0;
  std::vector<eng::MenuItemImage*> row;
  for (int n = 1; n <= kCharacters; ++n) {
    const std::string off = eng::format(kButtonOff, n);
    eng::MenuItemImage* button =
        eng::MenuItemImage::create(off, off, [this](eng::Ref* sender) { Press_btn(sender); });
    if (!button) continue;
    button->setPosition(x, 0);
    x += button->getContentSize().width + kButtonGap + extra;
    button->setTag(kButtonTagBase + n);
    Character_Buttons[size_t(n)] = button;
    row.push_back(button);
  }
  Character_Menu = eng::Menu::createWithArray(row);
  Character_Menu->setPosition(kMenuPosition);
  addChild(Character_Menu, kMenuZ);

  // 4, 5. The monsters come first, whatever was chosen on an earlier visit.
  Selected_Character = 1;
  showButton(1, true);
  if (CharacterScene* scene = kScenes[1]()) addChild(scene, 0, kSceneTag);

  // 6. The white cover of the flash.
  White_Screen = eng::Sprite::create("WhiteScreen.png");
  White_Screen->setPosition(win.width / 2, win.height / 2);
  White_Screen->setOpacity(0);
  addChild(White_Screen, kWhiteScreenZ);
  // 7. Input (fixed priority 1) and the tall-screen squeeze come with the screen contract.
  return true;
}

void PlayArea::showButton(int n, bool selected) {
  eng::MenuItemImage* button = Character_Buttons[size_t(n)];
  if (!button) return;
  const std::string file = eng::format(selected ? kButtonOn : kButtonOff, n);
  button->setNormalImage(file);
  button->setSelectedImage(file);
}

void PlayArea::Press_btn(eng::Ref* sender) {
  auto* button = static_cast<eng::MenuItemImage*>(sender);
  const int tag = button->getTag();
  ENG_LOGD("PlayArea", "tag =%d", tag);
  const int n = tag - kButtonTagBase;
  if (n == Selected_Character || n < 1 || n > kCharacters) return;

  // The current character's sounds play on over the flash.
  eng::audio::playEffect("tap.mp3");
  button->runAction(kit::pressPulse({kPulsePeak, kPulsePeak}, {1, 1}, kPulseSeconds));
  showButton(Selected_Character, false);
  Selected_Character = n;
  showButton(n, true);
  White_Screen->runAction(eng::Sequence::create(eng::DelayTime::create(kFlashDelay),
                                                eng::FadeTo::create(kFlashIn, 255),
                                                eng::CallFunc::create([this] { ChangeScreen(); })));
}

void PlayArea::ChangeScreen() {
  White_Screen->runAction(
      eng::Sequence::create(eng::DelayTime::create(kFlashHold), eng::FadeTo::create(kFlashOut, 0)));
  removeChildByTag(kSceneTag, true);
  if (CharacterScene* scene = kScenes[size_t(Selected_Character)]()) addChild(scene, 0, kSceneTag);
}

void PlayArea::onKeyReleased(int, eng::Event*) {
  mHelper::showFullScreenAd();
  eng::audio::stopAllEffects();
  eng::audio::playEffect("tap.mp3");
  openScreen(ScreenId::Level);
}

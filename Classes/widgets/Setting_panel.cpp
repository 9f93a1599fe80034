#include "Classes/widgets/Setting_panel.h"

#include "Classes/app/Feedback.h"
#include "Classes/app/Globals.h"
#include "Classes/app/Layout.h"
#include "Classes/app/ScreenRegistry.h"
#include "Classes/app/mHelper.h"
#include "engine/actions/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/MenuItem.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"

namespace {

enum ButtonTag : int {
  kTagSettings = 1001,
  kTagLevel = 1002,
  kTagSound = 1003,
  kTagHome = 1004,
  kTagMusic = 1005,
  kTagClose = 1007,
};

constexpr const char* kTap = "tap.mp3";
constexpr const char* kOnImage = "Setting_on.png";
constexpr const char* kOffImage = "Setting_off.png";
constexpr float kHideDelay = 0.4f;   // the panel shows or hides this long after the press
constexpr float kFadeSeconds = 1.0f; // level and home leave through a fade
constexpr float kMusicOnVolume = 0.2f;
constexpr float kPulseSeconds = 0.2f;
constexpr float kPulseScale = 1.2f;
constexpr const char* kHidePanelKey = "Hide_Panel";

// The five panel buttons in the order of Panel_Menu (the one added last is asked first where
// buttons overlap); offsets from the window centre, where the menu sits.
struct PanelButton {
  eng::MenuItemImage* Setting_panel::*field;
  const char* image;
  float x, y;
  int tag;
};
constexpr PanelButton kPanelButtons[] = {
    {&Setting_panel::Panel_Close_Button, "Setting_close.png", 2.34f, -240, kTagClose},
    {&Setting_panel::Level_Button, "Setting_level.png", 2.34f, -65, kTagLevel},
    {&Setting_panel::Sound_Toggle, kOnImage, 101.68f, 115.94f, kTagSound},
    {&Setting_panel::Music_Toggle, kOnImage, 101.68f, 26.59f, kTagMusic},
    {&Setting_panel::Home_Button, "Setting_home.png", 2.34f, -150, kTagHome},
};

constexpr eng::Vec2 kPanelBackPosition{507.01f, 412.45f};

// Both images of a button become new sprites of `file`.
void setButtonImage(eng::MenuItemImage* button, const char* file) {
  button->setNormalImage(eng::Sprite::create(file));
  button->setSelectedImage(eng::Sprite::create(file));
}

} // namespace

eng::MenuItemImage* Setting_panel::makeButton(const char* file) {
  return eng::MenuItemImage::create(file, file,
                                    [this](eng::Ref* sender) { menuItemFunction(sender); });
}

bool Setting_panel::buildScreen() {
  const eng::Size win = eng::Director::instance().getWinSize();
  const eng::Vec2 fit = fitScale();

  // 1.
  Is_Landscape = win.width > win.height;

  // 2. The settings button, top left.
  Settings_Button = makeButton("Setting.png");
  Settings_Button->setTag(kTagSettings);
  // Top left, moved outward on tall screens (whose own spot is a little lower).
  const eng::Vec2 normal =
      Is_Landscape ? eng::Vec2{-460 * fit.x, 332 * fit.y} : eng::Vec2{-320 * fit.x, 465 * fit.y};
  const eng::Vec2 tall{-460 * fit.x + kit::edgeShift(kit::Edge::Left), 325 * fit.y};
  Settings_Button->setPosition(
      kit::tallAware(normal, tall, Is_Landscape ? kit::Edge::Left : kit::Edge::Up));

  // 3. The overlay that blocks the screen below while the panel is open.
  Overlay_Button = makeButton("Black.png");
  Overlay_Button->setPosition(0, 0);
  Settings_Menu = eng::Menu::create(Settings_Button, Overlay_Button);
  addChild(Settings_Menu);

  // 4.
  Panel_Back = eng::Sprite::create("Setting_Back.png");
  Panel_Back->setPosition(kPanelBackPosition);
  addChild(Panel_Back);

  // 5.
  std::vector<eng::MenuItemImage*> items;
  for (const PanelButton& b : kPanelButtons) {
    eng::MenuItemImage* button = makeButton(b.image);
    button->setTag(b.tag);
    button->setPosition(b.x, b.y);
    this->*b.field = button;
    items.push_back(button);
  }
  Panel_Menu = eng::Menu::createWithArray(items);
  addChild(Panel_Menu);

  // 6. The toggles and the volumes follow the shared flags.
  setButtonImage(Sound_Toggle, isSoundOnOff ? kOffImage : kOnImage);
  setButtonImage(Music_Toggle, isMusicOnOff ? kOffImage : kOnImage);
  kit::applyVolumes(kMusicOnVolume);

  // 7. Closed: only the settings button shows and reacts.
  showPanel(false);
  return true; // 8. The key listener is registered by the screen contract.
}

void Setting_panel::showPanel(bool shown) {
  Overlay_Button->setVisible(shown);
  Overlay_Button->setEnabled(shown);
  Panel_Back->setVisible(shown);
  for (const PanelButton& b : kPanelButtons) {
    (this->*b.field)->setVisible(shown);
    (this->*b.field)->setEnabled(shown);
  }
}

void Setting_panel::pulse(eng::Node* button) {
  button->runAction(kit::fitPulse(kPulseScale, kPulseSeconds));
}

void Setting_panel::menuItemFunction(eng::Ref* sender) {
  auto* button = dynamic_cast<eng::MenuItemImage*>(sender);
  if (!button) return;
  // The sound toggle pulses for 0.4 s after a press; until then no button of the panel reacts.
  if (kit::isBusy(Sound_Toggle)) return;

  switch (button->getTag()) {
  case kTagSettings:
    if (kit::isBusy(Home_Button) || Panel_State != 0) return;
    eng::audio::playEffect(kTap);
    pulse(button);
    Settings_Button->setEnabled(false);
    Panel_State = 1;
    scheduleOnce([this](float) { Hide_Panel(); }, kHidePanelKey, kHideDelay);
    break;
  case kTagLevel:
    eng::audio::stopAllEffects();
    eng::audio::playEffect(kTap);
    pulse(button);
    mHelper::showFullScreenAd();
    openScreen(ScreenId::Level, kFadeSeconds);
    break;
  case kTagSound:
    pulse(button);
    if (isSoundOnOff) eng::audio::playEffect(kTap); // muting makes no click
    isSoundOnOff = !isSoundOnOff;
    setButtonImage(Sound_Toggle, isSoundOnOff ? kOffImage : kOnImage);
    eng::audio::setEffectsVolume(kit::effectsVolume());
    break;
  case kTagHome:
    // Unlike the level button: no advertisement, and the effects play on.
    eng::audio::playEffect(kTap);
    pulse(button);
    openScreen(ScreenId::Main, kFadeSeconds);
    break;
  case kTagMusic:
    eng::audio::playEffect(kTap);
    pulse(button);
    isMusicOnOff = !isMusicOnOff;
    setButtonImage(Music_Toggle, isMusicOnOff ? kOffImage : kOnImage);
    kit::setMusicVolume(kMusicOnVolume);
    break;
  case kTagClose:
    eng::audio::playEffect(kTap);
    pulse(button);
    Panel_State = 0;
    scheduleOnce([this](float) { Hide_Panel(); }, kHidePanelKey, kHideDelay);
    break;
  default:
    // The overlay: it only swallows touches that miss the panel's buttons.
    break;
  }
}

void Setting_panel::Hide_Panel() {
  if (Panel_State == 0) {
    showPanel(false);
    Settings_Button->setEnabled(true);
  } else {
    Settings_Button->setEnabled(false);
    showPanel(true);
  }
}

/*
 * Builds a scene that stands for a play screen by name. createSceneFor creates the layer first and
 * passes the name to showMode afterwards, so the name need not travel through create(). From there
 * the settings panel and the back key are the ways to act on it.
 */
#include "Classes/navigation/ModeStandIn.h"

#include "Classes/app/ScreenRegistry.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"

#include "Classes/widgets/Setting_panel.h"

namespace {
constexpr const char* kFont = "Courier Prime Sans Bold.ttf";
constexpr int kSettingPanelZ = 30;
} // namespace

eng::Scene* ModeStandIn::createSceneFor(const std::string& modeName) {
  eng::Scene* scene = eng::Scene::create();
  if (ModeStandIn* layer = create()) {
    layer->showMode(modeName);
    scene->addChild(layer, 0);
  }
  // If the layer could not be created, the scene is returned empty rather than null.
  return scene;
}

void ModeStandIn::showMode(const std::string& modeName) {
  modeName_ = modeName;
  ENG_LOGI("ModeStandIn", "mode %s is not built yet", modeName.c_str());
  eng::Size win = eng::Director::instance().getWinSize();
  // Each child is added only if it was created, so a missing picture still leaves the note and the
  // panel.
  if (eng::Sprite* background = eng::Sprite::create("mainlevel.png")) {
    background->setPosition(win.width / 2, win.height / 2);
    addChild(background, 0);
  }
  if (eng::Label* note = eng::Label::create(modeName + "\ncoming soon", kFont, 48, 700,
                                            eng::TextHAlign::Center, eng::TextVAlign::Center)) {
    note->setPosition(win.width / 2, win.height / 2);
    addChild(note, 1);
  }
  if (Setting_panel* panel = Setting_panel::create()) addChild(panel, kSettingPanelZ);
}

// Stopping comes first, otherwise it would cut off the tap sound too.
void ModeStandIn::onKeyReleased(int, eng::Event*) {
  eng::audio::stopAllEffects();
  eng::audio::playEffect("tap.mp3");
  openScreen(ScreenId::Level);
}

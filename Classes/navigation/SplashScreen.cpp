/*
 * Shows one centred picture and leaves by a one-shot timer that is started while the screen is
 * built; touches are stored and logged but do not shorten the wait.
 */
#include "Classes/navigation/SplashScreen.h"

#include "Classes/app/ScreenRegistry.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"

namespace {
constexpr float kSplashSeconds = 1.5f;
}

bool SplashScreen::buildScreen() {
  eng::Size win = eng::Director::instance().getWinSize();
  Splash_Image = eng::Sprite::create("SplashIPAD.png");
  Splash_Image->setPosition(win.width / 2, win.height / 2);
  addChild(Splash_Image);
  scheduleOnce([this](float) { OpenLevel(); }, "OpenLevel", kSplashSeconds);
  return true;
}

void SplashScreen::onTouchEnded(eng::Touch* touch, eng::Event* event) {
  storeTouchLocation(touch);
  logTouchLocation("SplashScreen");
}

// Despite its name, this goes to the main screen.
void SplashScreen::OpenLevel() { openScreen(ScreenId::Main); }

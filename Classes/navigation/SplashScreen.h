// The splash: one full-screen picture for 1.5 s, then the main screen. Touches are claimed and
// ignored and the back key does nothing, so it always lasts its full time.
#pragma once

#include "Classes/app/Screen.h"

namespace eng {
class Sprite;
}

class SplashScreen : public Screen<SplashScreen> {
public:
  void onTouchEnded(eng::Touch* touch, eng::Event* event) override;
  // Replaces the running screen with the main screen, at once.
  void OpenLevel();

  eng::Sprite* Splash_Image = nullptr;

protected:
  bool buildScreen() override;
};

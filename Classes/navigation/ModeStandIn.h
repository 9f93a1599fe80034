// Stands in for a play screen that is not built yet: says so in the log and on screen, carries
// the settings panel like the play screens, and the back key returns to the level screen.
#pragma once

#include "Classes/app/Screen.h"

#include <string>

class ModeStandIn : public Screen<ModeStandIn> {
public:
  ModeStandIn() : Screen(ScreenConfig{TouchInput::SceneGraph, 1, true}) {}

  // A scene with a stand-in for the play screen `modeName` ("Song_View", ...).
  static eng::Scene* createSceneFor(const std::string& modeName);

  // Back key: stop all effects, "tap.mp3", the level screen at once.
  void onKeyReleased(int keyCode, eng::Event* event) override;

  const std::string& modeName() const { return modeName_; }

private:
  void showMode(const std::string& modeName);
  std::string modeName_;
};

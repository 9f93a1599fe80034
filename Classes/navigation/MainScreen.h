// The main menu: a title board that drops in, a shelf of squashing instruments, the rabbit and
// the bee, the play button (to the level screen), more apps, and the sound and music toggles.
#pragma once

#include "Classes/app/Screen.h"

namespace eng {
class Sprite;
}
namespace skel {
class SkeletonNode;
}

class MainScreen : public Screen<MainScreen> {
public:
  MainScreen() : Screen(ScreenConfig{TouchInput::SceneGraph, 1, true}) {}

  bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
  // Back key: "tap.mp3", then the host's exit dialog; the screen stays.
  void onKeyReleased(int keyCode, eng::Event* event) override;
  // To the level screen, at once.
  void GotoPlay();
  // Asks the host for its catalogue of other apps; the screen stays.
  void GotoMore();

  eng::Sprite* Background = nullptr;
  // The title board and the three words hanging from it.
  eng::Sprite* Title_Panel = nullptr;
  eng::Sprite* Title_My = nullptr;
  eng::Sprite* Title_Little = nullptr;
  eng::Sprite* Title_Piano = nullptr;
  // The shelf at the left with its squashing instruments and their shadows.
  eng::Sprite* Trumpet = nullptr;
  eng::Sprite* Xylophone = nullptr;
  eng::Sprite* Drum = nullptr;
  eng::Sprite* Trumpet_Shadow = nullptr;
  eng::Sprite* Drum_Shadow = nullptr;
  eng::Sprite* Shelf = nullptr;
  // The two characters.
  skel::SkeletonNode* Rabbit_Node = nullptr;
  skel::SkeletonNode* Bee_Node = nullptr;
  // The buttons.
  eng::Sprite* Play_Button = nullptr;
  eng::Sprite* More_Apps_Button = nullptr;
  eng::Sprite* Sound_Button = nullptr;
  eng::Sprite* Music_Button = nullptr;

protected:
  bool buildScreen() override;

private:
  void startEntryActions();
  void applyToggles();
  bool hits(const eng::Node* node) const;
  void pressPlay();
  void pressMoreApps();
  void tapRabbit();
  void tapBee();
  void tapTitle();
  void toggleSound();
  void toggleMusic();
};

// The main menu. Index: [layout table] [entry actions] [build] [touch tests] [navigation]
#include "Classes/navigation/MainScreen.h"

#include "Classes/app/Feedback.h"
#include "Classes/app/GameApp.h"
#include "Classes/app/Geometry.h"
#include "Classes/app/Globals.h"
#include "Classes/app/Layout.h"
#include "Classes/app/ScreenRegistry.h"
#include "Classes/app/mHelper.h"
#include "Classes/navigation/NavigationCommon.h"
#include "Classes/widgets/SoundAction.h"
#include "engine/actions/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/core/Forever.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "skeleton/node/SkeletonNode.h"

namespace {

// ---- [layout table] ----------------------------------------------------------------------------

using Row = kit::NodeRow<MainScreen>;
using kit::Edge;
using kit::Place;
using M = MainScreen;
constexpr eng::Vec2 kDropAnchor{0.5f, 0.9f};
// One row per node, in build order; the title words hang from the title board and the
// xylophone's second image from the first.
// clang-format off
constexpr Row kLayout[] = {
    {.file = "mainbg.png", .place = Place::WindowCentre, .fit = true, .sprite = &M::Background},
    {.file = "mainpanel.png", .pos = {518.99f, 1237.07f}, .anchor = kDropAnchor, .fit = true, .sprite = &M::Title_Panel},
    {.file = "mainmy.png", .pos = {229.51f, 196.84f}, .anchor = kDropAnchor, .parent = &M::Title_Panel, .sprite = &M::Title_My},
    {.file = "mioanlittle.png", .pos = {89.74f, 31.62f}, .anchor = {0.3f, 0.1f}, .parent = &M::Title_Panel, .sprite = &M::Title_Little},
    {.file = "piano.png", .pos = {403.72f, 34.11f}, .anchor = {0.85f, 0.1f}, .parent = &M::Title_Panel, .sprite = &M::Title_Piano},
    {.file = "main_self.png", .pos = {1.84f, 359.54f}, .edge = Edge::Left, .fit = true, .sprite = &M::Shelf},
    {.file = "miantrumpetshadow.png", .pos = {30.29f, 485.83f}, .edge = Edge::Left, .fit = true, .sprite = &M::Trumpet_Shadow},
    {.file = "miantrumpet.png", .pos = {38.28f, 524.77f}, .edge = Edge::Left, .fit = true, .sprite = &M::Trumpet},
    {.file = "maindrumshadow.png", .pos = {7.83f, 305.63f}, .edge = Edge::Left, .fit = true, .sprite = &M::Drum_Shadow},
    {.file = "mainxylophone.png", .pos = {21.31f, 341.07f}, .edge = Edge::Left, .fit = true, .sprite = &M::Xylophone},
    {.file = "mainxylophone.png", .place = Place::ParentCentre, .fit = true, .z = -1, .parent = &M::Xylophone},
    {.file = "maindrum.png", .pos = {35.79f, 183.83f}, .edge = Edge::Left, .fit = true, .sprite = &M::Drum},
    {.file = "Rabbit.json", .atlas = "Rabbit.atlas", .pos = {317.32f, 83}, .scale = {0.78f, 0.78f}, .skeleton = &M::Rabbit_Node},
    {.file = "Yellow_bee.json", .atlas = "Yellow_bee.atlas", .pos = {781.06f, 109.45f}, .skeleton = &M::Bee_Node},
    {.file = "moreapps.png", .pos = {1300, 719.45f}, .edge = Edge::Right, .sprite = &M::More_Apps_Button},
    {.file = "mainplay.png", .pos = {615.33f, -300}, .scale = {0.6f, 0.8f}, .sprite = &M::Play_Button},
    {.file = "Sound.png", .pos = {63.74f, 719.45f}, .edge = Edge::Left, .scale = {0, 0}, .z = 1, .sprite = &M::Sound_Button},
    {.file = "Music_on.png", .pos = {167.07f, 719.95f}, .edge = Edge::Left, .scale = {0, 0}, .z = 1, .sprite = &M::Music_Button},
};
// clang-format on

// Where the bee's notes burst out, per accepted tap.
constexpr eng::Vec2 kBeeParticles[] = {{906.85f, 166.86f}, {682.72f, 254.21f}};
constexpr int kBeeParticleZ = 5;
constexpr int kIdleQueueLength = 500;
// Music volume the screen starts with, and the one the toggle gives back (they differ).
constexpr float kMusicVolumeAtBuild = 0.2f;
constexpr float kMusicVolumeToggledOn = 0.12f;

// ---- [entry actions] ---------------------------------------------------------------------------

// U[1, 2], drawn in single precision.
float randomOneToTwo() { return 1.0f + eng::randomUnit<float>(); }
// U[0.2, 0.4], drawn in double precision.
float randomFifthToTwoFifths() { return float(0.2 + 0.2 * eng::randomUnit()); }

eng::Action* wobble() {
  using eng::RotateBy;
  return eng::RepeatForever::create(
      eng::Sequence::create(RotateBy::create(0.2f, -5), RotateBy::create(0.2f, 5),
                            RotateBy::create(0.2f, 5), RotateBy::create(0.2f, -5)));
}

// The squash of the instruments: (sx1, sy1), then (sx2, sy2), then back to 1.
eng::FiniteTimeAction* squash(float sx1, float sy1, float sx2, float sy2) {
  using eng::ScaleTo;
  return eng::Sequence::create(ScaleTo::create(0.3f, sx1, sy1), ScaleTo::create(0.3f, sx2, sy2),
                               ScaleTo::create(0.3f, 1, 1));
}

eng::Action* toggleDropIn() {
  return eng::Sequence::create(eng::DelayTime::create(0.8f),
                               eng::EaseOut::create(eng::ScaleTo::create(0.6f, 1, 1), 0.3f));
}

void queueIdle(skel::SkeletonNode* node, int everyNth) {
  if (!node) return;
  for (int i = 1; i <= kIdleQueueLength; ++i)
    node->addAnimation(0, i % everyNth == 0 ? "Idle_EB" : "Idle", false, 0);
}
} // namespace

// ---- [build] -----------------------------------------------------------------------------------

bool MainScreen::buildScreen() {
  restartBackgroundMusicIfChanged();
  // NOTE: the title sounds as the board is built; only the two skeletons below log anything.
  eng::audio::playEffect("title.mp3");
  kit::buildRows(this, kLayout);
  kit::decodeAhead(this, {"tap.mp3", "Guitar_main.mp3", "Mainscreen_Piano.mp3"});
  queueIdle(Rabbit_Node, 3);
  queueIdle(Bee_Node, 2);
  if (Bee_Node) mHelper::printAllAnimation(Bee_Node);

  startEntryActions();
  applyToggles();
  return true;
}

// The random delays are drawn here, once, in table order, and stay for the life of the screen.
void MainScreen::startEntryActions() {
  using eng::DelayTime;
  using eng::ScaleTo;
  if (Title_Panel)
    Title_Panel->runAction(
        eng::EaseBackInOut::create(eng::MoveTo::create(1.0f, {518.99f, 737.07f})));
  for (eng::Node* word : {Title_My, Title_Little, Title_Piano})
    if (word) word->runAction(wobble());
  if (Trumpet) {
    float before = randomFifthToTwoFifths();
    float after = randomOneToTwo();
    Trumpet->runAction(eng::RepeatForever::create(eng::Sequence::create(
        DelayTime::create(before), squash(0.97f, 0.9f, 1.0f, 1.02f), DelayTime::create(after))));
  }
  if (Xylophone)
    Xylophone->runAction(eng::RepeatForever::create(eng::Sequence::create(
        DelayTime::create(randomOneToTwo()), squash(1.01f, 0.9f, 0.9f, 1.02f))));
  if (Drum)
    Drum->runAction(eng::RepeatForever::create(eng::Sequence::create(
        squash(1.01f, 0.9f, 0.9f, 1.02f), DelayTime::create(randomOneToTwo()))));
  if (More_Apps_Button)
    More_Apps_Button->runAction(eng::Sequence::create(
        DelayTime::create(0.2f), eng::MoveTo::create(0.3f, {959.77f + float(iphonPos), 719.45f})));
  if (Play_Button) {
    Play_Button->runAction(eng::Sequence::create(
        DelayTime::create(0.2f),
        eng::Spawn::create(eng::JumpTo::create(0.5f, {615.33f, 436.41f}, 30, 1),
                           ScaleTo::create(0.5f, 1.1f, 1.1f)),
        ScaleTo::create(0.11f, 1, 1)));
    Play_Button->runAction(eng::Sequence::create(
        DelayTime::create(0.95f),
        eng::Repeat::create(eng::Sequence::create(ScaleTo::create(0.25f, 0.95f, 1.02f),
                                                  ScaleTo::create(0.25f, 1.02f, 0.95f),
                                                  ScaleTo::create(0.25f, 1, 1)),
                            eng::kForever)));
  }
  if (Sound_Button) Sound_Button->runAction(toggleDropIn());
  if (Music_Button) Music_Button->runAction(toggleDropIn());
}

void MainScreen::applyToggles() {
  if (Sound_Button) Sound_Button->setTexture(isSoundOnOff ? "Mute.png" : "Sound.png");
  if (Music_Button) Music_Button->setTexture(isMusicOnOff ? "Music_off.png" : "Music_on.png");
  kit::applyVolumes(kMusicVolumeAtBuild);
}

// ---- [touch tests] -----------------------------------------------------------------------------

bool MainScreen::hits(const eng::Node* node) const { return kit::contains(node, Touch_Location); }

bool MainScreen::onTouchBegan(eng::Touch* touch, eng::Event*) {
  storeTouchLocation(touch);
  // The play button reacts even while busy (during its drop-in, or pressed again).
  if (hits(Play_Button)) {
    pressPlay();
    return true;
  }
  // Every later step passes only when its node is idle; a busy node under the finger lets the
  // test go on to the next step.
  struct Step {
    eng::Node* node;
    void (MainScreen::*act)();
  };
  const Step steps[] = {
      {More_Apps_Button, &MainScreen::pressMoreApps},
      {Rabbit_Node, &MainScreen::tapRabbit},
      {Bee_Node, &MainScreen::tapBee},
      {Title_Panel, &MainScreen::tapTitle},
      {Sound_Button, &MainScreen::toggleSound},
      {Music_Button, &MainScreen::toggleMusic},
  };
  for (const Step& step : steps) {
    if (hits(step.node) && !kit::isBusy(step.node)) {
      (this->*step.act)();
      break;
    }
  }
  return true;
}

void MainScreen::pressPlay() {
  eng::audio::stopAllEffects();
  eng::audio::playEffect("tap.mp3");
  Play_Button->stopAllActions();
  // Pressing again within the 0.6 s restarts the press, so GotoPlay runs once, after the last.
  Play_Button->runAction(kit::pressPulse({0.7f, 0.7f}, {1, 1}, 0.3f, [this] { GotoPlay(); }));
  Play_Button->runAction(eng::RotateBy::create(0.5f, 360));
}

void MainScreen::pressMoreApps() {
  eng::audio::playEffect("tap.mp3");
  More_Apps_Button->stopAllActions();
  More_Apps_Button->runAction(kit::pressPulse({0.7f, 0.7f}, {1, 1}, 0.2f, [this] { GotoMore(); }));
}

void MainScreen::tapRabbit() {
  Rabbit_Node->runAction(eng::DelayTime::create(1.7f)); // keeps it busy
  Rabbit_Node->clearTracks();
  for (int i = 0; i < 3; ++i)
    Rabbit_Node->addAnimation(0, "Tap", false, 0);
  if (SoundAction* guitar = SoundAction::create("Guitar_main.mp3", 3.0f))
    Rabbit_Node->runAction(guitar);
  queueIdle(Rabbit_Node, 3);
}

void MainScreen::tapBee() {
  for (eng::Vec2 at : kBeeParticles) {
    // Left in place when they finish: the screen never removes them.
    if (eng::ParticleSystem* notes = eng::ParticleSystem::create("sound_particle.plist")) {
      notes->setPosition(at);
      addChild(notes, kBeeParticleZ);
    }
  }
  if (SoundAction* piano = SoundAction::create("Mainscreen_Piano.mp3", 2.43f))
    Bee_Node->runAction(piano);
  Bee_Node->runAction(eng::DelayTime::create(2.43f));
  Bee_Node->clearTracks();
  Bee_Node->addAnimation(0, "Tap", false, 0);
  queueIdle(Bee_Node, 3);
}

void MainScreen::tapTitle() {
  eng::audio::playEffect("title.mp3");
  Title_Panel->runAction(eng::DelayTime::create(1.2f));
  Title_Panel->runAction(eng::Sequence::create(eng::ScaleTo::create(0.2f, 0.9f, 0.7f),
                                               eng::ScaleTo::create(0.25f, 1, 1),
                                               eng::DelayTime::create(1.0f)));
}

void MainScreen::toggleSound() {
  eng::audio::playEffect("tap.mp3"); // started before the switch, so muting still lets it sound
  Sound_Button->runAction(
      kit::pressPulse({kit::kPressFactor, kit::kPressFactor}, {1, 1}, kit::kPressSeconds));
  isSoundOnOff = !isSoundOnOff;
  Sound_Button->setTexture(isSoundOnOff ? "Mute.png" : "Sound.png");
  eng::audio::setEffectsVolume(kit::effectsVolume());
}

void MainScreen::toggleMusic() {
  eng::audio::playEffect("tap.mp3");
  Music_Button->runAction(
      kit::pressPulse({kit::kPressFactor, kit::kPressFactor}, {1, 1}, kit::kPressSeconds));
  isMusicOnOff = !isMusicOnOff;
  Music_Button->setTexture(isMusicOnOff ? "Music_off.png" : "Music_on.png");
  kit::setMusicVolume(kMusicVolumeToggledOn);
}

// ---- [navigation] ------------------------------------------------------------------------------

void MainScreen::onKeyReleased(int, eng::Event*) {
  // Other effects keep playing; only the host's dialog can end the game.
  eng::audio::playEffect("tap.mp3");
  GameApp::ExitPopUp();
}

void MainScreen::GotoPlay() {
  mHelper::showFullScreenAd();
  openScreen(ScreenId::Level);
}

void MainScreen::GotoMore() { mHelper::MoreApps(); }

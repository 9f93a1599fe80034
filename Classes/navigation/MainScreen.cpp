// The main menu. Index: [layout table] [entry actions] [build] [touch tests] [navigation]
#include "Classes/navigation/MainScreen.h"

#include "Classes/app/GameApp.h"
#include "Classes/app/Globals.h"
#include "Classes/app/ScreenRegistry.h"
#include "Classes/app/mHelper.h"
#include "Classes/navigation/NavigationCommon.h"
#include "Classes/widgets/SoundAction.h"
#include "engine/actions/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "skeleton/node/SkeletonNode.h"

#include <array>

namespace {
constexpr const char* kTag = "MainScreen";

// ---- [layout table] ----------------------------------------------------------------------------

enum class Kind { Sprite, Skeleton };
enum class Parent { Screen, TitlePanel, Xylophone };
// Where the position comes from: the table, the window centre, or the parent's content centre.
enum class Where { Table, WindowCentre, ParentCentre };
// Edge items move outward by iphonPos on tall screens.
enum class Edge { None, Left, Right };
enum class Scale { Fit, Given };

struct LayoutEntry {
  int number;
  Kind kind;
  const char* file;
  const char* atlas; // skeletons only
  Parent parent;
  eng::Vec2 anchor;
  Where where;
  eng::Vec2 position;
  Edge edge;
  Scale scale;
  eng::Vec2 given; // the scale when Scale::Given
  int z;
};

constexpr eng::Vec2 kCentre{0.5f, 0.5f};
// One row per node, as wide as it needs: it reads like the layout it mirrors.
// clang-format off
constexpr LayoutEntry kLayout[] = {
    {1, Kind::Sprite, "mainbg.png", nullptr, Parent::Screen, kCentre, Where::WindowCentre, {512, 384}, Edge::None, Scale::Fit, {}, 0},
    {2, Kind::Sprite, "mainpanel.png", nullptr, Parent::Screen, {0.5f, 0.9f}, Where::Table, {518.99f, 1237.07f}, Edge::None, Scale::Fit, {}, 0},
    {3, Kind::Sprite, "mainmy.png", nullptr, Parent::TitlePanel, {0.5f, 0.9f}, Where::Table, {229.51f, 196.84f}, Edge::None, Scale::Given, {1, 1}, 0},
    {4, Kind::Sprite, "mioanlittle.png", nullptr, Parent::TitlePanel, {0.3f, 0.1f}, Where::Table, {89.74f, 31.62f}, Edge::None, Scale::Given, {1, 1}, 0},
    {5, Kind::Sprite, "piano.png", nullptr, Parent::TitlePanel, {0.85f, 0.1f}, Where::Table, {403.72f, 34.11f}, Edge::None, Scale::Given, {1, 1}, 0},
    {6, Kind::Sprite, "main_self.png", nullptr, Parent::Screen, kCentre, Where::Table, {1.84f, 359.54f}, Edge::Left, Scale::Fit, {}, 0},
    {7, Kind::Sprite, "miantrumpetshadow.png", nullptr, Parent::Screen, kCentre, Where::Table, {30.29f, 485.83f}, Edge::Left, Scale::Fit, {}, 0},
    {8, Kind::Sprite, "miantrumpet.png", nullptr, Parent::Screen, kCentre, Where::Table, {38.28f, 524.77f}, Edge::Left, Scale::Fit, {}, 0},
    {9, Kind::Sprite, "maindrumshadow.png", nullptr, Parent::Screen, kCentre, Where::Table, {7.83f, 305.63f}, Edge::Left, Scale::Fit, {}, 0},
    {10, Kind::Sprite, "mainxylophone.png", nullptr, Parent::Screen, kCentre, Where::Table, {21.31f, 341.07f}, Edge::Left, Scale::Fit, {}, 0},
    {11, Kind::Sprite, "mainxylophone.png", nullptr, Parent::Xylophone, kCentre, Where::ParentCentre, {}, Edge::None, Scale::Fit, {}, -1},
    {12, Kind::Sprite, "maindrum.png", nullptr, Parent::Screen, kCentre, Where::Table, {35.79f, 183.83f}, Edge::Left, Scale::Fit, {}, 0},
    {13, Kind::Skeleton, "Rabbit.json", "Rabbit.atlas", Parent::Screen, kCentre, Where::Table, {317.32f, 83}, Edge::None, Scale::Given, {0.78f, 0.78f}, 0},
    {14, Kind::Skeleton, "Yellow_bee.json", "Yellow_bee.atlas", Parent::Screen, kCentre, Where::Table, {781.06f, 109.45f}, Edge::None, Scale::Given, {1, 1}, 0},
    {15, Kind::Sprite, "moreapps.png", nullptr, Parent::Screen, kCentre, Where::Table, {1300, 719.45f}, Edge::Right, Scale::Given, {1, 1}, 0},
    {16, Kind::Sprite, "mainplay.png", nullptr, Parent::Screen, kCentre, Where::Table, {615.33f, -300}, Edge::None, Scale::Given, {0.6f, 0.8f}, 0},
    {17, Kind::Sprite, "Sound.png", nullptr, Parent::Screen, kCentre, Where::Table, {63.74f, 719.45f}, Edge::Left, Scale::Given, {0, 0}, 1},
    {18, Kind::Sprite, "Music_on.png", nullptr, Parent::Screen, kCentre, Where::Table, {167.07f, 719.95f}, Edge::Left, Scale::Given, {0, 0}, 1},
};
// clang-format on
constexpr int kNodeCount = 18;

// Where the bee's notes burst out, per accepted tap.
constexpr eng::Vec2 kBeeParticles[] = {{906.85f, 166.86f}, {682.72f, 254.21f}};
constexpr int kBeeParticleZ = 5;
constexpr int kIdleQueueLength = 500;
// Music volume the screen starts with, and the one the toggle gives back (they differ).
constexpr float kMusicVolumeAtBuild = 0.2f;
constexpr float kMusicVolumeToggledOn = 0.12f;

float edgeShift(Edge edge) {
  return edge == Edge::Left ? -float(iphonPos) : edge == Edge::Right ? float(iphonPos) : 0.0f;
}

// ---- [entry actions] ---------------------------------------------------------------------------

// U[1, 2], drawn in single precision as 1 + r / 2^32.
float randomOneToTwo() { return 1.0f + float(eng::random32()) / 4294967296.0f; }
// U[0.2, 0.4], drawn in double precision as 0.2 + 0.2 r / (2^32 - 1).
float randomFifthToTwoFifths() { return float(0.2 + 0.2 * double(eng::random32()) / 4294967295.0); }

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
  eng::Size win = eng::Director::instance().getWinSize();
  eng::Vec2 fit = fitScale();
  std::array<eng::Node*, kNodeCount + 1> built{};

  for (const LayoutEntry& e : kLayout) {
    eng::Node* parent = e.parent == Parent::TitlePanel  ? built[2]
                        : e.parent == Parent::Xylophone ? built[10]
                                                        : this;
    eng::Node* node = nullptr;
    if (e.kind == Kind::Skeleton)
      node = mHelper::createAnimation(e.file, e.atlas, 1.0f);
    else
      node = eng::Sprite::create(e.file);
    if (!node || !parent) continue;
    node->setAnchorPoint(e.anchor);
    eng::Vec2 p = e.position;
    if (e.where == Where::WindowCentre) p = {win.width / 2, win.height / 2};
    if (e.where == Where::ParentCentre)
      p = {parent->getContentSize().width / 2, parent->getContentSize().height / 2};
    node->setPosition(p.x + edgeShift(e.edge), p.y);
    if (e.scale == Scale::Fit)
      node->setScale(fit.x, fit.y);
    else
      node->setScale(e.given.x, e.given.y);
    parent->addChild(node, e.z);
    built[size_t(e.number)] = node;

    if (e.number == 3) eng::audio::playEffect("title.mp3");
    if (e.number == 14) {
      queueIdle(static_cast<skel::SkeletonNode*>(built[13]), 3);
      queueIdle(static_cast<skel::SkeletonNode*>(node), 2);
      mHelper::printAllAnimation(static_cast<skel::SkeletonNode*>(node));
    }
  }

  Background = static_cast<eng::Sprite*>(built[1]);
  Title_Panel = static_cast<eng::Sprite*>(built[2]);
  Title_My = static_cast<eng::Sprite*>(built[3]);
  Title_Little = static_cast<eng::Sprite*>(built[4]);
  Title_Piano = static_cast<eng::Sprite*>(built[5]);
  Shelf = static_cast<eng::Sprite*>(built[6]);
  Trumpet_Shadow = static_cast<eng::Sprite*>(built[7]);
  Trumpet = static_cast<eng::Sprite*>(built[8]);
  Drum_Shadow = static_cast<eng::Sprite*>(built[9]);
  Xylophone = static_cast<eng::Sprite*>(built[10]);
  Drum = static_cast<eng::Sprite*>(built[12]);
  Rabbit_Node = static_cast<skel::SkeletonNode*>(built[13]);
  Bee_Node = static_cast<skel::SkeletonNode*>(built[14]);
  More_Apps_Button = static_cast<eng::Sprite*>(built[15]);
  Play_Button = static_cast<eng::Sprite*>(built[16]);
  Sound_Button = static_cast<eng::Sprite*>(built[17]);
  Music_Button = static_cast<eng::Sprite*>(built[18]);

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
                            4294967295u)));
  }
  if (Sound_Button) Sound_Button->runAction(toggleDropIn());
  if (Music_Button) Music_Button->runAction(toggleDropIn());
}

void MainScreen::applyToggles() {
  if (Sound_Button) Sound_Button->setTexture(isSoundOnOff ? "Mute.png" : "Sound.png");
  eng::audio::setEffectsVolume(isSoundOnOff ? 0.0f : 1.0f);
  if (Music_Button) Music_Button->setTexture(isMusicOnOff ? "Music_off.png" : "Music_on.png");
  eng::audio::setMusicVolume(isMusicOnOff ? 0.0f : kMusicVolumeAtBuild);
}

// ---- [touch tests] -----------------------------------------------------------------------------

bool MainScreen::hits(const eng::Node* node) const {
  return node && node->getBoundingBox().containsPoint(Touch_Location);
}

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
    if (hits(step.node) && step.node->getNumberOfRunningActions() == 0) {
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
  Play_Button->runAction(eng::Sequence::create(eng::ScaleTo::create(0.3f, 0.7f),
                                               eng::ScaleTo::create(0.3f, 1, 1),
                                               eng::CallFunc::create([this] { GotoPlay(); })));
  Play_Button->runAction(eng::RotateBy::create(0.5f, 360));
}

void MainScreen::pressMoreApps() {
  eng::audio::playEffect("tap.mp3");
  More_Apps_Button->stopAllActions();
  More_Apps_Button->runAction(eng::Sequence::create(eng::ScaleTo::create(0.2f, 0.7f),
                                                    eng::ScaleTo::create(0.2f, 1, 1),
                                                    eng::CallFunc::create([this] { GotoMore(); })));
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

namespace {
eng::Action* togglePulse() {
  return eng::Sequence::create(eng::ScaleTo::create(0.2f, 0.8f), eng::ScaleTo::create(0.2f, 1.0f));
}
} // namespace

void MainScreen::toggleSound() {
  eng::audio::playEffect("tap.mp3"); // started before the switch, so muting still lets it sound
  Sound_Button->runAction(togglePulse());
  isSoundOnOff = !isSoundOnOff;
  Sound_Button->setTexture(isSoundOnOff ? "Mute.png" : "Sound.png");
  eng::audio::setEffectsVolume(isSoundOnOff ? 0.0f : 1.0f);
}

void MainScreen::toggleMusic() {
  eng::audio::playEffect("tap.mp3");
  Music_Button->runAction(togglePulse());
  isMusicOnOff = !isMusicOnOff;
  Music_Button->setTexture(isMusicOnOff ? "Music_off.png" : "Music_on.png");
  eng::audio::setMusicVolume(isMusicOnOff ? 0.0f : kMusicVolumeToggledOn);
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

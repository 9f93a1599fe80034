/*
 * Lays out fifteen flags and answers touch-ups on the idle ones. Each flag gets one unroll action
 * that ends, so having no running action means it is ready, and the squeeze makes it busy again
 * until it finishes. A picture that can't be loaded leaves a null slot, which the touch loop and
 * the closing log line both skip.
 */
#include "Classes/sounds/Flag.h"

#include "Classes/app/Feedback.h"
#include "engine/actions/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"

namespace {

constexpr const char* kLogTag = "Flag";
constexpr int kFlags = 15;

// Three rows of five; they unroll row by row, 0.1 s apart.
constexpr board::Grid kGrid{.perRow = 5,
                            .topY = 516,
                            .rowStep = 175,
                            .startX = {54, 54},
                            .stepX = 193,
                            .tallStartX = {4, 4},
                            .tallStepX = 223,
                            .firstDelay = 0.2f,
                            .rowDelay = 0.1f};
constexpr eng::Vec2 kPole{0.1f, 0.5f}; // flags unroll from their pole
constexpr float kUnrollSeconds = 0.2f;
constexpr float kSqueezeSeconds = 0.2f, kSqueezeX = 0.8f;
constexpr const char* kSparkle = "Flag_Tap.plist";
constexpr float kSparkleRight = 45;

} // namespace

bool Flag::buildScreen() {
  board::addBackground(this, &Flag::background, "Flag_bg.png");
  const eng::Vec2 fit = fitScale();
  for (int i = 1; i <= kFlags; ++i) {
    eng::Sprite* flag = eng::Sprite::create(eng::format("Flag_thumb%d.png", i));
    if (!flag) continue;
    flag->setAnchorPoint(kPole);
    flag->setPosition(kGrid.position(i));
    // Just the width starts at zero; with the anchor near the left edge the flag opens to the
    // right.
    flag->setScale(0, 1);
    // Flag 11 is in row 2, so it starts after 0.2 + 2 * 0.1 = 0.4 s and is open at 0.6 s.
    flag->runAction(eng::Sequence::create(eng::DelayTime::create(kGrid.delay(i)),
                                          eng::ScaleTo::create(kUnrollSeconds, fit.x, fit.y)));
    addChild(flag, 0);
    flagThumbs[size_t(i)] = flag;
  }
  return true;
}

void Flag::onTouchEnded(eng::Touch* touch, eng::Event* event) {
  storeTouchLocation(touch);
  const eng::Vec2 fit = fitScale();
  for (int i = 1; i <= kFlags; ++i) {
    eng::Sprite* flag = flagThumbs[size_t(i)];
    if (!flag || kit::isBusy(flag) || !flag->getBoundingBox().containsPoint(Touch_Location))
      continue;
    eng::audio::playEffect(eng::format("Flag%d.mp3", i));
    // The sparkle is a child of the board, so the squeeze does not distort it. Flag 1 on a normal
    // screen puts it at x = 54 + 45 = 99. Without an effect the flag still squeezes.
    if (eng::ParticleSystem* sparkle = eng::ParticleSystem::create(kSparkle)) {
      sparkle->setPosition(flag->getPositionX() + kSparkleRight, flag->getPositionY());
      addChild(sparkle, 0);
    }
    flag->runAction(kit::pressPulse({kSqueezeX * fit.x, fit.y}, fit, kSqueezeSeconds));
  }
  if (const eng::Sprite* first = flagThumbs[1])
    ENG_LOGD(kLogTag, "Vec2(%0.2f,%0.2f)", double(first->getPositionX()),
             double(first->getPositionY()));
}

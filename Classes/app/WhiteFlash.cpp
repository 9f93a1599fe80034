/*
 * Runs a white flash in two halves on one sprite. addWhiteCover() adds it fully transparent,
 * flashToWhite() fades it in and then calls atPeak, and flashBack() holds and fades it out when
 * the caller asks.
 */
#include "Classes/app/WhiteFlash.h"

#include "engine/actions/Actions.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"

namespace kit {

namespace {
// In seconds: white is reached after 0.1 + 0.4 = 0.5, and the way back takes 0.3 + 0.6 = 0.9.
constexpr float kDelay = 0.1f, kIn = 0.4f, kHold = 0.3f, kOut = 0.6f;
constexpr uint8_t kWhite = 255, kClear = 0;
} // namespace

eng::Sprite* addWhiteCover(eng::Node* owner, int z) {
  eng::Sprite* cover = eng::Sprite::create("WhiteScreen.png");
  if (!cover) return nullptr;
  const eng::Size win = eng::Director::instance().getWinSize();
  cover->setPosition(win.width / 2, win.height / 2);
  cover->setOpacity(kClear);
  owner->addChild(cover, z);
  return cover;
}

void flashToWhite(eng::Node* cover, std::function<void()> atPeak) {
  if (!cover) {
    // Without a cover the callback runs at once, so the work due at the peak still happens.
    if (atPeak) atPeak();
    return;
  }
  cover->runAction(eng::Sequence::create(eng::DelayTime::create(kDelay),
                                         eng::FadeTo::create(kIn, kWhite),
                                         eng::CallFunc::create(std::move(atPeak))));
}

void flashBack(eng::Node* cover) {
  if (!cover) return;
  cover->runAction(
      eng::Sequence::create(eng::DelayTime::create(kHold), eng::FadeTo::create(kOut, kClear)));
}

} // namespace kit

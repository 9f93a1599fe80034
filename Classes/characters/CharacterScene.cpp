/*
 * Builds a scene of six characters from one content table and answers taps on them. buildScreen()
 * lays down the background, decorations and characters, then the later z-orders and any hit
 * sprites, which need the characters in place. A finished touch goes through characterAt() and
 * hits() to react(), which plays a sound, swaps the queued animations for a tap and refills the
 * idles. Running actions serve as timers: one on a character keeps it from being hit, one on the
 * background mutes further sounds. Slots of characters that could not be built stay null, and
 * later steps skip them.
 */
#include "Classes/characters/CharacterScene.h"

#include "Classes/app/CloudDrift.h"
#include "Classes/app/Feedback.h"
#include "Classes/app/Globals.h"
#include "Classes/app/Layout.h"
#include "Classes/app/mHelper.h"
#include "Classes/widgets/HitDetectHelper.h"
#include "engine/actions/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "skeleton/node/SkeletonNode.h"

namespace {

using eng::DelayTime;
using eng::FiniteTimeAction;

// Entries of a counted idle pattern; the character keeps its last pose once they have played.
constexpr int kIdleEntries = 500;

using Row = kit::NodeRow<CharacterScene>;

// U[a, b], in double precision.
float uniformDouble(float a, float b) {
  return float(double(a) + double(b - a) * eng::randomUnit());
}

// The planets' skew wobble, leaning to `sign` first.
FiniteTimeAction* skewWobble(float sign) {
  using eng::SkewTo;
  // Every lean returns to 0, so the next repeat starts upright; one pass takes 1.2 s.
  return eng::Sequence::create(
      SkewTo::create(0.3f, -5 * sign, 5 * sign), SkewTo::create(0.3f, 0, 0),
      SkewTo::create(0.3f, 5 * sign, -5 * sign), SkewTo::create(0.3f, 0, 0));
}

// The repeated sequence of a decoration's motion, its delays drawn now; null for none.
eng::Action* motionOf(Motion motion, eng::Node* node) {
  // Read from the placed node, so the motion must be made after the node has its position and fit
  // scale.
  const float y = node->getPositionY();
  const float sx = node->getScaleX(), sy = node->getScaleY();
  switch (motion) {
  case Motion::None: return nullptr;
  case Motion::Planet1: {
    float d1 = uniformDouble(0.1f, 0.5f), d2 = uniformDouble(0.1f, 0.5f);
    float d3 = uniformDouble(0.4f, 1.0f);
    int m = int(eng::random32() % 3 + 1);
    // The scale targets are absolute and end at (sx, sy), so repeats do not add up. A planet at
    // 0.8 goes to (-0.8, 0.72) and back, then hops in place one to three times.
    return eng::RepeatForever::create(
        eng::Sequence::create(DelayTime::create(d1), eng::ScaleTo::create(0.3f, -sx, 0.9f * sy),
                              eng::ScaleTo::create(0.3f, sx, sy), DelayTime::create(d2),
                              eng::JumpBy::create(0.5f, {0, 0}, 10, m), DelayTime::create(d3)));
  }
  case Motion::Planet2:
    return eng::RepeatForever::create(
        eng::Sequence::create(DelayTime::create(uniformDouble(0.2f, 0.4f)), skewWobble(1)));
  case Motion::Planet3:
    return eng::RepeatForever::create(
        eng::Sequence::create(DelayTime::create(uniformDouble(0.2f, 0.4f)), skewWobble(-1)));
  case Motion::CloudFromLeft: return kit::cloudDrift(kit::CloudDrift::FromLeft, y);
  case Motion::CloudFromRight: return kit::cloudDrift(kit::CloudDrift::FromRight, y);
  }
  return nullptr;
}

} // namespace

bool CharacterScene::buildScreen() {
  // Set before any character is built, because buildCharacter() already logs under it.
  logTag_ = typeName();
  const Row backgroundRow{.file = content_.background,
                          .place = kit::Place::WindowCentre,
                          .fit = true,
                          .sprite = &CharacterScene::background};
  kit::buildRow(this, backgroundRow);
  for (const Decoration& d : content_.decorations)
    buildDecoration(d);
  for (int i = 1; i <= kCharacters; ++i)
    buildCharacter(i);
  applyLaterZOrders();
  if (content_.hit.test == HitTest::Pixel) buildHitSprites();
  return true;
}

void CharacterScene::buildDecoration(const Decoration& d) {
  const eng::Size win = eng::Director::instance().getWinSize();
  // In a window of 1000 by 600, fromWindow (0.5, 1) with pos (0, 30) gives (500, 630).
  const eng::Vec2 at{d.pos.x + d.fromWindow.x * win.width, d.pos.y + d.fromWindow.y * win.height};
  eng::Node* node = nullptr;
  if (d.kind == DecorationKind::Particles) {
    node = eng::ParticleSystem::create(d.file);
    if (node) {
      node->setPosition(at);
      addChild(node, 0);
    }
  } else {
    node = kit::buildRow(this, Row{.file = d.file, .pos = at, .anchor = d.anchor, .fit = d.fit});
  }
  // A decoration that cannot be made is left out, and the rest of the scene is still built.
  if (!node) return;
  if (eng::Action* motion = motionOf(d.motion, node)) node->runAction(motion);
}

void CharacterScene::buildCharacter(int i) {
  const CharacterRow& row = content_.characters[size_t(i - 1)];
  // Only the default for rows without a scale of their own; a row's scale wins on tall screens
  // too.
  const float uniform = isIphone5 && content_.tallScale ? *content_.tallScale : content_.scale;
  // Both names are held in locals because the Row below keeps only pointers into them.
  const std::string json = eng::format(content_.skeleton.json, i);
  const std::string atlas = eng::format(content_.skeleton.atlas, i);
  eng::Node* node =
      kit::buildRow(this, Row{.file = json.c_str(),
                              .atlas = atlas.c_str(),
                              .pos = row.pos,
                              .tallPos = row.tallPos,
                              .scale = row.scale.value_or(eng::Vec2{uniform, uniform}),
                              .z = row.z,
                              .tag = 0});
  auto* character = static_cast<skel::SkeletonNode*>(node);
  characters[size_t(i)] = character;
  if (!character) return;
  ENG_LOGD(logTag_.c_str(), "Cat %d", i);
  if (content_.listAnimations) mHelper::printAllAnimation(character);
  queueIdle(character, content_.idle.initial);
}

void CharacterScene::applyLaterZOrders() {
  // Positions (normal or wide-screen) were given as the characters were built; what is left are
  // the z-orders that change once all six are in. Each change counts as arriving now, so they
  // are made in row order.
  for (int i = 1; i <= kCharacters; ++i) {
    const CharacterRow& row = content_.characters[size_t(i - 1)];
    if (row.zLater && characters[size_t(i)]) characters[size_t(i)]->setLocalZOrder(*row.zLater);
  }
}

void CharacterScene::buildHitSprites() {
  // Without a pattern no shapes exist, and hits() then finds no character in a pixel-test scene.
  if (!content_.hit.sprite) return;
  for (int i = 1; i <= kCharacters; ++i) {
    const CharacterRow& row = content_.characters[size_t(i - 1)];
    if (!characters[size_t(i)]) continue;
    const std::string file = eng::format(content_.hit.sprite, i);
    // Taken from the node rather than the row, so a wide-screen position carries over. Cat 1 at
    // (376.76, 87.49) with offset (0, 130) and shift (0, 30) gets its shape at (376.76, 247.49).
    const eng::Vec2 at = characters[size_t(i)]->getPosition() + content_.hit.offset + row.hitShift;
    hitSprites[size_t(i)] = static_cast<eng::Sprite*>(
        kit::buildRow(this, Row{.file = file.c_str(), .pos = at, .z = -1}));
  }
}

void CharacterScene::queueIdle(skel::SkeletonNode* character, Idle pattern) {
  if (pattern == Idle::LoopingIdle2) {
    character->addAnimation(0, "Idle2", true, 0);
    return;
  }
  // Odd entries take the pattern's idle and even ones "Idle_EB", 250 of each. Coin draws anew for
  // each odd entry, so its order differs from one call to the next.
  for (int j = 1; j <= kIdleEntries; ++j) {
    const char* name = "Idle_EB";
    if (j % 2 == 1) {
      switch (pattern) {
      case Idle::AlternatingIdle2: name = "Idle2"; break;
      case Idle::AlternatingIdle: name = "Idle"; break;
      case Idle::Coin: name = eng::random32() % 2 == 0 ? "Idle" : "Idle2"; break;
      // Handled by the early return above; listed so that the switch names every pattern.
      case Idle::LoopingIdle2: break;
      }
    }
    character->addAnimation(0, name, false, 0);
  }
}

void CharacterScene::onTouchEnded(eng::Touch* touch, eng::Event*) {
  // Must come first: the search below reads Touch_Location.
  storeTouchLocation(touch);
  if (content_.logTouch) logTouchLocation(logTag_.c_str());
  if (int i = characterAt(Touch_Location)) react(i);
}

int CharacterScene::characterAt(eng::Vec2 point) {
  // Row order decides, not drawing order. A busy character is passed over, so a tap on it can
  // reach another one overlapping it.
  for (int i = 1; i <= kCharacters; ++i)
    if (hits(i, point)) return i;
  return 0;
}

bool CharacterScene::hits(int i, eng::Vec2 point) {
  skel::SkeletonNode* character = characters[size_t(i)];
  // Busy first: it is the cheaper test, and a busy character is never hit.
  if (!character || kit::isBusy(character)) return false;
  if (content_.hit.test == HitTest::BoundingBox)
    return character->getBoundingBox().containsPoint(point);
  eng::Sprite* shape = hitSprites[size_t(i)];
  if (!shape) return false;
  // The point is in this layer's space, so it goes through world space into the shape's own before
  // its pixels are tested.
  return HitDetectHelper::hitTest(shape, shape->convertToNodeSpace(convertToWorldSpace(point)));
}

// Does not ask whether the character is busy; hits() does that for touches, while a direct call
// restarts the reaction.
void CharacterScene::react(int i) {
  skel::SkeletonNode* character = characters[size_t(i)];
  if (!character) return;
  if (content_.logs.tapped) ENG_LOGD(logTag_.c_str(), content_.logs.tapped, i);
  playSound();
  if (content_.logs.tappedAfterSound) ENG_LOGD(logTag_.c_str(), content_.logs.tappedAfterSound, i);

  // Read before the tag is flipped below, as the guard, the animation and the new tag all depend
  // on it.
  const bool second = character->getTag() == 1;
  kit::guard(character, second ? content_.tap2Guard : kTapGuard);
  // Without this the tap would wait behind up to 500 queued idles. It empties the queue, so the
  // idles are added again after the tap.
  character->clearTracks();
  character->setTag(second ? 0 : 1);
  character->addAnimation(0, second ? "Tap2" : "Tap", false, 0);
  queueIdle(character, content_.idle.afterTap);
}

void CharacterScene::playSound() {
  // A sound that falls within the guard is dropped, not postponed; the tap animation plays
  // regardless. The empty test also keeps the remainder below from dividing by zero.
  if (content_.sounds.empty() || kit::isBusy(background)) return;
  // Numbers run from 1 for the log: with three sounds a draw of 7 gives 2, which is entry 1 of the
  // table.
  const uint32_t k = eng::random32() % uint32_t(content_.sounds.size()) + 1;
  if (content_.logs.sound) ENG_LOGD(logTag_.c_str(), content_.logs.sound, int(k));
  const SceneSound& sound = content_.sounds[k - 1];
  eng::audio::playEffect(sound.file, false, 1.0f, 0.0f, 1.0f);
  // Placed on the background so that one guard covers all six characters.
  kit::guard(background, sound.guard);
}

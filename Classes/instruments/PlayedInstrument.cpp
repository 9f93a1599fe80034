#include "Classes/instruments/PlayedInstrument.h"

#include "Classes/app/Feedback.h"
#include "Classes/app/Geometry.h"
#include "Classes/app/Globals.h"
#include "Classes/app/Screen.h"
#include "Classes/instruments/Instrument.h"
#include "Classes/widgets/HitDetectHelper.h"
#include "engine/actions/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"

#include <algorithm>

// [SECTION] building and showing  [SECTION] finding keys  [SECTION] sounding and resting
// [SECTION] notes and bursts  [SECTION] the button strip

using namespace instrument;

namespace {

constexpr const char* kLogTag = "Instrument";

// A hidden container waits beyond the design area.
constexpr float kHiddenX = 2048;
constexpr uint8_t kRest = 255;

// Flying notes: their images' size and anchor, and the last drift's 20..60 points upward.
constexpr float kNoteScale = 0.7f;
constexpr eng::Vec2 kNoteAnchor{0.5f, 0.1f};
// NOTE: the last move's distance is ours to choose, drawn per note, so a note drifts up a little
// while it shrinks away after its jump instead of leaving the screen.
constexpr float kNoteDriftMin = 20, kNoteDriftRange = 40;

eng::FiniteTimeAction* motionOf(const KeyMotion& m) {
  eng::Vec2 fit = fitScale();
  eng::FiniteTimeAction* down =
      m.uniform ? eng::ScaleTo::create(m.downSeconds, m.peak.x * (fit.x + fit.y) / 2)
                : eng::ScaleTo::create(m.downSeconds, m.peak.x * fit.x, m.peak.y * fit.y);
  return eng::Sequence::create(down, eng::ScaleTo::create(m.upSeconds, fit.x, fit.y));
}

} // namespace

// --- [SECTION] building and showing -------------------------------------------------------------

void PlayedInstrument::build() {
  container_ = eng::Layer::create();
  container_->setPosition(kHiddenX, 0);
  screen_->addChild(container_);
  kit::buildRowUnder(container_, kit::NodeRow<PlayedInstrument>{.file = table_->background,
                                                                .place = kit::Place::WindowCentre,
                                                                .fit = true});
  if (table_->keysOnScreen) {
    // This container stays in place and hides by scale 0.
    container_->setPosition(0, 0);
    container_->setScale(0);
  }
  for (const Part& part : table_->parts) {
    if (part.image.file) kit::buildRowUnder(container_, part.image);
    if (part.keys) buildKeys(*part.keys);
    if (part.buttons) buildButtons(*part.buttons);
  }
}

eng::Node* PlayedInstrument::keyParent() const {
  return table_->keysOnScreen ? static_cast<eng::Node*>(screen_) : container_;
}

void PlayedInstrument::buildKeys(const KeyGroup& group) {
  const KeySpot inRun{};
  float x = group.run.start.x;
  for (int i = 1; i <= group.count(); ++i) {
    const KeySpot& spot = group.spots.empty() ? inRun : group.spots[size_t(i - 1)];
    int image = spot.image ? spot.image : i;
    eng::Sprite* key = eng::Sprite::create(eng::format(group.image, image));
    if (group.fit) {
      eng::Vec2 fit = fitScale();
      key->setScale(fit.x, fit.y);
    }
    key->setPosition(group.spots.empty() ? eng::Vec2(x, group.run.start.y) : spot.pos);
    if (spot.tag != -1) key->setTag(spot.tag);
    if (spot.anchor) key->setAnchorPoint(*spot.anchor);
    keyParent()->addChild(key, spot.z ? *spot.z : group.z);
    x += key->getContentSize().width - group.run.overlap;
    keys_.add(key);
    info_.add({&group, i, image, spot.rise});
  }
}

void PlayedInstrument::show(bool shown) {
  if (!table_->keysOnScreen) {
    container_->setPosition(shown ? 0 : kHiddenX, 0);
    return;
  }
  container_->setScale(shown ? 1 : 0);
  for (eng::Sprite* key : keys_)
    key->setVisible(shown);
}

// --- [SECTION] finding keys ---------------------------------------------------------------------

std::vector<int> PlayedInstrument::order(Search search) const {
  std::vector<int> keys;
  for (int k = 1; k <= keys_.size(); ++k)
    keys.push_back(k);
  if (search == Search::Down) std::reverse(keys.begin(), keys.end());
  if (search == Search::ByTagFromHigh)
    std::stable_sort(keys.begin(), keys.end(),
                     [this](int a, int b) { return keys_[a]->getTag() > keys_[b]->getTag(); });
  return keys;
}

bool PlayedInstrument::isSounding(int k) const {
  return keys_[k]->getOpacity() == table_->sounding;
}

void PlayedInstrument::touch(eng::Vec2 world, int finger) {
  if (strip_) {
    // Buttons first: the first one under the finger that is not still pulsing.
    eng::Vec2 p = container_->convertToNodeSpace(world);
    for (int n = 1; n <= buttons_.size(); ++n) {
      eng::Sprite* button = buttons_[n];
      if (!kit::contains(button, p) || kit::isBusy(button)) continue;
      screen_->perform(button->getTag() == 1 ? Played::ButtonOff : Played::Button, n, finger);
      break;
    }
  }
  const TouchRule& rule = table_->touch;
  eng::Vec2 p = keyParent()->convertToNodeSpace(world);
  for (int k : order(rule.order)) {
    eng::Sprite* key = keys_[k];
    if (!kit::contains(key, p) || (rule.busyBlocks && kit::isBusy(key))) continue;
    if (rule.candidate) ENG_LOGD(kLogTag, rule.candidate, key->getTag(), k);
    if (rule.pixels && !HitDetectHelper::hitTest(key, key->convertToNodeSpace(world))) continue;
    if (rule.found) ENG_LOGD(kLogTag, rule.found, key->getTag() - rule.tagBase);
    screen_->perform(Played::Tap, k, finger);
    if (rule.firstOnly) return;
  }
}

void PlayedInstrument::slide(eng::Vec2 world, int finger) {
  const GlideRule& rule = table_->glide;
  if (!rule.glides) return;
  eng::Vec2 p = keyParent()->convertToNodeSpace(world);
  for (int k : order(rule.order)) {
    eng::Sprite* key = keys_[k];
    if (!kit::contains(key, p)) continue;
    // A key sounds once per entry: not while it is marked sounding.
    if (isSounding(k)) {
      if (!rule.soundingStops) continue;
      if (rule.sounding) ENG_LOGD(kLogTag, rule.sounding, k);
      return;
    }
    if (rule.busyBlocks && kit::isBusy(key)) continue;
    screen_->perform(Played::Glide, k, finger);
    if (rule.firstOnly) return;
  }
}

// --- [SECTION] sounding and resting -------------------------------------------------------------

void PlayedInstrument::strike(int k, int finger) {
  if (!keys_.has(k)) return;
  sound(k, true);
  if (!table_->held) return;
  screen_->hold(finger, k);
  screen_->Last_Key = k;
}

void PlayedInstrument::glide(int k, int finger) {
  if (!table_->glide.glides || !keys_.has(k)) return;
  sound(k, false);
  // The rest go back to rest (but those other fingers hold).
  for (int j = 1; j <= keys_.size(); ++j)
    if (j != k && !screen_->heldByOther(j, finger)) rest(j);
  screen_->Finger_Keys[finger] = {};
  screen_->hold(finger, k);
}

void PlayedInstrument::release(int finger) {
  if (!table_->held) return; // nothing to release
  screen_->Last_Key = 0;
  for (int k = 1; k <= keys_.size(); ++k)
    if (!screen_->heldByOther(k, finger)) rest(k);
}

void PlayedInstrument::sound(int k, bool struck) {
  const KeyInfo& info = info_[k];
  const KeyGroup& group = *info.group;
  eng::Sprite* key = keys_[k];
  if (group.motion) key->runAction(motionOf(*group.motion));
  if (group.note) throwNote(k);
  if (group.logs.sounding) ENG_LOGD(kLogTag, group.logs.sounding, k);
  if (struck && group.logs.struck) ENG_LOGD(kLogTag, group.logs.struck, k);
  if (group.burst && (struck || !group.burst->strikeOnly)) burst(*group.burst, key->getPosition());
  eng::audio::playEffect(eng::format(group.sound, info.inGroup));
  if (!table_->held) return;
  if (group.pressed) key->setTexture(eng::format(group.pressed, info.image));
  key->setOpacity(table_->sounding);
}

void PlayedInstrument::rest(int k) {
  const KeyInfo& info = info_[k];
  eng::Sprite* key = keys_[k];
  key->setOpacity(kRest);
  if (info.group->pressed) key->setTexture(eng::format(info.group->image, info.image));
}

// --- [SECTION] notes and bursts -----------------------------------------------------------------

void PlayedInstrument::throwNote(int k) {
  const KeyInfo& info = info_[k];
  const NoteFlight& flight = *info.group->note;
  NoteKey key{k, keys_[k]->getPosition(), info.rise};
  eng::Node* parent = flight.onContainer ? static_cast<eng::Node*>(container_) : screen_;
  // NOTE: the random numbers are drawn in the order of the steps (image, start, turn, target,
  // drift), so a seed gives the notes its design describes.
  // 1, 2. One of 3 x 8 note images.
  int a = int(eng::random32() % 3) + 1;
  int b = int(eng::random32() & 7) + 1;
  eng::Sprite* note = eng::Sprite::create(eng::format("%dmusicnote%d.png", a, b));
  note->setAnchorPoint(kNoteAnchor);
  note->setScale(kNoteScale);
  NoteStart from = flight.start(key);
  note->setPosition(from.at);
  parent->addChild(note, flight.z);
  // 3. A turn of 1..360 degrees, 15 degrees per 0.1 s.
  float angle = 359.0f * eng::randomUnit<float>() + 1.0f;
  note->runAction(eng::RotateTo::create(float(double(angle) * 0.1 / 15), angle));
  // 4.
  note->runAction(eng::Sequence::create(eng::ScaleTo::create(0.9f, flight.size, flight.size),
                                        eng::FadeTo::create(0.2f, 0)));
  // 5. The jump, then a short drift upwards while it shrinks away, then gone at 1.21 s.
  eng::Vec2 to = flight.target(key, from);
  float height = flight.height > 0 ? flight.height : info.rise;
  float drift = float(kNoteDriftMin + kNoteDriftRange * eng::randomUnit());
  note->runAction(
      eng::Sequence::create(eng::Spawn::create(eng::JumpTo::create(1.0f, to, height, 1)),
                            eng::Spawn::create(eng::ScaleTo::create(0.21f, 0.08f, 0.08f),
                                               eng::MoveBy::create(0.21f, eng::Vec2(0, drift))),
                            eng::RemoveSelf::create()));
}

void PlayedInstrument::burst(const Burst& b, eng::Vec2 at) {
  eng::ParticleSystem* effect = eng::ParticleSystem::create(b.plist);
  if (!effect) return;
  if (b.particles > 0) effect->setTotalParticles(b.particles);
  effect->setPosition(at);
  (b.onContainer ? static_cast<eng::Node*>(container_) : screen_)->addChild(effect, b.z);
}

// --- [SECTION] the button strip -----------------------------------------------------------------

void PlayedInstrument::buildButtons(const ButtonStrip& strip) {
  strip_ = &strip;
  for (int n = 1; n <= int(strip.spots.size()); ++n) {
    eng::Sprite* button = eng::Sprite::create(eng::format(strip.off, n));
    button->setPosition(strip.spots[size_t(n - 1)]);
    button->setTag(0);
    container_->addChild(button);
    buttons_.add(button);
  }
  // The background music starts switched on.
  buttons_[strip.music]->setTag(1);
  buttons_[strip.music]->setTexture(eng::format(strip.on, strip.music));
}

void PlayedInstrument::setButton(int n, bool on) {
  if (!buttons_.has(n)) return;
  bool isOn = buttons_[n]->getTag() == 1;
  // A playback switching on a button that is on already starts it again, so its track starts
  // when it did; one switching off a button that is off has nothing to do.
  if (on && isOn) pressButton(n);
  if (on || isOn) pressButton(n);
}

void PlayedInstrument::pressButton(int n) {
  eng::Sprite* button = buttons_[n];
  button->runAction(kit::fitPulse(kit::kPressFactor, kit::kPressSeconds));
  ENG_LOGD(kLogTag, "%d", n);
  if (button->getTag() == 1) {
    // Switching off.
    button->setTag(0);
    button->setTexture(eng::format(strip_->off, n));
    if (n == strip_->music)
      kit::adjustMusicVolume(0);
    else
      eng::audio::stopMusic();
    return;
  }
  // Switching on. A rhythm button turns off the button switched on last (never itself: a button
  // switched off and on again stays on).
  button->setTag(1);
  if (activeButton_ > 0 && n != strip_->music && activeButton_ != n) {
    buttons_[activeButton_]->setTag(0);
    buttons_[activeButton_]->setTexture(eng::format(strip_->off, activeButton_));
  }
  activeButton_ = n;
  button->setTexture(eng::format(strip_->on, n));
  if (n == strip_->music) {
    kit::adjustMusicVolume(strip_->musicVolume);
  } else {
    // The rhythm track replaces the background music; the main and level screens restore it.
    IsBgChange = true;
    eng::audio::playMusic(eng::format(strip_->track, n), false);
  }
}

void PlayedInstrument::leave() {
  // The buttons' tags and the last button switched on stay as they are.
  if (activeButton_ == 0) return;
  for (int n = 1; n <= buttons_.size(); ++n)
    buttons_[n]->setTexture(eng::format(n == strip_->music ? strip_->on : strip_->off, n));
  kit::adjustMusicVolume(strip_->leaveVolume);
  eng::audio::stopMusic();
  // WARNING: what stops here may be the normal background music itself (only the music button
  // was used, which plays no rhythm track and so sets no IsBgChange). Flag it, so the main and
  // level screens start it again as they do after a rhythm track; else it is gone for the run.
  IsBgChange = true;
}

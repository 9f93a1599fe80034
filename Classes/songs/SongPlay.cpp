// Playing the song screen: the touch-down handler that judges taps against the marked note,
// autoplay, and the celebration at the end of a song.
#include "Classes/app/Feedback.h"
#include "Classes/app/Geometry.h"
#include "Classes/songs/SongScreenTables.h"
#include "Classes/songs/Song_View.h"
#include "engine/actions/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/nodes/Animate.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"
#include "skeleton/node/SkeletonNode.h"

using namespace songs::screen;

// --- touch-down
// -----------------------------------------------------------------------------------

bool Song_View::onTouchBegan(eng::Touch* touch, eng::Event*) {
  storeTouchLocation(touch);
  // The chooser swinging, a song starting, the celebration: nothing is claimed.
  if (kit::isBusy(Dimmer)) return false;
  // The chooser is open: its buttons act when the finger lifts.
  if (Dimmer->getOpacity() != 0) return true;
  bool marked = Note_Pos >= 1 && size_t(Note_Pos) <= Notes.size();
  for (int n = 1; n <= songs::kNoteCount; ++n) {
    eng::Sprite* key = Keys[size_t(n - 1)];
    if (!kit::contains(key, Touch_Location) || Is_Auto_Play || kit::isBusy(key)) continue;
    if (marked && n == Notes[size_t(Note_Pos - 1)])
      rightTap(n);
    else
      wrongTap(n);
  }
  return true;
}

void Song_View::rightTap(int n) {
  hop(n, kTapHop, kTapHopHeight);
  // The marker vanishes until SetMusic shows the next one.
  Note_Marker->setScale(0);
  flash(n, kTapFrame, kTapFade);
  playNote(n);
  bounceLabels(n, true);
  scheduleOnce([this](float) { SetMusic(); }, kSetMusicKey, kAdvanceDelay);
}

void Song_View::wrongTap(int n) {
  flash(n, kTapFrame, kTapFade);
  bounceLabels(n, false);
}

bool Song_View::advancePending() const { return isScheduled(kSetMusicKey); }

// --- what a note does ---------------------------------------------------------------------------

void Song_View::playNote(int n) {
  for (const SoundSet& set : kSoundSets)
    if (set.button == Instrument_Button) eng::audio::playEffect(eng::format(set.pattern, n));
}

void Song_View::bounceLabels(int n, bool solfegeFirst) {
  eng::Label* first = Solfege_Labels[size_t(n - 1)];
  eng::Label* second = Letter_Labels[size_t(n - 1)];
  if (!solfegeFirst) std::swap(first, second);
  // The hidden set moves too, so both stand where they should when the toggle swaps them.
  for (eng::Label* label : {first, second})
    if (label)
      label->runAction(eng::Sequence::create(
          eng::MoveBy::create(kLabelBounce, eng::Vec2(0, -kLabelBounceDepth)),
          eng::MoveBy::create(kLabelBounce, eng::Vec2(0, kLabelBounceDepth))));
}

void Song_View::flash(int n, float frameSeconds, float fadeSeconds) {
  eng::Sprite* key = Keys[size_t(n - 1)];
  key->runAction(eng::Animate::create(
      {eng::format("songkey%don.png", n), eng::format("songkey%doff.png", n)}, frameSeconds));
  key->runAction(eng::Sequence::create(eng::FadeTo::create(fadeSeconds, kKeyFadedOpacity),
                                       eng::FadeTo::create(fadeSeconds, 255)));
}

void Song_View::hop(int n, float seconds, float height) {
  skel::SkeletonNode* animal = Animals[size_t(n - 1)];
  // A busy animal sounds its note but neither hops nor starts "Tap" again.
  if (!animal || kit::isBusy(animal)) return;
  animal->runAction(eng::JumpBy::create(seconds, eng::Vec2(0, 0), height, 1));
  kit::guard(animal, kAnimalGuard);
  animal->clearTracks();
  animal->addAnimation(0, "Tap", false, 0);
  queueIdle(animal);
}

void Song_View::queueIdle(skel::SkeletonNode* animal) {
  // An odd draw: "Idle_EB" on the odd entries; an even one: on every third.
  bool odd = (eng::random32() & 1u) != 0;
  for (int i = 1; i <= kIdleQueueLength; ++i) {
    bool eb = odd ? i % 2 == 1 : i % 3 == 0;
    animal->addAnimation(0, eb ? "Idle_EB" : "Idle", false, 0);
  }
}

// --- autoplay -----------------------------------------------------------------------------------

void Song_View::startAutoPlay() {
  if (Notes.empty()) return;
  // WARNING: a right tap whose marker move is still pending has played its note already, and
  // may have been the song's last. That note counts: autoplay goes on from the one after it, and
  // after the last note the song goes straight to its celebration, so autoplay is never left on
  // with no step to come.
  if (advancePending()) {
    unschedule(kSetMusicKey);
    ++Note_Pos;
  }
  if (Note_Pos < 1) Note_Pos = 1;
  // The marked note first, then the rest: one step per note still to play.
  int steps = int(Notes.size()) - Note_Pos + 1;
  endAutoPlaySchedule();
  if (steps <= 0) {
    finishAutoPlay();
    return;
  }
  Note_Marker->setVisible(false);
  Is_Auto_Play = true;
  Song_Buttons[size_t(kAutoPlayButton - 1)]->setTexture(buttonImage(kAutoPlayButton, true));
  schedule([this](float) { AutoPlay(); }, kAutoPlayKey, kAutoPlayInterval, unsigned(steps),
           kAutoPlayInterval);
}

void Song_View::stopAutoPlay() {
  Is_Auto_Play = false;
  Song_Buttons[size_t(kAutoPlayButton - 1)]->setTexture(buttonImage(kAutoPlayButton, false));
  endAutoPlaySchedule();
}

void Song_View::endAutoPlaySchedule() { unschedule(kAutoPlayKey); }

void Song_View::AutoPlay() {
  // Reads nothing outside the song, whatever changed Note_Pos.
  if (Note_Pos < 1 || size_t(Note_Pos) > Notes.size()) {
    finishAutoPlay();
    return;
  }
  int m = Notes[size_t(Note_Pos - 1)];
  eng::Sprite* key = Keys[size_t(m - 1)];
  // The marker is hidden; this only keeps its place current.
  Note_Marker->setScale(0);
  Note_Marker->setPosition(key->getPositionX(), key->getPositionY() + kMarkerDrop);
  eng::Vec2 fit = fitScale();
  Note_Marker->runAction(eng::Spawn::create(
      eng::JumpTo::create(kAutoMarkerFall, key->getPosition(), kMarkerJumpHeight, 1),
      eng::ScaleTo::create(kAutoMarkerFall, fit.x, fit.y)));
  if (Is_Auto_Play) {
    playNote(m);
    bounceLabels(m, true);
    hop(m, kAnimalGuard, kAutoHopHeight);
    key->runAction(eng::Sequence::create(eng::FadeTo::create(kAutoFade, kKeyFadedOpacity),
                                         eng::FadeTo::create(kAutoFade, 255)));
    key->runAction(eng::Animate::create(
        {eng::format("songkey%don.png", m), eng::format("songkey%doff.png", m)}, kAutoFrame));
  }
  ++Note_Pos;
  if (size_t(Note_Pos) > Notes.size()) finishAutoPlay();
}

void Song_View::finishAutoPlay() {
  endAutoPlaySchedule();
  Note_Marker->stopAllActions();
  Note_Marker->setScale(0);
  Note_Marker->setVisible(true);
  Is_Auto_Play = false;
  Song_Buttons[size_t(kAutoPlayButton - 1)]->setTexture(buttonImage(kAutoPlayButton, false));
  Dimmer->runAction(eng::Sequence::create(eng::DelayTime::create(kSongEndDelay),
                                          eng::CallFunc::create([this] { Song_Complt(); })));
}

// --- the celebration ----------------------------------------------------------------------------

void Song_View::Song_Complt() {
  endAutoPlaySchedule();
  Note_Pos = 0;
  eng::audio::playEffect("effect_clap_1.mp3");
  // Dark at once, for 4 s, clearing in 0.5 s; then the same song from note 1.
  Dimmer->runAction(eng::Sequence::create(
      eng::FadeTo::create(0, 255), eng::DelayTime::create(kCelebrationDark),
      eng::FadeTo::create(kCelebrationClear, 0), eng::CallFunc::create([this] { SetMusic(); })));
  // NOTE: the bursts stay when they are done, as every celebration's do, until the screen goes.
  for (const Burst& b : kCelebration) {
    eng::ParticleSystem* burst = eng::ParticleSystem::create(b.plist);
    if (!burst) continue;
    burst->setPosition(b.pos);
    addChild(burst, kCelebrationZ);
  }
}

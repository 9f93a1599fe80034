#include "Classes/instruments/Instrument.h"

#include "Classes/app/Feedback.h"
#include "Classes/app/Geometry.h"
#include "Classes/app/Globals.h"
#include "Classes/app/Layout.h"
#include "Classes/app/ScreenRegistry.h"
#include "Classes/app/WhiteFlash.h"
#include "Classes/app/mHelper.h"
#include "Classes/widgets/Setting_panel.h"
#include "engine/actions/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <algorithm>

// [SECTION] building  [SECTION] switching and the back key  [SECTION] touch handlers
// [SECTION] the one place a finger plays  [SECTION] recording

using instrument::instrumentTables;

namespace {

constexpr const char* kLogTag = "Instrument";
constexpr const char* kTap = "tap.mp3";

// Thumbnail strip.
constexpr float kThumbStartX = 243.44f;
constexpr float kThumbTallShift = 55;
constexpr float kThumbY = 696.49f;
constexpr float kThumbSpacing = 8;
constexpr int32_t kThumbTallGap = 30;
constexpr int kThumbZ = 2;
// The strip holds five thumbnails at their own size, ending before the record button; more share
// the same length, each smaller.
constexpr int kThumbsAtFullSize = 5;

// The record and play buttons, top right beside the thumbnail strip; outward on tall screens.
constexpr int kRecordZ = 3;
constexpr int kGlowTag = 7;
const kit::NodeRow<Instrument> kRecordRows[] = {
    {.file = "Record_off.png",
     .pos = {876, 700},
     .edge = kit::Edge::Right,
     .z = kRecordZ,
     .sprite = &Instrument::Record_Button},
    {.file = "Record_play.png",
     .pos = {964, 700},
     .edge = kit::Edge::Right,
     .z = kRecordZ,
     .sprite = &Instrument::Play_Button},
};

constexpr int kWhiteScreenZ = 15;
constexpr int kSettingsZ = 30;

// NOTE: the screen's build has always left Last_Key at 9 (it marked the guitar's first string
// while building it); only the debug line at the end of a touch shows it.
constexpr int32_t kLastKeyAfterBuild = 9;

eng::Sprite* plainSprite(const std::string& file, eng::Vec2 pos) {
  eng::Sprite* s = eng::Sprite::create(file);
  s->setPosition(pos);
  return s;
}

// The images of a table's parts, in the order they are added.
void addImagesOf(const instrument::InstrumentTable& table, std::vector<std::string>& out) {
  for (const instrument::Part& part : table.parts) {
    if (part.image.file) out.emplace_back(part.image.file);
    if (!part.keys) continue;
    for (int i = 1; i <= part.keys->count(); ++i) {
      int image = part.keys->spots.empty() ? 0 : part.keys->spots[size_t(i - 1)].image;
      out.push_back(eng::format(part.keys->image, image ? image : i));
    }
  }
}

// Every effect the instruments play, instrument 1 first: decoded one a frame once the screen runs.
std::vector<std::string> instrumentEffects() {
  std::vector<std::string> effects = {kTap};
  for (const instrument::InstrumentTable* table : instrumentTables())
    for (const instrument::Part& part : table->parts)
      if (part.keys)
        for (int n = 1; n <= part.keys->count(); ++n)
          effects.push_back(eng::format(part.keys->sound, n));
  return effects;
}

} // namespace

// --- [SECTION] building -------------------------------------------------------------------------

std::vector<std::string> Instrument::firstImages() {
  const instrument::InstrumentTable& first = *instrumentTables()[1];
  std::vector<std::string> images = {first.background, "Setting.png", "WhiteScreen.png",
                                     first.thumbOn, "Record_off.png"};
  for (int n = 2; n <= instrumentTables().size(); ++n)
    images.emplace_back(instrumentTables()[n]->thumbOff);
  addImagesOf(first, images);
  return images;
}

bool Instrument::buildScreen() {
  kit::decodeAhead(this, instrumentEffects());
  Thumb_Gap = isIphone5 ? kThumbTallGap : 0;
  Setting_Layer = Setting_panel::create();
  if (Setting_Layer) addChild(Setting_Layer, kSettingsZ);
  Selected_Instrument = 1;
  const auto& tables = instrumentTables();
  std::vector<int> buildOrder;
  for (int n = 1; n <= tables.size(); ++n) {
    Instruments.add(PlayedInstrument(*tables[n], *this));
    buildOrder.push_back(n);
  }
  buildThumbnails();
  // Each in a container of its own with its background, in the tables' build order.
  std::stable_sort(buildOrder.begin(), buildOrder.end(),
                   [&](int a, int b) { return tables[a]->buildOrder < tables[b]->buildOrder; });
  for (int n : buildOrder) {
    PlayedInstrument& played = Instruments[n];
    played.build();
    const instrument::ScreenFields& fields = tables[n]->fields;
    if (fields.container) this->*fields.container = played.container();
    if (fields.keys) this->*fields.keys = played.keys();
  }
  Last_Key = kLastKeyAfterBuild;
  buildRecordButtons();
  // The flash covers every instrument and the thumbnails, not the settings panel.
  White_Screen = kit::addWhiteCover(this, kWhiteScreenZ);
  // Only the first instrument is on screen.
  if (PlayedInstrument* shown = selected()) shown->show(true);
  // Input and the tall-screen squeeze come with the screen contract.
  scheduleUpdate();
  return true;
}

void Instrument::buildThumbnails() {
  float x = kThumbStartX - (isIphone5 ? kThumbTallShift : 0);
  Thumb_Scale = std::min(1.0f, float(kThumbsAtFullSize) / float(instrumentTables().size()));
  for (const instrument::InstrumentTable* table : instrumentTables()) {
    eng::Sprite* thumb = plainSprite(table->thumbOff, {x, kThumbY});
    if (Thumb_Scale < 1) thumb->setScale(Thumb_Scale);
    addChild(thumb, kThumbZ);
    Inst_Thumb.add(thumb);
    x += (thumb->getContentSize().width + kThumbSpacing + float(Thumb_Gap)) * Thumb_Scale;
  }
  Inst_Thumb[Selected_Instrument]->setTexture(instrumentTables()[Selected_Instrument]->thumbOn);
}

void Instrument::buildRecordButtons() {
  Tune_Recorder.load();
  kit::buildRows(this, kRecordRows);
  showRecordButtons();
}

PlayedInstrument* Instrument::selected() {
  return Instruments.has(Selected_Instrument) ? &Instruments[Selected_Instrument] : nullptr;
}

// --- [SECTION] switching and the back key -------------------------------------------------------

eng::FiniteTimeAction* Instrument::thumbPulse() const {
  // At a scale of 1 this is the kit's fitPulse, to the bit.
  eng::Vec2 rest = fitScale() * Thumb_Scale;
  float peak = kit::kPressFactor * (rest.x + rest.y) / 2;
  return kit::pressPulse({peak, peak}, rest, kit::kPressSeconds);
}

void Instrument::selectThumbnail() {
  const auto& tables = instrumentTables();
  for (int n = 1; n <= Inst_Thumb.size(); ++n) {
    if (!kit::contains(Inst_Thumb[n], Touch_Location) || n == Selected_Instrument) continue;
    // A recording and its playback belong to the instrument they were made on.
    stopTune();
    eng::audio::playEffect(kTap);
    Inst_Thumb[n]->runAction(thumbPulse());
    Inst_Thumb[Selected_Instrument]->setTexture(tables[Selected_Instrument]->thumbOff);
    Selected_Instrument = n;
    Inst_Thumb[n]->setTexture(tables[n]->thumbOn);
    // The selection changes now; the instruments at the peak of the flash.
    kit::flashToWhite(White_Screen, [this] { Change_Instrument(); });
  }
  showRecordButtons();
}

void Instrument::Change_Instrument() {
  kit::flashBack(White_Screen);
  for (PlayedInstrument& played : Instruments)
    played.leave();
  for (PlayedInstrument& played : Instruments)
    played.show(false);
  if (PlayedInstrument* shown = selected()) shown->show(true);
}

void Instrument::onKeyReleased(int keyCode, eng::Event* event) {
  // The background music is left as it is.
  eng::audio::stopAllEffects();
  eng::audio::playEffect(kTap);
  mHelper::showFullScreenAd();
  openScreen(ScreenId::Level);
}

std::string Instrument::subScreen() const {
  return instrumentTables().has(Selected_Instrument) ? instrumentTables()[Selected_Instrument]->name
                                                     : std::string();
}

// --- [SECTION] touch handlers -------------------------------------------------------------------

namespace {
eng::Vec2 worldPoint(eng::Touch* touch) {
  return eng::Director::instance().convertToGL(touch->getLocationInView());
}
} // namespace

bool Instrument::onTouchBegan(eng::Touch* touch, eng::Event* event) {
  storeTouchLocation(touch);
  // The switching flash declines new touches; no moved or ended follow.
  if (kit::isBusy(White_Screen)) return false;
  if (isFirstFinger(touch) && pressRecordButtons()) return true;
  if (PlayedInstrument* played = selected()) played->touch(worldPoint(touch), touch->getId());
  return true;
}

void Instrument::onTouchMoved(eng::Touch* touch, eng::Event* event) {
  storeTouchLocation(touch);
  if (PlayedInstrument* played = selected()) played->slide(worldPoint(touch), touch->getId());
}

void Instrument::onTouchEnded(eng::Touch* touch, eng::Event* event) {
  storeTouchLocation(touch);
  ENG_LOGD(kLogTag, "Trumpet_Swichs[%d]->setPosition(Vec2(%0.2f,%0.2f));", Last_Key + 1,
           double(Touch_Location.x), double(Touch_Location.y));
  if (isFirstFinger(touch)) selectThumbnail();
  perform(Played::Lift, 0, touch->getId());
}

void Instrument::onTouchCancelled(eng::Touch* touch, eng::Event*) {
  perform(Played::Lift, 0, touch->getId());
}

bool Instrument::heldByOther(int k, int finger) const {
  for (int f = 0; f < 2 * eng::kFingerCount; ++f)
    if (f != finger && Finger_Keys[f].instrument == Selected_Instrument &&
        (Finger_Keys[f].keys >> k) & 1u)
      return true;
  return false;
}

void Instrument::hold(int finger, int k) {
  HeldKeys& held = Finger_Keys[finger];
  if (held.instrument != Selected_Instrument) held = {Selected_Instrument, 0};
  held.keys |= 1u << k;
}

void Instrument::releaseKeys(int finger) {
  Finger_Keys[finger] = {};
  if (PlayedInstrument* played = selected()) played->release(finger);
}

// --- [SECTION] the one place a finger plays ------------------------------------------------------

namespace {
uint64_t frameNow() { return eng::Director::instance().getTotalFrames(); }
} // namespace

void Instrument::perform(Played::Kind kind, int key, int finger) {
  // A lift that releases nothing changes nothing: not worth a line of the recording.
  if (finger < eng::kFingerCount && (kind != Played::Lift || Finger_Keys[finger].keys != 0))
    Tune_Recorder.add(kind, key, finger, frameNow());
  if (kind == Played::Lift) {
    releaseKeys(finger);
    return;
  }
  PlayedInstrument* played = selected();
  if (!played) return;
  switch (kind) {
  case Played::Tap: played->strike(key, finger); break;
  case Played::Glide: played->glide(key, finger); break;
  case Played::Button: played->setButton(key, true); break;
  case Played::ButtonOff: played->setButton(key, false); break;
  case Played::Lift: break;
  }
}

void Instrument::update(float) {
  Recorder::Ended ended = Tune_Recorder.tick(frameNow(), [this](const Played& p) {
    perform(p.kind, p.key, eng::kFingerCount + p.finger);
  });
  if (ended == Recorder::Ended::Playback) releasePlayback();
  showRecordButtons();
}

void Instrument::onExit() {
  stopTune();
  Screen::onExit();
}

// --- [SECTION] recording ------------------------------------------------------------------------

bool Instrument::pressRecordButtons() {
  if (kit::contains(Record_Button, Touch_Location)) {
    bool wasRecording = Tune_Recorder.isRecording();
    stopTune();
    if (!wasRecording) Tune_Recorder.startRecording(Selected_Instrument, frameNow());
  } else if (Play_Button->isVisible() && kit::contains(Play_Button, Touch_Location)) {
    bool wasPlaying = Tune_Recorder.isPlaying();
    stopTune();
    if (!wasPlaying) Tune_Recorder.startPlaying(Selected_Instrument, frameNow());
  } else {
    return false;
  }
  eng::audio::playEffect(kTap);
  showRecordButtons();
  return true;
}

void Instrument::stopTune() {
  bool wasPlaying = Tune_Recorder.isPlaying();
  Tune_Recorder.stop(frameNow());
  if (wasPlaying) releasePlayback();
  if (Record_Button) showRecordButtons();
}

void Instrument::releasePlayback() {
  for (int f = eng::kFingerCount; f < 2 * eng::kFingerCount; ++f)
    if (Finger_Keys[f].keys != 0) releaseKeys(f);
}

void Instrument::showRecordButtons() {
  bool recording = Tune_Recorder.isRecording(), playing = Tune_Recorder.isPlaying();
  // Every frame asks; the buttons change only with the state they show.
  int shown =
      int(recording) | int(playing) << 1 | int(Tune_Recorder.hasTune(Selected_Instrument)) << 2;
  if (shown == Record_State) return;
  Record_State = shown;
  Record_Button->setTexture(recording ? "Record_on.png" : "Record_off.png");
  Play_Button->setVisible(!recording && Tune_Recorder.hasTune(Selected_Instrument));
  // A button in use glows: it swells and shrinks back for as long as it runs.
  const std::pair<eng::Sprite*, bool> glows[] = {{Record_Button, recording},
                                                 {Play_Button, playing}};
  for (const auto& [button, on] : glows) {
    bool glowing = button->getActionByTag(kGlowTag) != nullptr;
    if (on == glowing) continue;
    if (on) {
      eng::Action* glow = eng::RepeatForever::create(eng::Sequence::create(
          eng::ScaleTo::create(0.4f, 1.12f), eng::ScaleTo::create(0.4f, 1.0f)));
      glow->setTag(kGlowTag);
      button->runAction(glow);
    } else {
      button->stopActionByTag(kGlowTag);
      button->setScale(1);
    }
  }
}

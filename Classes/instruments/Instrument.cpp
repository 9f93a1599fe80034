#include "Classes/instruments/Instrument.h"

#include "Classes/app/Feedback.h"
#include "Classes/app/Globals.h"
#include "Classes/app/ScreenRegistry.h"
#include "Classes/app/WhiteFlash.h"
#include "Classes/app/mHelper.h"
#include "Classes/widgets/HitDetectHelper.h"
#include "Classes/widgets/Setting_panel.h"
#include "engine/actions/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

// [SECTION] tables  [SECTION] building  [SECTION] switching and the back key
// [SECTION] touch handlers  [SECTION] the five instruments  [SECTION] keys, notes, particles

namespace {

constexpr const char* kLogTag = "Instrument";
constexpr const char* kTap = "tap.mp3";

enum InstrumentNo : int32_t { kDrum = 1, kPiano = 2, kGuitar = 3, kTrumpet = 4, kXylophone = 5 };

struct Spot {
  float x, y;
};

// --- [SECTION] tables ---------------------------------------------------------------------------

// Containers 2..5 hide beyond the design area; the drum container hides by scale 0.
constexpr float kHiddenX = 2048;

// Thumbnail strip.
constexpr float kThumbStartX = 243.44f;
constexpr float kThumbTallShift = 55;
constexpr float kThumbY = 696.49f;
constexpr float kThumbSpacing = 8;
constexpr int32_t kThumbTallGap = 30;
constexpr int kThumbZ = 2;

// Guitar: keys 1..8 the neck buttons, 9..16 the strings.
constexpr Spot kGuitarBody{517.99f, 349.3f};
constexpr Spot kGuitarKeys[17] = {
    {},
    {439.62f, 377.26f},
    {502.52f, 389.74f},
    {563.92f, 401.72f},
    {627.31f, 411.2f},
    {688.21f, 423.68f},
    {749.61f, 433.17f},
    {807.02f, 445.15f},
    {864.92f, 453.13f},
    {191.53f, 434.66f},
    {196.02f, 406.21f},
    {200.01f, 379.75f},
    {206.01f, 351.3f},
    {209.5f, 325.84f},
    {215.49f, 297.89f},
    {220.18f, 271.43f},
    {225.47f, 243.48f},
};

// Trumpet: the keys sit under the body.
constexpr float kTrumpetKeyY = 437.91f;
constexpr float kTrumpetKeyX[9] = {0,       363.25f, 432.13f, 503.02f, 575.4f,
                                   646.78f, 717.66f, 786.05f, 858.93f};
constexpr int kTrumpetKeyZ = 4;
constexpr Spot kTrumpetBody{513.5f, 342.57f};
constexpr int kTrumpetBodyZ = 5;

// Piano: white keys spaced by their image widths, black keys over their boundaries.
constexpr Spot kPianoBody{519.99f, 231.25f};
constexpr float kWhiteKeyStartX = 139.11f;
constexpr float kWhiteKeyY = 248.72f;
constexpr float kBlackKeyY = 298.14f;
constexpr float kBlackKeyX[5] = {194.52f, 301.85f, 516.49f, 620.82f, 730.64f};
constexpr Spot kPianoTop{512, 491.82f};
constexpr Spot kPianoButtons[7] = {{},
                                   {482.56f, 447.4f},
                                   {540.47f, 421.94f},
                                   {609.35f, 445.4f},
                                   {664.25f, 419.94f},
                                   {732.64f, 450.89f},
                                   {400.68f, 421.44f}};
constexpr int kMusicButton = 6;
constexpr int kFirstBlackKey = 9;
constexpr int kPianoKeyCount = 13;

// Drum parts: children of the screen layer. Part 10 reuses the image of part 4. The tags fix
// the order in which overlapping parts are tested (110 down to 101).
struct DrumPart {
  int image;
  Spot pos;
  int z;
  int tag;
  bool hangs; // a cymbal: anchored near its top
};
constexpr DrumPart kDrumParts[11] = {
    {},
    {1, {132.62f, 269.19f}, 5, 101, false},
    {2, {612.84f, 427.93f}, 8, 107, false},
    {3, {420.15f, 451.89f}, 8, 106, false},
    {4, {188.53f, 425.93f}, 8, 105, false},
    {5, {901.36f, 237.24f}, 5, 104, false},
    {6, {651.77f, 277.18f}, 6, 103, false},
    {7, {383.21f, 302.13f}, 5, 102, false},
    {8, {956.77f, 589.16f}, 5, 108, true},
    {9, {851.44f, 620.61f}, 5, 109, true},
    {4, {790.54f, 391.99f}, 8, 110, false},
};
constexpr int kDrumAddedZ = 5;
constexpr eng::Vec2 kCymbalAnchor{0.6f, 0.9f};
constexpr int kDrumTagBase = 100;
constexpr int kDrumParticleZ = 10;

// Xylophone.
constexpr Spot kXylophoneBody{516.99f, 355.05f};
constexpr Spot kXylophoneBars[9] = {{},
                                    {117.65f, 354.05f},
                                    {231.46f, 355.05f},
                                    {347.27f, 353.05f},
                                    {461.09f, 356.05f},
                                    {572.9f, 356.05f},
                                    {688.71f, 358.04f},
                                    {800.53f, 359.04f},
                                    {918.33f, 355.05f}};
constexpr int kXylophoneParticles = 20;
constexpr int kXylophoneParticleZ = 100;

constexpr int kWhiteScreenZ = 15;
constexpr int kSettingsZ = 30;

// Sounding marks: a key's opacity while it sounds (255 at rest).
constexpr uint8_t kRest = 255;
constexpr uint8_t kPianoSounding = 254;
constexpr uint8_t kStringSounding = 205; // guitar and trumpet
constexpr uint8_t kXylophoneSounding = 225;
constexpr uint8_t kNotSoundingAtLeast = 226;

// Music volumes set by the piano's music button and by leaving the piano.
constexpr float kMusicButtonVolume = 0.2f;
constexpr float kLeavePianoVolume = 0.3f;

// Flying notes: jump height and final size per instrument (the start and target rules are code).
struct NoteFlight {
  int z;
  float height; // guitar: 0, its height is the string's own h
  float size;
};
constexpr NoteFlight kPianoNote{100, 150, 0.15f};
constexpr NoteFlight kGuitarNote{100, 0, 0.15f};
constexpr NoteFlight kTrumpetNote{3, 140, 0.25f};
constexpr Spot kPianoNoteStart{847.95f, 445.4f};
constexpr float kNoteScale = 0.7f;
constexpr eng::Vec2 kNoteAnchor{0.5f, 0.1f};
// NOTE: the last move's distance d is ours to choose: 20..60 points upward, drawn per note, so
// a note drifts up a little while it shrinks away after its jump instead of leaving the screen.
constexpr float kNoteDriftMin = 20, kNoteDriftRange = 40;

// A uniform 32-bit number as a fraction of 2^32 - 1 (double precision).
double unit(uint32_t r) { return double(r) / 4294967295.0; }

eng::Vec2 toVec(Spot s) { return {s.x, s.y}; }

eng::Vec2 centre() {
  eng::Size win = eng::Director::instance().getWinSize();
  return {win.width / 2, win.height / 2};
}

bool contains(const eng::Node* node, eng::Vec2 point) {
  return node->getBoundingBox().containsPoint(point);
}

eng::Sprite* fitSprite(const std::string& file, eng::Vec2 pos) {
  eng::Sprite* s = eng::Sprite::create(file);
  eng::Vec2 fit = fitScale();
  s->setScale(fit.x, fit.y);
  s->setPosition(pos);
  return s;
}

eng::Sprite* plainSprite(const std::string& file, eng::Vec2 pos) {
  eng::Sprite* s = eng::Sprite::create(file);
  s->setPosition(pos);
  return s;
}

std::string pianoKeyImage(int k, bool on) {
  return eng::format("pianokey%d%s.png", k >= kFirstBlackKey ? kFirstBlackKey : k,
                     on ? "on" : "off");
}

} // namespace

// --- [SECTION] building -------------------------------------------------------------------------

std::vector<std::string> Instrument::firstImages() {
  std::vector<std::string> images = {"drum_bg.png", "Setting.png", "WhiteScreen.png",
                                     "Inst_Thumb_On1.png"};
  for (int n = 2; n <= 5; ++n)
    images.push_back(eng::format("Inst_Thumb_Off%d.png", n));
  for (int n = 1; n <= 10; ++n)
    images.push_back(eng::format("Inst_Drom%d.png", kDrumParts[n].image));
  return images;
}

namespace {
// Every effect the instruments play, drum kit first: decoded one a frame once the screen runs.
std::vector<std::string> instrumentEffects() {
  std::vector<std::string> effects = {kTap};
  const struct {
    const char* pattern;
    int count;
  } kSets[] = {{"Drum_key%d.mp3", 10}, {"Piano_white%d.mp3", 8}, {"Piano_black%d.mp3", 5},
               {"Guitar_%d.mp3", 8},   {"Guitar_Tar%d.mp3", 8},  {"Trumpet_%d.mp3", 8},
               {"Level_key%d.mp3", 8}};
  for (const auto& set : kSets)
    for (int n = 1; n <= set.count; ++n)
      effects.push_back(eng::format(set.pattern, n));
  return effects;
}
} // namespace

bool Instrument::buildScreen() {
  kit::decodeAhead(this, instrumentEffects());
  // 2.
  Thumb_Gap = isIphone5 ? kThumbTallGap : 0;
  // 3.
  Setting_Layer = Setting_panel::create();
  if (Setting_Layer) addChild(Setting_Layer, kSettingsZ);
  // 4.
  Selected_Instrument = kDrum;
  // 5..10.
  buildThumbnails();
  buildGuitar();
  buildTrumpet();
  buildPiano();
  buildDrum();
  buildXylophone();
  // 11. The flash covers every instrument and the thumbnails, not the settings panel.
  White_Screen = kit::addWhiteCover(this, kWhiteScreenZ);
  // 12. Only the drum kit is on screen: the other containers are still beyond the design area.
  Drum_Layer->setScale(1, 1);
  // 13, 14: input and the tall-screen squeeze come with the screen contract.
  return true;
}

void Instrument::buildThumbnails() {
  float x = kThumbStartX - (isIphone5 ? kThumbTallShift : 0);
  for (int n = 1; n <= 5; ++n) {
    Inst_Thumb[n] = plainSprite(eng::format("Inst_Thumb_Off%d.png", n), {x, kThumbY});
    addChild(Inst_Thumb[n], kThumbZ);
    x += Inst_Thumb[n]->getContentSize().width + kThumbSpacing + float(Thumb_Gap);
  }
  Inst_Thumb[Selected_Instrument]->setTexture(
      eng::format("Inst_Thumb_On%d.png", Selected_Instrument));
}

eng::Layer* Instrument::addContainer(const char* background, eng::Sprite*& bg) {
  eng::Layer* container = eng::Layer::create();
  container->setPosition(kHiddenX, 0);
  addChild(container);
  bg = fitSprite(background, centre());
  container->addChild(bg, 0);
  return container;
}

void Instrument::buildGuitar() {
  Guitar_Layer = addContainer("guitarbg.png", Guitar_Bg);
  Guitar_Body = fitSprite("gitar.png", toVec(kGuitarBody));
  Guitar_Layer->addChild(Guitar_Body);
  for (int k = 1; k <= 8; ++k) {
    Guitar_Keys[k] = fitSprite(eng::format("guitarbutton%d.png", k), toVec(kGuitarKeys[k]));
    Guitar_Layer->addChild(Guitar_Keys[k]);
  }
  Last_Key = 9;
  for (int k = 9; k <= 16; ++k) {
    Guitar_Keys[k] = fitSprite(eng::format("guitarwire%d.png", k - 8), toVec(kGuitarKeys[k]));
    Guitar_Layer->addChild(Guitar_Keys[k]);
  }
}

void Instrument::buildTrumpet() {
  Trumpet_Layer = addContainer("trumpetbg.png", Trumpet_Bg);
  for (int k = 1; k <= 8; ++k) {
    Trumpet_Swichs[k] =
        plainSprite(eng::format("trumpetbtn%d.png", k), {kTrumpetKeyX[k], kTrumpetKeyY});
    Trumpet_Layer->addChild(Trumpet_Swichs[k], kTrumpetKeyZ);
  }
  // The body is drawn over the keys.
  Trumpet_Body = fitSprite("trumpet.png", toVec(kTrumpetBody));
  Trumpet_Layer->addChild(Trumpet_Body, kTrumpetBodyZ);
}

void Instrument::buildPiano() {
  Piano_Layer = addContainer("pianobg.png", Piano_Bg);
  Piano_Body = fitSprite("piano2.png", toVec(kPianoBody));
  Piano_Layer->addChild(Piano_Body);
  // Neighbouring white keys overlap by one point.
  float x = kWhiteKeyStartX;
  for (int k = 1; k < kFirstBlackKey; ++k) {
    Piano_Keys[k] = fitSprite(pianoKeyImage(k, false), {x, kWhiteKeyY});
    Piano_Layer->addChild(Piano_Keys[k]);
    x += Piano_Keys[k]->getContentSize().width - 1;
  }
  // Added after the white keys, so drawn over them.
  for (int k = kFirstBlackKey; k <= kPianoKeyCount; ++k) {
    Piano_Keys[k] =
        plainSprite(pianoKeyImage(k, false), {kBlackKeyX[k - kFirstBlackKey], kBlackKeyY});
    Piano_Layer->addChild(Piano_Keys[k]);
  }
  Piano_Top = fitSprite("piano1.png", toVec(kPianoTop));
  Piano_Layer->addChild(Piano_Top);
  for (int n = 1; n <= 6; ++n) {
    Piano_Buttons[n] = plainSprite(eng::format("pianobtn%doff.png", n), toVec(kPianoButtons[n]));
    Piano_Buttons[n]->setTag(0);
    Piano_Layer->addChild(Piano_Buttons[n]);
  }
  // The background music starts switched on.
  Piano_Buttons[kMusicButton]->setTag(1);
  Piano_Buttons[kMusicButton]->setTexture("pianobtn6on.png");
}

void Instrument::buildDrum() {
  // The drum container stays in place and hides by scale 0.
  Drum_Layer = addContainer("drum_bg.png", Drum_Bg);
  Drum_Layer->setPosition(0, 0);
  Drum_Layer->setScale(0);
  // The parts belong to the screen layer itself, shown and hidden one by one.
  eng::Vec2 fit = fitScale();
  for (int n = 1; n <= 10; ++n) {
    Drum_Parts[n] = eng::Sprite::create(eng::format("Inst_Drom%d.png", kDrumParts[n].image));
    Drum_Parts[n]->setScale(fit.x, fit.y);
    addChild(Drum_Parts[n], kDrumAddedZ);
  }
  for (int n = 1; n <= 10; ++n)
    if (kDrumParts[n].z != kDrumAddedZ) reorderChild(Drum_Parts[n], kDrumParts[n].z);
  for (int n = 1; n <= 10; ++n)
    Drum_Parts[n]->setTag(kDrumParts[n].tag);
  // Sequens_No gives back the part that carries a tag.
  for (int n = 1; n <= 10; ++n)
    Sequens_No[kDrumParts[n].tag - kDrumTagBase] = n;
  for (int n = 1; n <= 10; ++n)
    Drum_Parts[n]->setPosition(toVec(kDrumParts[n].pos));
  for (int n = 1; n <= 10; ++n)
    if (kDrumParts[n].hangs) Drum_Parts[n]->setAnchorPoint(kCymbalAnchor);
}

void Instrument::buildXylophone() {
  Xylophone_Layer = addContainer("xylophonebg.png", Xylophone_Bg);
  Xylophone_Body = fitSprite("xylophone.png", toVec(kXylophoneBody));
  Xylophone_Layer->addChild(Xylophone_Body);
  for (int n = 1; n <= 8; ++n) {
    eng::Sprite* bar = fitSprite(eng::format("xylophonebtn%d.png", n), toVec(kXylophoneBars[n]));
    Xylophone_Keys.push_back(bar);
    Xylophone_Layer->addChild(bar);
  }
}

// --- [SECTION] switching and the back key -------------------------------------------------------

void Instrument::selectThumbnail() {
  for (int n = 1; n <= 5; ++n) {
    if (!contains(Inst_Thumb[n], Touch_Location) || n == Selected_Instrument) continue;
    eng::audio::playEffect(kTap);
    Inst_Thumb[n]->runAction(kit::fitPulse(0.8f, 0.2f));
    Inst_Thumb[Selected_Instrument]->setTexture(
        eng::format("Inst_Thumb_Off%d.png", Selected_Instrument));
    Selected_Instrument = n;
    Inst_Thumb[n]->setTexture(eng::format("Inst_Thumb_On%d.png", n));
    // The selection changes now; the instruments at the peak of the flash.
    kit::flashToWhite(White_Screen, [this] { Change_Instrument(); });
  }
}

void Instrument::Change_Instrument() {
  // 1.
  kit::flashBack(White_Screen);
  // 2. Once any piano button was used, leaving (or switching) stops the music. The buttons'
  //    tags and Active_Piano_Button stay as they are.
  if (Active_Piano_Button > 0) {
    for (int n = 1; n <= 5; ++n)
      Piano_Buttons[n]->setTexture(eng::format("pianobtn%doff.png", n));
    Piano_Buttons[kMusicButton]->setTexture(eng::format("pianobtn%don.png", kMusicButton));
    if (!isMusicOnOff) eng::audio::setMusicVolume(kLeavePianoVolume);
    eng::audio::stopMusic();
    // WARNING: what stops here may be the normal background music itself (only the music button
    // was used, which plays no rhythm track and so sets no IsBgChange). Flag it, so the main and
    // level screens start it again as they do after a rhythm track; else it is gone for the run.
    IsBgChange = true;
  }
  // 3.
  Drum_Layer->setScale(0);
  Xylophone_Layer->setPosition(kHiddenX, 0);
  Piano_Layer->setPosition(kHiddenX, 0);
  Guitar_Layer->setPosition(kHiddenX, 0);
  Trumpet_Layer->setPosition(kHiddenX, 0);
  for (int n = 1; n <= 10; ++n)
    Drum_Parts[n]->setVisible(false);
  // 4.
  switch (Selected_Instrument) {
  case kDrum:
    Drum_Layer->setScale(1, 1);
    for (int n = 1; n <= 10; ++n)
      Drum_Parts[n]->setVisible(true);
    break;
  case kPiano: Piano_Layer->setPosition(0, 0); break;
  case kGuitar: Guitar_Layer->setPosition(0, 0); break;
  case kTrumpet: Trumpet_Layer->setPosition(0, 0); break;
  case kXylophone: Xylophone_Layer->setPosition(0, 0); break;
  default: break;
  }
}

void Instrument::onKeyReleased(int keyCode, eng::Event* event) {
  // The background music is left as it is.
  eng::audio::stopAllEffects();
  eng::audio::playEffect(kTap);
  mHelper::showFullScreenAd();
  openScreen(ScreenId::Level);
}

// --- [SECTION] touch handlers -------------------------------------------------------------------

namespace {
eng::Vec2 worldPoint(eng::Touch* touch) {
  return eng::Director::instance().convertToGL(touch->getLocationInView());
}
} // namespace

bool Instrument::onTouchBegan(eng::Touch* touch, eng::Event* event) {
  storeTouchLocation(touch);
  eng::Vec2 world = worldPoint(touch);
  // The switching flash declines new touches; no moved or ended follow.
  if (kit::isBusy(White_Screen)) return false;
  switch (Selected_Instrument) {
  case kDrum: playDrum(world); break;
  case kPiano: playPiano(world, touch->getId()); break;
  default: playKeys(keyRow(), world, touch->getId()); break;
  }
  return true;
}

void Instrument::onTouchMoved(eng::Touch* touch, eng::Event* event) {
  storeTouchLocation(touch);
  eng::Vec2 world = worldPoint(touch);
  switch (Selected_Instrument) {
  case kPiano: glidePiano(world, touch->getId()); break;
  case kDrum: break; // the drum kit has no glide
  default: glideKeys(keyRow(), world, touch->getId()); break;
  }
}

void Instrument::onTouchEnded(eng::Touch* touch, eng::Event* event) {
  storeTouchLocation(touch);
  ENG_LOGD(kLogTag, "Trumpet_Swichs[%d]->setPosition(Vec2(%0.2f,%0.2f));", Last_Key + 1,
           double(Touch_Location.x), double(Touch_Location.y));
  if (isFirstFinger(touch)) selectThumbnail();
  releaseKeys(touch->getId());
}

void Instrument::onTouchCancelled(eng::Touch* touch, eng::Event*) { releaseKeys(touch->getId()); }

bool Instrument::heldByOther(int k, int finger) const {
  for (int f = 0; f < eng::kFingerCount; ++f)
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
  if (Selected_Instrument == kDrum) return; // nothing to release
  Last_Key = 0;
  if (Selected_Instrument == kPiano) {
    for (int k = 1; k <= kPianoKeyCount; ++k)
      if (!heldByOther(k, finger)) restPianoKey(k);
    return;
  }
  KeyRow row = keyRow();
  for (size_t i = 0; i < row.keys.size(); ++i)
    if (!heldByOther(int(i) + 1, finger)) row.keys[i]->setOpacity(kRest);
}

// --- [SECTION] the five instruments -------------------------------------------------------------

void Instrument::playDrum(eng::Vec2 world) {
  // Overlapping parts are tested from tag 110 down: the bounding box, not busy, then the pixels.
  for (int tag = kDrumTagBase + 10; tag > kDrumTagBase; --tag) {
    auto* part = dynamic_cast<eng::Sprite*>(getChildByTag(tag));
    if (!part || !contains(part, Touch_Location) || kit::isBusy(part)) continue;
    int number = Sequens_No[tag - kDrumTagBase];
    ENG_LOGD(kLogTag, "Tap %dSequens_No[i-100]%d", tag, number);
    if (!HitDetectHelper::hitTest(part, part->convertToNodeSpace(world))) continue;

    ENG_LOGD(kLogTag, "Drum %d", tag - kDrumTagBase);
    eng::Vec2 fit = fitScale();
    part->runAction(eng::Sequence::create(eng::ScaleTo::create(0.05f, 0.8f * (fit.x + fit.y) / 2),
                                          eng::ScaleTo::create(0.03f, fit.x, fit.y)));
    eng::audio::playEffect(eng::format("Drum_key%d.mp3", number));
    burst("complet.plist", this, kDrumParticleZ, part->getPosition(), 0);
    return;
  }
}

void Instrument::playPiano(eng::Vec2 world, int finger) {
  eng::Vec2 p = Piano_Layer->convertToNodeSpace(world);
  // Buttons first: the first one under the finger that is not still pulsing.
  for (int n = 1; n <= 6; ++n) {
    if (contains(Piano_Buttons[n], p) && !kit::isBusy(Piano_Buttons[n])) {
      pressPianoButton(n);
      break;
    }
  }
  // Then the keys, black ones (drawn on top) first.
  for (int k = kPianoKeyCount; k >= 1; --k) {
    if (!contains(Piano_Keys[k], p)) continue;
    throwPianoNote();
    ENG_LOGD(kLogTag, "%d", k);
    burst("Piano_Tap.plist", Piano_Layer, 0, Piano_Keys[k]->getPosition(), 0);
    soundPianoKey(k);
    hold(finger, k);
    Last_Key = k;
    return;
  }
}

void Instrument::pressPianoButton(int n) {
  eng::Sprite* button = Piano_Buttons[n];
  button->runAction(kit::fitPulse(0.8f, 0.2f));
  ENG_LOGD(kLogTag, "%d", n);
  if (button->getTag() == 1) {
    // Switching off.
    button->setTag(0);
    button->setTexture(eng::format("pianobtn%doff.png", n));
    if (n == kMusicButton) {
      if (!isMusicOnOff) eng::audio::setMusicVolume(0);
    } else {
      eng::audio::stopMusic();
    }
    return;
  }
  // Switching on. A rhythm button turns off the button switched on last (never itself: a button
  // switched off and on again stays on).
  button->setTag(1);
  if (Active_Piano_Button > 0 && n != kMusicButton && Active_Piano_Button != n) {
    Piano_Buttons[Active_Piano_Button]->setTag(0);
    Piano_Buttons[Active_Piano_Button]->setTexture(
        eng::format("pianobtn%doff.png", Active_Piano_Button));
  }
  Active_Piano_Button = n;
  button->setTexture(eng::format("pianobtn%don.png", n));
  if (n == kMusicButton) {
    if (!isMusicOnOff) eng::audio::setMusicVolume(kMusicButtonVolume);
  } else {
    // The rhythm track replaces the background music; the main and level screens restore it.
    IsBgChange = true;
    eng::audio::playMusic(eng::format("KeyMusic%d.mp3", n), false);
  }
}

void Instrument::glidePiano(eng::Vec2 world, int finger) {
  eng::Vec2 p = Piano_Layer->convertToNodeSpace(world);
  for (int k = kPianoKeyCount; k >= 1; --k) {
    if (!contains(Piano_Keys[k], p)) continue;
    if (Piano_Keys[k]->getOpacity() == kPianoSounding) {
      ENG_LOGD(kLogTag, "Key %d", k);
      return;
    }
    // Only the topmost key under the finger sounds, once per entry; the rest go back to rest
    // (but those other fingers hold).
    for (int c = kPianoKeyCount; c >= 1; --c) {
      if (c == k) {
        throwPianoNote();
        soundPianoKey(c);
      } else if (!heldByOther(c, finger)) {
        restPianoKey(c);
      }
    }
    Finger_Keys[finger] = {};
    hold(finger, k);
    return;
  }
}

Instrument::KeyRow Instrument::keyRow() const {
  switch (Selected_Instrument) {
  case kGuitar:
    return {.keys = {&Guitar_Keys[1], 16},
            .container = Guitar_Layer,
            .sounding = kStringSounding,
            .busyBlocks = true,
            .firstOnlyOnTap = true,
            .firstOnlyOnGlide = true,
            .sound = &Instrument::soundGuitar};
  case kTrumpet:
    return {.keys = {&Trumpet_Swichs[1], 8},
            .container = Trumpet_Layer,
            .sounding = kStringSounding,
            .busyBlocks = true,
            .firstOnlyOnGlide = true,
            .sound = &Instrument::soundTrumpet};
  case kXylophone:
    return {.keys = Xylophone_Keys,
            .container = Xylophone_Layer,
            .sounding = kXylophoneSounding,
            .sound = &Instrument::soundXylophone};
  default: return {};
  }
}

void Instrument::playKeys(const KeyRow& row, eng::Vec2 world, int finger) {
  if (!row.container) return;
  eng::Vec2 p = row.container->convertToNodeSpace(world);
  for (size_t i = 0; i < row.keys.size(); ++i) {
    eng::Sprite* key = row.keys[i];
    if (!contains(key, p) || (row.busyBlocks && kit::isBusy(key))) continue;
    int k = int(i) + 1;
    (this->*row.sound)(k);
    key->setOpacity(row.sounding);
    hold(finger, k);
    Last_Key = k;
    if (row.firstOnlyOnTap) return;
  }
}

void Instrument::glideKeys(const KeyRow& row, eng::Vec2 world, int finger) {
  if (!row.container) return;
  eng::Vec2 p = row.container->convertToNodeSpace(world);
  for (size_t i = 0; i < row.keys.size(); ++i) {
    eng::Sprite* key = row.keys[i];
    // A key sounds once per entry: not while it is marked sounding.
    if (!contains(key, p) || key->getOpacity() < kNotSoundingAtLeast ||
        (row.busyBlocks && kit::isBusy(key)))
      continue;
    (this->*row.sound)(int(i) + 1);
    for (size_t j = 0; j < row.keys.size(); ++j)
      if (j == i)
        key->setOpacity(row.sounding);
      else if (!heldByOther(int(j) + 1, finger))
        row.keys[j]->setOpacity(kRest);
    Finger_Keys[finger] = {};
    hold(finger, int(i) + 1);
    if (row.firstOnlyOnGlide) return;
  }
}

void Instrument::soundGuitar(int k) {
  squash(Guitar_Keys[k]);
  soundGuitarKey(k);
}

void Instrument::soundTrumpet(int k) {
  throwTrumpetNote();
  squash(Trumpet_Swichs[k]);
  eng::audio::playEffect(eng::format("Trumpet_%d.mp3", k));
}

void Instrument::soundXylophone(int n) {
  eng::Sprite* bar = Xylophone_Keys[size_t(n - 1)];
  burst("complet.plist", this, kXylophoneParticleZ, bar->getPosition(), kXylophoneParticles);
  eng::audio::playEffect(eng::format("Level_key%d.mp3", n));
}

// --- [SECTION] keys, notes, particles -----------------------------------------------------------

void Instrument::soundPianoKey(int k) {
  if (k >= kFirstBlackKey)
    eng::audio::playEffect(eng::format("Piano_black%d.mp3", k - 8));
  else
    eng::audio::playEffect(eng::format("Piano_white%d.mp3", k));
  Piano_Keys[k]->setTexture(pianoKeyImage(k, true));
  Piano_Keys[k]->setOpacity(kPianoSounding);
}

void Instrument::restPianoKey(int k) {
  Piano_Keys[k]->setOpacity(kRest);
  Piano_Keys[k]->setTexture(pianoKeyImage(k, false));
}

void Instrument::soundGuitarKey(int k) {
  if (k >= 9) {
    throwGuitarNote(k);
    eng::audio::playEffect(eng::format("Guitar_Tar%d.mp3", k - 8));
  } else {
    eng::audio::playEffect(eng::format("Guitar_%d.mp3", k));
  }
}

void Instrument::squash(eng::Node* key) {
  eng::Vec2 fit = fitScale();
  key->runAction(eng::Sequence::create(eng::ScaleTo::create(0.1f, fit.x, 0.85f * fit.y),
                                       eng::ScaleTo::create(0.1f, fit.x, fit.y)));
}

void Instrument::throwPianoNote() {
  throwNote(
      this, kPianoNote.z, [] { return toVec(kPianoNoteStart); },
      [](eng::Vec2) { return eng::Vec2(float(817.95 + 180 * unit(eng::random32())), 600.4f); },
      kPianoNote.height, kPianoNote.size, 0);
}

void Instrument::throwGuitarNote(int k) {
  eng::Vec2 string = Guitar_Keys[k]->getPosition();
  int h = 125 * k / 8; // integer division: 140, 156, ... 250 for strings 9..16
  throwNote(
      this, kGuitarNote.z, [string] { return string; },
      [string, h](eng::Vec2) {
        float x = string.x - 30 + 80 * float(eng::random32()) / 4294967296.0f;
        return eng::Vec2(x, string.y + float(h));
      },
      float(h), kGuitarNote.size, k);
}

void Instrument::throwTrumpetNote() {
  // From the left edge of the screen, jumping off it to the left.
  double y0 = 0;
  throwNote(
      Trumpet_Layer, kTrumpetNote.z,
      [&y0] {
        y0 = 243.27 + 100 * unit(eng::random32());
        return eng::Vec2(51.24f, float(y0));
      },
      [&y0](eng::Vec2) {
        double x = -98.76 - 100 * unit(eng::random32());
        return eng::Vec2(float(x), float(y0 + 135));
      },
      kTrumpetNote.height, kTrumpetNote.size, 0);
}

void Instrument::throwNote(eng::Node* parent, int z, const std::function<eng::Vec2()>& start,
                           const std::function<eng::Vec2(eng::Vec2)>& target, float height,
                           float size, int guitarKey) {
  // NOTE: the random numbers are drawn in the order of the steps (image, start, turn, target,
  // drift), so a seed gives the notes its design describes.
  // 1, 2. One of 3 x 8 note images.
  int a = int(eng::random32() % 3) + 1;
  int b = int(eng::random32() & 7) + 1;
  eng::Sprite* note = eng::Sprite::create(eng::format("%dmusicnote%d.png", a, b));
  note->setAnchorPoint(kNoteAnchor);
  note->setScale(kNoteScale);
  eng::Vec2 from = start();
  note->setPosition(from);
  parent->addChild(note, z);
  if (guitarKey > 0) ENG_LOGD(kLogTag, "Tap %d", guitarKey);
  // 3. A turn of 1..360 degrees, 15 degrees per 0.1 s.
  float angle = float(eng::random32()) * 359.0f / 4294967296.0f + 1.0f;
  note->runAction(eng::RotateTo::create(float(double(angle) * 0.1 / 15), angle));
  // 4.
  note->runAction(
      eng::Sequence::create(eng::ScaleTo::create(0.9f, size, size), eng::FadeTo::create(0.2f, 0)));
  // 5. The jump, then a short drift upwards while it shrinks away, then gone at 1.21 s.
  eng::Vec2 to = target(from);
  float drift = float(kNoteDriftMin + kNoteDriftRange * unit(eng::random32()));
  note->runAction(
      eng::Sequence::create(eng::Spawn::create(eng::JumpTo::create(1.0f, to, height, 1)),
                            eng::Spawn::create(eng::ScaleTo::create(0.21f, 0.08f, 0.08f),
                                               eng::MoveBy::create(0.21f, eng::Vec2(0, drift))),
                            eng::RemoveSelf::create()));
}

void Instrument::burst(const char* plist, eng::Node* parent, int z, eng::Vec2 at, int particles) {
  eng::ParticleSystem* effect = eng::ParticleSystem::create(plist);
  if (!effect) return;
  if (particles > 0) effect->setTotalParticles(particles);
  effect->setPosition(at);
  parent->addChild(effect, z);
}

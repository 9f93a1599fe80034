// The instrument screen: five instruments (1 drum kit, 2 piano, 3 guitar, 4 trumpet,
// 5 xylophone), all built at once, one shown; a strip of thumbnails switches between them behind
// a white flash, during which the screen declines new touches. Several fingers play at once:
// each lights and glides over keys of its own and releases only those when it lifts; the
// thumbnails follow the first finger only.
//
// Depends on the screen contract, the settings panel (z-order 30), the pixel hit test (drum kit)
// and the engine's sprites, particles, actions and audio. Fixed arrays are indexed from 1 by the
// number in the asset name (index 0 is unused). Engine thread only; every node belongs to the
// scene graph, the screen only points at them.
#pragma once

#include "Classes/app/Screen.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace eng {
class Layer;
class Sprite;
} // namespace eng
class Setting_panel;

class Instrument : public Screen<Instrument> {
public:
  Instrument() : Screen(kMultiTouchScreen) {}

  // Claims the touch and plays the selected instrument, unless the switching flash runs.
  bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
  // The glide across keys (piano, guitar, trumpet, xylophone).
  void onTouchMoved(eng::Touch* touch, eng::Event* event) override;
  // Thumbnail selection (the first finger), then every key of the selected instrument that no
  // other finger holds back to rest.
  void onTouchEnded(eng::Touch* touch, eng::Event* event) override;
  // The keys the finger holds back to rest; no thumbnail.
  void onTouchCancelled(eng::Touch* touch, eng::Event* event) override;
  // Back key: stop the effects, "tap.mp3", the full-screen ad call, then the level screen.
  void onKeyReleased(int keyCode, eng::Event* event) override;
  // The images the screen shows first (the drum kit, the thumbnails, the settings button).
  static std::vector<std::string> firstImages();
  // Shows Selected_Instrument and hides the others; runs at the peak of the switching flash.
  void Change_Instrument();

  // Fields, in the order of the screen's design (Touch_Location, Touch_Listener: ScreenBase).
  eng::Sprite* Inst_Thumb[6] = {};
  eng::Sprite* Xylophone_Bg = nullptr;
  std::vector<eng::Sprite*> Xylophone_Keys; // bar n at n - 1
  int32_t Sequens_No[11] = {};              // drum part carrying tag 100 + i
  int32_t Thumb_Gap = 0;
  eng::Layer* Xylophone_Layer = nullptr;
  eng::Layer* Drum_Layer = nullptr;
  int32_t Active_Piano_Button = 0; // the piano button switched on last (0: none yet)
  eng::Layer* Piano_Layer = nullptr;
  eng::Sprite* Piano_Bg = nullptr;
  eng::Sprite* Piano_Body = nullptr;
  eng::Sprite* Piano_Top = nullptr;
  eng::Sprite* Piano_Keys[14] = {};   // 1..8 white, 9..13 black
  eng::Sprite* Piano_Buttons[7] = {}; // 1..5 rhythm tracks, 6 background music
  eng::Sprite* Drum_Bg = nullptr;
  eng::Sprite* Drum_Parts[11] = {};
  int32_t Selected_Instrument = 1;
  eng::Sprite* Xylophone_Body = nullptr;
  int32_t Last_Key = 0;
  Setting_panel* Setting_Layer = nullptr;
  eng::Layer* Trumpet_Layer = nullptr;
  eng::Sprite* Trumpet_Bg = nullptr;
  eng::Sprite* Trumpet_Body = nullptr;
  eng::Sprite* Trumpet_Swichs[9] = {};
  eng::Layer* Guitar_Layer = nullptr;
  eng::Sprite* Guitar_Bg = nullptr;
  eng::Sprite* Guitar_Body = nullptr;
  eng::Sprite* Guitar_Keys[17] = {}; // 1..8 neck buttons, 9..16 strings
  eng::Sprite* White_Screen = nullptr;
  // The keys each finger lit and still holds: bit k for key k of `instrument`.
  struct HeldKeys {
    int32_t instrument = 0;
    uint32_t keys = 0;
  };
  HeldKeys Finger_Keys[eng::kFingerCount];

protected:
  bool buildScreen() override;

private:
  // Building, one instrument each, each in a container of its own with its background.
  eng::Layer* addContainer(const char* background, eng::Sprite*& bg);
  void buildThumbnails();
  void buildGuitar();
  void buildTrumpet();
  void buildPiano();
  void buildDrum();
  void buildXylophone();

  // Playing (touch-began), one instrument each; `world` is the touch in design points.
  // `finger` is the touch's finger (0..9).
  void playDrum(eng::Vec2 world);
  void playPiano(eng::Vec2 world, int finger);
  void pressPianoButton(int n);
  // The glide (touch-moved).
  void glidePiano(eng::Vec2 world, int finger);

  // Guitar, trumpet and xylophone play alike: a row of keys in a container, each key sounding
  // in its own way and marked sounding by its opacity.
  struct KeyRow {
    std::span<eng::Sprite* const> keys; // key k at k - 1
    eng::Node* container = nullptr;
    uint8_t sounding = 255;        // the opacity of a sounding key
    bool busyBlocks = false;       // a key still squashing ignores the finger
    bool firstOnlyOnTap = false;   // only the first key under a new touch sounds
    bool firstOnlyOnGlide = false; // only the first key the sliding finger enters sounds
    void (Instrument::*sound)(int k) = nullptr;
  };
  // The row of the selected instrument; no keys for the drum kit and the piano.
  KeyRow keyRow() const;
  void playKeys(const KeyRow& row, eng::Vec2 world, int finger);
  void glideKeys(const KeyRow& row, eng::Vec2 world, int finger);
  void soundGuitar(int k);
  void soundTrumpet(int k);
  void soundXylophone(int n);

  void selectThumbnail();
  // Every key of the selected instrument that no other finger holds back to rest.
  void releaseKeys(int finger);
  // Key k of the selected instrument is held by a finger other than `finger`. Only one finger
  // down: never, so one finger rests every other key as it always did.
  bool heldByOther(int k, int finger) const;
  void hold(int finger, int k);

  // Piano key k sounds: its sound and pressed image (k >= 9 black), or goes back to rest.
  void soundPianoKey(int k);
  void restPianoKey(int k);
  void soundGuitarKey(int k);
  void squash(eng::Node* key);
  void throwPianoNote();
  void throwGuitarNote(int k);
  void throwTrumpetNote();
  // `start` runs when the note is placed and `target` (given the start) when its jump is made,
  // so the random numbers they draw come in the order of the note's steps.
  void throwNote(eng::Node* parent, int z, const std::function<eng::Vec2()>& start,
                 const std::function<eng::Vec2(eng::Vec2)>& target, float height, float size,
                 int guitarKey);
  void burst(const char* plist, eng::Node* parent, int z, eng::Vec2 at, int particles);
};

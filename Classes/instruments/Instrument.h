// The instrument screen: the instruments of instrumentTables() (1 drum kit, 2 piano, 3 guitar,
// 4 trumpet, 5 xylophone), all built at once, one shown; a strip of thumbnails switches between
// them behind a white flash, during which the screen declines new touches. Several fingers play
// at once: each lights and glides over keys of its own and releases only those when it lifts;
// the thumbnails follow the first finger only. Two round buttons at the top right record what is
// played on the selected instrument and play it back (Recorder), through the same code the
// fingers play with.
//
// Each instrument is a PlayedInstrument built from its table; the screen keeps what spans them:
// the thumbnails, the switching, which finger holds which keys, the recording. Depends on the
// screen contract, the settings panel (z-order 30) and the engine's sprites, actions and audio.
// Engine thread only; every node belongs to the scene graph, the screen only points at them.
#pragma once

#include "Classes/app/OneBased.h"
#include "Classes/app/Screen.h"
#include "Classes/instruments/PlayedInstrument.h"
#include "Classes/instruments/Recorder.h"

#include <cstdint>
#include <string>
#include <vector>

namespace eng {
class FiniteTimeAction;
class Layer;
class Sprite;
} // namespace eng
class Setting_panel;

class Instrument : public Screen<Instrument> {
public:
  Instrument() : Screen(kMultiTouchScreen) {}

  // Claims the touch and plays the selected instrument, unless the switching flash runs.
  bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
  // The glide across keys (every instrument but the drum kit).
  void onTouchMoved(eng::Touch* touch, eng::Event* event) override;
  // Thumbnail selection (the first finger), then every key of the selected instrument that no
  // other finger holds back to rest.
  void onTouchEnded(eng::Touch* touch, eng::Event* event) override;
  // The keys the finger holds back to rest; no thumbnail.
  void onTouchCancelled(eng::Touch* touch, eng::Event* event) override;
  // Back key: stop the effects, "tap.mp3", the full-screen ad call, then the level screen.
  void onKeyReleased(int keyCode, eng::Event* event) override;
  // The images the screen shows first (the first instrument, the thumbnails, the settings button).
  static std::vector<std::string> firstImages();
  // Shows Selected_Instrument and hides the others; runs at the peak of the switching flash.
  void Change_Instrument();
  // The instrument shown: its table's name ("drums", "piano", ...).
  std::string subScreen() const override;
  // The recording's clock and its playback, every frame.
  void update(float dt) override;
  // Leaving the screen ends the recording and its playback.
  void onExit() override;

  // Fields, in the order of the screen's design (Touch_Location, Touch_Listener: ScreenBase).
  kit::OneBased<eng::Sprite*> Inst_Thumb; // instrument n's thumbnail at [n]
  int32_t Thumb_Gap = 0;
  float Thumb_Scale = 1; // below 1 when more thumbnails than five share the strip
  int32_t Selected_Instrument = 1;
  int32_t Last_Key = 0;
  Setting_panel* Setting_Layer = nullptr;
  // The drum kit's parts, the trumpet's container and keys (filled by their tables).
  kit::OneBased<eng::Sprite*> Drum_Parts;
  eng::Layer* Trumpet_Layer = nullptr;
  kit::OneBased<eng::Sprite*> Trumpet_Swichs;
  eng::Sprite* White_Screen = nullptr;
  // The keys each finger lit and still holds: bit k for key k of `instrument`. The child's
  // fingers come first, then the playback's (kFingerCount + the recorded finger).
  struct HeldKeys {
    int32_t instrument = 0;
    uint32_t keys = 0;
  };
  HeldKeys Finger_Keys[2 * eng::kFingerCount];
  // The record button (Record_off.png, Record_on.png while recording) and the play button
  // (Record_play.png, shown while the selected instrument has a recording and none is made).
  eng::Sprite* Record_Button = nullptr;
  eng::Sprite* Play_Button = nullptr;
  Recorder Tune_Recorder;
  int32_t Record_State = -1; // what the buttons show (showRecordButtons), -1 before the first
  // Instrument n at [n], built from instrumentTables()[n].
  kit::OneBased<PlayedInstrument> Instruments;

protected:
  bool buildScreen() override;

private:
  friend class PlayedInstrument;

  void buildThumbnails();
  void buildRecordButtons();
  // The selected instrument; null when Selected_Instrument names none.
  PlayedInstrument* selected();

  // Everything a finger plays, the child's or the playback's, goes through here: recorded
  // (the child's fingers, while recording), then played by the selected instrument.
  void perform(Played::Kind kind, int key, int finger);

  // The record and play buttons: true when the touch was on one of them.
  bool pressRecordButtons();
  // Ends the recording and the playback, releasing what the playback holds.
  void stopTune();
  void releasePlayback();
  // The buttons' pictures, visibility and glow for the recorder's state.
  void showRecordButtons();

  void selectThumbnail();
  // The press of a thumbnail, around its own scale.
  eng::FiniteTimeAction* thumbPulse() const;
  // The finger lets go: every key of the selected instrument that no other finger holds back to
  // rest.
  void releaseKeys(int finger);
  // Key k of the selected instrument is held by a finger other than `finger`. Only one finger
  // down: never, so one finger rests every other key as it always did.
  bool heldByOther(int k, int finger) const;
  void hold(int finger, int k);
};

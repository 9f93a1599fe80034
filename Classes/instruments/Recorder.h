// The instrument screen's own song: what the child plays on one instrument, recorded as what each
// finger did (a key struck, a glide onto a key, a lift, a piano button switched on or off) at its
// frame from
// the start, and played back at the same frames through the screen's own playing code.
//
// The instruments and what each can play come from instrumentTables(). The last recording of each
// instrument is kept in the writable directory as
// "recording-N.txt" (N the instrument), written whole under the directory's lock like the
// settings store, and read back when the screen is built. A damaged or oversized file is left
// unplayed with one error line. A recording ends by itself after 60 s or at kMaxEvents, so its
// file always stays within kMaxFileBytes. Every start, stop, playback and its end is traced as
// `recording`. Engine thread only.
#pragma once

#include "Classes/app/OneBased.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// One thing a finger did on the instrument.
struct Played {
  // Button: a piano button switched on; ButtonOff: switched off.
  enum Kind : uint8_t { Tap, Glide, Lift, Button, ButtonOff };
  uint32_t frame = 0; // frames from the start of the recording
  Kind kind = Tap;
  uint8_t key = 0;    // key, bar, string, valve, drum part or piano button (1..); 0 for a lift
  uint8_t finger = 0; // the finger that played it (0..9)
};

class Recorder {
public:
  static constexpr double kMaxSeconds = 60;
  // A line is at most "9999 g 16 9\n": 12 bytes. 1300 of them and the header stay within 16 KB.
  static constexpr size_t kMaxEvents = 1300;
  static constexpr size_t kMaxFileBytes = size_t(16) << 10;

  // No recordings yet, a place for one per instrument.
  Recorder();

  // Reads every instrument's kept recording from the writable directory (the screen's build).
  void load();
  bool isRecording() const { return state_ == State::Recording; }
  bool isPlaying() const { return state_ == State::Playing; }
  // The instrument recorded or played (0 when idle).
  int instrument() const { return state_ == State::Idle ? 0 : instrument_; }
  bool hasTune(int instrument) const;

  // `frame` is the director's frame count, the clock of both recording and playback.
  void startRecording(int instrument, uint64_t frame);
  // What a finger played while recording; ignored otherwise. The recording ends at kMaxEvents.
  void add(Played::Kind kind, int key, int finger, uint64_t frame);
  // Ends the recording (nothing when not recording): the instrument's new tune, also written to
  // its file.
  void stopRecording(uint64_t frame);
  void startPlaying(int instrument, uint64_t frame);
  // Ends the playback (nothing when not playing).
  void stopPlaying();
  // Ends whichever runs.
  void stop(uint64_t frame);

  // What ended in a frame.
  enum class Ended { Nothing, Recording, Playback };
  // One frame: the playback's events due by `frame`, in order, go to `perform`; the playback
  // ends after the recording's length, the recording at its time limit.
  Ended tick(uint64_t frame, const std::function<void(const Played&)>& perform);

private:
  struct Tune {
    uint32_t length = 0; // frames, the recording's start to its stop
    std::vector<Played> events;
  };
  enum class State { Idle, Recording, Playing };

  static std::string path(int instrument);
  static std::string text(int instrument, const Tune& tune);
  static bool parse(const std::string& text, int instrument, Tune& out);
  void trace(const char* op, size_t events) const;

  struct Kept {
    Tune tune;
    bool kept = false; // read from its file or recorded
  };
  kit::OneBased<Kept> tunes_; // instrument n's at [n]
  State state_ = State::Idle;
  int instrument_ = 0;
  uint64_t startFrame_ = 0;
  Tune taking_;     // the recording in progress
  size_t next_ = 0; // the playback's next event
};

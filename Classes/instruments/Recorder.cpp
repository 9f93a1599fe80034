/*
 * Takes down what is played on an instrument as events stamped with frames, keeps one tune per
 * instrument in memory and in a text file, and plays it back. One state (idle, recording or
 * playing) governs everything, and startFrame_ is the zero that both recorded and replayed frames
 * count from. While recording, add() fills taking_; stopRecording() moves it into tunes_ and
 * writes the file, and load() reads such files back through parse(). tick() ends a recording at
 * its time limit, or hands the events that are due to the caller's function.
 */
#include "Classes/instruments/Recorder.h"

#include "Classes/instruments/InstrumentTable.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/StoreFile.h"
#include "engine/core/Trace.h"
#include "engine/scene/Director.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace {

constexpr const char* kLogTag = "recording";
// The first line of a file must equal this exactly, or parse() refuses it.
constexpr const char* kHeader = "pipit-recording 1";
// text() indexes this by kind and parse() turns the index back into the kind, so the order must
// follow the enum; changing a letter makes files already written unreadable.
constexpr char kKindLetter[] = {'t', 'g', 'l', 'b', 'o'}; // by Played::Kind

constexpr int kFingers = 10;

// Frames are written with at most four digits, so the file's size has a bound.
constexpr uint32_t kMaxFrameNumber = 9999;
constexpr size_t kMaxLine = 12; // "9999 g 16 9\n"
constexpr size_t kMaxHead = 64; // the two header lines
static_assert(Recorder::kMaxEvents * kMaxLine + kMaxHead <= Recorder::kMaxFileBytes);

// The recording's time limit in frames of the director (3600 at 60 frames a second).
uint32_t maxFrames() {
  // Rounded because a division by a fraction such as 1/60 may land just beside the whole number.
  // At 240 frames a second the limit would be 14400, which the clamp cuts to 9999 to keep the four
  // digits.
  double frames =
      std::round(Recorder::kMaxSeconds / eng::Director::instance().getAnimationInterval());
  return uint32_t(std::clamp(frames, 1.0, double(kMaxFrameNumber)));
}

// The instrument number must be valid already, since it indexes the tables unchecked. The piano,
// for example, has 8 + 5 keys, so taps on keys 1 to 13 pass.
bool validInstrument(int number) { return instrument::instrumentTables().has(number); }

// The event is one the instrument's table can play: a key it has, a glide where it glides, a
// button of its strip.
bool validEvent(int number, const Played& p) {
  if (p.finger >= kFingers) return false;
  const instrument::InstrumentTable& table = *instrument::instrumentTables()[number];
  const instrument::ButtonStrip* strip = instrument::buttonsOf(table);
  switch (p.kind) {
  case Played::Tap: return p.key >= 1 && p.key <= instrument::keyCount(table);
  case Played::Glide:
    return table.glide.glides && p.key >= 1 && p.key <= instrument::keyCount(table);
  case Played::Button:
  case Played::ButtonOff: return strip && p.key >= 1 && p.key <= int(strip->spots.size());
  case Played::Lift: return p.key == 0;
  }
  return false;
}

} // namespace

std::string Recorder::path(int instrument) {
  return eng::files::join(eng::files::writableDir(), eng::format("recording-%d.txt", instrument));
}

std::string Recorder::text(int instrument, const Tune& tune) {
  std::string out = eng::format("%s\ninstrument %d length %u events %zu\n", kHeader, instrument,
                                tune.length, tune.events.size());
  for (const Played& p : tune.events)
    out += eng::format("%u %c %d %d\n", p.frame, kKindLetter[p.kind], p.key, p.finger);
  return out;
}

// The whole file or nothing: its header, then exactly the events it announces, each valid for the
// instrument, in frame order and within the recording's length.
bool Recorder::parse(const std::string& text, int instrument, Tune& out) {
  std::istringstream in(text);
  std::string line, word, extra;
  if (!std::getline(in, line) || line != kHeader || !std::getline(in, line)) return false;
  long number = 0, length = 0, count = 0;
  std::istringstream head(line);
  std::string w1, w2, w3;
  // Reading one more word must fail, so anything trailing the count refuses the file. The
  // instrument number must match too: a file renamed to another instrument's path is not taken.
  if (!(head >> w1 >> number >> w2 >> length >> w3 >> count) || head >> extra ||
      w1 != "instrument" || w2 != "length" || w3 != "events" || number != instrument ||
      length < 0 || length > long(maxFrames()) || count < 0 || count > long(kMaxEvents))
    return false;
  // Filled as lines are read, so after a failure it can hold part of a tune; the caller has to
  // discard it.
  out = {uint32_t(length), {}};
  long last = 0;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    long frame = 0, key = 0, finger = 0;
    std::string kind;
    // Ranges are checked on the long values, before narrowing: a key of 256 would otherwise wrap
    // to 0. Equal frames are allowed, as several events can fall in one frame.
    if (!(fields >> frame >> kind >> key >> finger) || fields >> extra || kind.size() != 1 ||
        frame < last || frame > length || key < 0 || key > 255 || finger < 0 || finger > 255)
      return false;
    Played p{uint32_t(frame), Played::Tap, uint8_t(key), uint8_t(finger)};
    size_t k = 0;
    while (k < sizeof kKindLetter && kKindLetter[k] != kind[0])
      ++k;
    if (k == sizeof kKindLetter) return false;
    p.kind = Played::Kind(k);
    // The count is tested before the event is added, so one line too many fails at once; too few
    // fail at the end.
    if (!validEvent(instrument, p) || out.events.size() == size_t(count)) return false;
    out.events.push_back(p);
    last = frame;
  }
  return out.events.size() == size_t(count);
}

Recorder::Recorder() : tunes_(std::vector<Kept>(size_t(instrument::instrumentTables().size()))) {}

void Recorder::load() {
  for (int n = 1; n <= tunes_.size(); ++n) {
    tunes_[n] = {};
    Tune& tune = tunes_[n].tune;
    std::string file = path(n);
    eng::storefile::Read r = eng::storefile::read(file, kMaxFileBytes);
    // No file simply means nothing has been recorded, so it is not logged.
    if (r.state == eng::storefile::Read::Missing) continue;
    std::string why = r.why;
    if (r.state == eng::storefile::Read::Whole) {
      if (parse(r.text, n, tune)) {
        tunes_[n].kept = true;
        continue;
      }
      tune = {};
      why = "not a recording";
    }
    // NOTE: the file stays as it is; the next recording of the instrument replaces it (unless it
    // is no regular file at all).
    ENG_LOGE(kLogTag, "unreadable recording %s (%s): not played", file.c_str(), why.c_str());
  }
}

bool Recorder::hasTune(int instrument) const {
  return tunes_.has(instrument) && tunes_[instrument].kept;
}

void Recorder::trace(const char* op, size_t events) const {
  eng::trace::Event("recording")
      .str("op", op)
      .integer("instrument", instrument_)
      .integer("events", (long long)events)
      .emit();
}

void Recorder::startRecording(int instrument, uint64_t frame) {
  if (!validInstrument(instrument)) return;
  // Must come before the members are overwritten: a recording still running is saved under its own
  // instrument and start frame.
  stop(frame);
  state_ = State::Recording;
  instrument_ = instrument;
  startFrame_ = frame;
  taking_ = {};
  trace("start", 0);
}

void Recorder::add(Played::Kind kind, int key, int finger, uint64_t frame) {
  if (state_ != State::Recording) return;
  taking_.events.push_back({uint32_t(frame - startFrame_), kind, uint8_t(key), uint8_t(finger)});
  // Reaching the event limit ends and saves the recording, this last event included.
  if (taking_.events.size() >= kMaxEvents) stopRecording(frame);
}

void Recorder::stopRecording(uint64_t frame) {
  if (state_ != State::Recording) return;
  state_ = State::Idle;
  // A late tick cannot stretch the length past what parse() accepts: stopping at frame 3602 with a
  // limit of 3600 stores 3600.
  taking_.length = uint32_t(std::min<uint64_t>(frame - startFrame_, maxFrames()));
  trace("stop", taking_.events.size());
  // NOTE: a recording in which nothing was played keeps the instrument's last tune: a second tap
  // of the red dot by mistake loses nothing.
  if (taking_.events.empty()) return;
  if (!tunes_.has(instrument_)) return;
  tunes_[instrument_] = {std::move(taking_), true};
  std::string file = path(instrument_), why;
  // The text comes from tunes_ because taking_ has been moved from. If writing fails, the new tune
  // can still be played from memory.
  if (!eng::storefile::write(file, text(instrument_, tunes_[instrument_].tune), why))
    ENG_LOGE(kLogTag, "cannot write recording %s: %s", file.c_str(), why.c_str());
}

void Recorder::startPlaying(int instrument, uint64_t frame) {
  // Checked before stop(), so asking for an instrument without a tune leaves a running recording
  // or playback alone.
  if (!hasTune(instrument)) return;
  stop(frame);
  state_ = State::Playing;
  instrument_ = instrument;
  startFrame_ = frame;
  next_ = 0;
  trace("play", tunes_[instrument].tune.events.size());
}

void Recorder::stopPlaying() {
  if (state_ != State::Playing) return;
  state_ = State::Idle;
  trace("end", tunes_[instrument_].tune.events.size());
}

void Recorder::stop(uint64_t frame) {
  // At most one of the two acts, as the first leaves the state idle when it ends a recording.
  stopRecording(frame);
  stopPlaying();
}

Recorder::Ended Recorder::tick(uint64_t frame, const std::function<void(const Played&)>& perform) {
  uint64_t at = frame - startFrame_;
  if (state_ == State::Recording) {
    if (at < maxFrames()) return Ended::Nothing;
    stopRecording(frame);
    return Ended::Recording;
  }
  if (state_ != State::Playing) return Ended::Nothing;
  const Tune& tune = tunes_[instrument_].tune;
  // Catches up on skipped frames: with events at 10, 10 and 12 and ticks at 9 and 12, the second
  // tick performs all three in order.
  while (next_ < tune.events.size() && tune.events[next_].frame <= at)
    perform(tune.events[next_++]);
  // Silence after the last event belongs to the tune: with length 300 and a last event at 200,
  // playback ends at 300.
  if (next_ < tune.events.size() || at < tune.length) return Ended::Nothing;
  stopPlaying();
  return Ended::Playback;
}

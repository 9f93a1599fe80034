// The mixer's side of the music: the ring the decoder fills ahead, a fade for pause and resume,
// and a short tail of the previous music faded out when it is stopped or replaced (so neither
// clicks). Touched only under the mixer's lock. Internal to engine/audio.
#pragma once

#include "engine/audio/Ramp.h"
#include "engine/audio/StreamRing.h"

#include <vector>

namespace eng::audio {

class MusicChannel {
public:
  explicit MusicChannel(size_t capacityFrames);

  // New music follows: what played fades out as a tail, the ring empties, input is awaited.
  void start();
  void stop();
  void pause();
  void resume();
  // Silence at once, tail included (shutdown).
  void reset();

  size_t space() const { return ring_.space(); }
  void push(const float* frames, size_t count) { ring_.write(frames, count); }
  // No more input will come: once the ring drains, the music has ended.
  void endInput() { inputEnded_ = true; }

  // Playing or paused, and not run out.
  bool live() const { return state_ != State::Idle; }
  // Adds up to `frames` frames (at most kMaxBlock), frame i scaled by volume[i].
  void mix(float* out, const float* volume, size_t frames);

  static constexpr size_t kMaxBlock = 256;

private:
  enum class State { Idle, Playing, Pausing, Paused };
  void keepTail();

  StreamRing ring_;
  State state_ = State::Idle;
  bool inputEnded_ = false;
  Ramp fade_{1.0f};
  std::vector<float> tail_;
  size_t tailFrames_ = 0;
  size_t tailRead_ = 0;
  Ramp tailFade_{0.0f};
  std::vector<float> scratch_;
};

} // namespace eng::audio

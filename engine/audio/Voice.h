// One playing effect: a shared decoded sound, a read position, pitch, pan and gain, and a fade
// used by pause and stop. Owned by the mixer and touched only under its lock. Internal to
// engine/audio.
#pragma once

#include "engine/audio/Pcm.h"
#include "engine/audio/Ramp.h"

#include <cstdint>
#include <memory>

namespace eng::audio {

struct VoiceParams {
  bool loop = false;
  float pitch = 1.0f; // rate factor, kept within 1/16 .. 16
  float pan = 0.0f;   // -1 left .. 1 right, equal power
  float gain = 1.0f;  // linear, >= 0
};

class Voice {
public:
  Voice(uint32_t id, std::shared_ptr<const Pcm> pcm, const VoiceParams& params);

  uint32_t id() const { return id_; }
  // Adds up to `frames` frames into `out` (stereo interleaved), frame i scaled by volume[i].
  // Stops early once the voice pauses or ends.
  void mix(float* out, const float* volume, size_t frames);

  // Pause and stop fade out over kRampFrames; resume fades back in from where it paused.
  void pause();
  void resume();
  void stop();

  // Playing or paused (a voice that is stopping counts as gone already).
  bool live() const {
    return state_ == State::Playing || state_ == State::Pausing || state_ == State::Paused;
  }
  bool finished() const { return state_ == State::Ended; }

private:
  enum class State { Playing, Pausing, Paused, Stopping, Ended };
  // Each mixes from the start of `out` and returns the frames it covered (at least one).
  size_t mixSteady(float* __restrict out, const float* __restrict volume, size_t frames);
  size_t mixGeneral(float* __restrict out, const float* __restrict volume, size_t frames);

  uint32_t id_;
  std::shared_ptr<const Pcm> pcm_;
  bool loop_;
  uint64_t position_ = 0; // frames, 32.32 fixed point, so long loops never drift
  uint64_t step_;
  float gainLeft_;
  float gainRight_;
  Ramp fade_{1.0f};
  State state_ = State::Playing;
};

} // namespace eng::audio

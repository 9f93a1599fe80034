#include "engine/audio/Voice.h"

#include <algorithm>
#include <cmath>

namespace eng::audio {
namespace {
constexpr float kMinPitch = 1.0f / 16.0f;
constexpr float kMaxPitch = 16.0f;
constexpr double kFraction = 4294967296.0; // 2^32
constexpr float kInverseFraction = 1.0f / 4294967296.0f;
} // namespace

Voice::Voice(uint32_t id, std::shared_ptr<const Pcm> pcm, const VoiceParams& p)
    : id_(id), pcm_(std::move(pcm)), loop_(p.loop) {
  float pitch = std::isfinite(p.pitch) && p.pitch > 0.0f ? p.pitch : 1.0f;
  pitch = std::clamp(pitch, kMinPitch, kMaxPitch);
  step_ = uint64_t(std::llround(double(pitch) * kFraction));
  float gain = std::isfinite(p.gain) ? std::max(p.gain, 0.0f) : 1.0f;
  float pan = std::isfinite(p.pan) ? std::clamp(p.pan, -1.0f, 1.0f) : 0.0f;
  // Equal power: the angle runs from 0 (left) to pi/2 (right); the ends are exact.
  double angle = (double(pan) + 1.0) * M_PI / 4.0;
  gainLeft_ = pan >= 1.0f ? 0.0f : float(std::cos(angle)) * gain;
  gainRight_ = pan <= -1.0f ? 0.0f : float(std::sin(angle)) * gain;
  if (!pcm_ || pcm_->frames() == 0) state_ = State::Ended;
}

void Voice::mix(float* out, const float* volume, size_t frames) {
  if (state_ == State::Paused || state_ == State::Ended) return;
  const float* s = pcm_->data();
  const uint64_t count = pcm_->frames();
  const uint64_t end = count << 32;
  for (size_t i = 0; i < frames; ++i) {
    uint64_t at = position_ >> 32;
    uint64_t next = at + 1 < count ? at + 1 : (loop_ ? 0 : at);
    float frac = float(uint32_t(position_)) * kInverseFraction;
    // With frac == 0 (pitch 1) this is exactly the stored sample.
    float left = s[2 * at] + (s[2 * next] - s[2 * at]) * frac;
    float right = s[2 * at + 1] + (s[2 * next + 1] - s[2 * at + 1]) * frac;
    float g = fade_.next() * volume[i];
    out[2 * i] += left * gainLeft_ * g;
    out[2 * i + 1] += right * gainRight_ * g;

    position_ += step_;
    if (position_ >= end) {
      if (!loop_) {
        state_ = State::Ended;
        return;
      }
      position_ %= end;
    }
    if ((state_ == State::Pausing || state_ == State::Stopping) && !fade_.moving()) {
      state_ = state_ == State::Pausing ? State::Paused : State::Ended;
      return;
    }
  }
}

void Voice::pause() {
  if (state_ != State::Playing) return;
  state_ = State::Pausing;
  fade_.moveTo(0.0f);
}

void Voice::resume() {
  if (state_ != State::Pausing && state_ != State::Paused) return;
  state_ = State::Playing;
  fade_.moveTo(1.0f);
}

void Voice::stop() {
  if (state_ == State::Paused) {
    state_ = State::Ended; // already silent
    return;
  }
  if (state_ != State::Playing && state_ != State::Pausing) return;
  state_ = State::Stopping;
  fade_.moveTo(0.0f);
}

} // namespace eng::audio

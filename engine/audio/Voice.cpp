#include "engine/audio/Voice.h"

#include <algorithm>
#include <cmath>

namespace eng::audio {
namespace {
constexpr float kMinPitch = 1.0f / 16.0f;
constexpr float kMaxPitch = 16.0f;
constexpr double kFraction = 4294967296.0; // 2^32
constexpr float kInverseFraction = 1.0f / 4294967296.0f;
constexpr uint64_t kUnitStep = uint64_t(1) << 32; // pitch 1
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
  size_t i = 0;
  while (i < frames && state_ != State::Paused && state_ != State::Ended) {
    // The common case, a steady voice at pitch 1, copies whole frames without interpolating.
    if (step_ == kUnitStep && !fade_.moving())
      i += mixSteady(out + 2 * i, volume + i, frames - i);
    else
      i += mixGeneral(out + 2 * i, volume + i, frames - i);
  }
}

size_t Voice::mixSteady(float* __restrict out, const float* __restrict volume, size_t frames) {
  const float* s = pcm_->data();
  const uint64_t count = pcm_->frames();
  const uint64_t at = position_ >> 32;
  const size_t n = size_t(std::min<uint64_t>(frames, count - at));
  const float left = gainLeft_ * fade_.value(), right = gainRight_ * fade_.value();
  if (n == 0) { // cannot happen while the position is kept inside the sound; never spin
    state_ = State::Ended;
    return frames;
  }
  const float* __restrict in = s + 2 * at;
  for (size_t k = 0; k < n; ++k) {
    out[2 * k] += in[2 * k] * left * volume[k];
    out[2 * k + 1] += in[2 * k + 1] * right * volume[k];
  }
  position_ = (at + n) << 32;
  if (at + n == count) {
    if (loop_)
      position_ = 0;
    else
      state_ = State::Ended;
  }
  return n;
}

size_t Voice::mixGeneral(float* __restrict out, const float* __restrict volume, size_t frames) {
  // Members live in locals here: stores to `out` could otherwise alias them and force reloads.
  const float* __restrict s = pcm_->data();
  const uint64_t count = pcm_->frames();
  const uint64_t end = count << 32;
  const uint64_t step = step_;
  const float gainLeft = gainLeft_, gainRight = gainRight_;
  const bool loop = loop_;
  const bool fading = state_ == State::Pausing || state_ == State::Stopping;
  uint64_t position = position_;
  Ramp fade = fade_;
  size_t i = 0;
  while (i < frames) {
    uint64_t at = position >> 32;
    uint64_t next = at + 1 < count ? at + 1 : (loop ? 0 : at);
    float frac = float(uint32_t(position)) * kInverseFraction;
    // With frac == 0 this is exactly the stored sample.
    float left = s[2 * at] + (s[2 * next] - s[2 * at]) * frac;
    float right = s[2 * at + 1] + (s[2 * next + 1] - s[2 * at + 1]) * frac;
    float f = fade.next();
    out[2 * i] += left * (gainLeft * f) * volume[i];
    out[2 * i + 1] += right * (gainRight * f) * volume[i];
    ++i;

    position += step;
    if (position >= end) {
      if (!loop) {
        state_ = State::Ended;
        break;
      }
      position %= end;
    }
    if (!fade.moving()) {
      if (fading) {
        state_ = state_ == State::Pausing ? State::Paused : State::Ended;
        break;
      }
      // Once the fade settles on a pitch-1 voice, the steady path takes over.
      if (step == kUnitStep) break;
    }
  }
  position_ = position;
  fade_ = fade;
  return i;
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

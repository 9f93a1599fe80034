/*
 * Mixes streamed music from a ring into a stereo block, with one gain ramp for pausing and a
 * second for the leftover of music that was cut off. start() and stop() save that leftover before
 * emptying the ring, and mix() plays it out whatever the state. A finished pause becomes Paused,
 * and drained music becomes Idle, inside mix().
 */
#include "engine/audio/MusicChannel.h"

#include "engine/audio/Format.h"

#include <algorithm>

namespace eng::audio {

MusicChannel::MusicChannel(size_t capacityFrames)
    : ring_(capacityFrames), tail_(kRampFrames * kChannels), scratch_(kMaxBlock * kChannels) {}

// Reads the ring, the state and the fade, so callers must run it before they change any of them.
void MusicChannel::keepTail() {
  tailFrames_ = tailRead_ = 0;
  if (state_ != State::Playing && state_ != State::Pausing) return;
  if (fade_.value() == 0.0f) return;
  tailFrames_ = ring_.peek(tail_.data(), kRampFrames);
  tailFade_.jumpTo(fade_.value());
  // The fade is as long as the frames actually saved, so a short ring still ends at zero. Music
  // cut at gain 0.4 goes on from 0.4.
  tailFade_.moveTo(0.0f, int(tailFrames_));
}

void MusicChannel::start() {
  keepTail();
  ring_.clear();
  inputEnded_ = false;
  fade_.jumpTo(1.0f);
  state_ = State::Playing;
}

void MusicChannel::stop() {
  keepTail();
  ring_.clear();
  inputEnded_ = false;
  state_ = State::Idle;
}

void MusicChannel::reset() {
  ring_.clear();
  inputEnded_ = false;
  tailFrames_ = tailRead_ = 0;
  fade_.jumpTo(1.0f);
  state_ = State::Idle;
}

void MusicChannel::pause() {
  if (state_ != State::Playing) return;
  state_ = State::Pausing;
  fade_.moveTo(0.0f);
}

void MusicChannel::resume() {
  if (state_ != State::Pausing && state_ != State::Paused) return;
  state_ = State::Playing;
  fade_.moveTo(1.0f);
}

void MusicChannel::mix(float* out, const float* volume, size_t frames) {
  frames = std::min(frames, kMaxBlock);
  for (size_t i = 0; i < frames && tailRead_ < tailFrames_; ++i, ++tailRead_) {
    float g = tailFade_.next() * volume[i];
    out[2 * i] += tail_[2 * tailRead_] * g;
    out[2 * i + 1] += tail_[2 * tailRead_ + 1] * g;
  }
  if (state_ != State::Playing && state_ != State::Pausing) return;
  size_t n = frames;
  // A pause must not consume frames past the end of its fade: they are heard after resume.
  if (state_ == State::Pausing) n = std::min(n, size_t(std::max(fade_.framesLeft(), 1)));
  // After an underrun n is smaller, and the fade advances only by the frames really played.
  n = ring_.read(scratch_.data(), n);
  for (size_t i = 0; i < n; ++i) {
    float g = fade_.next() * volume[i];
    out[2 * i] += scratch_[2 * i] * g;
    out[2 * i + 1] += scratch_[2 * i + 1] * g;
  }
  if (state_ == State::Pausing && !fade_.moving()) state_ = State::Paused;
  // An empty ring before the input ended is an underrun (the decoder fell behind): a gap, not
  // an end.
  if (ring_.size() == 0 && inputEnded_) state_ = State::Idle;
}

} // namespace eng::audio

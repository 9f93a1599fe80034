#include "engine/audio/Limiter.h"

#include <algorithm>
#include <cmath>

namespace eng::audio {

Limiter::Limiter()
    : delay_(size_t(kWindow) * kChannels), need_(kWindow), queue_(kWindow), minima_(kWindow),
      release_(1.0f - std::exp(-1.0f / (kReleaseSeconds * float(kRate)))) {
  reset();
}

void Limiter::reset() {
  std::fill(delay_.begin(), delay_.end(), 0.0f);
  std::fill(need_.begin(), need_.end(), 1.0f);
  std::fill(minima_.begin(), minima_.end(), 1.0f);
  minimaSum_ = kWindow;
  queueHead_ = queueSize_ = 0;
  pos_ = 0;
  gain_ = 1.0f;
  resetStats();
}

void Limiter::resetStats() {
  minGain_ = 1.0f;
  ceilingHits_ = 0;
}

void Limiter::process(float* stereo, size_t frames) {
  for (size_t f = 0; f < frames; ++f) {
    float* io = stereo + f * kChannels;
    float left = io[0], right = io[1];
    if (!std::isfinite(left)) left = 0.0f;
    if (!std::isfinite(right)) right = 0.0f;
    float peak = std::max(std::fabs(left), std::fabs(right));
    float need = peak > kThreshold ? kThreshold / peak : 1.0f;

    // The ring holds the last kWindow input frames; the newest replaces the one that left, and the
    // oldest left in it (kLookaheadFrames ago) is the one that goes out now.
    int slot = pos_;
    delay_[size_t(slot) * 2] = left;
    delay_[size_t(slot) * 2 + 1] = right;
    need_[size_t(slot)] = need;
    int oldest = (slot + 1) % kWindow;
    float outLeft = delay_[size_t(oldest) * 2], outRight = delay_[size_t(oldest) * 2 + 1];

    // Minimum of `need` over the last kWindow input frames: the frame going out and every frame
    // of the look-ahead after it.
    auto at = [&](int k) { return queue_[size_t((queueHead_ + k) % kWindow)]; };
    if (queueSize_ > 0 && at(0) == slot) { // the oldest entry has just been overwritten
      queueHead_ = (queueHead_ + 1) % kWindow;
      --queueSize_;
    }
    while (queueSize_ > 0 && need_[size_t(at(queueSize_ - 1))] >= need)
      --queueSize_;
    queue_[size_t((queueHead_ + queueSize_) % kWindow)] = slot;
    ++queueSize_;
    float windowMin = need_[size_t(at(0))];

    // The mean of the window minima of the last kWindow frames: every one of them is at most the
    // gain the delayed frame needs (each window contains it), so their mean is too, and it falls
    // towards a peak in a straight ramp over the look-ahead instead of a step.
    minimaSum_ += double(windowMin) - double(minima_[size_t(slot)]);
    minima_[size_t(slot)] = windowMin;
    float attack = float(minimaSum_ / kWindow);

    gain_ = std::min(attack, gain_ + (1.0f - gain_) * release_);
    minGain_ = std::min(minGain_, gain_);
    pos_ = oldest;
    if (pos_ == 0) { // re-add from scratch once a window, so rounding never builds up
      minimaSum_ = 0;
      for (float m : minima_)
        minimaSum_ += double(m);
    }

    float l = outLeft * gain_, r = outRight * gain_;
    if (std::fabs(l) > kCeiling) {
      l = std::copysign(kCeiling, l);
      ++ceilingHits_;
    }
    if (std::fabs(r) > kCeiling) {
      r = std::copysign(kCeiling, r);
      ++ceilingHits_;
    }
    io[0] = l;
    io[1] = r;
  }
}

} // namespace eng::audio

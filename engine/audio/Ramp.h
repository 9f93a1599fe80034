// A gain that moves linearly to a new target over a number of frames instead of jumping, so
// volume changes, pauses and stops do not click. Stepped once per frame by the mixer; lands
// exactly on the target, so a ramp to 0 gives digital silence. Internal to engine/audio.
#pragma once

#include "engine/audio/Format.h"

namespace eng::audio {

class Ramp {
public:
  explicit Ramp(float value = 1.0f) : value_(value), target_(value) {}

  void moveTo(float target, int frames = kRampFrames) {
    target_ = target;
    if (frames <= 0 || target == value_) {
      value_ = target;
      left_ = 0;
      return;
    }
    step_ = (target - value_) / float(frames);
    left_ = frames;
  }
  void jumpTo(float value) { moveTo(value, 0); }

  // The gain for the next frame.
  float next() {
    if (left_ > 0) value_ = --left_ == 0 ? target_ : value_ + step_;
    return value_;
  }

  float value() const { return value_; }
  float target() const { return target_; }
  int framesLeft() const { return left_; }
  bool moving() const { return left_ > 0; }

private:
  float value_;
  float target_;
  float step_ = 0.0f;
  int left_ = 0;
};

} // namespace eng::audio

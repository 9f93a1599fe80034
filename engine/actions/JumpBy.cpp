/*
 * Works out each position from the recorded start, not from the previous frame, so rounding errors
 * do not build up.
 */
#include "engine/actions/JumpBy.h"

#include "engine/scene/Node.h"

#include <cmath>

namespace eng {

bool JumpBy::init(float duration, Vec2 delta, float height, int jumps) {
  delta_ = delta;
  height_ = height;
  jumps_ = jumps < 0 ? 0 : jumps;
  return initWithDuration(duration);
}

void JumpBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getPosition();
}

void JumpBy::update(float t) {
  if (!target_) return;
  // With 2 jumps, t = 0.25 gives frac 0.5 and the full height; t = 1 gives frac 0, so the hop ends
  // at zero.
  float frac = std::fmod(t * float(jumps_), 1.0f);
  float hop = height_ * 4.0f * frac * (1.0f - frac);
  target_->setPosition(start_.x + delta_.x * t, start_.y + delta_.y * t + hop);
}

} // namespace eng

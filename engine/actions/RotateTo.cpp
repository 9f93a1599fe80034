#include "engine/actions/RotateTo.h"

#include "engine/scene/Node.h"

#include <cmath>

namespace eng {

bool RotateTo::init(float duration, float degrees) {
  end_ = degrees;
  return initWithDuration(duration);
}

float RotateTo::shortestTurn(float from, float to) {
  float diff = std::fmod(to - from, 360.0f); // (-360, 360)
  if (diff > 180.0f) diff -= 360.0f;
  if (diff <= -180.0f) diff += 360.0f;
  return diff;
}

void RotateTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  turn_ = shortestTurn(target->getRotation(), end_);
}

void RotateTo::update(float t) {
  // Counted back from the end, which is the same angle as the start modulo 360, so the last
  // frame lands on `end_` itself rather than on end_ + 360k.
  if (target_) target_->setRotation(end_ - turn_ * (1.0f - t));
}

} // namespace eng

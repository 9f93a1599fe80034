#include "engine/actions/FadeTo.h"

#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

namespace eng {

bool FadeTo::init(float duration, uint8_t opacity) {
  end_ = opacity;
  return initWithDuration(duration);
}

void FadeTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // Read here and not at creation, so a fade later in a sequence continues from what earlier
  // actions left.
  start_ = target->getOpacity();
}

void FadeTo::update(float t) {
  if (!target_) return;
  // Clamped: an easing that overshoots must not wrap the opacity around.
  float v = std::round(float(start_) + (float(end_) - float(start_)) * t);
  // From 200 to 255, progress 1.2 gives 266, held to 255.
  target_->setOpacity(uint8_t(std::clamp(v, 0.0f, 255.0f)));
}

} // namespace eng

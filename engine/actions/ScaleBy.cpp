/*
 * Scales a node by factors, reusing the interpolation of ScaleTo. The factors are kept apart from
 * the end scale, which is worked out anew at each start.
 */
#include "engine/actions/ScaleBy.h"

#include "engine/scene/Node.h"

namespace eng {

ScaleBy* ScaleBy::create(float duration, float factor) { return create(duration, factor, factor); }

ScaleBy* ScaleBy::create(float duration, float sx, float sy) {
  return makeAutoreleased<ScaleBy>(duration, sx, sy);
}

bool ScaleBy::init(float duration, float sx, float sy) {
  factorX_ = sx;
  factorY_ = sy;
  // The factors serve as the end scale just until startWithTarget() replaces them.
  return ScaleTo::init(duration, sx, sy);
}

ScaleBy* ScaleBy::clone() const { return create(duration_, factorX_, factorY_); }

ScaleBy* ScaleBy::reverse() const {
  if (factorX_ == 0 || factorY_ == 0) return clone();
  // Factor 4 reverses to 0.25.
  return create(duration_, 1.0f / factorX_, 1.0f / factorY_);
}

void ScaleBy::startWithTarget(Node* target) {
  // The base must run first, as it reads the start scale used below: scale 2 with factor 1.5 ends
  // at 3.
  ScaleTo::startWithTarget(target);
  endX_ = startX_ * factorX_;
  endY_ = startY_ * factorY_;
}

} // namespace eng

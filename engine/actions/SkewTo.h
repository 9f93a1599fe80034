#pragma once

#include "engine/actions/Action.h"

namespace eng {

// Skews the target to (sx, sy) degrees over the duration.
class SkewTo : public ActionInterval {
public:
  static SkewTo* create(float duration, float sx, float sy);
  bool init(float duration, float sx, float sy);
  SkewTo* clone() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

private:
  float endX_ = 0, endY_ = 0;
  float startX_ = 0, startY_ = 0;
};

} // namespace eng

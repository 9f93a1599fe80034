#pragma once

#include "engine/actions/Action.h"

namespace eng {

// Scales the target to (sx, sy) over the duration, from its scale when the action starts.
class ScaleTo : public ActionInterval {
public:
  static ScaleTo* create(float duration, float scale);
  static ScaleTo* create(float duration, float sx, float sy);
  bool init(float duration, float sx, float sy);
  ScaleTo* clone() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

protected:
  float endX_ = 1, endY_ = 1;
  float startX_ = 1, startY_ = 1;
};

} // namespace eng

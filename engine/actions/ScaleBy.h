#pragma once

#include "engine/actions/ScaleTo.h"

namespace eng {

// Multiplies the target's scale by (sx, sy) over the duration.
class ScaleBy : public ScaleTo {
public:
  static ScaleBy* create(float duration, float factor);
  static ScaleBy* create(float duration, float sx, float sy);
  bool init(float duration, float sx, float sy);
  ScaleBy* clone() const override;
  // Scales by the inverse factors; a zero factor has no inverse and reverses to a copy.
  ScaleBy* reverse() const override;
  void startWithTarget(Node* target) override;

private:
  float factorX_ = 1, factorY_ = 1;
};

} // namespace eng

#pragma once

#include "engine/actions/Action.h"

namespace eng {

// Turns the target by `degrees` (clockwise positive) over the duration.
class RotateBy : public ActionInterval {
public:
  static RotateBy* create(float duration, float degrees);
  bool init(float duration, float degrees);
  RotateBy* clone() const override;
  RotateBy* reverse() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

private:
  float delta_ = 0;
  float start_ = 0;
};

} // namespace eng

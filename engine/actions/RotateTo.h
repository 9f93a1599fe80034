#pragma once

#include "engine/actions/Action.h"

namespace eng {

// Rotates the target to `degrees` (clockwise) the short way: the turn is the difference
// normalised into (-180, 180], and the rotation ends at exactly `degrees`.
class RotateTo : public ActionInterval {
public:
  static RotateTo* create(float duration, float degrees);
  bool init(float duration, float degrees);
  RotateTo* clone() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

  // The shortest turn from `from` to `to`, in (-180, 180].
  static float shortestTurn(float from, float to);

private:
  float end_ = 0;
  float turn_ = 0;
};

} // namespace eng

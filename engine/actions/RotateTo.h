// RotateTo: turns a node to an angle, the short way, over a duration.
#pragma once

#include "engine/actions/Action.h"
#include "engine/actions/ActionOf.h"

namespace eng {

// Rotates the target to `degrees` (clockwise) the short way: the turn is the difference
// normalised into (-180, 180], and the rotation ends at exactly `degrees`.
class RotateTo : public ActionOf<RotateTo, ActionInterval, float, float> {
public:
  bool init(float duration, float degrees);
  std::tuple<float, float> params() const { return {duration_, end_}; }
  void startWithTarget(Node* target) override;
  void update(float t) override;

  // The shortest turn from `from` to `to`, in (-180, 180].
  static float shortestTurn(float from, float to);

private:
  float end_ = 0;
  float turn_ = 0;
};

} // namespace eng

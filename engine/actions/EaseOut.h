#pragma once

#include "engine/actions/ActionEase.h"

namespace eng {

// Ends slowly: progress t^(1/rate).
class EaseOut : public ActionEase {
public:
  static EaseOut* create(ActionInterval* action, float rate);
  bool init(ActionInterval* action, float rate);
  EaseOut* clone() const override;
  // An EaseIn of the reversed action, same rate.
  ActionEase* reverse() const override;
  float ease(float t) const override;

private:
  float rate_ = 1;
};

} // namespace eng

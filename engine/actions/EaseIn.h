#pragma once

#include "engine/actions/ActionEase.h"

namespace eng {

// Starts slowly: progress t^rate.
class EaseIn : public ActionEase {
public:
  static EaseIn* create(ActionInterval* action, float rate);
  bool init(ActionInterval* action, float rate);
  EaseIn* clone() const override;
  // An EaseOut of the reversed action, same rate.
  ActionEase* reverse() const override;
  float ease(float t) const override;

private:
  float rate_ = 1;
};

} // namespace eng

#pragma once

#include "engine/actions/Action.h"

namespace eng {

// Makes the target visible.
class Show : public ActionInstant {
public:
  static Show* create();
  bool init() { return true; }
  Show* clone() const override;
  // Hide.
  ActionInstant* reverse() const override;
  void update(float t) override;
};

} // namespace eng

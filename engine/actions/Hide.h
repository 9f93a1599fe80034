#pragma once

#include "engine/actions/Action.h"

namespace eng {

// Makes the target invisible.
class Hide : public ActionInstant {
public:
  static Hide* create();
  bool init() { return true; }
  Hide* clone() const override;
  // Show.
  ActionInstant* reverse() const override;
  void update(float t) override;
};

} // namespace eng

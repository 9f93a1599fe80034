// Show: an instant that makes a node visible.
#pragma once

#include "engine/actions/Action.h"
#include "engine/actions/ActionOf.h"

namespace eng {

class Show : public ActionOf<Show, ActionInstant> {
public:
  // Hide.
  ActionInstant* reverse() const override;
  void update(float t) override;
};

} // namespace eng

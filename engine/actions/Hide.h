// Hide: an instant that makes a node invisible.
#pragma once

#include "engine/actions/Action.h"
#include "engine/actions/ActionOf.h"

namespace eng {

class Hide : public ActionOf<Hide, ActionInstant> {
public:
  // Show.
  ActionInstant* reverse() const override;
  void update(float t) override;
};

} // namespace eng

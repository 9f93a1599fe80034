// RemoveSelf: an instant that takes its node out of the scene.
#pragma once

#include "engine/actions/Action.h"
#include "engine/actions/ActionOf.h"

namespace eng {

// Removes the target from its parent with clean-up (which stops this and every other action of
// the target). Safe while the action manager steps: the manager keeps the target alive until the
// step is over and only clears the removed entries; the node is destroyed after that, if nothing
// else holds it.
class RemoveSelf : public ActionOf<RemoveSelf, ActionInstant> {
public:
  void update(float t) override;
};

} // namespace eng

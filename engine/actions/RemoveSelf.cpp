#include "engine/actions/RemoveSelf.h"

#include "engine/scene/Node.h"

namespace eng {

void RemoveSelf::update(float t) {
  if (!target_) return;
  // Held here too, for a caller that updates this action outside the manager. The clean-up
  // stops this action, so nothing of it is touched after the call.
  RefPtr<Node> keep(target_);
  keep->removeFromParentAndCleanup(true);
}

} // namespace eng

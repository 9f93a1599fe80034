/*
 * Makes the target invisible on each update, and does nothing when there is no target.
 */
#include "engine/actions/Hide.h"

#include "engine/actions/Show.h"
#include "engine/scene/Node.h"

namespace eng {

ActionInstant* Hide::reverse() const { return Show::create(); }

void Hide::update(float t) {
  if (target_) target_->setVisible(false);
}

} // namespace eng

/*
 * Makes the target visible at each update and reverses to a Hide; an update without a target does
 * nothing.
 */
#include "engine/actions/Show.h"

#include "engine/actions/Hide.h"
#include "engine/scene/Node.h"

namespace eng {

ActionInstant* Show::reverse() const { return Hide::create(); }

void Show::update(float t) {
  if (target_) target_->setVisible(true);
}

} // namespace eng

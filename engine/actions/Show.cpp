/*
 * Makes the target visible in its update, whatever t is; reversing it gives a Hide.
 */
#include "engine/actions/Show.h"

#include "engine/actions/Hide.h"
#include "engine/scene/Node.h"

namespace eng {

Show* Show::create() { return makeAutoreleased<Show>(); }

Show* Show::clone() const { return create(); }

ActionInstant* Show::reverse() const { return Hide::create(); }

void Show::update(float t) {
  if (target_) target_->setVisible(true);
}

} // namespace eng

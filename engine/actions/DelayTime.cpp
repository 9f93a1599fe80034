/*
 * Only creation and copying are needed here; the inherited clock does the waiting.
 */
#include "engine/actions/DelayTime.h"

namespace eng {

DelayTime* DelayTime::create(float duration) { return makeAutoreleased<DelayTime>(duration); }

DelayTime* DelayTime::clone() const { return create(duration_); }

} // namespace eng

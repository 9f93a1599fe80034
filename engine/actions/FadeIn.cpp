/*
 * Reverses to a fade that starts from whatever opacity the target has by then.
 */
#include "engine/actions/FadeIn.h"

#include "engine/actions/FadeOut.h"

namespace eng {

FadeTo* FadeIn::reverse() const { return FadeOut::create(duration_); }

} // namespace eng

/*
 * Reverses to a fade up to 255, not to the opacity the target had before.
 */
#include "engine/actions/FadeOut.h"

#include "engine/actions/FadeIn.h"

namespace eng {

FadeTo* FadeOut::reverse() const { return FadeIn::create(duration_); }

} // namespace eng

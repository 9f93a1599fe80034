/*
 * A fade whose end value is fixed at 0; the opacity it leaves from is read at each start.
 */
#include "engine/actions/FadeOut.h"

#include "engine/actions/FadeIn.h"

namespace eng {

FadeOut* FadeOut::create(float duration) { return makeAutoreleased<FadeOut>(duration); }

bool FadeOut::init(float duration) { return FadeTo::init(duration, 0); }

FadeOut* FadeOut::clone() const { return create(duration_); }

FadeTo* FadeOut::reverse() const { return FadeIn::create(duration_); }

} // namespace eng

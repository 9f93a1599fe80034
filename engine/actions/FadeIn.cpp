/*
 * A fade whose end value is fixed at 255, so copying and reversing need only the duration.
 */
#include "engine/actions/FadeIn.h"

#include "engine/actions/FadeOut.h"

namespace eng {

FadeIn* FadeIn::create(float duration) { return makeAutoreleased<FadeIn>(duration); }

bool FadeIn::init(float duration) { return FadeTo::init(duration, 255); }

FadeIn* FadeIn::clone() const { return create(duration_); }

FadeTo* FadeIn::reverse() const { return FadeOut::create(duration_); }

} // namespace eng

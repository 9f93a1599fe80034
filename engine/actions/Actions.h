// Actions: timed changes of a node (move, jump, scale, rotate, skew, fade), instants (call-back,
// show, hide, remove-self), combinators (sequence, spawn, repeat, repeat forever) and easings.
//
// Depends on engine/core and the scene graph (Node). Every action has create(...) returning an
// autoreleased object; run it with Node::runAction. Progress comes from total elapsed time, so
// chains of actions keep to the clock. Engine thread only. Frame animation lives with Sprite.
#pragma once

#include "engine/actions/Action.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionList.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/ActionOf.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/EaseBackIn.h"
#include "engine/actions/EaseBackInOut.h"
#include "engine/actions/EaseBackOut.h"
#include "engine/actions/EaseIn.h"
#include "engine/actions/EaseOut.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/Hide.h"
#include "engine/actions/JumpBy.h"
#include "engine/actions/JumpTo.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/RotateTo.h"
#include "engine/actions/ScaleBy.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Show.h"
#include "engine/actions/SkewTo.h"
#include "engine/actions/Spawn.h"
#include "engine/actions/Tween.h"

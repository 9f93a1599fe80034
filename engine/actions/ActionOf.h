// ActionOf: the scaffolding every concrete action shares, written once.
//
// `class MoveBy : public ActionOf<MoveBy, ActionInterval, float, Vec2>` gets
//   static MoveBy* create(float, Vec2)  a new autoreleased action, set up by MoveBy::init with the
//                                       same arguments (null when init refuses them), and
//   clone()                             a fresh copy: create(...) over the action's params(), the
//                                       arguments that make it again (a tuple it defines).
// So an action writes only what differs: what init keeps, what a start reads from the target,
// what update sets, what its reverse is. A params() that does not fit create's arguments does not
// compile, so a copy cannot silently drop one.
#pragma once

#include "engine/core/Ref.h"

#include <tuple>
#include <utility>

namespace eng {

template <class Self, class Base, class... Params> class ActionOf : public Base {
public:
  static Self* create(Params... params) { return makeAutoreleased<Self>(std::move(params)...); }

  Base* clone() const override {
    return std::apply([](auto... p) { return Self::create(std::move(p)...); },
                      static_cast<const Self*>(this)->params());
  }
};

} // namespace eng

// ActionList: the base of the combinators that run a list of actions (Sequence, Spawn).
#pragma once

#include "engine/actions/Action.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"

#include <initializer_list>
#include <vector>

namespace eng {

// Gives `Self` its create() forms (a vector, a braced list, or the actions as arguments) and a
// clone() of copied children. Self::init(actions) calls keep() and then works out its timing.
template <class Self> class ActionList : public ActionInterval {
public:
  static Self* create(const std::vector<FiniteTimeAction*>& actions) {
    return makeAutoreleased<Self>(actions);
  }
  static Self* create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
  }
  template <class... More> static Self* create(FiniteTimeAction* first, More*... more) {
    return create({first, static_cast<FiniteTimeAction*>(more)...});
  }

  ActionInterval* clone() const override {
    std::vector<FiniteTimeAction*> copies;
    for (const auto& c : children_)
      copies.push_back(c->clone());
    return create(copies);
  }

  size_t size() const { return children_.size(); }

protected:
  // Keeps the non-null actions as the children; a null entry is skipped (with an assertion).
  void keep(const std::vector<FiniteTimeAction*>& actions) {
    for (FiniteTimeAction* a : actions) {
      ENG_ASSERT(a, "a null action in a list is skipped");
      if (a) children_.emplace_back(a);
    }
  }

  std::vector<RefPtr<FiniteTimeAction>> children_;
};

} // namespace eng

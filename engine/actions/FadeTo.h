// FadeTo: changes a node's opacity to a value over a duration.
#pragma once

#include "engine/actions/Action.h"
#include "engine/actions/ActionOf.h"

#include <cstdint>

namespace eng {

// Changes the target's opacity to `opacity` over the duration, from its opacity at the start.
class FadeTo : public ActionOf<FadeTo, ActionInterval, float, uint8_t> {
public:
  bool init(float duration, uint8_t opacity);
  std::tuple<float, uint8_t> params() const { return {duration_, end_}; }
  void startWithTarget(Node* target) override;
  void update(float t) override;

protected:
  uint8_t end_ = 255;
  uint8_t start_ = 255;
};

} // namespace eng

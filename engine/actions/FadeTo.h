#pragma once

#include "engine/actions/Action.h"

#include <cstdint>

namespace eng {

// Changes the target's opacity to `opacity` over the duration, from its opacity at the start.
class FadeTo : public ActionInterval {
public:
  static FadeTo* create(float duration, uint8_t opacity);
  bool init(float duration, uint8_t opacity);
  FadeTo* clone() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

protected:
  uint8_t end_ = 255;
  uint8_t start_ = 255;
};

} // namespace eng

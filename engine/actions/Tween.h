// Tween: the interval that changes one property of its target (position, rotation, scale, skew)
// from its value when the action starts, by a given amount or to a given value.
#pragma once

#include "engine/actions/Action.h"
#include "engine/actions/ActionOf.h"
#include "engine/core/Math.h"

namespace eng {

// The properties a tween can change: how to read one from a node and write it back.
struct PositionProperty {
  using Value = Vec2;
  static Value get(const Node& node);
  static void set(Node& node, Value value);
};
struct RotationProperty {
  using Value = float;
  static Value get(const Node& node);
  static void set(Node& node, Value value);
};
struct ScaleProperty {
  using Value = Vec2;
  static Value get(const Node& node);
  static void set(Node& node, Value value);
};
struct SkewProperty {
  using Value = Vec2;
  static Value get(const Node& node);
  static void set(Node& node, Value value);
};

// By: the value is an amount added to the start. To: the value is where the property ends.
enum class TweenKind { By, To };

// Each frame sets start + delta * t, delta being worked out once at the start (for a To: the
// value less the start), so the last frame lands on the value the action names.
template <class Self, class Property, TweenKind kKind>
class Tween : public ActionOf<Self, ActionInterval, float, typename Property::Value> {
public:
  using Value = typename Property::Value;

  bool init(float duration, Value value) {
    value_ = value;
    return this->initWithDuration(duration);
  }
  std::tuple<float, Value> params() const { return {this->duration_, value_}; }

  void startWithTarget(Node* target) override {
    ActionInterval::startWithTarget(target);
    start_ = Property::get(*target);
    delta_ = kKind == TweenKind::By ? value_ : value_ - start_;
  }
  void update(float t) override {
    if (this->target_) Property::set(*this->target_, start_ + delta_ * t);
  }

protected:
  Value value_{};
  Value start_{};
  Value delta_{};
};

} // namespace eng

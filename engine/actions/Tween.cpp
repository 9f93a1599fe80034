/*
 * Reads and writes the node properties that Tween animates. Scale and skew join two separate node
 * values into one Vec2, so the tween's arithmetic moves both axes together, while rotation stays a
 * plain float.
 */
#include "engine/actions/Tween.h"

#include "engine/scene/Node.h"

namespace eng {

Vec2 PositionProperty::get(const Node& node) { return node.getPosition(); }
void PositionProperty::set(Node& node, Vec2 value) { node.setPosition(value); }

float RotationProperty::get(const Node& node) { return node.getRotation(); }
void RotationProperty::set(Node& node, float value) { node.setRotation(value); }

Vec2 ScaleProperty::get(const Node& node) { return {node.getScaleX(), node.getScaleY()}; }
void ScaleProperty::set(Node& node, Vec2 value) { node.setScale(value.x, value.y); }

Vec2 SkewProperty::get(const Node& node) { return {node.getSkewX(), node.getSkewY()}; }
void SkewProperty::set(Node& node, Vec2 value) {
  node.setSkewX(value.x);
  node.setSkewY(value.y);
}

} // namespace eng

/*
 * Answers layout and touch questions from the director's window size, read afresh on each call,
 * and from a node's bounding box.
 */
#include "Classes/app/Geometry.h"

#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

namespace kit {

eng::Vec2 windowSize() {
  eng::Size win = eng::Director::instance().getWinSize();
  return {win.width, win.height};
}

eng::Vec2 windowCentre() {
  eng::Size win = eng::Director::instance().getWinSize();
  return {win.width / 2, win.height / 2};
}

bool contains(const eng::Node* node, eng::Vec2 point) {
  return node && node->getBoundingBox().containsPoint(point);
}

} // namespace kit

// The geometry kit: the window's size and centre in design points, and whether a node's box holds
// a point — the questions every screen asks of its touches and its layout, written once.
//
// Depends on engine/scene. Engine thread only.
#pragma once

#include "engine/core/Math.h"

namespace eng {
class Node;
}

namespace kit {

// The window's size, as a point (width, height).
eng::Vec2 windowSize();
// The window's centre.
eng::Vec2 windowCentre();
// Whether `point` (in the space of the node's parent) lies in the node's bounding box. A null
// node holds nothing.
bool contains(const eng::Node* node, eng::Vec2 point);

} // namespace kit

// Scene (the root of what is shown) and Layer (a full-window node that screens derive from).
//
// Both take the window's size in design points as content size and ignore their anchor for
// position (their bottom-left corner sits at the position) while scaling about their centre.
// A Layer of a game class traces `layer` when it enters the running scene.
#pragma once

#include "engine/scene/Node.h"

namespace eng {

class Scene : public Node {
public:
  static Scene* create();
  bool init() override;
};

class Layer : public Node {
public:
  static Layer* create();
  bool init() override;
  void onEnter() override;
};

} // namespace eng

#include "engine/scene/Scene.h"

#include "engine/core/Trace.h"
#include "engine/scene/Director.h"

#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

namespace eng {
namespace {
// Layers of the engine's own classes are not traced; the game's are.
bool isEngineClass(const Node* node) {
  int status = 0;
  char* name = abi::__cxa_demangle(typeid(*node).name(), nullptr, nullptr, &status);
  bool engine = status == 0 && name && std::string(name).rfind("eng::", 0) == 0;
  std::free(name);
  return engine;
}

void setUpFullWindow(Node* node) {
  node->setIgnoreAnchorPointForPosition(true);
  node->setAnchorPoint({0.5f, 0.5f});
  node->setContentSize(Director::instance().getWinSize());
}
} // namespace

Scene* Scene::create() { return makeAutoreleased<Scene>(); }

bool Scene::init() {
  if (!Node::init()) return false;
  setUpFullWindow(this);
  return true;
}

Layer* Layer::create() { return makeAutoreleased<Layer>(); }

bool Layer::init() {
  if (!Node::init()) return false;
  setUpFullWindow(this);
  return true;
}

void Layer::onEnter() {
  // Traced before the children enter, so a screen comes before the panels it holds.
  if (trace::enabled() && !isEngineClass(this)) {
    Node* parent = getParent();
    trace::Event("layer")
        .str("name", typeName())
        .str("parent", parent ? parent->typeName() : std::string())
        .integer("tag", getTag())
        .emit();
  }
  Node::onEnter();
}

} // namespace eng

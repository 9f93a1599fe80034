#include "platform/headless/Aim.h"

#include "engine/core/Trace.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneDump.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace pipit::headless {
namespace {

// A node's content rectangle in world space (design points); false when it has no size.
bool worldRect(const eng::Node* node, eng::Rect& r) {
  eng::Size cs = node->getContentSize();
  if (cs.width <= 1 || cs.height <= 1) return false;
  r = node->getNodeToWorldTransform().apply(eng::Rect(0, 0, cs.width, cs.height));
  return std::isfinite(r.origin.x) && std::isfinite(r.origin.y);
}

// Whether `node` goes by `name`: its class, or one of the files or the text the dump names.
bool named(const eng::Node* node, const std::string& name, const std::string& quoted) {
  if (node->typeName() == name) return true;
  eng::DumpFields fields;
  node->dumpFields(fields);
  const std::string json = fields.json();
  for (const char* key : {"image", "skeleton", "text", "particles"})
    if (json.find(std::string("\"") + key + "\":" + quoted) != std::string::npos) return true;
  return false;
}

// The best match so far: on the screen beats off it, and of two alike the later in drawing order
// (drawn on top, where a finger lands) wins.
struct Match {
  bool found = false, onScreen = false;
  ScreenBox box;
};

void find(const eng::Node* node, const std::string& name, const std::string& quoted, float width,
          float height, Match& best) {
  if (!node->isVisible()) return;
  if (named(node, name, quoted)) {
    ScreenBox box;
    eng::Rect r;
    if (onScreenBox(node, width, height, box))
      best = {true, true, box};
    else if (!best.onScreen && worldRect(node, r))
      best = {true, false, {r.origin.x, r.origin.y, r.size.width, r.size.height}};
  }
  // In drawing order, without sorting the node's own list (a tap must not change the scene).
  std::vector<const eng::Node*> children(node->getChildren().begin(), node->getChildren().end());
  std::stable_sort(children.begin(), children.end(), [](const eng::Node* a, const eng::Node* b) {
    return a->getLocalZOrder() < b->getLocalZOrder();
  });
  for (const eng::Node* child : children)
    find(child, name, quoted, width, height, best);
}

} // namespace

bool onScreenBox(const eng::Node* node, float width, float height, ScreenBox& box) {
  eng::Rect r;
  if (!worldRect(node, r)) return false;
  float x0 = std::max(r.origin.x, 0.0f), y0 = std::max(r.origin.y, 0.0f);
  float x1 = std::min(r.origin.x + r.size.width, width);
  float y1 = std::min(r.origin.y + r.size.height, height);
  if (x1 - x0 < 1 || y1 - y0 < 1) return false;
  box = {x0, y0, x1 - x0, y1 - y0};
  return true;
}

bool aimTap(const Command& c, double& x, double& y, std::string& error) {
  x = c.x;
  y = c.y;
  if (c.target.empty()) return true;
  auto& director = eng::Director::instance();
  const eng::Node* scene = director.getRunningScene();
  eng::Size design = director.getWinSize();
  std::string quoted;
  eng::trace::appendJsonString(quoted, c.target);
  Match best;
  if (scene) find(scene, c.target, quoted, design.width, design.height, best);
  if (!best.found) return error = "no node '" + c.target + "' in the scene", false;
  const ScreenBox& box = best.box;
  bool inside = c.hasPoint && x >= box.x && x <= box.x + box.w && y >= box.y && y <= box.y + box.h;
  if (!inside) {
    x = box.x + box.w / 2;
    y = box.y + box.h / 2;
  }
  return true;
}

void touchAtDesignPoint(int phase, double x, double y, int finger) {
  auto& director = eng::Director::instance();
  eng::Vec2 view = director.convertToUI({float(x), float(y)});
  auto p = phase == 0   ? eng::EventDispatcher::Phase::Began
           : phase == 1 ? eng::EventDispatcher::Phase::Moved
                        : eng::EventDispatcher::Phase::Ended;
  director.queueTouch(p, view, finger);
}

} // namespace pipit::headless

/*
 * Turns a node tree into one JSON string, depth first, with each step appending to the same output
 * string. dumpScene writes the time, a screen name and the window size before it hands the scene
 * to appendNode, while dumpNode starts appendNode at a given node. appendNode writes the node's
 * own fields, splices in what its dumpFields override collected in a DumpFields, and recurses into
 * the sorted children.
 */
#include "engine/scene/SceneDump.h"

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <cmath>

namespace eng {
namespace {
void appendNum(std::string& out, double v) { trace::appendJsonNumber(out, v); }

void appendPair(std::string& out, double a, double b) {
  out += '[';
  appendNum(out, a);
  out += ',';
  appendNum(out, b);
  out += ']';
}

void appendRect(std::string& out, const Rect& r) {
  out += '[';
  appendNum(out, r.origin.x);
  out += ',';
  appendNum(out, r.origin.y);
  out += ',';
  appendNum(out, r.size.width);
  out += ',';
  appendNum(out, r.size.height);
  out += ']';
}

// Rounds to 1e-4 so dumps do not show float noise like 511.99997.
double tidy(double v) { return std::round(v * 10000.0) / 10000.0; }

// Rounds each component by itself: a width of 99.99996 scales to 999999.6, rounds to 1000000 and
// comes out as 100.
Rect tidy(const Rect& r) {
  return {float(tidy(r.origin.x)), float(tidy(r.origin.y)), float(tidy(r.size.width)),
          float(tidy(r.size.height))};
}

void appendNode(std::string& out, const Node* n) {
  out += "{\"type\":";
  trace::appendJsonString(out, n->typeName());
  out += ",\"tag\":" + std::to_string(n->getTag());
  out += ",\"z\":" + std::to_string(n->getLocalZOrder());
  out += ",\"pos\":";
  appendPair(out, tidy(n->getPositionX()), tidy(n->getPositionY()));
  out += ",\"anchor\":";
  appendPair(out, tidy(n->getAnchorPoint().x), tidy(n->getAnchorPoint().y));
  out += ",\"scale\":";
  appendPair(out, tidy(n->getScaleX()), tidy(n->getScaleY()));
  out += ",\"rot\":";
  appendNum(out, tidy(n->getRotation()));
  out += ",\"skew\":";
  appendPair(out, tidy(n->getSkewX()), tidy(n->getSkewY()));
  out += ",\"opacity\":" + std::to_string(n->getOpacity());
  out += n->isVisible() ? ",\"visible\":true" : ",\"visible\":false";
  out += ",\"size\":";
  appendPair(out, tidy(n->getContentSize().width), tidy(n->getContentSize().height));
  out += ",\"box\":";
  appendRect(out, tidy(n->getBoundingBox()));
  // wbox carries the local bounds through the ancestors' transforms as well, whereas box stops at
  // the parent's space.
  out += ",\"wbox\":";
  appendRect(out, tidy(n->getNodeToWorldTransform().apply(n->getLocalBounds())));
  out += ",\"actions\":" + std::to_string(n->getNumberOfRunningActions());
  // json() is either empty or starts with a comma, so it can follow the previous member directly.
  DumpFields extra;
  n->dumpFields(extra);
  out += extra.json();
  out += ",\"children\":[";
  // Sorting first makes the array follow drawing order; it may reorder the child list, hence the
  // const_cast.
  const_cast<Node*>(n)->sortAllChildren();
  bool first = true;
  for (const Node* c : n->getChildren()) {
    if (!first) out += ',';
    first = false;
    appendNode(out, c);
  }
  out += "]}";
}
} // namespace

// The comma goes before each key, so members chain without tracking which is first. The caller
// must append exactly one value next.
void DumpFields::key(const char* k) {
  json_ += ',';
  trace::appendJsonString(json_, k);
  json_ += ':';
}

void DumpFields::str(const char* k, std::string_view value) {
  key(k);
  trace::appendJsonString(json_, value);
}

void DumpFields::num(const char* k, double value) {
  key(k);
  trace::appendJsonNumber(json_, value);
}

void DumpFields::flag(const char* k, bool value) {
  key(k);
  json_ += value ? "true" : "false";
}

void DumpFields::null(const char* k) {
  key(k);
  json_ += "null";
}

std::string dumpNode(const Node* node) {
  std::string out;
  appendNode(out, node);
  return out;
}

// A null scene gives an empty name and a null root. Otherwise the name is the first child's type,
// or the scene's own type when it has no children.
std::string dumpScene(const Scene* scene) {
  std::string out = format("{\"t\":%.3f,\"scene\":", trace::now());
  const Node* layer = scene && !scene->getChildren().empty() ? scene->getChildren().front() : scene;
  trace::appendJsonString(out, layer ? layer->typeName() : "");
  Size win = Director::instance().getWinSize();
  out += ",\"design\":";
  appendPair(out, win.width, win.height);
  out += ",\"root\":";
  if (scene)
    appendNode(out, scene);
  else
    out += "null";
  out += "}\n";
  return out;
}

} // namespace eng

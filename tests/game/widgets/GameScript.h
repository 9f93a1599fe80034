// Helpers of the game's script tests: the way to the instrument screen, the scene dump as a
// plain tree, and short questions about the trace.
#pragma once

#include "support/ScriptRun.h"

#include <gtest/gtest.h>
#include <simdjson.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace gametest {

// From launch to the instrument screen on a 4:3 screen: the main screen's play button once it
// has landed, then the level screen's card 1. The instrument screen runs from about t = 4.65 s,
// with nothing of the level screen left running.
inline const std::string kToInstrument = "start\n"
                                         "wait 2.5\n"
                                         "tap 615 436\n"
                                         "wait 1.5\n"
                                         "tap 150 540\n"
                                         "wait 1.5\n";

// The same on a 1136 x 640 screen, where the main and level screens are squeezed to 0.75.
inline const std::string kToInstrumentTall = "size 1136 640\n"
                                             "start\n"
                                             "wait 2.5\n"
                                             "tap 589 436\n"
                                             "wait 1.5\n"
                                             "tap 218 540\n"
                                             "wait 1.5\n";

// One node of a scene dump.
struct DumpNode {
  std::string type, image;
  std::string text, skeleton, anim; // labels; skeleton nodes (anim: "" when none)
  int tag = -1, z = 0, opacity = 255;
  long actions = 0, queued = 0;
  bool visible = true, enabled = true;
  double x = 0, y = 0, scaleX = 1, scaleY = 1;
  double rot = 0, skewX = 0, skewY = 0;
  double wbox[4] = {0, 0, 0, 0}; // design points: x, y, w, h (a skeleton's pose box)
  std::string particles;
  std::vector<DumpNode> children;

  double centreX() const { return wbox[0] + wbox[2] / 2; }
  double centreY() const { return wbox[1] + wbox[3] / 2; }

  // Depth first, drawing order; null when none matches.
  const DumpNode* find(const std::function<bool(const DumpNode&)>& match) const {
    if (match(*this)) return this;
    for (const DumpNode& c : children)
      if (const DumpNode* found = c.find(match)) return found;
    return nullptr;
  }
  const DumpNode* findType(const std::string& t) const {
    return find([&](const DumpNode& n) { return n.type == t; });
  }
  const DumpNode* findTag(int t) const {
    return find([&](const DumpNode& n) { return n.tag == t; });
  }
};

inline DumpNode toNode(simdjson::dom::element e) {
  DumpNode n;
  n.type = std::string(std::string_view(e["type"]));
  n.tag = int(int64_t(e["tag"]));
  n.z = int(int64_t(e["z"]));
  n.opacity = int(int64_t(e["opacity"]));
  n.actions = long(int64_t(e["actions"]));
  n.visible = bool(e["visible"]);
  simdjson::dom::array pos = e["pos"], scale = e["scale"], wbox = e["wbox"];
  n.x = double(pos.at(0));
  n.y = double(pos.at(1));
  n.scaleX = double(scale.at(0));
  n.scaleY = double(scale.at(1));
  n.rot = double(e["rot"]);
  simdjson::dom::array skew = e["skew"];
  n.skewX = double(skew.at(0));
  n.skewY = double(skew.at(1));
  for (size_t i = 0; i < 4; ++i)
    n.wbox[i] = double(wbox.at(i));
  std::string_view text;
  if (e["image"].get(text) == simdjson::SUCCESS) n.image = std::string(text);
  if (e["text"].get(text) == simdjson::SUCCESS) n.text = std::string(text);
  if (e["skeleton"].get(text) == simdjson::SUCCESS) n.skeleton = std::string(text);
  if (e["anim"].get(text) == simdjson::SUCCESS) n.anim = std::string(text);
  if (e["particles"].get(text) == simdjson::SUCCESS) n.particles = std::string(text);
  double queued = 0;
  if (e["queued"].get(queued) == simdjson::SUCCESS) n.queued = long(queued);
  bool enabled = true;
  if (e["enabled"].get(enabled) == simdjson::SUCCESS) n.enabled = enabled;
  for (simdjson::dom::element c : simdjson::dom::array(e["children"]))
    n.children.push_back(toNode(c));
  return n;
}

// The root node of the dump `file` of a run.
inline DumpNode dumpOf(const pipit::test::ScriptResult& r, const std::string& file) {
  auto it = r.dumps.find(file);
  if (it == r.dumps.end()) {
    ADD_FAILURE() << "no dump " << file;
    return {};
  }
  simdjson::dom::parser parser;
  simdjson::dom::element doc = pipit::test::parseJson(parser, it->second);
  return toNode(doc["root"]);
}

// Effects started whose file is exactly `file`.
inline size_t effectCount(const pipit::test::ScriptResult& r, const std::string& file) {
  return r.count("effect", "\"file\":\"" + file + "\"");
}

// The simulated time of a trace line.
inline double timeOf(const std::string& line) {
  double t = -1;
  std::sscanf(line.c_str(), "{\"t\":%lf", &t);
  return t;
}

// Trace lines of one kind (and containing `text`) from simulated time t0 on.
inline std::vector<std::string> since(const pipit::test::ScriptResult& r, double t0,
                                      const std::string& ev, const std::string& text = "") {
  std::vector<std::string> out;
  for (const std::string& line : r.events(ev, text))
    if (timeOf(line) >= t0 - 1e-6) out.push_back(line);
  return out;
}

// Runs a script and checks what every game run must: it ran, and no asset was missing.
inline pipit::test::ScriptResult run(const std::string& script,
                                     pipit::shell::Options options = pipit::test::testOptions()) {
  pipit::test::ScriptResult r = pipit::test::runScript(script, options);
  EXPECT_EQ(r.rc, 0) << r.error;
  for (const std::string& line : r.events("asset_error"))
    ADD_FAILURE() << line;
  return r;
}

} // namespace gametest

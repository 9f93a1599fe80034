// Helpers of the game's behaviour tests: run a script on the real game, and read its trace and
// its scene dumps as plain structs. One header for every game test folder.
#pragma once

#include "support/ScriptRun.h"

#include <gtest/gtest.h>
#include <simdjson.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace pipit::test {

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

// One node of a scene dump: every field the dump writes that a test reads.
struct DumpNode {
  std::string type, image;
  std::string text, skeleton, anim, particles; // labels; skeleton nodes (anim: "" when none)
  int tag = -1, z = 0, opacity = 255;
  long actions = 0, queued = 0; // queued: animations behind the current one on track 0
  bool visible = true, enabled = true;
  double x = 0, y = 0, scaleX = 1, scaleY = 1;
  double rot = 0, skewX = 0, skewY = 0;
  double wbox[4] = {0, 0, 0, 0}; // design points: x, y, w, h (a skeleton's pose box)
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
  const DumpNode* findImage(const std::string& img) const {
    return find([&](const DumpNode& n) { return n.image == img; });
  }
  // Depth first, in drawing order: every node showing `image`.
  void collect(const std::string& img, std::vector<const DumpNode*>& out) const {
    if (image == img) out.push_back(this);
    for (const auto& c : children)
      c.collect(img, out);
  }
  size_t countType(const std::string& t) const {
    size_t n = type == t ? 1 : 0;
    for (const auto& c : children)
      n += c.countType(t);
    return n;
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
  simdjson::dom::array pos = e["pos"], scale = e["scale"], skew = e["skew"], wbox = e["wbox"];
  n.x = double(pos.at(0));
  n.y = double(pos.at(1));
  n.scaleX = double(scale.at(0));
  n.scaleY = double(scale.at(1));
  n.rot = double(e["rot"]);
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

// A whole dump: the scene's name and its node tree.
struct Dump {
  std::string scene;
  DumpNode root;
  // The screen layer: the scene's first child.
  const DumpNode& screen() const { return root.children.at(0); }
};

inline Dump parseDump(const std::string& text) {
  simdjson::dom::parser parser;
  simdjson::dom::element doc = parseJson(parser, text);
  Dump d;
  d.scene = std::string(std::string_view(doc["scene"]));
  d.root = toNode(doc["root"]);
  return d;
}

// The root node of the dump `file` of a run.
inline DumpNode dumpOf(const ScriptResult& r, const std::string& file) {
  auto it = r.dumps.find(file);
  if (it == r.dumps.end()) {
    ADD_FAILURE() << "no dump " << file;
    return {};
  }
  return parseDump(it->second).root;
}

// The whole dump `file` of a run, with its scene name.
inline Dump sceneDump(const ScriptResult& r, const std::string& file) {
  auto it = r.dumps.find(file);
  if (it == r.dumps.end()) {
    ADD_FAILURE() << "no dump " << file;
    return {};
  }
  return parseDump(it->second);
}

// A number field of a trace line ("t", "v", "id"...).
inline double traceNumber(const std::string& line, const char* key) {
  simdjson::dom::parser parser;
  simdjson::dom::element e = parseJson(parser, line);
  return double(e[key]);
}

// The time of each `screen` event naming `name`.
inline std::vector<double> screenTimes(const ScriptResult& r, const std::string& name) {
  std::vector<double> out;
  for (const auto& line : r.events("screen", "\"name\":\"" + name + "\""))
    out.push_back(traceNumber(line, "t"));
  return out;
}

// The run succeeded and every asset it asked for was there.
inline void expectClean(const ScriptResult& r) {
  EXPECT_EQ(r.rc, 0) << r.error;
  EXPECT_EQ(r.count("asset_error"), 0u)
      << (r.events("asset_error").empty() ? std::string() : r.events("asset_error").front());
}

// Options for a run with another screen size or host.
inline shell::Options optionsWith(shell::HostKind host) {
  shell::Options o = testOptions();
  o.host = host;
  return o;
}

constexpr double kFrame = 1.0 / 60.0;

// Effects started whose file is exactly `file`.
inline size_t effectCount(const ScriptResult& r, const std::string& file) {
  return r.count("effect", "\"file\":\"" + file + "\"");
}

// The simulated time of a trace line.
inline double timeOf(const std::string& line) {
  double t = -1;
  std::sscanf(line.c_str(), "{\"t\":%lf", &t);
  return t;
}

// Trace lines of one kind (and containing `text`) from simulated time t0 on.
inline std::vector<std::string> since(const ScriptResult& r, double t0, const std::string& ev,
                                      const std::string& text = "") {
  std::vector<std::string> out;
  for (const std::string& line : r.events(ev, text))
    if (timeOf(line) >= t0 - 1e-6) out.push_back(line);
  return out;
}

// Runs a script and checks what every game run must: it ran, and no asset was missing.
inline ScriptResult run(const std::string& script, shell::Options options = testOptions()) {
  ScriptResult r = runScript(script, options);
  EXPECT_EQ(r.rc, 0) << r.error;
  for (const std::string& line : r.events("asset_error"))
    ADD_FAILURE() << line;
  return r;
}

} // namespace pipit::test

// Helpers of the game's behaviour tests: run a script on the real game and read its trace and
// its scene dumps as plain structs.
#pragma once

#include "support/ScriptRun.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace pipit::test {

// One node of a scene dump.
struct DumpNode {
  std::string type, image;
  double x = 0, y = 0, scaleX = 1, scaleY = 1;
  double wbox[4] = {0, 0, 0, 0}; // design points: x, y, w, h
  int z = 0, actions = 0;
  std::vector<DumpNode> children;

  double centreX() const { return wbox[0] + wbox[2] / 2; }
  double centreY() const { return wbox[1] + wbox[3] / 2; }
  // Depth-first, in drawing order: every node showing `image`.
  void collect(const std::string& img, std::vector<const DumpNode*>& out) const {
    if (image == img) out.push_back(this);
    for (const auto& c : children)
      c.collect(img, out);
  }
  const DumpNode* find(const std::string& img) const {
    std::vector<const DumpNode*> all;
    collect(img, all);
    return all.empty() ? nullptr : all.front();
  }
  size_t countType(const std::string& t) const {
    size_t n = type == t ? 1 : 0;
    for (const auto& c : children)
      n += c.countType(t);
    return n;
  }
};

inline DumpNode parseDumpNode(simdjson::dom::element e) {
  DumpNode n;
  n.type = std::string(std::string_view(e["type"]));
  if (auto img = e["image"]; !img.error() && img.is_string())
    n.image = std::string(std::string_view(img));
  auto pos = e["pos"].get_array().value();
  n.x = double(pos.at(0));
  n.y = double(pos.at(1));
  auto scale = e["scale"].get_array().value();
  n.scaleX = double(scale.at(0));
  n.scaleY = double(scale.at(1));
  auto wbox = e["wbox"].get_array().value();
  for (size_t i = 0; i < 4; ++i)
    n.wbox[i] = double(wbox.at(i));
  n.z = int(int64_t(e["z"]));
  n.actions = int(int64_t(e["actions"]));
  if (auto kids = e["children"]; !kids.error())
    for (auto c : kids.get_array())
      n.children.push_back(parseDumpNode(c));
  return n;
}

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
  d.root = parseDumpNode(doc["root"]);
  return d;
}

inline Dump dumpOf(const ScriptResult& r, const std::string& file) {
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

} // namespace pipit::test

// Helpers of the song screen's script tests: the way to the screen, the places to tap, the scene
// dump as a plain tree with the fields these tests read, and the notes a run played.
#pragma once

#include "support/GameScript.h"
#include "support/ScriptRun.h"

#include <gtest/gtest.h>
#include <simdjson.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace songtest {

// A run that must succeed with every asset there; the time of a trace line.
using pipit::test::run;
using pipit::test::timeOf;

// From launch to the song screen, chooser open, on a 4:3 screen: the main screen's play button,
// then the level screen's card 2. The song screen runs from about t = 4.67 s.
inline const std::string kToSongs = "start\n"
                                    "wait 2.5\n"
                                    "tap 615 436\n"
                                    "wait 1.5\n"
                                    "tap 412 200\n"
                                    "wait 1.5\n";

// Design points of what the tests tap (the assets' keys are 121 wide, buttons 100 wide).
inline std::string at(double x, double y) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f %.2f", x, y);
  return buf;
}
inline double keyX(int n) { return 78.22 + 121.0 * (n - 1); }
inline std::string tapKey(int n) { return "tap " + at(keyX(n), 220) + "\n"; }
inline std::string tapButton(int p) { return "tap " + at(214.54 + 108.0 * (p - 1), 694) + "\n"; }
inline const std::string kTapToggle = "tap 970 454\n";
inline const std::string kTapClose = "tap 977 679\n";
// Name panel m: two columns of five. The press, the 1.2 s fade, then the marker's drop.
inline std::string choose(int m) {
  double x = m <= 5 ? 280 : 750, y = 583 - 100 * ((m - 1) % 5);
  return "tap " + at(x, y) + "\nwait 1.8\n";
}

using Node = pipit::test::DumpNode;

// Nodes under `root` (itself included) that match.
inline size_t countIn(const Node& root, const std::function<bool(const Node&)>& match) {
  size_t n = match(root) ? 1 : 0;
  for (const Node& c : root.children)
    n += countIn(c, match);
  return n;
}

// The song screen's parts in a dump.
struct SongDump {
  Node root;

  const Node& layer() const {
    static const Node kNone;
    const Node* view = root.findType("Song_View");
    return view ? *view : kNone;
  }
  // The marker: the one sprite showing a 1musicnote image straight on the screen layer.
  const Node* marker() const {
    for (const Node& c : layer().children)
      if (c.image.rfind("1musicnote", 0) == 0) return &c;
    return nullptr;
  }
  // Key n: the n-th songkey sprite on the screen layer.
  const Node* key(int n) const {
    int seen = 0;
    for (const Node& c : layer().children)
      if (c.image.rfind("songkey", 0) == 0 && ++seen == n) return &c;
    return nullptr;
  }
  // Button p: the p-th Song_button sprite.
  const Node* button(int p) const {
    int seen = 0;
    for (const Node& c : layer().children)
      if (c.image.rfind("Song_button_", 0) == 0 && ++seen == p) return &c;
    return nullptr;
  }
  const Node* animal(int i) const {
    int seen = 0;
    for (const Node& c : layer().children)
      if (c.type == "SkeletonNode" && ++seen == i) return &c;
    return nullptr;
  }
  const Node* dimmer() const {
    for (const Node& c : layer().children)
      if (c.image == "Black.png") return &c;
    return nullptr;
  }
  const Node* chooser() const {
    for (const Node& c : layer().children)
      if (c.type == "Layer") return &c;
    return nullptr;
  }
  const Node* toggle() const {
    for (const Node& c : layer().children)
      if (c.image == "songcde.png" || c.image == "songdoreme.png") return &c;
    return nullptr;
  }
  // The title above the strip: the label straight on the screen layer.
  const Node* title() const {
    for (const Node& c : layer().children)
      if (c.type == "Label") return &c;
    return nullptr;
  }
  size_t count(const std::function<bool(const Node&)>& match) const {
    return countIn(layer(), match);
  }
};

inline SongDump screenOf(const pipit::test::ScriptResult& r, const std::string& file) {
  SongDump s;
  auto it = r.dumps.find(file);
  if (it == r.dumps.end()) {
    ADD_FAILURE() << "no dump " << file;
    return s;
  }
  simdjson::dom::parser parser;
  simdjson::dom::element doc = pipit::test::parseJson(parser, it->second);
  s.root = pipit::test::toNode(doc["root"]);
  EXPECT_NE(s.root.findType("Song_View"), nullptr) << file;
  return s;
}

constexpr double kFrame = 1.0 / 60;

// Effects whose file is exactly `file`, from time t0 on.
inline size_t effects(const pipit::test::ScriptResult& r, const std::string& file, double t0 = 0) {
  size_t n = 0;
  for (const std::string& line : r.events("effect", "\"file\":\"" + file + "\""))
    n += timeOf(line) >= t0 - 1e-6;
  return n;
}

struct Played {
  double t;
  int note;
};
// Notes sounded in the set `prefix` ("Piano_white", "Guitar_", ...), in order.
inline std::vector<Played> played(const pipit::test::ScriptResult& r, const std::string& prefix) {
  std::vector<Played> out;
  std::string needle = "\"file\":\"" + prefix;
  for (const std::string& line : r.events("effect")) {
    size_t at = line.find(needle);
    if (at == std::string::npos) continue;
    int n = 0;
    if (std::sscanf(line.c_str() + at + needle.size(), "%d.mp3", &n) == 1)
      out.push_back({timeOf(line), n});
  }
  return out;
}
inline std::vector<int> notesOf(const std::vector<Played>& p) {
  std::vector<int> out;
  for (const Played& x : p)
    out.push_back(x.note);
  return out;
}

// The Note_Pos values SetMusic saw, in order ("BitCount %d").
inline std::vector<int> bitCounts(const pipit::test::ScriptResult& r) {
  std::vector<int> out;
  for (const std::string& line : r.events("log", "BitCount ")) {
    size_t at = line.find("BitCount ");
    out.push_back(std::atoi(line.c_str() + at + 9));
  }
  return out;
}

inline double firstTime(const pipit::test::ScriptResult& r, const std::string& ev,
                        const std::string& text) {
  auto lines = r.events(ev, text);
  return lines.empty() ? -1 : timeOf(lines.front());
}

} // namespace songtest

// Helpers of the sound category tests: the way to the category menu, its buttons, and the board
// it shows (the menu's child with tag 500) in a scene dump.
#pragma once

#include "support/GameScript.h"

#include <cstdio>
#include <string>
#include <vector>

namespace soundtest {

using pipit::test::DumpNode;

// From launch to the category menu on a 4:3 screen: the main screen's play button, then the
// level screen's card 3 once it has landed. The menu and its letters run from about t = 5.67 s.
inline const std::string kToSounds = "start\n"
                                     "wait 2.5\n"
                                     "tap 615 436\n"
                                     "wait 2.5\n"
                                     "tap 643 540\n"
                                     "wait 0.7\n";

// The same on a 1136 x 640 screen, where the level screen and the menu are squeezed to 0.75.
inline const std::string kToSoundsTall = "size 1136 640\n"
                                         "start\n"
                                         "wait 2.5\n"
                                         "tap 589 436\n"
                                         "wait 2.5\n"
                                         "tap 603 540\n"
                                         "wait 0.7\n";

// Where category button n is, in design points: 97 apart from x 155, or 112 apart in the
// squeezed menu of a tall screen.
inline double buttonX(int n, bool tall = false) {
  if (!tall) return 155 + 97.0 * (n - 1);
  return 512 + (40 + 112.0 * (n - 1) - 512) * 0.75;
}
// A tap, and the frame that delivers its release: what follows sees its effects.
inline std::string tapAt(double x, double y) {
  char line[64];
  std::snprintf(line, sizeof line, "tap %.2f %.2f\nframes 1\n", x, y);
  return line;
}
inline std::string pressButton(int n, bool tall = false) { return tapAt(buttonX(n, tall), 690); }
// Press button n and wait until its board is shown and the flash is over.
inline std::string toCategory(int n, bool tall = false) {
  return pressButton(n, tall) + "wait 1.5\n";
}
// A tap at the centre of what a node shows.
inline std::string tapOn(const DumpNode& node) { return tapAt(node.centreX(), node.centreY()); }

inline const DumpNode& menuOf(const DumpNode& root) {
  static const DumpNode kNone;
  const DumpNode* menu = root.findType("Sound_View");
  EXPECT_NE(menu, nullptr);
  return menu ? *menu : kNone;
}

// The board the menu shows: its child with tag 500.
inline const DumpNode& boardOf(const DumpNode& root) {
  static const DumpNode kNone;
  for (const DumpNode& c : menuOf(root).children)
    if (c.tag == 500) return c;
  ADD_FAILURE() << "no board with tag 500";
  return kNone;
}

// The board's children of one type, in drawing order.
inline std::vector<const DumpNode*> childrenOf(const DumpNode& board, const std::string& type) {
  std::vector<const DumpNode*> out;
  for (const DumpNode& c : board.children)
    if (c.type == type) out.push_back(&c);
  return out;
}

// Nodes of one type anywhere under `node`, itself included.
inline size_t countType(const DumpNode& node, const std::string& type) {
  size_t n = node.type == type ? 1 : 0;
  for (const DumpNode& c : node.children)
    n += countType(c, type);
  return n;
}

// The board's skeleton item made from `json` ("Bear.json").
inline const DumpNode& itemOf(const DumpNode& board, const std::string& json) {
  static const DumpNode kNone;
  for (const DumpNode& c : board.children)
    if (c.skeleton == json) return c;
  ADD_FAILURE() << "no item " << json;
  return kNone;
}

// Effects of `file` started from simulated time t0 on.
inline size_t effectsSince(const pipit::test::ScriptResult& r, double t0, const std::string& file) {
  return pipit::test::since(r, t0, "effect", "\"file\":\"" + file + "\"").size();
}

// The simulated time at which the board `name` entered the menu, each time.
inline std::vector<double> boardTimes(const pipit::test::ScriptResult& r, const std::string& name) {
  std::vector<double> out;
  for (const std::string& line : r.events("layer", "\"name\":\"" + name + "\""))
    if (line.find("\"tag\":500") != std::string::npos) out.push_back(pipit::test::timeOf(line));
  return out;
}

} // namespace soundtest

// Helpers of the character tests: the way to the character menu on a 4:3 or a tall screen, its
// buttons, and the menu and its scene read from a scene dump as plain structs.
#pragma once

#include "support/GameScript.h"

#include <simdjson.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace chartest {

using pipit::test::ScriptResult;

// From launch to the character menu: the main screen's play button once it has landed, then the
// level screen's card 4 once the cards are in. The menu shows the monsters from about t = 5.67 s.
inline const std::string kToCharacters = "start\n"
                                         "wait 2.5\n"
                                         "tap 615 436\n"
                                         "wait 2.5\n"
                                         "tap 883 200\n"
                                         "wait 1.5\n";
// The same on a 1136 x 640 screen, where the main, level and character screens are squeezed.
inline const std::string kToCharactersTall = "size 1136 640\n"
                                             "start\n"
                                             "wait 2.5\n"
                                             "tap 589 436\n"
                                             "wait 2.5\n"
                                             "tap 806 200\n"
                                             "wait 1.5\n";

// A design point of the squeezed (0.75 across, about the centre) screen for a layer point.
inline double squeezedX(double layerX) { return 512 + (layerX - 512) * 0.75; }

// The centre of character button n in design points: 100 wide, 10 apart, the first at 145; on
// tall screens 25 apart from 95, squeezed.
inline std::string buttonAt(int n, bool tall = false) {
  char text[64];
  double x = tall ? squeezedX(95 + 125.0 * (n - 1)) : 145 + 110.0 * (n - 1);
  std::snprintf(text, sizeof text, "%.1f 687", x);
  return text;
}

// Press button n and wait out the whole flash (1.4 s).
inline std::string choose(int n, bool tall = false) {
  return "tap " + buttonAt(n, tall) + "\nwait 1.5\n";
}

// A tap at (x, y) and the frame that delivers its release, so a dump right after sees its effect.
inline std::string tapAt(double x, double y) {
  char text[64];
  std::snprintf(text, sizeof text, "tap %.1f %.1f\nframes 1\n", x, y);
  return text;
}

// One node of the character screen's dump: a character, a hit sprite or a button.
struct Item {
  std::string file, anim; // skeleton JSON or image; current animation ("" for none)
  int tag = -1, z = 0, opacity = 255;
  long actions = 0, queued = 0;
  double x = 0, y = 0, scaleX = 1, scaleY = 1;
  double box[4] = {0, 0, 0, 0}; // design points
  double cx() const { return box[0] + box[2] / 2; }
  double cy() const { return box[1] + box[3] / 2; }
  bool contains(double px, double py) const {
    return px >= box[0] && px <= box[0] + box[2] && py >= box[1] && py <= box[1] + box[3];
  }
};

// The character menu and its scene at the moment of one dump.
struct Menu {
  std::string screen, scene;     // the running screen's and the tag-500 child's class names
  std::vector<Item> characters;  // character i at index i - 1
  std::vector<Item> hitSprites;  // hit sprite i at index i - 1 (pixel-test scenes)
  std::vector<Item> buttons;     // button n at index n - 1
  std::vector<Item> decorations; // between the background and the characters, in drawing order
  Item background, white;
  int panelZ = 0; // the settings panel's z-order
  double t = 0;   // simulated time of the dump
};

inline std::string text(simdjson::dom::element e, const char* key) {
  std::string_view v;
  return e[key].get(v) == simdjson::SUCCESS ? std::string(v) : std::string();
}

inline Item toItem(simdjson::dom::element e) {
  Item it;
  it.file = text(e, "skeleton");
  if (it.file.empty()) it.file = text(e, "image");
  if (it.file.empty()) it.file = text(e, "particles");
  it.anim = text(e, "anim");
  it.tag = int(int64_t(e["tag"]));
  it.z = int(int64_t(e["z"]));
  it.opacity = int(int64_t(e["opacity"]));
  it.actions = long(int64_t(e["actions"]));
  double queued = 0;
  if (e["queued"].get(queued) == simdjson::SUCCESS) it.queued = long(queued);
  simdjson::dom::array pos = e["pos"], scale = e["scale"], box = e["wbox"];
  it.x = double(pos.at(0));
  it.y = double(pos.at(1));
  it.scaleX = double(scale.at(0));
  it.scaleY = double(scale.at(1));
  for (size_t k = 0; k < 4; ++k)
    it.box[k] = double(box.at(k));
  return it;
}

// The number in "Cat_3.json" or "Dumy_cat3.png".
inline int indexOf(const std::string& file) {
  size_t end = file.find('.');
  size_t start = end;
  while (start > 0 && std::isdigit(static_cast<unsigned char>(file[start - 1])))
    --start;
  return std::atoi(file.substr(start, end - start).c_str());
}

inline void place(std::vector<Item>& into, const Item& item) {
  size_t i = size_t(indexOf(item.file));
  if (i == 0) return;
  if (into.size() < i) into.resize(i);
  into[i - 1] = item;
}

inline Menu menuOf(const ScriptResult& r, const std::string& file) {
  Menu m;
  auto found = r.dumps.find(file);
  if (found == r.dumps.end()) {
    ADD_FAILURE() << "no dump " << file;
    return m;
  }
  simdjson::dom::parser parser;
  simdjson::dom::element doc = pipit::test::parseJson(parser, found->second);
  simdjson::dom::element screen = simdjson::dom::array(doc["root"]["children"]).at(0);
  m.screen = text(screen, "type");
  m.t = double(doc["t"]);
  for (simdjson::dom::element c : simdjson::dom::array(screen["children"])) {
    if (text(c, "type") == "Menu")
      for (simdjson::dom::element b : simdjson::dom::array(c["children"]))
        m.buttons.push_back(toItem(b));
    if (text(c, "image") == "WhiteScreen.png") m.white = toItem(c);
    if (text(c, "type") == "Setting_panel") m.panelZ = int(int64_t(c["z"]));
    if (int64_t(c["tag"]) != 500) continue;
    m.scene = text(c, "type");
    bool first = true;
    for (simdjson::dom::element n : simdjson::dom::array(c["children"])) {
      Item item = toItem(n);
      if (item.file.rfind("Dumy_", 0) == 0) {
        place(m.hitSprites, item); // z-order -1: drawn first, behind the background
      } else if (first) {
        m.background = item;
        first = false;
      } else if (text(n, "type") == "SkeletonNode") {
        place(m.characters, item);
      } else {
        m.decorations.push_back(item);
      }
    }
  }
  return m;
}

// Log lines with this text exactly, written under `tag`.
inline size_t logCount(const ScriptResult& r, const std::string& tag, const std::string& line) {
  return r.count("log", "\"tag\":\"" + tag + "\",\"level\":\"debug\",\"text\":\"" + line + "\"");
}

inline size_t effectCount(const ScriptResult& r, const std::string& file) {
  return r.count("effect", "\"file\":\"" + file + "\"");
}

// Trace lines of one kind containing `text`, from simulated time t0 on.
inline std::vector<std::string> since(const ScriptResult& r, double t0, const std::string& ev,
                                      const std::string& text = "") {
  std::vector<std::string> out;
  for (const std::string& line : r.events(ev, text))
    if (pipit::test::traceNumber(line, "t") >= t0 - 1e-6) out.push_back(line);
  return out;
}

// Effects started from simulated time t0 on, tap clicks left out.
inline std::vector<std::string> effectsSince(const ScriptResult& r, double t0) {
  std::vector<std::string> out;
  for (const std::string& line : r.events("effect"))
    if (pipit::test::traceNumber(line, "t") >= t0 - 1e-6 &&
        line.find("\"tap.mp3\"") == std::string::npos)
      out.push_back(line);
  return out;
}

// A run that must succeed with every asset present.
inline ScriptResult run(const std::string& script) {
  ScriptResult r = pipit::test::runScript(script);
  pipit::test::expectClean(r);
  return r;
}

} // namespace chartest

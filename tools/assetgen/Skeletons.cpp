// Skeleton recipes. Sections:
//   [rig]        bones, regions and slots for each kind of look
//   [critters]   drawing of animals and characters (head, body, arms, legs, eyes, tail)
//   [things]     shapes, toys and vehicles
//   [output]     page packing, atlas, JSON with the animations, previews and hit shapes
#include "tools/assetgen/Skeletons.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <vector>

namespace assetgen {

namespace {

using DrawFn = std::function<void(cairo_t*, double w, double h)>;

struct Bone {
  std::string name, parent;
  double x = 0, y = 0; // position in the parent bone's space (bones are never rotated at setup)
};
struct Region {
  std::string name;
  int w = 0, h = 0;
  DrawFn draw;
  int px = 0, py = 0; // place on the page, from the top-left
};
struct Part {
  std::string slot, bone, region;
  double x = 0, y = 0; // attachment offset in the bone's space
  double scaleX = 1;   // -1 mirrors a shared region (the left arm, leg or eye)
};
struct Rig {
  double W = 0, H = 0;
  std::string family; // critter, shape, toy, vehicle
  std::vector<Bone> bones;
  std::vector<Region> regions;
  std::vector<Part> parts; // in draw order
  bool spinHead = false;   // toys whose top part turns (windmill, whirligig, yo-yo)

  void bone(const std::string& n, const std::string& p, double x, double y) {
    bones.push_back({n, p, x, y});
  }
  void region(const std::string& n, double w, double h, DrawFn f) {
    regions.push_back(
        {n, std::max(2, int(std::lround(w))), std::max(2, int(std::lround(h))), std::move(f)});
  }
  void part(const std::string& slot, const std::string& b, const std::string& r, double x, double y,
            double sx = 1) {
    parts.push_back({slot, b, r, x, y, sx});
  }
  bool hasBone(const std::string& n) const {
    for (const auto& b : bones)
      if (b.name == n) return true;
    return false;
  }
  const Region* findRegion(const std::string& n) const {
    for (const auto& r : regions)
      if (r.name == n) return &r;
    return nullptr;
  }
  void world(const std::string& n, double& x, double& y) const {
    x = y = 0;
    std::string cur = n;
    while (!cur.empty()) {
      const Bone* found = nullptr;
      for (const auto& b : bones)
        if (b.name == cur) found = &b;
      if (!found) break;
      x += found->x;
      y += found->y;
      cur = found->parent;
    }
  }
};

const Rgba kWhite{1, 1, 1, 1};
const Rgba kDark{0.15, 0.12, 0.18, 1};

// ---------------------------------------------------------------------------------------------
// [critters]
// ---------------------------------------------------------------------------------------------

struct Look {
  std::string ears = "round"; // round pointy long floppy small horns antenna none
  std::string face;           // extra: mane trunk beak hat beard tophat wool antlers patches
                              //        stripes spots whiskers monster robot frog snout
  std::string arms = "arm";   // arm wing flipper stick none
  std::string legs = "foot";  // foot bird none
  std::string tail;           // long curl puff bushy short none
  std::string body = "belly"; // belly stripes spots suit snow tux robot plain
};

Look lookFor(const std::string& name) {
  Look l;
  if (name == "rabbit") {
    l.ears = "long";
    l.face = "snout whiskers";
    l.tail = "puff";
  } else if (name == "bee") {
    l.ears = "antenna";
    l.arms = "wing";
    l.body = "stripes";
    l.legs = "none";
    l.face = "";
  } else if (name == "panda") {
    l.ears = "round_dark";
    l.face = "patches snout";
    l.tail = "puff";
    l.arms = "dark";
  } else if (name == "lion") {
    l.face = "mane snout whiskers";
    l.tail = "long";
  } else if (name == "hippo") {
    l.ears = "small";
    l.face = "bigsnout";
  } else if (name == "leopard") {
    l.ears = "round";
    l.face = "spots snout whiskers";
    l.body = "spots";
    l.tail = "long";
  } else if (name == "fox") {
    l.ears = "pointy";
    l.face = "foxmask whiskers";
    l.tail = "bushy";
  } else if (name == "tiger") {
    l.ears = "round";
    l.face = "stripes snout whiskers";
    l.body = "stripes";
    l.tail = "long";
  } else if (name == "monkey") {
    l.ears = "side";
    l.face = "monkeyface";
    l.tail = "curl";
  } else if (name == "cat") {
    l.ears = "pointy";
    l.face = "snout whiskers";
    l.tail = "long";
  } else if (name == "bear") {
    l.ears = "round";
    l.face = "snout";
    l.tail = "puff";
  } else if (name == "deer") {
    l.ears = "pointy";
    l.face = "antlers snout";
    l.body = "spots";
    l.tail = "short";
  } else if (name == "dog") {
    l.ears = "floppy";
    l.face = "snout";
    l.tail = "short";
  } else if (name == "elephant") {
    l.ears = "big";
    l.face = "trunk";
    l.tail = "short";
  } else if (name == "pig") {
    l.ears = "pointy";
    l.face = "pignose";
    l.tail = "curl";
  } else if (name == "sheep") {
    l.ears = "floppy";
    l.face = "wool";
    l.body = "wool";
  } else if (name == "cow") {
    l.ears = "horns";
    l.face = "patches_cow bigsnout";
    l.body = "patches";
    l.tail = "short";
  } else if (name == "bird") {
    l.ears = "crest";
    l.face = "beak";
    l.arms = "wing";
    l.legs = "bird";
    l.tail = "feather";
  } else if (name == "monster") {
    l.ears = "horns";
    l.face = "monster";
    l.body = "belly";
  } else if (name == "penguin") {
    l.ears = "none";
    l.face = "beak";
    l.arms = "flipper";
    l.body = "tux";
  } else if (name == "santa") {
    l.ears = "none";
    l.face = "hat beard";
    l.body = "suit";
    l.arms = "mitten";
  } else if (name == "snowman") {
    l.ears = "none";
    l.face = "tophat carrot";
    l.body = "snow";
    l.arms = "stick";
    l.legs = "none";
  } else if (name == "frog") {
    l.ears = "none";
    l.face = "frog";
    l.body = "belly";
  } else if (name == "robot") {
    l.ears = "antenna";
    l.face = "robot";
    l.body = "robot";
    l.arms = "robot";
  }
  return l;
}

bool has(const std::string& list, const std::string& word) {
  std::istringstream in(list);
  std::string w;
  while (in >> w)
    if (w == word) return true;
  return false;
}

void drawHead(cairo_t* cr, double w, double h, const Look& l, Rgba c, Rgba c2) {
  double cx = w / 2, cy = h * 0.58;
  double r = std::min(w * 0.4, h * 0.4);
  double line = std::max(2.0, r * 0.06);
  Rgba ear = has(l.ears, "round_dark") ? c2 : c;
  // behind the face
  if (has(l.face, "mane")) {
    starPath(cr, cx, cy, std::min(w / 2 - 2, r * 1.45), r * 1.15, 14);
    fillOutline(cr, c2, line);
  }
  if (has(l.face, "wool")) {
    for (int i = 0; i < 10; ++i) {
      double a = i * 2 * M_PI / 10;
      ellipsePath(cr, cx + r * 0.95 * std::cos(a), cy + r * 0.95 * std::sin(a), r * 0.32, r * 0.32);
    }
    fillOutline(cr, kWhite, line);
  }
  const std::string& e = l.ears;
  if (e == "round" || e == "round_dark") {
    ellipsePath(cr, cx - r * 0.72, cy - r * 0.72, r * 0.34, r * 0.34);
    ellipsePath(cr, cx + r * 0.72, cy - r * 0.72, r * 0.34, r * 0.34);
    fillOutline(cr, ear, line);
  } else if (e == "pointy") {
    for (int s = -1; s <= 1; s += 2) {
      cairo_move_to(cr, cx + s * r * 0.25, cy - r * 0.8);
      cairo_line_to(cr, cx + s * r * 0.8, cy - r * 1.35);
      cairo_line_to(cr, cx + s * r * 0.9, cy - r * 0.35);
      cairo_close_path(cr);
      fillOutline(cr, c, line);
      cairo_move_to(cr, cx + s * r * 0.42, cy - r * 0.75);
      cairo_line_to(cr, cx + s * r * 0.76, cy - r * 1.1);
      cairo_line_to(cr, cx + s * r * 0.8, cy - r * 0.55);
      cairo_close_path(cr);
      setColour(cr, parseColour("#ffc9de"));
      cairo_fill(cr);
    }
  } else if (e == "long") {
    for (int s = -1; s <= 1; s += 2) {
      double top = std::max(r * 0.45, cy - r * 1.9);
      ellipsePath(cr, cx + s * r * 0.42, (top + cy - r * 0.6) / 2, r * 0.24,
                  (cy - r * 0.6 - top) / 2 + r * 0.2);
      fillOutline(cr, c, line);
      ellipsePath(cr, cx + s * r * 0.42, (top + cy - r * 0.6) / 2, r * 0.12,
                  (cy - r * 0.6 - top) / 2);
      setColour(cr, c2);
      cairo_fill(cr);
    }
  } else if (e == "floppy" || e == "big") {
    double er = e == "big" ? r * 0.75 : r * 0.32;
    for (int s = -1; s <= 1; s += 2) {
      ellipsePath(cr, cx + s * r * (e == "big" ? 1.0 : 0.92), cy - r * 0.05, er,
                  e == "big" ? er * 1.1 : r * 0.62);
      fillOutline(cr, e == "big" ? c : darker(c, 0.25), line);
      if (e == "big") {
        ellipsePath(cr, cx + s * r * 1.02, cy - r * 0.05, er * 0.6, er * 0.7);
        setColour(cr, c2);
        cairo_fill(cr);
      }
    }
  } else if (e == "small") {
    ellipsePath(cr, cx - r * 0.6, cy - r * 0.85, r * 0.18, r * 0.16);
    ellipsePath(cr, cx + r * 0.6, cy - r * 0.85, r * 0.18, r * 0.16);
    fillOutline(cr, c, line);
  } else if (e == "side") {
    ellipsePath(cr, cx - r * 1.0, cy, r * 0.3, r * 0.3);
    ellipsePath(cr, cx + r * 1.0, cy, r * 0.3, r * 0.3);
    fillOutline(cr, c2, line);
  } else if (e == "horns") {
    Rgba horn = parseColour("#fff3bf");
    for (int s = -1; s <= 1; s += 2) {
      cairo_move_to(cr, cx + s * r * 0.35, cy - r * 0.8);
      cairo_curve_to(cr, cx + s * r * 0.5, cy - r * 1.3, cx + s * r * 0.9, cy - r * 1.35,
                     cx + s * r * 0.95, cy - r * 1.45);
      cairo_line_to(cr, cx + s * r * 0.7, cy - r * 0.7);
      cairo_close_path(cr);
      fillOutline(cr, horn, line);
    }
  } else if (e == "antenna") {
    for (int s = -1; s <= 1; s += 2) {
      cairo_move_to(cr, cx + s * r * 0.3, cy - r * 0.85);
      cairo_line_to(cr, cx + s * r * 0.6, cy - r * 1.45);
      setColour(cr, kDark);
      cairo_set_line_width(cr, line * 1.2);
      cairo_stroke(cr);
      ellipsePath(cr, cx + s * r * 0.6, cy - r * 1.45, r * 0.13, r * 0.13);
      fillOutline(cr, c2.r + c2.g + c2.b < 0.5 ? parseColour("#ff6b6b") : c2, line * 0.7);
    }
  } else if (e == "crest") {
    for (int i = -1; i <= 1; ++i) {
      ellipsePath(cr, cx + i * r * 0.25, cy - r * 1.05, r * 0.12, r * 0.3);
    }
    fillOutline(cr, c2, line);
  }
  if (has(l.face, "antlers")) {
    for (int s = -1; s <= 1; s += 2) {
      cairo_move_to(cr, cx + s * r * 0.3, cy - r * 0.8);
      cairo_line_to(cr, cx + s * r * 0.6, cy - r * 1.5);
      cairo_move_to(cr, cx + s * r * 0.5, cy - r * 1.25);
      cairo_line_to(cr, cx + s * r * 0.9, cy - r * 1.4);
      cairo_move_to(cr, cx + s * r * 0.45, cy - r * 1.1);
      cairo_line_to(cr, cx + s * r * 0.2, cy - r * 1.4);
    }
    setColour(cr, parseColour("#8d5524"));
    cairo_set_line_width(cr, line * 1.8);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
  }
  // the face
  bool robot = has(l.face, "robot");
  bool frog = has(l.face, "frog");
  if (robot)
    roundRect(cr, cx - r, cy - r * 0.85, 2 * r, 1.7 * r, r * 0.25);
  else if (frog)
    ellipsePath(cr, cx, cy + r * 0.1, r * 1.1, r * 0.8);
  else
    ellipsePath(cr, cx, cy, r, r);
  Rgba faceColour = has(l.face, "beak") && l.arms == "flipper" ? c : c;
  fillOutline(cr, faceColour, line);
  if (l.arms == "flipper") {
    ellipsePath(cr, cx, cy + r * 0.15, r * 0.7, r * 0.65);
    setColour(cr, c2);
    cairo_fill(cr);
  }
  if (frog) {
    for (int s = -1; s <= 1; s += 2) {
      ellipsePath(cr, cx + s * r * 0.5, cy - r * 0.55, r * 0.42, r * 0.42);
      fillOutline(cr, c, line);
    }
  }
  if (has(l.face, "patches")) {
    ellipsePath(cr, cx - r * 0.38, cy - r * 0.05, r * 0.26, r * 0.32);
    ellipsePath(cr, cx + r * 0.38, cy - r * 0.05, r * 0.26, r * 0.32);
    setColour(cr, c2);
    cairo_fill(cr);
  }
  if (has(l.face, "patches_cow")) {
    ellipsePath(cr, cx + r * 0.45, cy - r * 0.45, r * 0.35, r * 0.28);
    setColour(cr, c2);
    cairo_fill(cr);
  }
  if (has(l.face, "stripes")) {
    for (int s = -1; s <= 1; s += 2)
      for (int k = 0; k < 3; ++k) {
        cairo_move_to(cr, cx + s * r, cy - r * 0.3 + k * r * 0.3);
        cairo_line_to(cr, cx + s * r * 0.65, cy - r * 0.25 + k * r * 0.3);
      }
    cairo_move_to(cr, cx, cy - r);
    cairo_line_to(cr, cx, cy - r * 0.7);
    setColour(cr, c2);
    cairo_set_line_width(cr, line * 2);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
  }
  if (has(l.face, "spots")) {
    const double sp[][2] = {{-0.6, -0.45}, {0.55, -0.5}, {-0.75, 0.2}, {0.7, 0.25}, {0.05, -0.75}};
    for (const auto& p : sp)
      ellipsePath(cr, cx + p[0] * r, cy + p[1] * r, r * 0.1, r * 0.08);
    setColour(cr, c2);
    cairo_fill(cr);
  }
  if (has(l.face, "foxmask")) {
    ellipsePath(cr, cx, cy + r * 0.35, r * 0.62, r * 0.45);
    setColour(cr, c2);
    cairo_fill(cr);
  }
  if (has(l.face, "monkeyface")) {
    ellipsePath(cr, cx, cy + r * 0.1, r * 0.78, r * 0.72);
    setColour(cr, c2);
    cairo_fill(cr);
  }
  // muzzle, nose, mouth
  double mouthY = cy + r * 0.45;
  if (has(l.face, "snout") || has(l.face, "bigsnout")) {
    bool big = has(l.face, "bigsnout");
    ellipsePath(cr, cx, cy + r * 0.42, r * (big ? 0.62 : 0.42), r * (big ? 0.42 : 0.3));
    fillOutline(cr,
                big ? lighter(c2.r + c2.g + c2.b < 1.0 ? parseColour("#ffc9de") : c2, 0.2)
                    : lighter(c, 0.55),
                line * 0.7);
    if (big) {
      ellipsePath(cr, cx - r * 0.22, cy + r * 0.42, r * 0.07, r * 0.09);
      ellipsePath(cr, cx + r * 0.22, cy + r * 0.42, r * 0.07, r * 0.09);
      setColour(cr, kDark);
      cairo_fill(cr);
    } else {
      ellipsePath(cr, cx, cy + r * 0.3, r * 0.13, r * 0.09);
      setColour(cr, kDark);
      cairo_fill(cr);
    }
    mouthY = cy + r * 0.55;
  }
  if (has(l.face, "pignose")) {
    ellipsePath(cr, cx, cy + r * 0.38, r * 0.34, r * 0.24);
    fillOutline(cr, c2, line * 0.7);
    ellipsePath(cr, cx - r * 0.12, cy + r * 0.38, r * 0.06, r * 0.09);
    ellipsePath(cr, cx + r * 0.12, cy + r * 0.38, r * 0.06, r * 0.09);
    setColour(cr, darker(c2, 0.4));
    cairo_fill(cr);
    mouthY = cy + r * 0.7;
  }
  if (has(l.face, "trunk")) {
    cairo_move_to(cr, cx, cy + r * 0.2);
    cairo_curve_to(cr, cx, cy + r * 1.0, cx + r * 0.1, h - r * 0.15, cx + r * 0.5, h - r * 0.3);
    setColour(cr, darker(c, 0.35));
    cairo_set_line_width(cr, r * 0.42);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke_preserve(cr);
    setColour(cr, c);
    cairo_set_line_width(cr, r * 0.32);
    cairo_stroke(cr);
    mouthY = cy + r * 0.6;
  }
  if (has(l.face, "beak")) {
    cairo_move_to(cr, cx - r * 0.22, cy + r * 0.2);
    cairo_line_to(cr, cx + r * 0.22, cy + r * 0.2);
    cairo_line_to(cr, cx, cy + r * 0.55);
    cairo_close_path(cr);
    fillOutline(cr, parseColour("#ff922b"), line * 0.7);
  }
  if (has(l.face, "carrot")) {
    cairo_move_to(cr, cx, cy + r * 0.1);
    cairo_line_to(cr, cx + r * 0.7, cy + r * 0.25);
    cairo_line_to(cr, cx, cy + r * 0.38);
    cairo_close_path(cr);
    fillOutline(cr, parseColour("#ff922b"), line * 0.7);
    for (int i = -2; i <= 2; ++i)
      ellipsePath(cr, cx + i * r * 0.16, cy + r * 0.6 - std::abs(i) * r * 0.05, r * 0.05, r * 0.05);
    setColour(cr, kDark);
    cairo_fill(cr);
  }
  if (has(l.face, "beard")) {
    for (int i = 0; i < 7; ++i) {
      double a = M_PI * (0.05 + 0.9 * i / 6);
      ellipsePath(cr, cx + r * 0.75 * std::cos(a), cy + r * 0.35 + r * 0.55 * std::sin(a), r * 0.3,
                  r * 0.3);
    }
    fillOutline(cr, kWhite, line * 0.6);
    ellipsePath(cr, cx, cy + r * 0.2, r * 0.14, r * 0.1);
    setColour(cr, parseColour("#ff8787"));
    cairo_fill(cr);
    mouthY = cy + r * 0.5;
  }
  if (has(l.face, "monster")) {
    cairo_arc(cr, cx, cy + r * 0.3, r * 0.5, 0.1 * M_PI, 0.9 * M_PI);
    cairo_close_path(cr);
    fillOutline(cr, parseColour("#862e9c"), line);
    for (int s = -1; s <= 1; s += 2) {
      cairo_move_to(cr, cx + s * r * 0.2, cy + r * 0.38);
      cairo_line_to(cr, cx + s * r * 0.3, cy + r * 0.55);
      cairo_line_to(cr, cx + s * r * 0.4, cy + r * 0.36);
      cairo_close_path(cr);
    }
    setColour(cr, kWhite);
    cairo_fill(cr);
  } else if (robot) {
    roundRect(cr, cx - r * 0.5, cy + r * 0.35, r, r * 0.25, r * 0.08);
    fillOutline(cr, parseColour("#343a40"), line * 0.6);
    for (int i = 1; i < 4; ++i) {
      cairo_move_to(cr, cx - r * 0.5 + i * r * 0.25, cy + r * 0.35);
      cairo_line_to(cr, cx - r * 0.5 + i * r * 0.25, cy + r * 0.6);
    }
    setColour(cr, parseColour("#adb5bd"));
    cairo_set_line_width(cr, line * 0.6);
    cairo_stroke(cr);
  } else {
    cairo_arc(cr, cx, mouthY - r * 0.15, r * (frog ? 0.6 : 0.25), 0.2 * M_PI, 0.8 * M_PI);
    setColour(cr, kDark);
    cairo_set_line_width(cr, line);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
  }
  if (has(l.face, "whiskers")) {
    for (int s = -1; s <= 1; s += 2)
      for (int k = -1; k <= 1; ++k) {
        cairo_move_to(cr, cx + s * r * 0.45, cy + r * 0.4 + k * r * 0.08);
        cairo_line_to(cr, cx + s * r * 0.95, cy + r * 0.35 + k * r * 0.18);
      }
    setColour(cr, kDark);
    cairo_set_line_width(cr, line * 0.5);
    cairo_stroke(cr);
  }
  // rosy cheeks on everyone
  if (!robot) {
    ellipsePath(cr, cx - r * 0.6, cy + r * 0.3, r * 0.14, r * 0.09);
    ellipsePath(cr, cx + r * 0.6, cy + r * 0.3, r * 0.14, r * 0.09);
    setColour(cr, withAlpha(parseColour("#ff6b9d"), 0.45));
    cairo_fill(cr);
  }
  // on top of the head
  if (has(l.face, "hat")) {
    cairo_move_to(cr, cx - r * 0.95, cy - r * 0.45);
    cairo_curve_to(cr, cx - r * 0.6, cy - r * 1.4, cx + r * 0.3, cy - r * 1.5, cx + r * 0.95,
                   cy - r * 1.2);
    cairo_line_to(cr, cx + r * 0.95, cy - r * 0.45);
    cairo_close_path(cr);
    fillOutline(cr, c2.r + c2.g + c2.b > 2.5 ? parseColour("#e03131") : c2, line);
    roundRect(cr, cx - r * 1.05, cy - r * 0.62, r * 2.1, r * 0.3, r * 0.15);
    fillOutline(cr, kWhite, line * 0.7);
    ellipsePath(cr, cx + r * 0.95, cy - r * 1.2, r * 0.2, r * 0.2);
    fillOutline(cr, kWhite, line * 0.7);
  }
  if (has(l.face, "tophat")) {
    roundRect(cr, cx - r * 0.9, cy - r * 0.95, r * 1.8, r * 0.2, r * 0.08);
    roundRect(cr, cx - r * 0.55, cy - r * 1.75, r * 1.1, r * 0.9, r * 0.08);
    fillOutline(cr, kDark, line);
    cairo_rectangle(cr, cx - r * 0.55, cy - r * 1.1, r * 1.1, r * 0.16);
    setColour(cr, c2);
    cairo_fill(cr);
  }
}

void drawEye(cairo_t* cr, double w, double h, bool big) {
  double r = std::min(w, h) / 2 - 1.5;
  ellipsePath(cr, w / 2, h / 2, r, r);
  fillOutline(cr, kWhite, std::max(1.5, r * 0.15));
  ellipsePath(cr, w / 2 + r * 0.1, h / 2 + r * 0.05, r * (big ? 0.5 : 0.6), r * (big ? 0.5 : 0.6));
  setColour(cr, kDark);
  cairo_fill(cr);
  ellipsePath(cr, w / 2 + r * 0.3, h / 2 - r * 0.2, r * 0.2, r * 0.2);
  setColour(cr, kWhite);
  cairo_fill(cr);
}

void drawBody(cairo_t* cr, double w, double h, const Look& l, Rgba c, Rgba c2) {
  double line = std::max(2.0, std::min(w, h) * 0.04);
  const std::string& b = l.body;
  if (b == "snow") {
    ellipsePath(cr, w / 2, h * 0.6, w / 2 - line, h * 0.4 - line);
    ellipsePath(cr, w / 2, h * 0.22, w * 0.36, h * 0.22);
    fillOutline(cr, c, line);
    roundRect(cr, w * 0.2, h * 0.02, w * 0.6, h * 0.12, h * 0.06);
    fillOutline(cr, c2, line * 0.7);
    for (int i = 0; i < 3; ++i)
      ellipsePath(cr, w / 2, h * (0.4 + 0.14 * i), w * 0.05, w * 0.05);
    setColour(cr, kDark);
    cairo_fill(cr);
    return;
  }
  if (b == "robot") {
    roundRect(cr, line, line, w - 2 * line, h - 2 * line, w * 0.12);
    fillOutline(cr, c, line);
    roundRect(cr, w * 0.25, h * 0.25, w * 0.5, h * 0.4, w * 0.06);
    fillOutline(cr, c2, line * 0.7);
    for (int i = 0; i < 3; ++i)
      ellipsePath(cr, w * (0.35 + 0.15 * i), h * 0.8, w * 0.05, w * 0.05);
    setColour(cr, parseColour("#ff6b6b"));
    cairo_fill(cr);
    return;
  }
  ellipsePath(cr, w / 2, h / 2, w / 2 - line, h / 2 - line);
  fillOutline(cr, c, line);
  cairo_save(cr);
  ellipsePath(cr, w / 2, h / 2, w / 2 - line, h / 2 - line);
  cairo_clip(cr);
  if (b == "belly" || b == "spots" || b == "patches") {
    ellipsePath(cr, w / 2, h * 0.58, w * 0.3, h * 0.32);
    setColour(cr, lighter(c, 0.55));
    cairo_fill(cr);
  }
  if (b == "stripes") {
    for (int i = 0; i < 4; ++i)
      cairo_rectangle(cr, 0, h * (0.12 + 0.22 * i), w, h * 0.1);
    setColour(cr, c2);
    cairo_fill(cr);
  }
  if (b == "spots") {
    const double sp[][2] = {{0.25, 0.3}, {0.7, 0.35}, {0.3, 0.7}, {0.75, 0.7}, {0.5, 0.2}};
    for (const auto& p : sp)
      ellipsePath(cr, w * p[0], h * p[1], w * 0.07, h * 0.06);
    setColour(cr, c2);
    cairo_fill(cr);
  }
  if (b == "patches") {
    ellipsePath(cr, w * 0.22, h * 0.35, w * 0.2, h * 0.18);
    ellipsePath(cr, w * 0.8, h * 0.65, w * 0.18, h * 0.2);
    setColour(cr, c2);
    cairo_fill(cr);
  }
  if (b == "wool") {
    for (int i = 0; i < 12; ++i) {
      double a = i * 2 * M_PI / 12;
      ellipsePath(cr, w / 2 + w * 0.42 * std::cos(a), h / 2 + h * 0.42 * std::sin(a), w * 0.14,
                  w * 0.14);
    }
    setColour(cr, lighter(c, 0.3));
    cairo_fill(cr);
  }
  if (b == "tux") {
    ellipsePath(cr, w / 2, h * 0.55, w * 0.34, h * 0.42);
    setColour(cr, c2);
    cairo_fill(cr);
  }
  if (b == "suit") {
    cairo_rectangle(cr, 0, h * 0.55, w, h * 0.12);
    setColour(cr, kDark);
    cairo_fill(cr);
    roundRect(cr, w * 0.42, h * 0.53, w * 0.16, h * 0.16, 3);
    setColour(cr, parseColour("#fcc419"));
    cairo_fill(cr);
    cairo_rectangle(cr, w * 0.45, 0, w * 0.1, h * 0.53);
    setColour(cr, c2);
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

void drawArm(cairo_t* cr, double w, double h, const Look& l, Rgba c, Rgba c2) {
  double line = std::max(2.0, w * 0.08);
  if (l.arms == "dark") c = c2;
  if (l.arms == "wing") {
    cairo_move_to(cr, w * 0.5, line);
    cairo_curve_to(cr, w - line, h * 0.2, w - line, h * 0.8, w * 0.5, h - line);
    cairo_curve_to(cr, line, h * 0.7, line, h * 0.3, w * 0.5, line);
    cairo_close_path(cr);
    fillOutline(cr, l.body == "stripes" ? withAlpha(parseColour("#e7f5ff"), 0.85) : c2, line);
  } else if (l.arms == "flipper") {
    ellipsePath(cr, w / 2, h / 2, w / 2 - line, h / 2 - line);
    fillOutline(cr, c, line);
  } else if (l.arms == "stick") {
    cairo_move_to(cr, w / 2, 2);
    cairo_line_to(cr, w / 2, h - 4);
    cairo_move_to(cr, w / 2, h * 0.7);
    cairo_line_to(cr, w * 0.1, h * 0.9);
    cairo_move_to(cr, w / 2, h * 0.75);
    cairo_line_to(cr, w * 0.9, h * 0.95);
    setColour(cr, parseColour("#8d5524"));
    cairo_set_line_width(cr, w * 0.16);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
  } else {
    Rgba arm = l.arms == "robot" ? darker(c, 0.15) : c;
    roundRect(cr, line, line, w - 2 * line, h - 2 * line, l.arms == "robot" ? w * 0.2 : w / 2);
    fillOutline(cr, arm, line);
    ellipsePath(cr, w / 2, h - w / 2, w / 2 - line, w / 2 - line);
    fillOutline(cr, l.arms == "mitten" ? parseColour("#2b8a3e") : darker(arm, 0.1), line);
  }
}

void drawLeg(cairo_t* cr, double w, double h, const Look& l, Rgba c, Rgba c2) {
  double line = std::max(2.0, h * 0.08);
  if (l.legs == "bird") {
    cairo_move_to(cr, w / 2, 0);
    cairo_line_to(cr, w / 2, h * 0.8);
    cairo_move_to(cr, w * 0.15, h - line);
    cairo_line_to(cr, w / 2, h * 0.75);
    cairo_line_to(cr, w * 0.85, h - line);
    setColour(cr, parseColour("#f76707"));
    cairo_set_line_width(cr, line * 1.3);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    return;
  }
  Rgba foot =
      l.body == "suit" ? kDark : (l.body == "tux" ? parseColour("#ff922b") : darker(c, 0.12));
  if (l.arms == "dark") foot = c2;
  ellipsePath(cr, w / 2, h / 2, w / 2 - line, h / 2 - line);
  fillOutline(cr, foot, line);
}

void drawTail(cairo_t* cr, double w, double h, const std::string& t, Rgba c, Rgba c2) {
  double line = std::max(2.0, std::min(w, h) * 0.06);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  if (t == "puff") {
    ellipsePath(cr, w * 0.35, h * 0.6, w * 0.3, w * 0.3);
    fillOutline(cr, lighter(c, 0.4), line);
  } else if (t == "curl") {
    cairo_move_to(cr, line, h * 0.7);
    cairo_curve_to(cr, w * 0.5, h * 0.95, w * 0.95, h * 0.5, w * 0.6, h * 0.25);
    cairo_curve_to(cr, w * 0.4, h * 0.1, w * 0.3, h * 0.4, w * 0.55, h * 0.45);
    setColour(cr, darker(c, 0.3));
    cairo_set_line_width(cr, std::min(w, h) * 0.16);
    cairo_stroke_preserve(cr);
    setColour(cr, c);
    cairo_set_line_width(cr, std::min(w, h) * 0.1);
    cairo_stroke(cr);
  } else if (t == "bushy") {
    cairo_move_to(cr, line, h * 0.8);
    cairo_curve_to(cr, w * 0.5, h * 0.95, w * 0.9, h * 0.5, w * 0.75, h * 0.1);
    cairo_curve_to(cr, w * 0.4, h * 0.3, w * 0.3, h * 0.5, line, h * 0.8);
    fillOutline(cr, c, line);
    ellipsePath(cr, w * 0.75, h * 0.16, w * 0.12, h * 0.1);
    setColour(cr, kWhite);
    cairo_fill(cr);
  } else if (t == "feather") {
    for (int i = 0; i < 3; ++i) {
      cairo_save(cr);
      cairo_translate(cr, line, h * 0.7);
      cairo_rotate(cr, -0.4 - i * 0.35);
      ellipsePath(cr, w * 0.42, 0, w * 0.42, h * 0.12);
      cairo_restore(cr);
    }
    fillOutline(cr, c2, line);
  } else {
    // long or short: a curved line with a tuft
    double len = t == "short" ? 0.5 : 1.0;
    cairo_move_to(cr, line, h * 0.8);
    cairo_curve_to(cr, w * 0.6 * len, h * 0.9, w * 0.9 * len, h * (1 - 0.7 * len),
                   w * 0.7 * len + line, h * (1 - 0.85 * len));
    setColour(cr, darker(c, 0.3));
    cairo_set_line_width(cr, std::min(w, h) * 0.14);
    cairo_stroke_preserve(cr);
    setColour(cr, c);
    cairo_set_line_width(cr, std::min(w, h) * 0.09);
    cairo_stroke(cr);
    if (t == "long") {
      ellipsePath(cr, w * 0.7 + line, h * 0.15, w * 0.1, w * 0.1);
      setColour(cr, darker(c2, 0.1));
      cairo_fill(cr);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// [things]
// ---------------------------------------------------------------------------------------------

void shapePath(cairo_t* cr, const std::string& s, double w, double h) {
  double cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 - 4;
  if (s == "circle")
    ellipsePath(cr, cx, cy, r, r);
  else if (s == "ellipse")
    ellipsePath(cr, cx, cy, w / 2 - 4, h * 0.36);
  else if (s == "square")
    roundRect(cr, cx - r * 0.85, cy - r * 0.85, r * 1.7, r * 1.7, r * 0.12);
  else if (s == "rectangle")
    roundRect(cr, 4, cy - h * 0.3, w - 8, h * 0.6, r * 0.1);
  else if (s == "triangle")
    polygonPath(cr, cx, cy + r * 0.15, r * 1.05, 3, -M_PI / 2);
  else if (s == "diamond")
    polygonPath(cr, cx, cy, r, 4, -M_PI / 2);
  else if (s == "pentagon")
    polygonPath(cr, cx, cy + r * 0.05, r, 5, -M_PI / 2);
  else if (s == "hexagon")
    polygonPath(cr, cx, cy, r, 6, 0);
  else if (s == "star")
    starPath(cr, cx, cy + r * 0.08, r, r * 0.5, 5);
  else if (s == "heart")
    heartPath(cr, cx, cy, r * 2.1);
  else
    ellipsePath(cr, cx, cy, r, r);
}

void drawToyBody(cairo_t* cr, double w, double h, const std::string& toy, Rgba c, Rgba c2) {
  double line = std::max(2.0, std::min(w, h) * 0.035);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  if (toy == "ball") {
    double r = std::min(w, h) / 2 - line;
    ellipsePath(cr, w / 2, h / 2, r, r);
    fillOutline(cr, c, line);
    cairo_save(cr);
    ellipsePath(cr, w / 2, h / 2, r, r);
    cairo_clip(cr);
    cairo_rectangle(cr, 0, h / 2 - r * 0.22, w, r * 0.44);
    setColour(cr, c2);
    cairo_fill(cr);
    cairo_restore(cr);
    ellipsePath(cr, w * 0.35, h * 0.3, r * 0.18, r * 0.1);
    setColour(cr, withAlpha(kWhite, 0.6));
    cairo_fill(cr);
  } else if (toy == "blowout") {
    cairo_move_to(cr, w * 0.1, h * 0.75);
    cairo_line_to(cr, w * 0.45, h * 0.62);
    cairo_line_to(cr, w * 0.45, h * 0.82);
    cairo_close_path(cr);
    fillOutline(cr, c2, line);
    cairo_move_to(cr, w * 0.45, h * 0.72);
    cairo_curve_to(cr, w * 0.95, h * 0.72, w * 0.95, h * 0.2, w * 0.65, h * 0.25);
    cairo_curve_to(cr, w * 0.5, h * 0.3, w * 0.6, h * 0.5, w * 0.72, h * 0.42);
    setColour(cr, darker(c, 0.3));
    cairo_set_line_width(cr, h * 0.16);
    cairo_stroke_preserve(cr);
    setColour(cr, c);
    cairo_set_line_width(cr, h * 0.12);
    cairo_stroke(cr);
  } else if (toy == "rattle") {
    cairo_move_to(cr, w / 2, h * 0.5);
    cairo_line_to(cr, w / 2, h * 0.95);
    setColour(cr, c2);
    cairo_set_line_width(cr, w * 0.12);
    cairo_stroke(cr);
    ellipsePath(cr, w / 2, h * 0.92, w * 0.12, w * 0.08);
    fillOutline(cr, c2, line);
    ellipsePath(cr, w / 2, h * 0.3, w * 0.4, h * 0.28);
    fillOutline(cr, c, line);
    for (int i = 0; i < 5; ++i)
      ellipsePath(cr, w * (0.25 + 0.12 * i), h * (0.18 + (i % 2) * 0.16), w * 0.04, w * 0.04);
    setColour(cr, kWhite);
    cairo_fill(cr);
  } else if (toy == "pyramid") {
    const char* rings[] = {"#ff6b6b", "#ffa94d", "#ffe066", "#8ce99a", "#74c0fc"};
    roundRect(cr, w * 0.1, h * 0.9, w * 0.8, h * 0.08, 4);
    fillOutline(cr, parseColour("#8d5524"), line);
    cairo_rectangle(cr, w * 0.46, h * 0.05, w * 0.08, h * 0.85);
    fillOutline(cr, parseColour("#8d5524"), line);
    for (int i = 0; i < 5; ++i) {
      double rw = w * (0.8 - 0.12 * i), y = h * (0.8 - 0.15 * i);
      ellipsePath(cr, w / 2, y, rw / 2, h * 0.075);
      fillOutline(cr, parseColour(rings[i]), line);
    }
    ellipsePath(cr, w / 2, h * 0.08, w * 0.08, w * 0.08);
    fillOutline(cr, c, line);
  } else if (toy == "whirligig" || toy == "yoyo") {
    // a stick (the pinwheel) or a string with a finger loop (the yo-yo)
    if (toy == "whirligig") {
      cairo_rectangle(cr, w * 0.46, h * 0.02, w * 0.08, h * 0.96);
      fillOutline(cr, parseColour("#8d5524"), line);
    } else {
      cairo_move_to(cr, w / 2, h * 0.95);
      cairo_line_to(cr, w / 2, h * 0.05);
      setColour(cr, parseColour("#495057"));
      cairo_set_line_width(cr, 3);
      cairo_stroke(cr);
      ellipsePath(cr, w / 2, h * 0.06, w * 0.1, w * 0.06);
      setColour(cr, parseColour("#495057"));
      cairo_set_line_width(cr, 3);
      cairo_stroke(cr);
    }
  } else if (toy == "windmill") {
    cairo_move_to(cr, w * 0.25, h - line);
    cairo_line_to(cr, w * 0.38, line);
    cairo_line_to(cr, w * 0.62, line);
    cairo_line_to(cr, w * 0.75, h - line);
    cairo_close_path(cr);
    fillOutline(cr, c2, line);
    roundRect(cr, w * 0.43, h * 0.65, w * 0.14, h * 0.33, w * 0.07);
    fillOutline(cr, c, line);
    ellipsePath(cr, w / 2, h * 0.35, w * 0.06, w * 0.06);
    fillOutline(cr, parseColour("#a5d8ff"), line);
  }
}

void drawToyHead(cairo_t* cr, double w, double h, const std::string& toy, Rgba c, Rgba c2) {
  double line = std::max(2.0, w * 0.025);
  double cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 - line;
  if (toy == "windmill" || toy == "whirligig") {
    const char* cols[] = {"#ff6b6b", "#ffe066", "#74c0fc", "#8ce99a"};
    for (int i = 0; i < 4; ++i) {
      cairo_save(cr);
      cairo_translate(cr, cx, cy);
      cairo_rotate(cr, i * M_PI / 2);
      if (toy == "windmill") {
        roundRect(cr, -r * 0.12, -r, r * 0.24, r * 0.95, r * 0.05);
        fillOutline(cr, i % 2 ? c : lighter(c, 0.4), line);
      } else {
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, 0, -r);
        cairo_curve_to(cr, r * 0.6, -r * 0.8, r * 0.6, -r * 0.3, 0, 0);
        fillOutline(cr, parseColour(cols[i]), line);
      }
      cairo_restore(cr);
    }
    ellipsePath(cr, cx, cy, r * 0.12, r * 0.12);
    fillOutline(cr, c2, line);
  } else { // yo-yo disc
    ellipsePath(cr, cx, cy, r, r);
    fillOutline(cr, c, line);
    ellipsePath(cr, cx, cy, r * 0.6, r * 0.6);
    fillOutline(cr, c2, line);
    ellipsePath(cr, cx, cy, r * 0.15, r * 0.15);
    setColour(cr, kDark);
    cairo_fill(cr);
  }
}

void drawVehicleBody(cairo_t* cr, double w, double h, const std::string& v, Rgba c, Rgba c2) {
  double line = std::max(2.0, h * 0.035);
  Rgba glass = parseColour("#a5d8ff");
  if (v == "plane") {
    roundRect(cr, w * 0.05, h * 0.4, w * 0.85, h * 0.28, h * 0.14);
    fillOutline(cr, c, line);
    cairo_move_to(cr, w * 0.05, h * 0.45);
    cairo_line_to(cr, w * 0.02, h * 0.1);
    cairo_line_to(cr, w * 0.2, h * 0.42);
    cairo_close_path(cr);
    fillOutline(cr, c2.r + c2.g + c2.b > 2.5 ? parseColour("#ff6b6b") : c2, line);
    cairo_move_to(cr, w * 0.35, h * 0.55);
    cairo_line_to(cr, w * 0.55, h * 0.95);
    cairo_line_to(cr, w * 0.62, h * 0.55);
    cairo_close_path(cr);
    fillOutline(cr, darker(c, 0.15), line);
    for (int i = 0; i < 4; ++i)
      ellipsePath(cr, w * (0.3 + 0.1 * i), h * 0.5, h * 0.04, h * 0.04);
    fillOutline(cr, glass, line * 0.6);
    ellipsePath(cr, w * 0.85, h * 0.52, h * 0.08, h * 0.07);
    fillOutline(cr, glass, line * 0.6);
    return;
  }
  if (v == "helicopter") {
    cairo_rectangle(cr, w * 0.05, h * 0.42, w * 0.4, h * 0.08);
    fillOutline(cr, darker(c, 0.1), line);
    cairo_move_to(cr, w * 0.02, h * 0.25);
    cairo_line_to(cr, w * 0.1, h * 0.46);
    setColour(cr, darker(c, 0.2));
    cairo_set_line_width(cr, h * 0.06);
    cairo_stroke(cr);
    ellipsePath(cr, w * 0.62, h * 0.48, w * 0.3, h * 0.3);
    fillOutline(cr, c, line);
    ellipsePath(cr, w * 0.75, h * 0.42, w * 0.13, h * 0.16);
    fillOutline(cr, glass, line * 0.6);
    cairo_rectangle(cr, w * 0.6, h * 0.06, w * 0.04, h * 0.14);
    fillOutline(cr, kDark, 0);
    cairo_move_to(cr, w * 0.4, h * 0.9);
    cairo_line_to(cr, w * 0.9, h * 0.9);
    cairo_move_to(cr, w * 0.5, h * 0.75);
    cairo_line_to(cr, w * 0.48, h * 0.9);
    cairo_move_to(cr, w * 0.75, h * 0.75);
    cairo_line_to(cr, w * 0.78, h * 0.9);
    setColour(cr, parseColour("#495057"));
    cairo_set_line_width(cr, h * 0.04);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    return;
  }
  if (v == "boat") {
    cairo_move_to(cr, w * 0.02, h * 0.55);
    cairo_line_to(cr, w * 0.98, h * 0.55);
    cairo_line_to(cr, w * 0.82, h * 0.92);
    cairo_line_to(cr, w * 0.15, h * 0.92);
    cairo_close_path(cr);
    fillOutline(cr, c2, line);
    roundRect(cr, w * 0.25, h * 0.28, w * 0.5, h * 0.28, h * 0.04);
    fillOutline(cr, c, line);
    for (int i = 0; i < 3; ++i)
      ellipsePath(cr, w * (0.35 + 0.15 * i), h * 0.42, h * 0.05, h * 0.05);
    fillOutline(cr, glass, line * 0.6);
    for (int i = 0; i < 5; ++i) {
      cairo_arc(cr, w * (0.1 + 0.2 * i), h * 0.97, w * 0.1, M_PI, 2 * M_PI);
    }
    setColour(cr, parseColour("#4dabf7"));
    cairo_set_line_width(cr, h * 0.04);
    cairo_stroke(cr);
    return;
  }
  if (v == "motorcycle") {
    cairo_move_to(cr, w * 0.22, h * 0.7);
    cairo_line_to(cr, w * 0.45, h * 0.45);
    cairo_line_to(cr, w * 0.75, h * 0.45);
    cairo_line_to(cr, w * 0.8, h * 0.7);
    setColour(cr, parseColour("#495057"));
    cairo_set_line_width(cr, h * 0.06);
    cairo_stroke(cr);
    roundRect(cr, w * 0.35, h * 0.38, w * 0.35, h * 0.16, h * 0.08);
    fillOutline(cr, c, line);
    cairo_move_to(cr, w * 0.78, h * 0.5);
    cairo_line_to(cr, w * 0.8, h * 0.22);
    cairo_line_to(cr, w * 0.88, h * 0.2);
    setColour(cr, kDark);
    cairo_set_line_width(cr, h * 0.04);
    cairo_stroke(cr);
    // rider: a smiling helmet
    ellipsePath(cr, w * 0.5, h * 0.18, h * 0.14, h * 0.14);
    fillOutline(cr, parseColour("#ffd43b"), line);
    cairo_rectangle(cr, w * 0.44, h * 0.28, w * 0.12, h * 0.14);
    fillOutline(cr, c2.r + c2.g + c2.b < 0.5 ? parseColour("#4dabf7") : c2, line);
    return;
  }
  bool train = v == "train", truck = v == "firetruck";
  double bodyTop = train ? h * 0.35 : h * 0.42;
  roundRect(cr, w * 0.03, bodyTop, w * 0.94, h * 0.78 - bodyTop, h * 0.1);
  fillOutline(cr, c, line);
  if (train) {
    roundRect(cr, w * 0.55, h * 0.08, w * 0.38, h * 0.32, h * 0.05);
    fillOutline(cr, c2, line);
    roundRect(cr, w * 0.62, h * 0.14, w * 0.24, h * 0.16, h * 0.03);
    fillOutline(cr, glass, line * 0.6);
    cairo_rectangle(cr, w * 0.03, h * 0.52, w * 0.5, h * 0.06);
    setColour(cr, parseColour("#ffd43b"));
    cairo_fill(cr);
    cairo_move_to(cr, w * 0.0, h * 0.78);
    cairo_line_to(cr, w * 0.08, h * 0.6);
    setColour(cr, kDark);
    cairo_set_line_width(cr, h * 0.04);
    cairo_stroke(cr);
    ellipsePath(cr, w * 0.5, h * 0.82, h * 0.1, h * 0.1);
    fillOutline(cr, parseColour("#343a40"), line);
  } else {
    // cabin with two windows
    cairo_move_to(cr, w * 0.22, bodyTop);
    cairo_line_to(cr, w * 0.32, h * 0.12);
    cairo_line_to(cr, w * 0.68, h * 0.12);
    cairo_line_to(cr, w * 0.8, bodyTop);
    cairo_close_path(cr);
    fillOutline(cr, truck ? darker(c, 0.1) : c, line);
    cairo_move_to(cr, w * 0.29, bodyTop - 4);
    cairo_line_to(cr, w * 0.36, h * 0.18);
    cairo_line_to(cr, w * 0.49, h * 0.18);
    cairo_line_to(cr, w * 0.49, bodyTop - 4);
    cairo_close_path(cr);
    cairo_move_to(cr, w * 0.53, bodyTop - 4);
    cairo_line_to(cr, w * 0.53, h * 0.18);
    cairo_line_to(cr, w * 0.65, h * 0.18);
    cairo_line_to(cr, w * 0.73, bodyTop - 4);
    cairo_close_path(cr);
    fillOutline(cr, glass, line * 0.6);
    if (truck) {
      for (int i = 0; i < 6; ++i) {
        cairo_move_to(cr, w * (0.05 + 0.05 * i), h * 0.48);
        cairo_line_to(cr, w * (0.05 + 0.05 * i), h * 0.6);
      }
      cairo_move_to(cr, w * 0.04, h * 0.48);
      cairo_line_to(cr, w * 0.32, h * 0.48);
      cairo_move_to(cr, w * 0.04, h * 0.6);
      cairo_line_to(cr, w * 0.32, h * 0.6);
      setColour(cr, c2);
      cairo_set_line_width(cr, h * 0.025);
      cairo_stroke(cr);
    }
    if (v == "police") {
      cairo_rectangle(cr, w * 0.03, h * 0.55, w * 0.94, h * 0.08);
      setColour(cr, c2);
      cairo_fill(cr);
    }
    ellipsePath(cr, w * 0.93, h * 0.52, h * 0.05, h * 0.05);
    fillOutline(cr, parseColour("#ffe066"), line * 0.5);
  }
}

void drawWheel(cairo_t* cr, double w, double h) {
  double r = std::min(w, h) / 2 - 1.5;
  ellipsePath(cr, w / 2, h / 2, r, r);
  fillOutline(cr, parseColour("#343a40"), std::max(1.5, r * 0.1));
  ellipsePath(cr, w / 2, h / 2, r * 0.5, r * 0.5);
  setColour(cr, parseColour("#ced4da"));
  cairo_fill(cr);
  // a spoke so the turning shows
  cairo_rectangle(cr, w / 2 - r * 0.1, h / 2 - r * 0.5, r * 0.2, r);
  setColour(cr, parseColour("#868e96"));
  cairo_fill(cr);
}

void drawVehicleTop(cairo_t* cr, double w, double h, const std::string& v, Rgba c) {
  double line = std::max(2.0, h * 0.06);
  if (v == "helicopter") {
    roundRect(cr, 2, h * 0.35, w - 4, h * 0.3, h * 0.15);
    fillOutline(cr, parseColour("#495057"), line);
  } else if (v == "police" || v == "firetruck") {
    roundRect(cr, w * 0.2, h * 0.2, w * 0.6, h * 0.7, h * 0.2);
    fillOutline(cr, v == "police" ? parseColour("#4dabf7") : parseColour("#ffd43b"), line);
    roundRect(cr, w * 0.2, h * 0.2, w * 0.3, h * 0.7, h * 0.2);
    setColour(cr, parseColour("#fa5252"));
    cairo_fill(cr);
  } else { // chimney with a puff of smoke
    cairo_move_to(cr, w * 0.3, h);
    cairo_line_to(cr, w * 0.25, h * 0.45);
    cairo_line_to(cr, w * 0.75, h * 0.45);
    cairo_line_to(cr, w * 0.7, h);
    cairo_close_path(cr);
    fillOutline(cr, v == "boat" ? c : parseColour("#343a40"), line);
    ellipsePath(cr, w * 0.5, h * 0.2, w * 0.3, h * 0.18);
    setColour(cr, withAlpha(parseColour("#dee2e6"), 0.9));
    cairo_fill(cr);
  }
}

// ---------------------------------------------------------------------------------------------
// [rig]
// ---------------------------------------------------------------------------------------------

void eyes(Rig& rig, const std::string& parent, double ex, double ey, double size, bool big) {
  rig.bone("eye_l", parent, -ex, ey);
  rig.bone("eye_r", parent, ex, ey);
  rig.region("eye", size, size, [big](cairo_t* cr, double w, double h) { drawEye(cr, w, h, big); });
  rig.part("eye_l", "eye_l", "eye", 0, 0, -1);
  rig.part("eye_r", "eye_r", "eye", 0, 0);
}

Rig critterRig(const Item& item, double W, double H, const std::string& lookName) {
  Rig rig;
  rig.W = W;
  rig.H = H;
  rig.family = "critter";
  Look l = lookFor(lookName);
  Rgba c = parseColour(item.str("colour", "#ffa94d"));
  Rgba c2 = parseColour(item.str("colour2", "#fff4e6"));
  bool snow = l.body == "snow";
  double legH = l.legs == "none" ? 0 : H * 0.14;
  double bodyW = W * (snow ? 0.86 : 0.66), bodyH = H * (snow ? 0.5 : 0.4);
  double bodyBottom = l.legs == "none" ? 0 : legH * 0.45;
  double bodyY = bodyBottom + bodyH / 2;
  // the head overlaps the top of the body (a frog's sits lower) and reaches the top of the row
  double headBase = bodyBottom + bodyH * (lookName == "frog" ? 0.75 : 0.9);
  double headW = W * 0.98, headH = H - headBase;
  double faceR = std::min(headW * 0.4, headH * 0.4);
  // the head region's face centre is at 58 % of its height from the top
  double headBoneY = headBase + headH * 0.42; // world y of the face centre
  rig.bone("root", "", 0, 0);
  rig.bone("body", "root", 0, bodyY);
  rig.bone("head", "body", 0, headBoneY - bodyY);
  double armW = W * 0.18, armH = H * (l.arms == "wing" ? 0.26 : 0.24);
  if (l.arms == "stick") armH = H * 0.3;
  double shoulderX = bodyW * 0.42, shoulderY = bodyH * (snow ? 0.05 : 0.28);
  if (l.arms != "none") {
    rig.bone("arm_l", "body", -shoulderX, shoulderY);
    rig.bone("arm_r", "body", shoulderX, shoulderY);
  }
  if (legH > 0) {
    rig.bone("leg_l", "body", -bodyW * 0.26, -bodyH / 2 + legH * 0.1);
    rig.bone("leg_r", "body", bodyW * 0.26, -bodyH / 2 + legH * 0.1);
  }
  // the tail stays inside the size row: bone at 30 % of the body, region 26 % of the width
  if (!l.tail.empty()) rig.bone("tail", "body", bodyW * 0.3, -bodyH * 0.15);

  // regions
  if (!l.tail.empty()) {
    std::string t = l.tail;
    rig.region("tail", W * 0.26, H * 0.3,
               [t, c, c2](cairo_t* cr, double w, double h) { drawTail(cr, w, h, t, c, c2); });
    rig.part("tail", "tail", "tail", W * 0.13 - 4, H * 0.08);
  }
  if (legH > 0) {
    rig.region("leg", W * 0.24, legH,
               [l, c, c2](cairo_t* cr, double w, double h) { drawLeg(cr, w, h, l, c, c2); });
    rig.part("leg_l", "leg_l", "leg", 0, 0, -1);
    rig.part("leg_r", "leg_r", "leg", 0, 0);
  }
  rig.region("body", bodyW, bodyH,
             [l, c, c2](cairo_t* cr, double w, double h) { drawBody(cr, w, h, l, c, c2); });
  rig.part("body", "body", "body", 0, 0);
  if (l.arms != "none") {
    rig.region("arm", armW, armH,
               [l, c, c2](cairo_t* cr, double w, double h) { drawArm(cr, w, h, l, c, c2); });
    // the arm hangs from the shoulder, so turning the bone swings it
    double hang = -armH / 2 + armW * 0.4;
    rig.part("arm_l", "arm_l", "arm", 0, hang, -1);
    rig.part("arm_r", "arm_r", "arm", 0, hang);
  }
  rig.region("head", headW, headH,
             [l, c, c2](cairo_t* cr, double w, double h) { drawHead(cr, w, h, l, c, c2); });
  rig.part("head", "head", "head", 0, headH * 0.08);
  bool frog = lookName == "frog";
  double eyeSize = frog ? faceR * 0.6 : faceR * 0.42;
  eyes(rig, "head", faceR * (frog ? 0.5 : 0.36), frog ? faceR * 0.55 : faceR * 0.08, eyeSize, frog);
  return rig;
}

Rig shapeRig(const Item& item, double W, double H) {
  Rig rig;
  rig.W = W;
  rig.H = H;
  rig.family = "shape";
  Rgba c = parseColour(item.str("colour", "#ff6b6b"));
  std::string shape = item.str("shape", "circle");
  std::string label = item.str("label");
  double legH = H * 0.12, bodyH = H * 0.86, bodyW = W;
  rig.bone("root", "", 0, 0);
  rig.bone("body", "root", 0, legH * 0.6 + bodyH / 2);
  rig.bone("head", "body", 0, bodyH * 0.12);
  rig.bone("arm_l", "body", -bodyW * 0.4, 0);
  rig.bone("arm_r", "body", bodyW * 0.4, 0);
  rig.bone("leg_l", "body", -bodyW * 0.2, -bodyH / 2 - legH * 0.1); // feet on the ground
  rig.bone("leg_r", "body", bodyW * 0.2, -bodyH / 2 - legH * 0.1);
  rig.region("arm", W * 0.12, H * 0.22, [c](cairo_t* cr, double w, double h) {
    Look l;
    drawArm(cr, w, h, l, darker(c, 0.1), c);
  });
  rig.region("leg", W * 0.2, legH, [c](cairo_t* cr, double w, double h) {
    Look l;
    drawLeg(cr, w, h, l, c, c);
  });
  rig.region("body", bodyW, bodyH, [c, shape, label](cairo_t* cr, double w, double h) {
    shapePath(cr, shape, w, h);
    fillOutline(cr, c, std::max(3.0, w * 0.03));
    // smile and label; the eyes are their own slots
    cairo_arc(cr, w / 2, h * 0.48, w * 0.1, 0.2 * M_PI, 0.8 * M_PI);
    setColour(cr, kDark);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    drawText(cr, label, w / 2, h * 0.68, h * 0.14,
             w * (shape == "triangle" || shape == "star" || shape == "diamond" ? 0.5 : 0.72),
             kWhite, darker(c, 0.5), 2.5);
  });
  rig.part("leg_l", "leg_l", "leg", 0, 0, -1);
  rig.part("leg_r", "leg_r", "leg", 0, 0);
  rig.part("arm_l", "arm_l", "arm", 0, -H * 0.08, -1);
  rig.part("arm_r", "arm_r", "arm", 0, -H * 0.08);
  rig.part("body", "body", "body", 0, 0);
  eyes(rig, "head", W * 0.14, 0, W * 0.13, false);
  return rig;
}

Rig toyRig(const Item& item, double W, double H) {
  Rig rig;
  rig.W = W;
  rig.H = H;
  rig.family = "toy";
  Rgba c = parseColour(item.str("colour", "#fa5252"));
  Rgba c2 = parseColour(item.str("colour2", "#ffe066"));
  std::string toy = item.str("toy", "ball");
  bool spinner = toy == "windmill" || toy == "whirligig" || toy == "yoyo";
  rig.spinHead = spinner;
  double bodyH = spinner ? H * 0.62 : H * 0.95, bodyW = W * (toy == "windmill" ? 0.7 : 0.95);
  if (toy == "whirligig" || toy == "yoyo") bodyW = W * 0.4;
  if (toy == "yoyo") bodyH = H - W * 0.25 - 4; // string down to the disc, whose bottom is the floor
  rig.bone("root", "", 0, 0);
  // the yo-yo hangs from its string, so its body sits at the top of the row
  rig.bone("body", "root", 0, toy == "yoyo" ? H - bodyH / 2 - 2 : bodyH / 2 + 2);
  double headD = toy == "yoyo" ? W * 0.5 : W * 0.8;
  double headY = 0;
  if (toy == "yoyo")
    headY = -bodyH / 2;
  else if (spinner)
    headY = bodyH / 2 - (toy == "windmill" ? bodyH * 0.25 : 0);
  else if (toy == "rattle")
    headY = bodyH * 0.2; // the rattle's ball
  else if (toy == "pyramid")
    headY = -bodyH * 0.3; // the bottom ring
  else
    headY = bodyH * 0.1;
  rig.bone("head", "body", 0, headY);
  rig.region("body", bodyW, bodyH,
             [toy, c, c2](cairo_t* cr, double w, double h) { drawToyBody(cr, w, h, toy, c, c2); });
  rig.part("body", "body", "body", 0, 0);
  if (spinner) {
    rig.region("top", headD, headD, [toy, c, c2](cairo_t* cr, double w, double h) {
      drawToyHead(cr, w, h, toy, c, c2);
    });
    rig.part("top", "head", "top", 0, 0);
    // the yo-yo and the pinwheel smile from the middle of their disc
    eyes(rig, "head", headD * 0.16, headD * 0.12, headD * 0.16, false);
  } else {
    if (toy != "blowout") eyes(rig, "head", W * 0.12, 0, W * 0.12, false);
  }
  return rig;
}

Rig vehicleRig(const Item& item, double W, double H) {
  Rig rig;
  rig.W = W;
  rig.H = H;
  rig.family = "vehicle";
  Rgba c = parseColour(item.str("colour", "#4dabf7"));
  Rgba c2 = parseColour(item.str("colour2", "#f8f9fa"));
  std::string v = item.str("vehicle", "car");
  bool wheels = v != "boat" && v != "helicopter" && v != "plane";
  double wheelD = v == "motorcycle" ? H * 0.42 : H * 0.3;
  double bodyH = H * (wheels ? 0.82 : 0.95);
  double bodyBottom = wheels ? wheelD * 0.35 : 0;
  rig.bone("root", "", 0, 0);
  rig.bone("body", "root", 0, bodyBottom + bodyH / 2);
  // headlights or portholes as eyes: every vehicle looks at the child
  rig.bone("head", "body", W * 0.2, bodyH * 0.08);
  std::string topKind;
  if (v == "helicopter")
    topKind = "rotor";
  else if (v == "police" || v == "firetruck")
    topKind = "siren";
  else if (v == "boat" || v == "train")
    topKind = "chimney";
  if (wheels) {
    double wx = v == "motorcycle" ? W * 0.3 : W * 0.3;
    rig.bone("arm_l", "body", -wx, -bodyH / 2 + wheelD * 0.15);
    rig.bone("arm_r", "body", wx, -bodyH / 2 + wheelD * 0.15);
  }
  if (!topKind.empty()) {
    double tx =
        v == "train" ? -W * 0.28 : (v == "boat" ? W * 0.05 : (v == "helicopter" ? W * 0.04 : 0));
    double ty = v == "helicopter" ? bodyH * 0.42 : (v == "boat" ? bodyH * 0.32 : bodyH * 0.5);
    rig.bone("top", "body", tx, ty);
  }
  rig.region("body", W, bodyH,
             [v, c, c2](cairo_t* cr, double w, double h) { drawVehicleBody(cr, w, h, v, c, c2); });
  rig.part("body", "body", "body", 0, 0);
  if (wheels) {
    rig.region("wheel", wheelD, wheelD,
               [](cairo_t* cr, double w, double h) { drawWheel(cr, w, h); });
    rig.part("arm_l", "arm_l", "wheel", 0, 0);
    rig.part("arm_r", "arm_r", "wheel", 0, 0);
  }
  if (!topKind.empty()) {
    double tw = topKind == "rotor" ? W * 0.85 : W * 0.16,
           th = topKind == "rotor" ? H * 0.1 : H * 0.22;
    rig.region("top", tw, th,
               [v, c2](cairo_t* cr, double w, double h) { drawVehicleTop(cr, w, h, v, c2); });
    rig.part("top", "top", "top", 0, 0);
  }
  double eyeSize = H * 0.12;
  double ey = v == "plane" ? bodyH * 0.02 : (v == "motorcycle" ? bodyH * 0.28 : bodyH * 0.05);
  double ex = v == "motorcycle" ? W * 0.035 : W * 0.06;
  if (v == "motorcycle") rig.bones[2].x = 0;
  eyes(rig, "head", ex, ey, eyeSize, false);
  return rig;
}

Rig buildRig(const Item& item, const Size& size) {
  const std::string& look = item.str("look", "cat");
  double W = size.w, H = size.h;
  if (look == "shape") return shapeRig(item, W, H);
  if (look == "toy") return toyRig(item, W, H);
  if (look == "vehicle") return vehicleRig(item, W, H);
  return critterRig(item, W, H, look);
}

// ---------------------------------------------------------------------------------------------
// [output]
// ---------------------------------------------------------------------------------------------

// Shelf packing in the order the regions were made; returns the page size.
void pack(Rig& rig, int& pageW, int& pageH) {
  const int pad = 2;
  int widest = 0;
  double area = 0;
  for (const auto& r : rig.regions) {
    widest = std::max(widest, r.w);
    area += double(r.w + pad) * (r.h + pad);
  }
  pageW = std::max(widest + 2 * pad, int(std::ceil(std::sqrt(area) * 1.25)));
  int x = pad, y = pad, shelf = 0;
  for (auto& r : rig.regions) {
    if (x + r.w + pad > pageW) {
      x = pad;
      y += shelf + pad;
      shelf = 0;
    }
    r.px = x;
    r.py = y;
    x += r.w + pad;
    shelf = std::max(shelf, r.h);
  }
  pageH = y + shelf + pad;
}

std::string num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  std::string s = buf;
  while (s.size() > 1 && s.back() == '0')
    s.pop_back();
  if (s.back() == '.') s.pop_back();
  if (s == "-0") s = "0";
  return s;
}

// A key list for one timeline: times and values per key.
struct Key {
  double t;
  double a, b; // value (rotate) or x, y (translate, scale)
};

std::string keys(const std::vector<Key>& ks, bool pair, double defA, double defB) {
  std::string out = "[";
  for (size_t i = 0; i < ks.size(); ++i) {
    if (i) out += ",";
    out += "{\"time\":" + num(ks[i].t);
    if (pair) {
      out += ",\"x\":" + num(ks[i].a) + ",\"y\":" + num(ks[i].b);
    } else {
      out += ",\"value\":" + num(ks[i].a);
    }
    out += "}";
  }
  (void)defA;
  (void)defB;
  return out + "]";
}

struct Timelines {
  std::map<std::string, std::vector<std::pair<std::string, std::string>>> bones;
  void add(const Rig& rig, const std::string& bone, const std::string& type,
           const std::vector<Key>& ks) {
    if (!rig.hasBone(bone)) return;
    bones[bone].emplace_back(type, keys(ks, type != "rotate", 0, 0));
  }
  std::string json() const {
    std::string out = "{\"bones\":{";
    bool first = true;
    for (const auto& [bone, tls] : bones) {
      if (!first) out += ",";
      first = false;
      out += "\"" + bone + "\":{";
      for (size_t i = 0; i < tls.size(); ++i) {
        if (i) out += ",";
        out += "\"" + tls[i].first + "\":" + tls[i].second;
      }
      out += "}";
    }
    return out + "}}";
  }
};

std::string animation(const Rig& rig, const std::string& name) {
  Timelines tl;
  double H = rig.H, W = rig.W;
  bool vehicle = rig.family == "vehicle";
  if (name == "Idle") {
    tl.add(rig, "body", "translate", {{0, 0, 0}, {0.5, 0, H * 0.02}, {1.0, 0, 0}});
    tl.add(rig, "body", "scale", {{0, 1, 1}, {0.5, 1.02, 0.98}, {1.0, 1, 1}});
    tl.add(rig, "head", "rotate", {{0, 0, 0}, {0.5, 4, 0}, {1.0, 0, 0}});
    if (vehicle) {
      tl.add(rig, "arm_l", "rotate", {{0, 0, 0}, {1.0, -360, 0}});
      tl.add(rig, "arm_r", "rotate", {{0, 0, 0}, {1.0, -360, 0}});
    } else {
      tl.add(rig, "arm_l", "rotate", {{0, 0, 0}, {0.5, -8, 0}, {1.0, 0, 0}});
      tl.add(rig, "arm_r", "rotate", {{0, 0, 0}, {0.5, 8, 0}, {1.0, 0, 0}});
    }
    if (rig.spinHead) tl.add(rig, "head", "rotate", {{0, 0, 0}, {1.0, -90, 0}});
    tl.add(rig, "top", "scale", {{0, 1, 1}, {0.5, 0.6, 1}, {1.0, 1, 1}});
    tl.add(rig, "tail", "rotate", {{0, 0, 0}, {0.5, 10, 0}, {1.0, 0, 0}});
  } else if (name == "Idle2") {
    tl.add(rig, "head", "rotate", {{0, 0, 0}, {0.35, 10, 0}, {1.05, -10, 0}, {1.4, 0, 0}});
    tl.add(rig, "arm_r", "rotate",
           {{0, 0, 0}, {0.3, 140, 0}, {0.5, 110, 0}, {0.7, 140, 0}, {0.9, 110, 0}, {1.4, 0, 0}});
    tl.add(rig, "body", "translate", {{0, 0, 0}, {0.7, 0, H * 0.015}, {1.4, 0, 0}});
    tl.add(rig, "tail", "rotate", {{0, 0, 0}, {0.7, -12, 0}, {1.4, 0, 0}});
  } else if (name == "Idle_EB") {
    tl.add(rig, "eye_l", "scale", {{0, 1, 1}, {0.1, 1, 0.1}, {0.2, 1, 1}, {0.6, 1, 1}});
    tl.add(rig, "eye_r", "scale", {{0, 1, 1}, {0.1, 1, 0.1}, {0.2, 1, 1}, {0.6, 1, 1}});
    tl.add(rig, "body", "translate", {{0, 0, 0}, {0.3, 0, H * 0.01}, {0.6, 0, 0}});
  } else if (name == "Tap") {
    double up = vehicle ? H * 0.1 : H * 0.22;
    tl.add(rig, "body", "translate",
           {{0, 0, 0},
            {0.1, vehicle ? W * 0.04 : 0, 0},
            {0.35, vehicle ? W * 0.08 : 0, up},
            {0.6, 0, 0},
            {0.8, 0, 0}});
    tl.add(rig, "body", "scale",
           {{0, 1, 1}, {0.1, 1.12, 0.88}, {0.35, 0.92, 1.08}, {0.6, 1.1, 0.9}, {0.8, 1, 1}});
    if (vehicle) {
      tl.add(rig, "arm_l", "rotate", {{0, 0, 0}, {0.4, -360, 0}, {0.8, -720, 0}});
      tl.add(rig, "arm_r", "rotate", {{0, 0, 0}, {0.4, -360, 0}, {0.8, -720, 0}});
    } else {
      tl.add(rig, "arm_l", "rotate", {{0, 0, 0}, {0.35, -150, 0}, {0.7, 0, 0}});
      tl.add(rig, "arm_r", "rotate", {{0, 0, 0}, {0.35, 150, 0}, {0.7, 0, 0}});
    }
    if (rig.spinHead)
      tl.add(rig, "head", "rotate", {{0, 0, 0}, {0.4, -360, 0}, {0.8, -720, 0}});
    else
      tl.add(rig, "head", "rotate", {{0, 0, 0}, {0.35, -6, 0}, {0.6, 6, 0}, {0.8, 0, 0}});
    tl.add(rig, "head", "scale", {{0, 1, 1}, {0.35, 1.1, 1.1}, {0.8, 1, 1}});
    tl.add(rig, "eye_l", "scale", {{0, 1, 1}, {0.35, 1.3, 1.3}, {0.8, 1, 1}});
    tl.add(rig, "eye_r", "scale", {{0, 1, 1}, {0.35, 1.3, 1.3}, {0.8, 1, 1}});
    tl.add(rig, "top", "rotate", {{0, 0, 0}, {0.4, vehicle ? 0.0 : -20.0, 0}, {0.8, 0, 0}});
    tl.add(rig, "top", "scale",
           {{0, 1, 1}, {0.2, 0.3, 1}, {0.4, 1, 1}, {0.6, 0.3, 1}, {0.8, 1, 1}});
  } else if (name == "Tap2") {
    tl.add(rig, "body", "rotate",
           {{0, 0, 0}, {0.15, 12, 0}, {0.35, -12, 0}, {0.55, 8, 0}, {0.75, -4, 0}, {1.0, 0, 0}});
    tl.add(rig, "body", "translate", {{0, 0, 0}, {0.3, 0, H * 0.1}, {0.6, 0, 0}, {1.0, 0, 0}});
    tl.add(rig, "head", "scale", {{0, 1, 1}, {0.3, 1.15, 1.15}, {0.6, 1, 1}, {1.0, 1, 1}});
    tl.add(rig, "arm_l", "rotate",
           {{0, 0, 0}, {0.25, -100, 0}, {0.5, -60, 0}, {0.75, -100, 0}, {1.0, 0, 0}});
    tl.add(rig, "arm_r", "rotate",
           {{0, 0, 0}, {0.25, 100, 0}, {0.5, 60, 0}, {0.75, 100, 0}, {1.0, 0, 0}});
  } else {
    tl.add(rig, "body", "translate", {{0, 0, 0}, {0.5, 0, H * 0.05}, {1.0, 0, 0}});
  }
  return tl.json();
}

struct Box {
  double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
};

Box setupBounds(const Rig& rig) {
  Box b;
  for (const auto& p : rig.parts) {
    const Region* r = rig.findRegion(p.region);
    double bx, by;
    rig.world(p.bone, bx, by);
    double cx = bx + p.x, cy = by + p.y;
    b.x0 = std::min(b.x0, cx - r->w / 2.0);
    b.x1 = std::max(b.x1, cx + r->w / 2.0);
    b.y0 = std::min(b.y0, cy - r->h / 2.0);
    b.y1 = std::max(b.y1, cy + r->h / 2.0);
  }
  return b;
}

// Draws the setup pose of the rig from its page into cr, skeleton origin at (ox, oy) on a y-down
// surface, scaled by s. With `silhouette` every drawn pixel becomes opaque ink.
void composePose(cairo_t* cr, const Rig& rig, cairo_surface_t* page, double ox, double oy,
                 double s) {
  for (const auto& p : rig.parts) {
    const Region* r = rig.findRegion(p.region);
    double bx, by;
    rig.world(p.bone, bx, by);
    double cx = ox + (bx + p.x) * s, cy = oy - (by + p.y) * s;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, s * p.scaleX, s);
    cairo_rectangle(cr, -r->w / 2.0, -r->h / 2.0, r->w, r->h);
    cairo_clip(cr);
    cairo_set_source_surface(cr, page, -r->w / 2.0 - r->px, -r->h / 2.0 - r->py);
    cairo_paint(cr);
    cairo_restore(cr);
  }
}

cairo_surface_t* renderPage(Rig& rig, int& pw, int& ph) {
  pack(rig, pw, ph);
  cairo_surface_t* page = newSurface(pw, ph);
  cairo_t* cr = cairo_create(page);
  for (const auto& r : rig.regions) {
    cairo_save(cr);
    cairo_rectangle(cr, r.px, r.py, r.w, r.h);
    cairo_clip(cr);
    cairo_translate(cr, r.px, r.py);
    r.draw(cr, r.w, r.h);
    cairo_restore(cr);
  }
  cairo_destroy(cr);
  return page;
}

bool writeText(const std::string& path, const std::string& text) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && ok;
}

} // namespace

bool makeSkeleton(const Item& item, const Manifest& manifest, const std::string& outDir,
                  cairo_surface_t** preview, std::string& error) {
  const Size* size = manifest.sizeOf(item);
  if (!size) {
    error = "no size";
    return false;
  }
  Rig rig = buildRig(item, *size);
  int pw = 0, ph = 0;
  cairo_surface_t* page = renderPage(rig, pw, ph);
  std::string stem = item.file.substr(0, item.file.rfind('.'));
  bool ok = writePng(page, outDir + "/" + stem + ".png");

  // Atlas, 4.0 layout: page name, size, filter, then each region with its bounds.
  std::string atlas = stem + ".png\nsize: " + std::to_string(pw) + ", " + std::to_string(ph) +
                      "\nfilter: Linear, Linear\n";
  for (const auto& r : rig.regions)
    atlas += r.name + "\nbounds: " + std::to_string(r.px) + ", " + std::to_string(r.py) + ", " +
             std::to_string(r.w) + ", " + std::to_string(r.h) + "\n";
  ok = writeText(outDir + "/" + stem + ".atlas", atlas) && ok;

  Box b = setupBounds(rig);
  std::string j = "{\"skeleton\":{\"hash\":\"" + stem +
                  "\",\"spine\":\"4.1.17\",\"x\":" + num(b.x0) + ",\"y\":" + num(b.y0) +
                  ",\"width\":" + num(b.x1 - b.x0) + ",\"height\":" + num(b.y1 - b.y0) +
                  "},\n\"bones\":[";
  for (size_t i = 0; i < rig.bones.size(); ++i) {
    const Bone& bone = rig.bones[i];
    if (i) j += ",";
    j += "{\"name\":\"" + bone.name + "\"";
    if (!bone.parent.empty()) j += ",\"parent\":\"" + bone.parent + "\"";
    if (bone.x != 0) j += ",\"x\":" + num(bone.x);
    if (bone.y != 0) j += ",\"y\":" + num(bone.y);
    j += "}";
  }
  j += "],\n\"slots\":[";
  for (size_t i = 0; i < rig.parts.size(); ++i) {
    const Part& p = rig.parts[i];
    if (i) j += ",";
    j += "{\"name\":\"" + p.slot + "\",\"bone\":\"" + p.bone + "\",\"attachment\":\"" + p.region +
         "\"}";
  }
  j += "],\n\"skins\":[{\"name\":\"default\",\"attachments\":{";
  for (size_t i = 0; i < rig.parts.size(); ++i) {
    const Part& p = rig.parts[i];
    const Region* r = rig.findRegion(p.region);
    if (i) j += ",";
    j += "\"" + p.slot + "\":{\"" + p.region + "\":{\"x\":" + num(p.x) + ",\"y\":" + num(p.y);
    if (p.scaleX != 1) j += ",\"scaleX\":" + num(p.scaleX);
    j += ",\"width\":" + std::to_string(r->w) + ",\"height\":" + std::to_string(r->h) + "}}";
  }
  j += "}}],\n\"animations\":{";
  auto anims = splitList(item.str("anims", "Idle,Tap"), ',');
  for (size_t i = 0; i < anims.size(); ++i) {
    if (i) j += ",\n";
    j += "\"" + anims[i] + "\":" + animation(rig, anims[i]);
  }
  j += "}}\n";
  ok = writeText(outDir + "/" + stem + ".json", j) && ok;
  if (!ok) error = "cannot write " + stem + " files";

  if (preview) {
    int w = int(std::ceil(b.x1 - b.x0)) + 8, h = int(std::ceil(b.y1 - b.y0)) + 8;
    *preview = newSurface(w, h);
    cairo_t* cr = cairo_create(*preview);
    composePose(cr, rig, page, 4 - b.x0, 4 + b.y1, 1.0);
    cairo_destroy(cr);
  }
  cairo_surface_destroy(page);
  return ok;
}

cairo_surface_t* drawHitShape(const Item& item, const Manifest& manifest, std::string& error) {
  const Size* size = manifest.sizeOf(item);
  if (!size) {
    error = "no size";
    return nullptr;
  }
  Item look = item;
  look.params["look"] = item.str("look", "cat");
  Rig rig = buildRig(look, *size);
  int pw = 0, ph = 0;
  cairo_surface_t* page = renderPage(rig, pw, ph);
  Box b = setupBounds(rig);
  double s = item.number("scale", 1.0);
  double feet = item.number("feet", 130); // from the sprite's centre down to the feet
  double shift = item.number("shift", 0); // the silhouette sits this far right of the centre
  // The hit sprite is drawn unmirrored, so a character the scene mirrors needs a mirrored shape.
  bool mirror = item.number("mirror", 0) != 0;
  // The sprite is centred `feet` above the character's feet: it must reach both ends of the pose.
  double up = b.y1 * s - feet, down = feet - b.y0 * s;
  int h = int(std::ceil(2 * std::max(up, down))) + 4;
  double halfW = std::max(-b.x0, b.x1) * s + std::abs(shift);
  int w = int(std::ceil(2 * halfW)) + 4;
  cairo_surface_t* shape = newSurface(w, h);
  cairo_t* cr = cairo_create(shape);
  // Silhouette: draw the pose into a mask, then fill the mask with opaque ink.
  cairo_push_group(cr);
  const double feetX = w / 2.0 + shift;
  if (mirror) { // about the vertical line through the feet
    cairo_translate(cr, feetX, 0);
    cairo_scale(cr, -1, 1);
    cairo_translate(cr, -feetX, 0);
  }
  composePose(cr, rig, page, feetX, h / 2.0 + feet, s);
  cairo_pattern_t* mask = cairo_pop_group(cr);
  cairo_set_source_rgba(cr, 0.3, 0.3, 0.3, 1);
  cairo_mask(cr, mask);
  cairo_pattern_destroy(mask);
  cairo_destroy(cr);
  cairo_surface_destroy(page);
  return shape;
}

} // namespace assetgen

// The pieces the skeleton recipes share: the rig (bones, regions, slots), the looks of the critters
// and the drawing of each part, one file per section:
//   SkeletonCritters.cpp  [critters]  looks of animals and characters, drawing of their parts
//   SkeletonThings.cpp    [things]    shapes, toys and vehicles
//   SkeletonRigs.cpp      [rig]       bones, regions and slots for each kind of look
//   Skeletons.cpp         [output]    packing, atlas, JSON, animations, previews, hit shapes
// Internal to tools/assetgen.
#pragma once

#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/Manifest.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace assetgen::rig {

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

inline const Rgba kWhite{1, 1, 1, 1};
inline const Rgba kDark{0.15, 0.12, 0.18, 1};

struct Look {
  std::string ears = "round"; // round pointy long floppy small horns antenna none
  std::string face;           // extra: mane trunk beak hat beard tophat wool antlers patches
                              //        stripes spots whiskers monster robot frog snout
  std::string arms = "arm";   // arm wing flipper stick none
  std::string legs = "foot";  // foot bird none
  std::string tail;           // long curl puff bushy short none
  std::string body = "belly"; // belly stripes spots suit snow tux robot plain
  double faceScale = 1.0;     // the face's radius against the usual one
  double faceAt = 0.58;       // the face centre, from the top of the head region (0..1)
  double build = 1.0;         // the body's width against the usual one (stout or slender)
};

// The face radius and centre of a head drawn in a w x h region (drawHead and the rig's eyes).
inline double faceRadius(const Look& l, double w, double h) {
  return std::min(w * 0.4, h * 0.4) * l.faceScale;
}

// Draws a critter's head with its eyes into a w x h box (for buttons that show the character).
void drawPortrait(cairo_t* cr, double w, double h, const std::string& look, Rgba c, Rgba c2);

// --- [critters]
Look lookFor(const std::string& name);
bool has(const std::string& list, const std::string& word);
void drawHead(cairo_t* cr, double w, double h, const Look& l, Rgba c, Rgba c2);
void drawEye(cairo_t* cr, double w, double h, bool big);
void drawBody(cairo_t* cr, double w, double h, const Look& l, Rgba c, Rgba c2);
void drawArm(cairo_t* cr, double w, double h, const Look& l, Rgba c, Rgba c2);
void drawLeg(cairo_t* cr, double w, double h, const Look& l, Rgba c, Rgba c2);
void drawTail(cairo_t* cr, double w, double h, const std::string& t, Rgba c, Rgba c2);

// --- [things]
void shapePath(cairo_t* cr, const std::string& s, double w, double h);
void drawToyBody(cairo_t* cr, double w, double h, const std::string& toy, Rgba c, Rgba c2);
void drawToyHead(cairo_t* cr, double w, double h, const std::string& toy, Rgba c, Rgba c2);
void drawVehicleBody(cairo_t* cr, double w, double h, const std::string& v, Rgba c, Rgba c2);
void drawWheel(cairo_t* cr, double w, double h);
void drawVehicleTop(cairo_t* cr, double w, double h, const std::string& v, Rgba c);

// --- [rig]
// The rig of an item of skeletons.txt at its row's size: look=shape, toy, vehicle or a critter.
Rig buildRig(const Item& item, const Size& size);

} // namespace assetgen::rig

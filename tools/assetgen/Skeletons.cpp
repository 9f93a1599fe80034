// Skeleton recipes, section [output]: page packing, the atlas, the JSON with the animations, the
// previews and the hit shapes. The rigs and their drawing are in the files SkeletonKit.h lists.
#include "tools/assetgen/Skeletons.h"

#include "tools/assetgen/SkeletonKit.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <vector>

namespace assetgen {

using namespace rig;

namespace {

// Shelf packing in the order the regions were made; returns the page size.
void pack(Rig& rig, int& pageW, int& pageH) {
  // The width aims at 1.25 times the side of a square holding all the padded regions, so shelves
  // with gaps at their ends still give a roughly square page. Ten 98x98 regions take 100 each way
  // with padding: sqrt(100000) * 1.25 rounds up to 396, three fit on a shelf, and four shelves
  // make the page 402 high.
  const int pad = 2;
  int widest = 0;
  double area = 0;
  for (const auto& r : rig.regions) {
    widest = std::max(widest, r.w);
    area += double(r.w + pad) * (r.h + pad);
  }
  // The first term guarantees that the widest region fits on a fresh shelf, so one wrap is enough
  // for each region.
  pageW = std::max(widest + 2 * pad, int(std::ceil(std::sqrt(area) * 1.25)));
  int x = pad, y = pad, shelf = 0;
  for (auto& r : rig.regions) {
    if (x + r.w + pad > pageW) {
      x = pad;
      y += shelf + pad;
      shelf = 0;
    }
    // The position is stored in the rig itself: renderPage draws there, composePose samples from
    // there and the atlas lists it, so pack must run before all three.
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
  // Seconds from the start of the animation; keys() writes them in the order given, so lists must
  // be ascending.
  double t;
  double a, b; // value (rotate) or x, y (translate, scale)
};

// With `pair` both numbers go out as x and y; without it only `a` is written, as "value", and `b`
// is ignored.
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

// Gathers timelines by bone, so calls for one bone may be scattered and still end in one JSON
// object. The map sorts bones by name, which keeps the output the same from run to run.
struct Timelines {
  std::map<std::string, std::vector<std::pair<std::string, std::string>>> bones;
  void add(const Rig& rig, const std::string& bone, const std::string& type,
           const std::vector<Key>& ks) {
    // A bone the rig lacks is skipped silently, which lets animation() key names such as "top" or
    // "tail" without asking which rig it has.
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
    // One brace closes "bones" and the other the animation. With nothing added the result is
    // {"bones":{}}, still valid JSON.
    return out + "}}";
  }
};

// Values are offsets from the setup pose: translations are fractions of the rig's H or W so that
// the motion grows with the character, rotations are degrees with positive counterclockwise, and a
// scale of 1 means unchanged.
std::string animation(const Rig& rig, const std::string& name) {
  Timelines tl;
  double H = rig.H, W = rig.W;
  bool vehicle = rig.family == "vehicle";
  if (name == "Idle") {
    tl.add(rig, "body", "translate", {{0, 0, 0}, {0.5, 0, H * 0.02}, {1.0, 0, 0}});
    tl.add(rig, "body", "scale", {{0, 1, 1}, {0.5, 1.02, 0.98}, {1.0, 1, 1}});
    tl.add(rig, "head", "rotate", {{0, 0, 0}, {0.5, 4, 0}, {1.0, 0, 0}});
    if (vehicle) {
      // A full turn ends where it began, so repeating shows no jump. No curve is written, so Spine
      // interpolates linearly and the speed stays constant.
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
    // A blink: only y shrinks, to a tenth at 0.1 s, and the eye is open again at 0.2 s.
    tl.add(rig, "eye_l", "scale", {{0, 1, 1}, {0.1, 1, 0.1}, {0.2, 1, 1}, {0.6, 1, 1}});
    tl.add(rig, "eye_r", "scale", {{0, 1, 1}, {0.1, 1, 0.1}, {0.2, 1, 1}, {0.6, 1, 1}});
    tl.add(rig, "body", "translate", {{0, 0, 0}, {0.3, 0, H * 0.01}, {0.6, 0, 0}});
  } else if (name == "Tap") {
    // A vehicle hops less than half as high: with H = 200 it rises 20, other rigs 44.
    double up = vehicle ? H * 0.1 : H * 0.22;
    tl.add(rig, "body", "translate",
           {{0, 0, 0},
            {0.1, vehicle ? W * 0.04 : 0, 0},
            {0.35, vehicle ? W * 0.08 : 0, up},
            {0.6, 0, 0},
            {0.8, 0, 0}});
    // Squash and stretch timed to the translate keys above: flat before take-off at 0.1, tall at
    // the top at 0.35, flat on landing at 0.6. Move both sets of times together. Width times
    // height stays close to 1, so the body seems to keep its volume.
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
    // Any other name gets a plain bob, so an unknown entry in `anims` still yields a valid
    // animation and raises no error.
    tl.add(rig, "body", "translate", {{0, 0, 0}, {0.5, 0, H * 0.05}, {1.0, 0, 0}});
  }
  return tl.json();
}

// Starts inside out so that the first part sets all four sides. A rig needs at least one part, or
// the box stays inverted.
struct Box {
  double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
};

// Union of the parts' whole region rectangles in skeleton units, y up, with bone offsets added but
// no scaleX; a flip by -1 covers the same extent. Each part must name an existing region, because
// the pointer is used unchecked.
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
  // Parts are painted in list order, later ones on top, which is also the slot order in the JSON.
  for (const auto& p : rig.parts) {
    const Region* r = rig.findRegion(p.region);
    double bx, by;
    rig.world(p.bone, bx, by);
    // Skeleton y grows upwards and surface y downwards, hence the minus.
    double cx = ox + (bx + p.x) * s, cy = oy - (by + p.y) * s;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // The origin is already at the part's centre, so scaleX stretches or flips the part in place.
    cairo_scale(cr, s * p.scaleX, s);
    // Without this clip the paint below would also bring in the region's neighbours on the page.
    cairo_rectangle(cr, -r->w / 2.0, -r->h / 2.0, r->w, r->h);
    cairo_clip(cr);
    // Shifts the page so that the region's corner meets the rectangle's: for w = 40 and px = 102
    // the page starts at -122, putting column 102 at -20.
    cairo_set_source_surface(cr, page, -r->w / 2.0 - r->px, -r->h / 2.0 - r->py);
    cairo_paint(cr);
    cairo_restore(cr);
  }
}

// Packs first, which changes the rig, then draws each region in its own coordinates. The caller
// owns the returned surface.
cairo_surface_t* renderPage(Rig& rig, int& pw, int& ph) {
  pack(rig, pw, ph);
  cairo_surface_t* page = newSurface(pw, ph);
  cairo_t* cr = cairo_create(page);
  for (const auto& r : rig.regions) {
    cairo_save(cr);
    // The rectangle is in page coordinates, so it must be set before the translate; the clip keeps
    // strokes from spilling into the next region.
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
  // The file is closed even after a short write, and a failed close counts as failure because
  // buffered data may only reach the disk then.
  return std::fclose(f) == 0 && ok;
}

} // namespace

// A failed write does not stop the others, and the preview is still made, so the caller must
// destroy it even when the result is false. Only the "no size" exit leaves `preview` untouched.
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
  // Cuts the last extension only; a name without a dot is kept whole, as rfind then returns npos.
  std::string stem = item.file.substr(0, item.file.rfind('.'));
  bool ok = writePng(page, outDir + "/" + stem + ".png");

  // Atlas, 4.0 layout: page name, size, filter, then each region with its bounds.
  std::string atlas = stem + ".png\nsize: " + std::to_string(pw) + ", " + std::to_string(ph) +
                      "\nfilter: Linear, Linear\n";
  for (const auto& r : rig.regions)
    atlas += r.name + "\nbounds: " + std::to_string(r.px) + ", " + std::to_string(r.py) + ", " +
             std::to_string(r.w) + ", " + std::to_string(r.h) + "\n";
  // The write stands before `&& ok` so that it runs even if the PNG failed.
  ok = writeText(outDir + "/" + stem + ".atlas", atlas) && ok;

  Box b = setupBounds(rig);
  std::string j = "{\"skeleton\":{\"hash\":\"" + stem +
                  "\",\"spine\":\"4.1.17\",\"x\":" + num(b.x0) + ",\"y\":" + num(b.y0) +
                  ",\"width\":" + num(b.x1 - b.x0) + ",\"height\":" + num(b.y1 - b.y0) +
                  "},\n\"bones\":[";
  // Written in rig order: Spine resolves a parent among the bones already read, so parents must
  // come before their children. Zero offsets are left out because zero is the default.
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
  // Slot order is Spine's draw order, back to front.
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
    // The attachment carries the region's name and no path, so Spine looks it up in the atlas by
    // that name. Slot names are keys here and must be unique.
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
    // Four pixels of margin on each side; the origin passed below puts the box's left and top
    // edges at 4.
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
  // Works on a copy, which always carries a look, "cat" when the item names none.
  look.params["look"] = item.str("look", "cat");
  look.params.erase("shift"); // a hit shape's shift= moves the silhouette, not the rig (below)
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
  // With y0 = 0, y1 = 300, s = 0.5 and feet = 130, up is 20 and down 130, so h is 264; the origin
  // lands at 132 + 130 = 262, two pixels above the bottom edge.
  int h = int(std::ceil(2 * std::max(up, down))) + 4;
  // Takes the wider side for both, so the mirrored pose fits too. For x0 = -60, x1 = 50, s = 1 and
  // shift = 10 the width is 144 and feetX 82; the pose spans 22 to 132, or 32 to 142 mirrored.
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
  // Popping also undoes the mirror transform, which is already baked into the group, so the mask
  // is not flipped twice.
  cairo_pattern_t* mask = cairo_pop_group(cr);
  cairo_set_source_rgba(cr, 0.3, 0.3, 0.3, 1);
  // Only the group's alpha counts: the character's colours vanish and its soft edges remain.
  cairo_mask(cr, mask);
  cairo_pattern_destroy(mask);
  cairo_destroy(cr);
  cairo_surface_destroy(page);
  return shape;
}

} // namespace assetgen

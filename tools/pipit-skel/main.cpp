// pipit-skel FILE.json [--atlas FILE.atlas] [--anim NAME --times T1,T2,...]
//            [--physics none|update] [--bounds visible|all]
//
// Prints one JSON object: the file's version, counts of bones, slots, skins and constraints of
// each kind, the animations with durations in file order, and with --anim the bounding box
// [x, y, w, h] of the pose at each time (the animation looping on track 0, advanced from 0 to
// each time in turn, constraints applied); an empty pose has the empty box []. The atlas
// defaults to the JSON's name with .atlas.
//
// --physics: `none` (default) leaves physics constraints out, so a pose depends only on its
// time and the bounds are the same on every run; `update` steps them through the same times.
// --bounds: `visible` (default, the game's rule) leaves out slots whose alpha is 0; `all` counts
// them too. The output names the physics and bounds used. A file that cannot be loaded gives an
// error on stderr and exit status 1.
#include "skeleton/Skel.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string quoted(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += char(c);
    }
  }
  return out + "\"";
}

std::string number(double v) {
  if (!std::isfinite(v)) return "null";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.4f", v);
  std::string s = buf;
  while (s.size() > 1 && s.back() == '0')
    s.pop_back();
  if (s.back() == '.') s.pop_back();
  if (s == "-0") s = "0";
  return s;
}

int usage(const char* why) {
  std::fprintf(stderr,
               "pipit-skel: %s\nusage: pipit-skel FILE.json [--atlas FILE.atlas] "
               "[--anim NAME --times T1,T2,...]\n"
               "       [--physics none|update] [--bounds visible|all]\n",
               why);
  return 1;
}

bool parseTimes(const std::string& text, std::vector<double>& out) {
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t comma = text.find(',', pos);
    std::string item =
        text.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
    errno = 0;
    char* end = nullptr;
    double t = std::strtod(item.c_str(), &end);
    if (item.empty() || *end != '\0' || errno != 0 || !std::isfinite(t) || t < 0) return false;
    if (!out.empty() && t < out.back()) return false;
    out.push_back(t);
    if (comma == std::string::npos) break;
    pos = comma + 1;
  }
  return !out.empty();
}

} // namespace

int main(int argc, char** argv) {
  std::string json, atlas, anim, times, physics = "none", bounds = "visible";
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) return false;
      into = argv[++i];
      return true;
    };
    if (a == "--atlas") {
      if (!value(atlas)) return usage("--atlas needs a file");
    } else if (a == "--anim") {
      if (!value(anim)) return usage("--anim needs a name");
    } else if (a == "--times") {
      if (!value(times)) return usage("--times needs a list");
    } else if (a == "--physics") {
      if (!value(physics) || (physics != "none" && physics != "update"))
        return usage("--physics takes none or update");
    } else if (a == "--bounds") {
      if (!value(bounds) || (bounds != "visible" && bounds != "all"))
        return usage("--bounds takes visible or all");
    } else if (!a.empty() && a[0] == '-') {
      return usage(("unknown option " + a).c_str());
    } else if (json.empty()) {
      json = a;
    } else {
      return usage("more than one skeleton file");
    }
  }
  if (json.empty()) return usage("no skeleton file");
  if (anim.empty() != times.empty()) return usage("--anim and --times go together");
  if (atlas.empty()) {
    size_t dot = json.rfind('.');
    size_t slash = json.rfind('/');
    atlas = (dot == std::string::npos || (slash != std::string::npos && dot < slash)
                 ? json
                 : json.substr(0, dot)) +
            ".atlas";
  }
  std::vector<double> timeList;
  if (!times.empty() && !parseTimes(times, timeList))
    return usage("--times must be non-negative, non-decreasing numbers separated by commas");

  skel::setWarningHandler(
      [](const std::string& w) { std::fprintf(stderr, "pipit-skel: warning: %s\n", w.c_str()); });
  skel::LoadResult r = skel::loadSkeletonFiles(json, atlas);
  if (!r) {
    std::fprintf(stderr, "pipit-skel: cannot load: %s\n", r.error.c_str());
    return 1;
  }
  const skel::SkeletonData& d = *r.data;
  if (!anim.empty() && !d.findAnimation(anim)) {
    std::fprintf(stderr, "pipit-skel: %s has no animation %s\n", json.c_str(), anim.c_str());
    return 1;
  }

  std::string out = "{";
  out += "\"file\":" + quoted(json) + ",\"atlas\":" + quoted(atlas);
  out += ",\"version\":" + (d.version.empty() ? std::string("null") : quoted(d.version));
  out += ",\"bones\":" + std::to_string(d.bones.size());
  out += ",\"slots\":" + std::to_string(d.slots.size());
  out += ",\"skins\":" + std::to_string(d.skins.size());
  out += ",\"constraints\":{\"ik\":" + std::to_string(d.ikConstraints.size()) +
         ",\"transform\":" + std::to_string(d.transformConstraintCount) +
         ",\"path\":" + std::to_string(d.pathConstraintCount) +
         ",\"physics\":" + std::to_string(d.physicsConstraintCount) + "}";
  out += ",\"animations\":[";
  for (size_t i = 0; i < d.animations.size(); ++i) {
    if (i) out += ",";
    out += "{\"name\":" + quoted(d.animations[i]->name()) +
           ",\"duration\":" + number(d.animations[i]->duration()) + "}";
  }
  out += "]";
  if (!anim.empty()) {
    skel::Skeleton skeleton(r.data);
    skel::AnimationState state(r.data);
    state.setAnimation(0, anim, true);
    const skel::Physics mode = physics == "update" ? skel::Physics::Update : skel::Physics::None;
    const skel::BoundsRule rule =
        bounds == "all" ? skel::BoundsRule::All : skel::BoundsRule::Visible;
    out += ",\"anim\":" + quoted(anim) + ",\"physics\":" + quoted(physics) +
           ",\"bounds\":" + quoted(bounds) + ",\"poses\":[";
    double at = 0;
    for (size_t i = 0; i < timeList.size(); ++i) {
      float dt = float(timeList[i] - at);
      state.update(dt);
      skeleton.update(dt);
      at = timeList[i];
      state.apply(skeleton);
      skeleton.updateWorldTransform(mode);
      skel::Bounds b = skel::computeBounds(skeleton, rule);
      if (i) out += ",";
      out += "{\"t\":" + number(at) + ",\"box\":[";
      if (!b.empty)
        out += number(b.minX) + "," + number(b.minY) + "," + number(b.width()) + "," +
               number(b.height());
      out += "]}";
    }
    out += "]";
  }
  out += "}\n";
  std::fputs(out.c_str(), stdout);
  return 0;
}

// Path constraints on their own: a chain of bones on a curved path weighted to two moving bones,
// in every spacing and rotate mode, posed per frame (BM_PathPose) and the constraint alone
// (BM_PathConstraint: each frame's bones before the constraint restored from one of 64 recorded
// frames, then the constraint applied; BM_PathRestoreOnly is that restore alone). Plus a tread (a
// closed path carrying 30 bones in chain mode), an open path without constant speed, and a
// path that stands still while the chain slides along it.
#include "skeleton/Skel.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

struct PathRig {
  const char* spacing; // spacingMode
  const char* rotate;  // rotateMode
  int bones = 12;
  bool closed = false, constantSpeed = true;
  bool still = false; // the drivers stay put: only the position moves along the path
};

// Spacing per mode: about three quarters of the path is covered by the chain.
const char* spacingValue(const std::string& mode, int bones) {
  if (mode == "length") return bones > 20 ? "2" : "1";
  if (mode == "fixed") return bones > 20 ? "22" : "14";
  if (mode == "percent") return bones > 20 ? "0.03" : "0.06";
  return "0.7"; // proportional: the fraction of the path the chain spans
}

std::string num(float v) { return std::to_string(v); }

// Bones: root, drivers d1 and d2 (animated, holding the path), then the chain c0 ... (each the
// child of the one before, 12 long; c3 has no length). The path's points lie on an S curve (or a
// rounded box when closed), each vertex weighted between d1 and d2 by its x.
std::string makePathRigJson(const PathRig& rig) {
  std::string j = R"({"skeleton":{"spine":"4.2.22"},"bones":[{"name":"root"},)"
                  R"({"name":"d1","parent":"root","x":-60},{"name":"d2","parent":"root","x":60})";
  for (int i = 0; i < rig.bones; ++i)
    j += ",{\"name\":\"c" + std::to_string(i) + "\",\"parent\":\"" +
         (i ? "c" + std::to_string(i - 1) : std::string("root")) +
         "\",\"rotation\":" + std::to_string(i * 11 % 40) + ",\"length\":" + (i == 3 ? "0" : "12") +
         "}";
  j += R"(],"slots":[{"name":"track","bone":"root","attachment":"track"}],"path":[)";
  j += R"({"name":"follow","target":"track","bones":[)";
  for (int i = 0; i < rig.bones; ++i)
    j += std::string(i ? "," : "") + "\"c" + std::to_string(i) + "\"";
  j += std::string("],\"spacingMode\":\"") + rig.spacing + "\",\"rotateMode\":\"" + rig.rotate +
       "\",\"spacing\":" + spacingValue(rig.spacing, rig.bones) + ",\"position\":0.05}]";
  // Points (in-handle, anchor, out-handle) along the curve.
  std::vector<std::array<float, 2>> pts;
  const int points = rig.closed ? 8 : 5;
  for (int p = 0; p < points; ++p) {
    float ax, ay, tx, ty; // anchor and tangent
    if (rig.closed) {
      float t = float(p) / float(points) * 6.2831853f;
      ax = 110 * std::cos(t), ay = 50 * std::sin(t), tx = -30 * std::sin(t), ty = 14 * std::cos(t);
    } else {
      ax = -120 + 60 * float(p), ay = (p % 2 ? 40.f : -40.f), tx = 20, ty = (p % 2 ? -25.f : 25.f);
    }
    pts.push_back({ax - tx, ay - ty});
    pts.push_back({ax, ay});
    pts.push_back({ax + tx, ay + ty});
  }
  j += R"(,"skins":[{"name":"default","attachments":{"track":{"track":{"type":"path","closed":)";
  j += std::string(rig.closed ? "true" : "false") +
       ",\"constantSpeed\":" + (rig.constantSpeed ? "true" : "false") + ",\"lengths\":[";
  for (int p = 0; p < points; ++p)
    j += std::string(p ? "," : "") + num(75.f * float(p + 1));
  j += "],\"vertexCount\":" + std::to_string(points * 3) + ",\"vertices\":[";
  for (size_t v = 0; v < pts.size(); ++v) {
    float x = pts[v][0], y = pts[v][1], w = (x + 150) / 300; // weight of d2
    // Each driver's bone space: the drivers sit at x = -60 and 60, unturned.
    j += std::string(v ? "," : "") + "2,1," + num(x + 60) + "," + num(y) + "," + num(1 - w) +
         ",2," + num(x - 60) + "," + num(y) + "," + num(w);
  }
  j += R"(]}}}}],"animations":{"move":{)";
  if (!rig.still)
    j +=
        R"("bones":{"d1":{"rotate":[{"value":-10,"curve":[0.3,-10,0.6,12]},{"time":1,"value":12}],)"
        R"("translate":[{"y":-8},{"time":0.5,"x":6,"y":10},{"time":1,"y":-8}]},)"
        R"("d2":{"rotate":[{"value":15},{"time":0.5,"value":-12},{"time":1,"value":15}]}},)";
  j +=
      R"("path":{"follow":{"position":[{"value":0.05},{"time":0.5,"value":0.2},{"time":1,"value":0.05}]}}}}})";
  return j;
}

struct Posed {
  std::shared_ptr<const skel::SkeletonData> data;
  std::unique_ptr<skel::Skeleton> sk;
  std::unique_ptr<skel::AnimationState> st;
};

Posed load(benchmark::State& state, const PathRig& rig) {
  Posed p;
  auto r = skel::loadSkeletonData(makePathRigJson(rig), nullptr);
  if (!r) {
    state.SkipWithError(r.error.c_str());
    return p;
  }
  p.data = r.data;
  p.sk = std::make_unique<skel::Skeleton>(p.data);
  p.st = std::make_unique<skel::AnimationState>(p.data);
  p.st->setAnimation(0, "move", true);
  return p;
}

void frame(Posed& p) {
  p.st->update(1.f / 60.f);
  p.st->apply(*p.sk);
  p.sk->updateWorldTransform();
}

// State update, apply and world transform, constraint included.
void pathPose(benchmark::State& state, PathRig rig) {
  Posed p = load(state, rig);
  if (!p.sk) return;
  for (auto _ : state) {
    frame(p);
    benchmark::DoNotOptimize(p.sk->bones().back().worldX);
  }
}

// Bones of 64 consecutive frames as they were before the path constraint moved them (the frame
// posed with the constraint's mixes at 0).
std::vector<std::vector<skel::Bone>> recordFrames(Posed& p) {
  std::vector<std::vector<skel::Bone>> frames;
  for (int f = 0; f < 64; ++f) {
    p.st->update(1.f / 60.f);
    p.st->apply(*p.sk);
    skel::PathConstraint& c = p.sk->pathConstraints()[0];
    c.mixRotate = c.mixX = c.mixY = 0;
    p.sk->updateWorldTransform();
    frames.push_back(p.sk->bones());
  }
  skel::PathConstraint& c = p.sk->pathConstraints()[0];
  c.mixRotate = c.mixX = c.mixY = 1;
  return frames;
}

void pathConstraint(benchmark::State& state, PathRig rig, bool apply) {
  Posed p = load(state, rig);
  if (!p.sk) return;
  auto frames = recordFrames(p);
  skel::PathConstraint& c = p.sk->pathConstraints()[0];
  size_t f = 0;
  for (auto _ : state) {
    p.sk->bones() = frames[f];
    f = (f + 1) % frames.size();
    if (apply) c.apply(*p.sk);
    benchmark::DoNotOptimize(p.sk->bones().back().worldX);
  }
}

const bool registered = [] {
  std::vector<std::pair<std::string, PathRig>> rigs;
  for (const char* spacing : {"length", "fixed", "percent", "proportional"})
    for (const char* rotate : {"tangent", "chain", "chainScale"})
      rigs.push_back({std::string(spacing) + "/" + rotate, PathRig{spacing, rotate}});
  rigs.push_back({"tread30/percent/chain", PathRig{"percent", "chain", 30, true}});
  rigs.push_back({"rawspeed/length/tangent", PathRig{"length", "tangent", 12, false, false}});
  rigs.push_back({"stillpath/length/chain", PathRig{"length", "chain", 12, false, true, true}});
  for (const auto& [name, rig] : rigs) {
    benchmark::RegisterBenchmark(("BM_PathPose/" + name).c_str(), pathPose, rig);
    benchmark::RegisterBenchmark(("BM_PathConstraint/" + name).c_str(), pathConstraint, rig, true);
  }
  benchmark::RegisterBenchmark("BM_PathRestoreOnly/length/tangent", pathConstraint,
                               PathRig{"length", "tangent"}, false);
  return true;
}();

} // namespace

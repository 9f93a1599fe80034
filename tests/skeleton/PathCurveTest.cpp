// Path constraints on curved, moving paths in every spacing and rotate mode, against poses
// recorded in fixtures/path-curves.txt (tolerance 1e-3). Those poses were recorded from the
// straightforward solver that posed the format's examples as its authors' runtime does, before
// the path constraint was reworked for speed; the hand-worked straight-path cases are in
// ConstraintTest.cpp. PIPIT_RECORD_PATH_CURVES=<file> writes the poses to <file> instead.
#include "SkelTestUtil.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

using namespace skeltest;

namespace {

struct Rig {
  const char* name;
  const char* constraint; // extra fields of the path constraint
  const char* path = "";  // extra fields of the path attachment
  bool v3 = false;
  bool weighted = true;   // else the path lies in the slot bone's (mirrored) space
  bool collapsed = false; // every vertex of the (unweighted) path at (5, 7)
};

// Drivers d1 and d2 hold an S shaped path of four points (the slot's other path, `loop`, has
// the same points closed); a chain of six bones (c2 without
// length) follows it, and `tip` hangs below the last one. The position runs from before the
// start to past the end of the path, so the straight extensions are crossed too.
std::string rigJson(const Rig& rig) {
  std::string j = std::string(R"({"skeleton":{"spine":")") + (rig.v3 ? "3.8.99" : "4.2.22") +
                  R"("},"bones":[{"name":"root"},{"name":"flip","parent":"root","scaleY":-1},)"
                  R"({"name":"d1","parent":"root","x":-50},{"name":"d2","parent":"root","x":50})";
  for (int i = 0; i < 6; ++i)
    j += ",{\"name\":\"c" + std::to_string(i) + "\",\"parent\":\"" +
         (i ? "c" + std::to_string(i - 1) : std::string("root")) +
         "\",\"rotation\":" + std::to_string(i * 17 % 50) + ",\"length\":" + (i == 2 ? "0" : "14") +
         ",\"scaleX\":" + (i == 4 ? "1.3" : "1") + "}";
  j += R"(,{"name":"tip","parent":"c5","x":14,"rotation":20}],)";
  j += std::string(R"("slots":[{"name":"track","bone":")") + (rig.weighted ? "root" : "flip") +
       R"(","attachment":"track"}],)";
  j += R"("path":[{"name":"follow","target":"track","bones":["c0","c1","c2","c3","c4","c5"])";
  j += std::string(rig.constraint) + "}],";
  const float pts[4][2] = {{-90, -30}, {-30, 35}, {30, -35}, {90, 30}};
  std::string verts;
  for (int p = 0; p < 4; ++p)
    for (int k = -1; k <= 1; ++k) {
      float x = pts[p][0] + 22.f * float(k), y = pts[p][1] + (p % 2 ? -18.f : 18.f) * float(k);
      float w = (x + 120) / 240; // d2's weight
      if (!verts.empty()) verts += ",";
      if (rig.weighted)
        verts += "2,2," + std::to_string(x + 50) + "," + std::to_string(y) + "," +
                 std::to_string(1 - w) + ",3," + std::to_string(x - 50) + "," + std::to_string(y) +
                 "," + std::to_string(w);
      else
        verts += rig.collapsed ? "5,-7" : std::to_string(x) + "," + std::to_string(-y);
    }
  j += R"("skins":[{"name":"default","attachments":{"track":{"track":{"type":"path",)";
  j += R"("lengths":[80,160,240,320],"vertexCount":12)" + std::string(rig.path) +
       ",\"vertices\":[" + verts + "]},";
  // The same points closed and without constant speed, for switching attachments.
  j += R"("loop":{"type":"path","closed":true,"constantSpeed":false,"lengths":[80,160,240,320],)"
       R"("vertexCount":12,"vertices":[)" +
       verts + "]}}}}],";
  j += R"("animations":{"move":{"bones":{)"
       R"("d1":{"rotate":[{"ROT":-15},{"time":1,"ROT":20}],)"
       R"("translate":[{"y":-10},{"time":1,"x":8,"y":12}]},)"
       R"("d2":{"rotate":[{"ROT":10},{"time":1,"ROT":-25}],"scale":[{},{"time":1,"x":1.4}]}},)"
       R"("path":{"follow":{"position":[{"POS":START},{"time":1,"POS":END}]}}}}})";
  const bool units =
      std::string(rig.constraint).find(R"("positionMode":"fixed")") != std::string::npos;
  for (auto [from, to] :
       {std::pair{"ROT", rig.v3 ? "angle" : "value"},
        std::pair{"POS", rig.v3 ? "position" : "value"},
        std::pair{"START", units ? "-30" : "-0.15"}, std::pair{"END", units ? "190" : "0.8"}})
    for (size_t at = j.find(from); at != std::string::npos; at = j.find(from, at))
      j.replace(at, std::string(from).size(), to);
  return j;
}

const Rig kRigs[] = {
    {"length-tangent", R"(,"spacingMode":"length","spacing":3)"},
    {"length-chain", R"(,"spacingMode":"length","spacing":3,"rotateMode":"chain")"},
    {"length-chainScale", R"(,"spacingMode":"length","spacing":3,"rotateMode":"chainScale")"},
    {"fixed-tangent", R"(,"spacingMode":"fixed","spacing":20)"},
    {"fixed-chain", R"(,"spacingMode":"fixed","spacing":20,"rotateMode":"chain")"},
    {"fixed-chainScale", R"(,"spacingMode":"fixed","spacing":20,"rotateMode":"chainScale")"},
    {"percent-tangent", R"(,"spacingMode":"percent","spacing":0.09)"},
    {"percent-chain", R"(,"spacingMode":"percent","spacing":0.09,"rotateMode":"chain")"},
    {"percent-chainScale", R"(,"spacingMode":"percent","spacing":0.09,"rotateMode":"chainScale")"},
    {"proportional-tangent", R"(,"spacingMode":"proportional","spacing":0.5)"},
    {"proportional-chain", R"(,"spacingMode":"proportional","spacing":0.5,"rotateMode":"chain")"},
    {"proportional-chainScale",
     R"(,"spacingMode":"proportional","spacing":0.5,"rotateMode":"chainScale")"},
    // Wrapping round a closed path, in units.
    {"closed-fixed-chain",
     R"(,"positionMode":"fixed","spacingMode":"length","spacing":25,"rotateMode":"chain")",
     R"(,"closed":true)"},
    {"closed-percent-tangent", R"(,"spacingMode":"percent","spacing":0.2)", R"(,"closed":true)"},
    // The curve parameter straight from the setup lengths.
    {"raw-length-tangent", R"(,"spacingMode":"length","spacing":3)", R"(,"constantSpeed":false)"},
    {"raw-percent-chainScale",
     R"(,"spacingMode":"percent","spacing":0.09,"rotateMode":"chainScale")",
     R"(,"constantSpeed":false)"},
    // Partial mixes and an offset rotation, on a mirrored unweighted path too.
    {"mixed-chain",
     R"(,"spacingMode":"length","spacing":3,"rotateMode":"chain","mixRotate":0.6,"mixX":0.7,"mixY":0.4)"},
    {"mixed-tangent", R"(,"spacingMode":"fixed","spacing":20,"mixRotate":0.5,"mixY":0.8)"},
    {"offset-chain", R"(,"spacingMode":"length","spacing":3,"rotateMode":"chain","rotation":35)"},
    {"offset-tangent-mirrored", R"(,"spacingMode":"percent","spacing":0.09,"rotation":-50)", "",
     false, false},
    {"v3-mixed-chainScale",
     R"(,"spacingMode":"length","spacing":3,"rotateMode":"chainScale","rotateMix":0.7,"translateMix":0.5)",
     "", true},
};

constexpr float kTimes[] = {0, 0.3f, 0.55f, 1};

// One line per rig, time (in hundredths of a second) and bone: world transform, then the applied
// pose.
std::string poseLines() {
  std::ostringstream out;
  out.precision(9);
  for (const Rig& rig : kRigs) {
    skel::LoadResult r = loadText(rigJson(rig));
    EXPECT_TRUE(r) << rig.name << ": " << r.error;
    if (!r) continue;
    for (float t : kTimes) {
      skel::Skeleton sk(r.data);
      poseAt(sk, "move", false, t);
      for (const char* name : {"c0", "c1", "c2", "c3", "c4", "c5", "tip"}) {
        const skel::Bone& b = *sk.findBone(name);
        out << rig.name << ' ' << std::lround(t * 100) << ' ' << name;
        for (float v : {b.worldX, b.worldY, b.a, b.b, b.c, b.d, b.ax, b.ay, b.arotation, b.ascaleX,
                        b.ascaleY, b.ashearY})
          out << ' ' << v;
        out << '\n';
      }
    }
  }
  return out.str();
}

using Poses = std::map<std::string, std::vector<float>>; // "rig hundredths bone" -> values

Poses parse(std::istream& in) {
  Poses poses;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string rig, t, bone;
    fields >> rig >> t >> bone;
    std::vector<float>& v = poses[rig + ' ' + t + ' ' + bone];
    for (float x; fields >> x;)
      v.push_back(x);
  }
  return poses;
}

TEST(PathCurves, EveryModePosesAsRecorded) {
  const std::string lines = poseLines();
  if (const char* file = std::getenv("PIPIT_RECORD_PATH_CURVES")) {
    std::ofstream(file) << lines;
    GTEST_SKIP() << "recorded into " << file;
  }
  std::ifstream in(fixture("path-curves.txt"));
  ASSERT_TRUE(in) << "missing fixtures/path-curves.txt";
  const Poses want = parse(in);
  std::istringstream gotText(lines);
  const Poses got = parse(gotText);
  ASSERT_EQ(got.size(), want.size());
  const char* fields[] = {"worldX", "worldY", "a",         "b",       "c",       "d",
                          "ax",     "ay",     "arotation", "ascaleX", "ascaleY", "ashearY"};
  for (const auto& [key, values] : want) {
    auto it = got.find(key);
    ASSERT_NE(it, got.end()) << key;
    ASSERT_EQ(it->second.size(), values.size()) << key;
    for (size_t i = 0; i < values.size(); ++i) {
      float w = values[i], g = it->second[i];
      // Rotations near +-180 may land on either side.
      if (i == 8 && std::fabs(std::fabs(w) - 180) < 1e-2f && std::fabs(std::fabs(g) - 180) < 1e-2f)
        continue;
      EXPECT_NEAR(g, w, 1e-3f) << key << ' ' << fields[i];
    }
  }
}

// What the constraint keeps between frames (the path measured while it does not move) never
// shows: one skeleton posed frame after frame, with the path still for some frames and its slot
// switching to another path and back, poses exactly as a fresh skeleton at each frame.
TEST(PathCurves, PosingFrameAfterFrameMatchesAFreshSkeleton) {
  for (const std::string name :
       {"length-chain", "percent-tangent", "raw-length-tangent", "mixed-tangent"}) {
    const Rig& rig = *std::find_if(std::begin(kRigs), std::end(kRigs),
                                   [&](const Rig& r) { return r.name == name; });
    skel::LoadResult data = loadText(rigJson(rig));
    ASSERT_TRUE(data) << data.error;
    skel::Skeleton kept(data.data);
    const int slot = data.data->findSlot("track");
    const skel::Attachment* loop = kept.attachmentFor(slot, "loop");
    ASSERT_TRUE(loop);
    struct Frame {
      float t;
      bool loop;
    };
    // Past the end (1.2, 1.5) the animation holds, so the path stands still.
    const Frame frames[] = {{0, false},    {0.3f, false}, {0.3f, false}, {1.2f, false},
                            {1.5f, false}, {0.55f, true}, {0.55f, true}, {0.55f, false},
                            {0.7f, true},  {0.1f, false}};
    for (const Frame& f : frames) {
      skel::Skeleton fresh(data.data);
      for (skel::Skeleton* sk : {&kept, &fresh}) {
        sk->setToSetupPose();
        if (f.loop) sk->slots()[size_t(slot)].setAttachment(loop);
        poseAt(*sk, "move", false, f.t);
      }
      for (size_t b = 0; b < kept.bones().size(); ++b) {
        const skel::Bone &k = kept.bones()[b], &w = fresh.bones()[b];
        std::string what =
            name + " t " + std::to_string(f.t) + (f.loop ? " loop " : " ") + k.data().name;
        EXPECT_EQ(k.worldX, w.worldX) << what;
        EXPECT_EQ(k.worldY, w.worldY) << what;
        EXPECT_EQ(k.a, w.a) << what;
        EXPECT_EQ(k.c, w.c) << what;
        EXPECT_EQ(k.arotation, w.arotation) << what;
      }
    }
  }
}

// A path of no length holds every position on its first anchor, heading along x; steps of no
// length leave the bones where the angle formulas put them, never at NaN.
TEST(PathCurves, APathOfNoLengthHoldsTheChainOnItsAnchor) {
  struct Case {
    const char* constraint;
    float x[6];     // world x of c0 ... c5 (all at y = 7); NaN: only finite
    float rotation; // world rotation of c0 ... c3; NaN: only finite
  };
  const float any = std::nanf("");
  const Case cases[] = {
      {R"(,"spacingMode":"length","spacing":3)", {5, 5, 5, 5, 5, 5}, 0},
      // Chain: the first bone turns to angle 0 and the second starts at its tip; from there on
      // each bone turns back towards the anchor, by directions that rounding decides.
      {R"(,"spacingMode":"length","spacing":3,"rotateMode":"chain")",
       {5, 19, any, any, any, any},
       any},
      // No spaces: the bones take the path's heading, plus the offset (mirrored by the slot's
      // bone).
      {R"(,"spacingMode":"fixed","spacing":0,"rotateMode":"chain","rotation":10)",
       {5, 5, 5, 5, 5, 5},
       -10},
      // Stretched to the next point, which is no distance away.
      {R"(,"spacingMode":"length","spacing":3,"rotateMode":"chainScale")", {5, 5, 5, 5, 5, 5}, any},
      {R"(,"spacingMode":"percent","spacing":0.1,"rotateMode":"chain","mixRotate":0.5)",
       {5, any, any, any, any, any},
       any},
  };
  for (const Case& c : cases) {
    Rig rig{"collapsed", c.constraint, "", false, false, true};
    skel::LoadResult r = loadText(rigJson(rig));
    ASSERT_TRUE(r) << r.error;
    skel::Skeleton sk(r.data);
    sk.updateWorldTransform();
    for (const skel::Bone& b : sk.bones())
      for (float v : {b.worldX, b.worldY, b.a, b.b, b.c, b.d, b.arotation, b.ascaleX})
        EXPECT_TRUE(std::isfinite(v)) << c.constraint << ' ' << b.data().name;
    for (int i = 0; i < 6; ++i) {
      const skel::Bone& b = *sk.findBone("c" + std::to_string(i));
      const std::string what = c.constraint + (" c" + std::to_string(i));
      if (!std::isnan(c.x[i])) {
        EXPECT_NEAR(b.worldX, c.x[i], 1e-3f) << what;
        EXPECT_NEAR(b.worldY, 7, 1e-3f) << what;
      }
      if (i < 4 && !std::isnan(c.rotation)) {
        EXPECT_NEAR(b.worldRotationX(), c.rotation, 1e-3f) << what;
      }
    }
  }
}

// The recorded poses really move the bones: every rig's chain is turned off its setup pose and
// its bones move between the frames, so a constraint that did nothing would fail above.
TEST(PathCurves, RecordedPosesFollowThePath) {
  std::ifstream in(fixture("path-curves.txt"));
  ASSERT_TRUE(in);
  const Poses poses = parse(in);
  for (const Rig& rig : kRigs)
    for (const char* bone : {"c0", "c3", "c5"}) {
      const std::string name = std::string(rig.name) + ' ';
      const auto& first = poses.at(name + "0 " + bone);
      const auto& later = poses.at(name + "55 " + bone);
      EXPECT_GT(std::fabs(first[0] - later[0]) + std::fabs(first[1] - later[1]), 1.f)
          << rig.name << ' ' << bone;
    }
}

} // namespace

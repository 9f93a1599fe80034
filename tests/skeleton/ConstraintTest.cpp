// Transform, path and physics constraints, their timelines and the update order, against poses
// worked out by hand from the formulas (tolerance 1e-3).
#include "SkelTestUtil.h"

#include <cmath>

using namespace skeltest;

namespace {

// Wide enough for float rounding and for expected values written with four decimals.
constexpr float kTol = 1e-3f;

// The search goes on behind the inserted text, so `to` may contain `from`. The tests use this to
// put a section in front of `"transform":[` by replacing it with the new section plus itself.
std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
  return s;
}

// A load failure is reported here but doesn't stop the test: the result may be null, so callers
// should assert it before use.
std::shared_ptr<const skel::SkeletonData> load(const std::string& json) {
  skel::LoadResult r = loadText(json);
  EXPECT_TRUE(r) << r.error;
  return r.data;
}

// A follower copies a share of a target turned by 90 degrees; the hand hangs below it.
// VERSION and the constraint's extra fields are filled in per case.
const char* kTransform = R"({"skeleton":{"spine":"VERSION"},
"bones":[{"name":"root"},{"name":"target","parent":"root","x":10,"rotation":90},
 {"name":"follower","parent":"root","y":5},{"name":"hand","parent":"follower","x":4}],
"transform":[{"name":"follow","bones":["follower"],"target":"target","y":2 EXTRA}],
"animations":{"chase":{"transform":{"follow":[KEYS]}}}})";

// Builds the same rig in the 3.8 or the 4.x spelling, where the mix fields have different names.
// The rotation mix is 0.5 in both, and `extra` brings its own leading comma.
std::string transformDoc(bool v3, const std::string& extra) {
  std::string s = replaceAll(kTransform, "VERSION", v3 ? "3.8.99" : "4.1.17");
  s = replaceAll(s, "EXTRA", (v3 ? R"(,"rotateMix":0.5)" : R"(,"mixRotate":0.5)") + extra);
  // The first key has no time and stands at 0. It names just the rotation mix, so translation
  // starts at its default of 1 and fades to 0 at 1 s.
  return replaceAll(s, "KEYS",
                    v3 ? R"({"rotateMix":0.5},{"time":1,"rotateMix":1,"translateMix":0})"
                       : R"({"mixRotate":0.5},{"time":1,"mixRotate":1,"mixX":0})");
}

TEST(TransformConstraint, AllFourFormsAndTheirTimelineInBothVersions) {
  struct Case {
    const char* extra;
    const char* anim; // null: setup pose
    float t;
    float fx, fy, rot, hx, hy;
  };
  // Setup case: the offset y = 2, turned by the target's 90 degrees, becomes (-2, 0), so the
  // follower goes to (8, 0) and half of 90 gives 45. The hand, 4 further along 45 degrees, adds
  // 2.8284 to both coordinates. At 0.5 s the mixes are 0.75 and 0.5: 67.5 degrees, halfway between
  // (0, 5) and (8, 0). Local cases skip the turn and use (10, 2); relative ones add the follower's
  // own y of 5.
  const Case cases[] = {
      {"", nullptr, 0, 8, 0, 45, 10.8284f, 2.8284f},
      {"", "chase", 0.5f, 4, 2.5f, 67.5f, 5.5307f, 6.1955f},
      {"", "chase", 1, 0, 5, 90, 0, 9},
      {"", "chase", 3, 0, 5, 90, 0, 9},
      {R"(,"relative":true)", nullptr, 0, 8, 5, 45, 10.8284f, 7.8284f},
      {R"(,"local":true)", nullptr, 0, 10, 2, 45, 12.8284f, 4.8284f},
      {R"(,"local":true,"relative":true)", nullptr, 0, 10, 7, 45, 12.8284f, 9.8284f},
  };
  // Both spellings must lead to the same numbers.
  for (bool v3 : {false, true})
    for (const Case& c : cases) {
      auto data = load(transformDoc(v3, c.extra));
      ASSERT_TRUE(data);
      // A new skeleton for each case, so no pose or mix carries over from the one before.
      skel::Skeleton sk(data);
      if (c.anim)
        poseAt(sk, c.anim, false, c.t);
      else
        sk.updateWorldTransform();
      const skel::Bone& f = *sk.findBone("follower");
      const skel::Bone& h = *sk.findBone("hand");
      std::string what = std::string(v3 ? "3.8 " : "4.x ") + c.extra + (c.anim ? " chase" : "");
      EXPECT_NEAR(f.worldX, c.fx, kTol) << what;
      EXPECT_NEAR(f.worldY, c.fy, kTol) << what;
      EXPECT_NEAR(f.worldRotationX(), c.rot, kTol) << what;
      EXPECT_NEAR(h.worldX, c.hx, kTol) << what;
      EXPECT_NEAR(h.worldY, c.hy, kTol) << what;
      // The target is read, never moved.
      EXPECT_NEAR(sk.findBone("target")->worldX, 10, kTol) << what;
    }
}

TEST(TransformConstraint, AbsoluteWorldRefreshesTheAppliedPoseAndKeepsShear) {
  auto data = load(transformDoc(false, ""));
  skel::Skeleton sk(data);
  sk.updateWorldTransform();
  const skel::Bone& f = *sk.findBone("follower");
  // The constraint works on the world transform. The applied local values must follow it, and as
  // the root is at the origin and unturned, they equal the world values.
  EXPECT_NEAR(f.arotation, 45, kTol);
  EXPECT_NEAR(f.ax, 8, kTol);
  EXPECT_NEAR(f.ay, 0, kTol);
  // The y axis keeps its 90 degrees to the x axis.
  EXPECT_NEAR(std::atan2(f.d, f.b) * 180 / 3.14159265f, 135, kTol);
  EXPECT_NEAR(f.ashearY, 0, kTol);
}

TEST(TransformConstraint, MixesAtZeroLeaveThePoseAndSetupPoseRestoresTimelineValues) {
  auto data = load(transformDoc(false, ""));
  skel::Skeleton sk(data);
  // A reference to this skeleton's own copy of the mixes, so the change below doesn't reach the
  // shared data.
  auto& c = sk.transformConstraints()[0];
  c.mixRotate = c.mixX = c.mixY = c.mixScaleX = c.mixScaleY = c.mixShearY = 0;
  sk.updateWorldTransform();
  // With no share copied, the follower keeps its own (0, 5) and the hand stays 4 to its right.
  EXPECT_NEAR(sk.findBone("follower")->worldY, 5, kTol);
  EXPECT_NEAR(sk.findBone("hand")->worldX, 4, kTol);
  sk.setToSetupPose();
  // 0.5 comes from the document; `mixY` is not given there and returns to its default of 1.
  EXPECT_FLOAT_EQ(c.mixRotate, 0.5f);
  EXPECT_FLOAT_EQ(c.mixY, 1.f);
}

// Two bones of length 10 on a straight path from (0, 0) to (36, 48): L = 60, angle 53.1301.
const char* kPath = R"({"skeleton":{"spine":"VERSION"},
"bones":[{"name":"root"},{"name":"b1","parent":"root","length":10},{"name":"b2","parent":"root","length":10}],
"slots":[{"name":"track","bone":"root","attachment":"track"}],
"path":[{"name":"follow","bones":["b1","b2"],"target":"track",POSITION,"spacing":5 EXTRA}],
"skins":[{"name":"default","attachments":{"track":{"track":{"type":"path","lengths":[60,120] PATHEXTRA,
 "vertexCount":6,"vertices":[-12,-16,0,0,12,16,24,32,36,48,48,64]}}}}],
"animations":{"slide":{"path":{"follow":{"position":[KEYS]}}}}})";

// Fills in the path document. `extra` goes into the constraint and `pathExtra` into the path
// attachment, each with its own leading comma.
std::string pathDoc(bool v3, const std::string& extra, const std::string& pathExtra = "") {
  std::string s = replaceAll(kPath, "VERSION", v3 ? "3.8.99" : "4.1.17");
  // A case that names the position replaces the default one.
  bool ownPosition = extra.find("position\"") != std::string::npos;
  // The closing quote in the search text keeps `positionMode` from matching. When the case has its
  // own position, a harmless spacing mode fills the gap, so the commas around it stay valid.
  s = replaceAll(s, "POSITION",
                 ownPosition ? R"("spacingMode":"length")"
                             : R"("positionMode":"fixed","position":10)");
  // Likewise for the spacing.
  if (extra.find("spacing\"") != std::string::npos)
    s = replaceAll(s, R"(,"spacing":5 EXTRA)", " EXTRA");
  s = replaceAll(s, "PATHEXTRA", pathExtra);
  // The leading space is part of the marker. Without it the search would also match the end of
  // PATHEXTRA if that were still in the text.
  s = replaceAll(s, " EXTRA", extra);
  // 3.8 calls the keyed value `position`, 4.x calls it `value`.
  return replaceAll(s, "KEYS",
                    v3 ? R"({"position":10},{"time":1,"position":50})"
                       : R"({"value":10},{"time":1,"value":50})");
}

TEST(PathConstraint, PositionsSpacingAndRotateModesOnAStraightPath) {
  struct Case {
    const char* extra;
    const char* anim;
    float t;
    float b1x, b1y, b2x, b2y, scaleX;
  };
  // The path's direction is (0.6, 0.8), so distance 10 is (6, 8). b2 comes b1's length plus the
  // spacing later, at 10 + 10 + 5 = 25, which is (15, 20). Chain puts b2 at b1's tip, distance 20,
  // and chainScale stretches b1 from 10 to 15 to reach it, a scale of 1.5. In `slide`, 0.5 s gives
  // position 30.
  const Case cases[] = {
      {"", nullptr, 0, 6, 8, 15, 20, 1},
      {"", "slide", 0.5f, 18, 24, 27, 36, 1},
      {"", "slide", 1, 30, 40, 39, 52, 1}, // b2 lies past the end, on the straight extension
      {R"(,"rotateMode":"chain")", nullptr, 0, 6, 8, 12, 16, 1},
      {R"(,"rotateMode":"chainScale")", nullptr, 0, 6, 8, 15, 20, 1.5f},
      {R"(,"positionMode":"percent","position":0.5)", nullptr, 0, 18, 24, 27, 36, 1},
      // A quarter of the 60 long path is 15, as in length mode.
      {R"(,"spacingMode":"percent","spacing":0.25)", nullptr, 0, 6, 8, 15, 20, 1},
      // Proportional: the one space (b1's length 10) scaled to 2 x 0.5 / 10, times L / 2.
      {R"(,"spacingMode":"proportional","spacing":0.5)", nullptr, 0, 6, 8, 24, 32, 1},
  };
  // The control points divide the line into even thirds, so the curve parameter already grows
  // evenly with distance. That is why the results are the same with constant speed turned off.
  for (const char* pathExtra : {"", R"(,"constantSpeed":false)"})
    for (bool v3 : {false, true})
      for (const Case& c : cases) {
        auto data = load(pathDoc(v3, c.extra, pathExtra));
        ASSERT_TRUE(data);
        skel::Skeleton sk(data);
        if (c.anim)
          poseAt(sk, c.anim, false, c.t);
        else
          sk.updateWorldTransform();
        const skel::Bone& b1 = *sk.findBone("b1");
        const skel::Bone& b2 = *sk.findBone("b2");
        std::string what =
            std::string(v3 ? "3.8 " : "4.x ") + c.extra + pathExtra + (c.anim ? " slide" : "");
        EXPECT_NEAR(b1.worldX, c.b1x, kTol) << what;
        EXPECT_NEAR(b1.worldY, c.b1y, kTol) << what;
        EXPECT_NEAR(b2.worldX, c.b2x, kTol) << what;
        EXPECT_NEAR(b2.worldY, c.b2y, kTol) << what;
        // Both bones take the direction of the path in each rotate mode, as the path is straight.
        for (const skel::Bone* b : {&b1, &b2})
          EXPECT_NEAR(b->worldRotationX(), 53.1301f, kTol) << what;
        EXPECT_NEAR(b1.worldScaleX(), c.scaleX, kTol) << what;
      }
}

TEST(PathConstraint, ClosedPathsWrapAndAMissingPathLeavesBonesAlone) {
  // Closed: the position wraps round the path (L = 60 + the closing curve's 60 back).
  std::string closed =
      pathDoc(false, R"(,"positionMode":"fixed","position":130)", R"(,"closed":true)");
  auto data = load(closed);
  ASSERT_TRUE(data);
  skel::Skeleton sk(data);
  sk.updateWorldTransform();
  // 130 mod 120 = 10 along the first curve.
  EXPECT_NEAR(sk.findBone("b1")->worldX, 6, kTol);
  EXPECT_NEAR(sk.findBone("b1")->worldY, 8, kTol);

  // An open path of one point has no curve to follow.
  std::string single =
      replaceAll(pathDoc(false, ""), R"("lengths":[60,120] ,)", R"("lengths":[60],)");
  // Three vertices are one point, (5, 5), with a handle on either side.
  single = replaceAll(single, R"("vertexCount":6,"vertices":[-12,-16,0,0,12,16,24,32,36,48,48,64])",
                      R"("vertexCount":3,"vertices":[-12,-16,5,5,12,16])");
  skel::Skeleton one(load(single));
  one.updateWorldTransform();
  // b1 stays at the root instead of jumping to the single point.
  EXPECT_NEAR(one.findBone("b1")->worldX, 0, kTol);

  skel::Skeleton hidden(load(pathDoc(false, "")));
  // A target slot that shows no path makes the constraint do nothing: neither position nor
  // rotation changes.
  hidden.findSlot("track")->setAttachment(nullptr);
  hidden.updateWorldTransform();
  EXPECT_NEAR(hidden.findBone("b1")->worldX, 0, kTol);
  EXPECT_NEAR(hidden.findBone("b1")->worldRotationX(), 0, kTol);
}

TEST(PathConstraint, WeightedPathFollowsItsBones) {
  // The same path weighted fully to a bone moved by (0, 100).
  std::string s = pathDoc(false, "");
  s = replaceAll(
      s, R"({"name":"b2","parent":"root","length":10}])",
      R"({"name":"b2","parent":"root","length":10},{"name":"lift","parent":"root","y":100}])");
  // Each vertex becomes: number of bones, bone index, x, y, weight. Index 3 is `lift`, added after
  // root, b1 and b2. The vertex count stays 6, and the longer list is what marks the path as
  // weighted.
  s = replaceAll(
      s, R"("vertices":[-12,-16,0,0,12,16,24,32,36,48,48,64])",
      R"("vertices":[1,3,-12,-16,1,1,3,0,0,1,1,3,12,16,1,1,3,24,32,1,1,3,36,48,1,1,3,48,64,1])");
  auto data = load(s);
  ASSERT_TRUE(data);
  skel::Skeleton sk(data);
  sk.updateWorldTransform();
  EXPECT_NEAR(sk.findBone("b1")->worldX, 6, kTol);
  // The unweighted path gives 8, and the bone lifts it by 100.
  EXPECT_NEAR(sk.findBone("b1")->worldY, 108, kTol);
}

TEST(AppliedPose, RefreshingFromTheWorldTransformRebuildsIt) {
  // A bone whose world matrix a constraint edited keeps its pose when computed again from the
  // refreshed applied pose, also sheared, scaled unevenly and mirrored.
  const char* json = R"({"bones":[{"name":"root","rotation":20,"scaleX":1.5},
 {"name":"b","parent":"root","x":3,"y":-2}]})";
  // The root is turned and scaled unevenly, so the child's world matrix is sheared and can't be
  // taken apart by simply subtracting angles.
  auto data = load(json);
  ASSERT_TRUE(data);
  struct Pose {
    float r, sx, sy, hy;
  };
  for (Pose p : {Pose{30, 1, 1, 0}, Pose{-120, 2, 0.5f, 25}, Pose{75, 1.5f, -1, -40},
                 Pose{170, -0.7f, 1.2f, 100}}) {
    skel::Skeleton sk(data);
    skel::Bone& b = *sk.findBone("b");
    b.rotation = p.r, b.scaleX = p.sx, b.scaleY = p.sy, b.shearY = p.hy;
    sk.updateWorldTransform();
    // Copied because the two calls below overwrite the bone's values.
    const float a = b.a, bb = b.b, c = b.c, d = b.d, wx = b.worldX, wy = b.worldY;
    // First world to applied, then applied back to world. The result must equal the saved matrix,
    // even if the applied values differ from the rotation, scale and shear set above.
    b.updateAppliedTransform(sk.findBone("root"), sk.x, sk.y, true);
    b.updateWorldTransform(sk.findBone("root"), 1, 1, 0, 0);
    for (auto [got, want] :
         {std::pair{b.a, a}, {b.b, bb}, {b.c, c}, {b.d, d}, {b.worldX, wx}, {b.worldY, wy}})
      EXPECT_NEAR(got, want, kTol) << p.r << " " << p.hy;
  }
}

TEST(UpdateOrder, ListsBonesAndConstraintsWithDependentsAfter) {
  struct Case {
    std::string json, order;
  };
  std::string ik = transformDoc(false, "");
  // Matches just the constraint list. The timeline section is written `"transform":{` and is left
  // alone.
  ik = replaceAll(
      ik, R"("transform":[)",
      R"("ik":[{"name":"aim","order":1,"bones":["hand"],"target":"target"}],"transform":[)");
  const Case cases[] = {
      // The hand below the follower is placed again after the constraint moved the follower.
      {transformDoc(false, ""), "root target follower follow hand"},
      // The IK on the hand runs after the transform constraint (order 1 after 0).
      {ik, "root target follower follow hand aim"},
      // The path's slot bone comes before the path constraint.
      {pathDoc(false, ""), "root b1 b2 follow"},
      {R"({"bones":[{"name":"root"},{"name":"tail","parent":"root"},{"name":"tip","parent":"tail"}],
"physics":[{"name":"wobble","bone":"tail","x":1}]})",
       "root tail wobble tip"},
  };
  for (const Case& c : cases) {
    auto data = load(c.json);
    ASSERT_TRUE(data);
    // The order is given as names separated by spaces, bones and constraints mixed.
    EXPECT_EQ(skel::Skeleton(data).updateOrder(), c.order);
  }
}

TEST(UpdateOrder, ConstraintsRunByOrderAfterWhatTheyRead) {
  // chain: the transform constraint reads `mover`, which a lower-order transform moves first.
  const char* json = R"({"skeleton":{"spine":"4.1.17"},
"bones":[{"name":"root"},{"name":"anchor","parent":"root","x":50},{"name":"mover","parent":"root"},
 {"name":"copy","parent":"root"},{"name":"tip","parent":"copy","x":1}],
"transform":[{"name":"second","order":1,"bones":["copy"],"target":"mover","mixRotate":0,"mixScaleX":0,"mixScaleY":0,"mixShearY":0},
 {"name":"first","order":0,"bones":["mover"],"target":"anchor","mixRotate":0,"mixScaleX":0,"mixScaleY":0,"mixShearY":0}]})";
  // `second` stands first in the list, so this also shows that the order field counts and not the
  // place in the file.
  auto data = load(json);
  ASSERT_TRUE(data);
  skel::Skeleton sk(data);
  sk.updateWorldTransform();
  EXPECT_NEAR(sk.findBone("mover")->worldX, 50, kTol);
  // Had `second` run first, it would have copied the mover's old x of 0.
  EXPECT_NEAR(sk.findBone("copy")->worldX, 50, kTol);
  // The child is placed after its parent was moved: 50 + 1.
  EXPECT_NEAR(sk.findBone("tip")->worldX, 51, kTol);
}

TEST(UpdateOrder, SkinOnlyConstraintsRunOnlyWithTheirSkin) {
  // The flag ties the constraint to skins that list it. Here that is `on`, not the default skin.
  std::string s = transformDoc(false, R"(,"skin":true)");
  s = replaceAll(
      s, R"("animations")",
      R"("skins":[{"name":"default"},{"name":"on","transform":["follow"]}],"animations")");
  auto data = load(s);
  ASSERT_TRUE(data);
  skel::Skeleton sk(data);
  sk.updateWorldTransform();
  // Without the skin, the follower keeps its own x of 0. With it, x is 8 as in the setup case of
  // the transform test.
  EXPECT_NEAR(sk.findBone("follower")->worldX, 0, kTol);
  ASSERT_TRUE(sk.setSkin("on"));
  sk.updateWorldTransform();
  EXPECT_NEAR(sk.findBone("follower")->worldX, 8, kTol);
}

TEST(ConstraintTimelines, IkValuesAndFlagsFollowTheirKeys) {
  const char* json = R"({"skeleton":{"spine":"4.1.17"},
"bones":[{"name":"root"},{"name":"arm","parent":"root","length":10},
 {"name":"target","parent":"root","y":10}],
"ik":[{"name":"aim","bones":["arm"],"target":"target","mix":0}],
"animations":{"reach":{"ik":{"aim":[{"mix":0},{"time":1,"mix":1,"stretch":true}]}}}})";
  auto data = load(json);
  ASSERT_TRUE(data);
  struct Case {
    float t, rotation;
    bool stretch;
  };
  // The target is straight above the arm, so the full mix turns it to 90 and half the mix to 45.
  // The mix is blended between keys, while `stretch` holds the earlier key's value until 1 s is
  // reached.
  for (Case c : {Case{0, 0, false}, Case{0.5f, 45, false}, Case{1, 90, true}}) {
    skel::Skeleton sk(data);
    poseAt(sk, "reach", false, c.t);
    EXPECT_NEAR(sk.findBone("arm")->worldRotationX(), c.rotation, kTol) << c.t;
    EXPECT_EQ(sk.ikConstraints()[0].stretch, c.stretch) << c.t;
  }
}

TEST(ConstraintTimelines, UnknownConstraintNamesAreLoadErrors) {
  // The same check for the four kinds of constraint: a timeline for a name that the skeleton
  // doesn't have must stop the load.
  for (const char* section : {"ik", "transform", "path", "physics"}) {
    std::string json = std::string(R"({"bones":[{"name":"root"}],"animations":{"a":{")") + section +
                       R"(":{"nobody":[{"time":1}]}}}})";
    skel::LoadResult r = loadText(json);
    EXPECT_FALSE(r) << section;
    // The message has to name the constraint, so that the faulty entry can be found.
    EXPECT_NE(r.error.find("nobody"), std::string::npos) << r.error;
  }
}

// A tail on a spring: the skeleton jumps 8 to the right and the tail lags, then swings past.
const char* kPhysics = R"({"skeleton":{"spine":"4.2.22"},
"bones":[{"name":"root"},{"name":"tail","parent":"root","y":10}],
"physics":[{"name":"wobble","bone":"tail","x":1,"fps":8,"strength":8 EXTRA}]})";

TEST(PhysicsConstraint, FixedStepsLagAndOvershoot) {
  struct Case {
    const char* extra;
    std::vector<float> tailX; // frames 0, 1, 2, ...
  };
  // At 8 steps a second with strength 8, a step adds the remaining lag to the speed and moves the
  // tail by speed / 8. The jump leaves a lag of 8: speed 8, tail at 1. Then the lag is 7: speed
  // 15, tail at 1 + 1.875 = 2.875. By frame 4 it is past 8. With mix 0.5 the tail is halfway
  // between this and the animated 8: (1 + 8) / 2 = 4.5.
  const Case cases[] = {
      {"", {0, 1, 2.875f, 5.390625f, 8.232421875f}},
      {R"(,"mix":0.5)", {0, 4.5f, 5.4375f, 6.6953125f}},
  };
  for (const Case& c : cases) {
    auto data = load(replaceAll(kPhysics, " EXTRA", c.extra));
    ASSERT_TRUE(data);
    skel::Skeleton sk(data);
    for (size_t frame = 0; frame < c.tailX.size(); ++frame) {
      // Frame 0 gives the spring its starting position at x = 0. Without it there would be no jump
      // to lag behind.
      if (frame > 0) {
        // Exactly one fixed step at 8 per second, so the frames line up with the listed values.
        sk.update(0.125f);
        sk.x = 8;
      }
      sk.updateWorldTransform(skel::Physics::Update);
      EXPECT_NEAR(sk.findBone("tail")->worldX, c.tailX[frame], kTol) << c.extra << frame;
      // The constraint drives x and nothing else, so y stays at the animated 10.
      EXPECT_NEAR(sk.findBone("tail")->worldY, 10, kTol);
    }
  }
}

TEST(PhysicsConstraint, ModesNoneResetAndPose) {
  auto data = load(replaceAll(kPhysics, " EXTRA", ""));
  ASSERT_TRUE(data);
  // Settles the spring at x = 0, then lets one step of time pass, jumps to 8 and updates in the
  // given mode.
  auto frame1 = [&](skel::Skeleton& sk, skel::Physics mode) {
    sk.updateWorldTransform(skel::Physics::Update);
    sk.update(0.125f);
    sk.x = 8;
    sk.updateWorldTransform(mode);
    return sk.findBone("tail")->worldX;
  };
  {
    skel::Skeleton sk(data);
    EXPECT_NEAR(frame1(sk, skel::Physics::None), 8, kTol);
    // Untouched by `none`: the next update still sees the whole jump and its time.
    sk.updateWorldTransform(skel::Physics::Update);
    EXPECT_NEAR(sk.findBone("tail")->worldX, 1, kTol);
  }
  {
    skel::Skeleton sk(data);
    // Reset drops the lag, so the tail sits at its animated place.
    EXPECT_NEAR(frame1(sk, skel::Physics::Reset), 8, kTol);
    sk.update(0.125f);
    sk.updateWorldTransform(skel::Physics::Update);
    EXPECT_NEAR(sk.findBone("tail")->worldX, 8, kTol); // at rest where it was reset
  }
  {
    skel::Skeleton sk(data);
    EXPECT_NEAR(frame1(sk, skel::Physics::Update), 1, kTol);
    // Pose applies the offset from the last step again without moving the spring on, so the tail
    // stays at 1.
    sk.updateWorldTransform(skel::Physics::Pose);
    EXPECT_NEAR(sk.findBone("tail")->worldX, 1, kTol);
  }
}

TEST(PhysicsConstraint, TimelinesDriveValuesAndResetKeysRestart) {
  // The global mix key drives every constraint flagged mixGlobal; the reset key is wobble's own.
  std::string json = replaceAll(kPhysics, " EXTRA", R"(,"mixGlobal":true)");
  // Removes the document's last brace so that the animations can be added to the same object. The
  // text added below closes it again.
  json.pop_back();
  json += R"(,"animations":{"calm":{"physics":{"":{"mix":[{"value":0.5}]},)"
          R"("wobble":{"reset":[{"time":0.2}]}}}}})";
  auto data = load(json);
  ASSERT_TRUE(data);
  skel::Skeleton sk(data);
  skel::AnimationState state(data);
  state.setAnimation(0, "calm", false);
  state.apply(sk);
  // Comes from the key at time 0, so the mix is in place before the first physics step.
  EXPECT_FLOAT_EQ(sk.physicsConstraints()[0].mix, 0.5f);
  sk.updateWorldTransform(skel::Physics::Update);
  sk.update(0.125f);
  sk.x = 8;
  // The skeleton's clock drives the springs and the state's clock the timelines. Both must be
  // advanced by the same time to stay together.
  state.update(0.125f);
  state.apply(sk);
  sk.updateWorldTransform(skel::Physics::Update);
  // Half of the mix: between the spring's 1 and the animated 8.
  EXPECT_NEAR(sk.findBone("tail")->worldX, 4.5f, kTol);
  // Passing the reset key at 0.2: the spring restarts at the current pose.
  sk.update(0.125f);
  state.update(0.125f);
  state.apply(sk);
  sk.updateWorldTransform(skel::Physics::Update);
  // The state goes from 0.125 to 0.25 s. Without the reset, the tail would be at 5.4375, as in the
  // mix 0.5 case above.
  EXPECT_NEAR(sk.findBone("tail")->worldX, 8, kTol);
}

TEST(PhysicsConstraint, RotationSwingsAwayAndSettlesBack) {
  // A damped spring on the tail's rotation: moving the skeleton sideways turns the tail, which
  // then comes back to its animated direction.
  const char* json = R"({"skeleton":{"spine":"4.2.22"},
"bones":[{"name":"root"},{"name":"tail","parent":"root","rotation":90,"length":20}],
"physics":[{"name":"swing","bone":"tail","rotate":1,"strength":60,"damping":0.85}]})";
  auto data = load(json);
  ASSERT_TRUE(data);
  skel::Skeleton sk(data);
  sk.updateWorldTransform(skel::Physics::Update);
  float most = 0;
  for (int frame = 1; frame <= 600; ++frame) {
    sk.update(1.f / 60);
    // A push of 30 units over the first 10 frames, then about 10 s to settle.
    if (frame <= 10) sk.x += 3;
    sk.updateWorldTransform(skel::Physics::Update);
    most = std::max(most, std::fabs(sk.findBone("tail")->worldRotationX() - 90));
    // Checked on each frame, because `std::max` as called above would keep the old value and hide
    // a NaN.
    EXPECT_TRUE(std::isfinite(sk.findBone("tail")->a));
  }
  // The tail must really have swung. Without this, a constraint that did nothing would pass the
  // last check.
  EXPECT_GT(most, 5.f);
  EXPECT_NEAR(sk.findBone("tail")->worldRotationX(), 90, 0.01);
}

TEST(PhysicsConstraint, BadParametersAreLoadErrors) {
  for (const char* extra :
       {R"("fps":0)", R"("fps":1e6)", R"("fps":8,"mass":0)", R"("fps":8,"mass":-1)"}) {
    // The two `mass` cases repeat `"fps":8`, so there the mass is the one bad value.
    skel::LoadResult r =
        loadText(replaceAll(replaceAll(kPhysics, " EXTRA", ""), R"("fps":8)", extra));
    EXPECT_FALSE(r) << extra;
  }
}

} // namespace

// Bone inheritance, IK, every timeline kind, skins and linked meshes, draw data and bounds.
#include "SkelTestUtil.h"

#include <cmath>

using namespace skeltest;

namespace {

// The skeleton belongs to `keep`; the returned pointer is valid while `keep` holds it. A load
// error is reported with EXPECT, since ASSERT does not compile in a function that returns a value,
// and gives null, so callers check the pointer first. World transforms are up to date on return; a
// test that changes the pose afterwards has to update them again.
skel::Skeleton* makeSkeleton(const std::string& json, std::unique_ptr<skel::Skeleton>& keep) {
  auto r = loadText(json);
  EXPECT_TRUE(r) << r.error;
  if (!r) return nullptr;
  keep = std::make_unique<skel::Skeleton>(r.data);
  keep->updateWorldTransform();
  return keep.get();
}

TEST(Inherit, EachModeTakesWhatItShould) {
  // Parent turned 90 degrees and scaled 2; child 10 along it, no rotation of its own.
  struct Case {
    const char* mode;
    // The child's expected world matrix: (a, c) is its x axis and (b, d) its y axis. The parent's
    // own is 0, -2, 2, 0: a quarter turn times 2.
    float a, b, c, d;
  };
  // The last two rows agree because this parent is not mirrored; the next test tells those modes
  // apart.
  const Case cases[] = {
      {"normal", 0, -2, 2, 0},
      {"onlyTranslation", 1, 0, 0, 1},
      {"noRotationOrReflection", 2, 0, 0, 2},
      {"noScale", 0, -1, 1, 0},
      {"noScaleOrReflection", 0, -1, 1, 0},
  };
  for (const Case& k : cases) {
    for (const char* field : {"transform", "inherit"}) {
      std::string json =
          std::string(
              R"({"bones":[{"name":"root"},{"name":"p","parent":"root","rotation":90,"scaleX":2,"scaleY":2},)") +
          R"({"name":"c","parent":"p","x":10,")" + field + R"(":")" + k.mode + R"("}]})";
      std::unique_ptr<skel::Skeleton> keep;
      skel::Skeleton* sk = makeSkeleton(json, keep);
      ASSERT_TRUE(sk);
      const skel::Bone& c = *sk->findBone("c");
      // The mode changes the matrix but not the position: x 10 goes through the parent's full
      // matrix in every case, giving (0 * 10, 2 * 10) = (0, 20).
      EXPECT_NEAR(c.worldX, 0, 1e-4) << k.mode;
      EXPECT_NEAR(c.worldY, 20, 1e-4) << k.mode;
      EXPECT_NEAR(c.a, k.a, 1e-4) << k.mode << " " << field;
      EXPECT_NEAR(c.b, k.b, 1e-4) << k.mode << " " << field;
      EXPECT_NEAR(c.c, k.c, 1e-4) << k.mode << " " << field;
      EXPECT_NEAR(c.d, k.d, 1e-4) << k.mode << " " << field;
    }
  }
}

TEST(Inherit, MirroredParentAndSkeletonFlip) {
  const char* json =
      R"({"bones":[{"name":"root"},{"name":"p","parent":"root","scaleY":-1},)"
      R"({"name":"keep","parent":"p","inherit":"noScale","scaleX":3},)"
      R"({"name":"never","parent":"p","inherit":"noScaleOrReflection","scaleX":3}]})";
  std::unique_ptr<skel::Skeleton> keep;
  skel::Skeleton* sk = makeSkeleton(json, keep);
  ASSERT_TRUE(sk);
  // A negative determinant means a mirrored bone. `keep` drops its parent's scale but not the
  // mirroring, 3 * -1 = -3, while `never` drops both and gives 3.
  auto det = [](const skel::Bone& b) { return b.a * b.d - b.b * b.c; };
  EXPECT_NEAR(det(*sk->findBone("keep")), -3, 1e-4);
  EXPECT_NEAR(det(*sk->findBone("never")), 3, 1e-4);
  // Flipping the skeleton flips every bone, positions included.
  sk->scaleX = -1;
  sk->findBone("p")->x = 5;
  sk->updateWorldTransform();
  EXPECT_NEAR(sk->findBone("p")->worldX, -5, 1e-4);
  EXPECT_NEAR(sk->findBone("p")->a, -1, 1e-4);
}

TEST(Ik, OneBonePointsAtTargetWithMix) {
  const char* json =
      R"({"bones":[{"name":"root"},{"name":"arm","parent":"root","length":10},)"
      R"({"name":"goal","parent":"root","y":10}],"ik":[{"name":"k","bones":["arm"],"target":"goal"}]})";
  std::unique_ptr<skel::Skeleton> keep;
  skel::Skeleton* sk = makeSkeleton(json, keep);
  ASSERT_TRUE(sk);
  EXPECT_NEAR(sk->findBone("arm")->worldRotationX(), 90, 1e-3);
  EXPECT_NEAR(sk->findBone("arm")->rotation, 0, 1e-6); // the local pose is left to animations
  // Half way from the local 0 to 90 is 45. The second solve starts from the local rotation again;
  // had the first one stored its 90 there, no mix could bring the arm back to 45.
  sk->ikConstraints()[0].mix = 0.5f;
  sk->updateWorldTransform();
  EXPECT_NEAR(sk->findBone("arm")->worldRotationX(), 45, 1e-3);
}

TEST(Ik, TwoBonesReachTheTargetBothWays) {
  // With scaleY 2 on the upper bone, the lower bone's tip moves round an ellipse instead of a
  // circle, so its reach depends on its angle. The target is about 12 away, sqrt(8 * 8 + 9 * 9),
  // within the 20 of two unscaled bones.
  for (const char* scaleY : {"1", "2"}) {
    for (const char* bend : {"true", "false"}) {
      std::string json =
          std::string(
              R"({"bones":[{"name":"root"},{"name":"upper","parent":"root","length":10,"scaleY":)") +
          scaleY +
          R"(},{"name":"lower","parent":"upper","x":10,"length":10},{"name":"hand","parent":"lower","x":10},)"
          R"({"name":"goal","parent":"root","x":8,"y":9}],)"
          R"("ik":[{"name":"k","bones":["upper","lower"],"target":"goal","bendPositive":)" +
          bend + "}]}";
      std::unique_ptr<skel::Skeleton> keep;
      skel::Skeleton* sk = makeSkeleton(json, keep);
      ASSERT_TRUE(sk);
      const skel::Bone& lower = *sk->findBone("lower");
      // The tip is the point (10, 0) of the lower bone taken through its world matrix.
      float tipX = lower.a * 10 + lower.worldX, tipY = lower.c * 10 + lower.worldY;
      EXPECT_NEAR(tipX, 8, 1e-2) << "scaleY " << scaleY << " bend " << bend;
      EXPECT_NEAR(tipY, 9, 1e-2) << "scaleY " << scaleY << " bend " << bend;
      // Bones below the constrained ones follow them.
      EXPECT_NEAR(sk->findBone("hand")->worldX, tipX, 1e-3);
      // The elbow sits on the side the bend direction asks for: a positive bend turns the child
      // counter-clockwise, so the elbow lies clockwise of the line to the target.
      float cross = 8 * lower.worldY - 9 * lower.worldX;
      EXPECT_EQ(cross < 0, std::string(bend) == "true") << "scaleY " << scaleY;
    }
  }
}

// One skeleton serves all the fixture's tests, each animation keying few properties so that a
// failure points at one kind of timeline. An empty key `{}` stands for the property's default: 0
// for translation and shear, 1 for scale. Slot s2 has no attachment, and the skin alt replaces the
// mesh m by one linked to the default skin's.
const char* kTimelines =
    R"({"skeleton":{"spine":"4.1.17"},"bones":[{"name":"root"},{"name":"b","parent":"root"}],
"slots":[{"name":"s","bone":"b","attachment":"r1"},{"name":"s2","bone":"b","color":"ffffff80","blend":"additive"}],
"skins":[{"name":"default","attachments":{"s":{"r1":{"width":10,"height":10,"color":"ff0000ff"},"r2":{"width":20,"height":20},
  "m":{"type":"mesh","uvs":[0,0,1,0,1,1],"triangles":[0,1,2],"vertices":[0,0,10,0,10,10],"hull":3}}}},
 {"name":"alt","attachments":{"s":{"m":{"type":"linkedmesh","parent":"m","skin":"default","path":"m2"}}}}],
"animations":{
 "Split":{"bones":{"b":{"translatex":[{},{"time":1,"value":10}],"translatey":[{},{"time":1,"value":-4}],
   "scalex":[{"value":1},{"time":1,"value":3}],"sheary":[{},{"time":1,"value":30}]}}},
 "Combined":{"bones":{"b":{"scale":[{},{"time":1,"x":2,"y":4}],"shear":[{},{"time":1,"x":10,"y":20}],
   "translate":[{"curve":[0.25,0,0.75,10,0.5,0,0.5,0]},{"time":1,"x":10,"y":0}]}}},
 "Colour":{"slots":{"s":{"rgba":[{"color":"ff000000"},{"time":1,"color":"00ff00ff"}]},"s2":{"alpha":[{"value":1},{"time":1,"value":0}]}}},
 "Swap":{"slots":{"s":{"attachment":[{"name":"r2"},{"time":0.5,"name":null}]}}},
 "Deform":{"slots":{"s":{"attachment":[{"name":"m"}]}},
   "attachments":{"default":{"s":{"m":{"deform":[{},{"time":1,"offset":2,"vertices":[4,6]}]}}}}},
 "Order":{"drawOrder":[{"time":0.5,"offsets":[{"slot":"s","offset":1}]}],"events":[{"time":2,"name":"x"}]}
},"events":{"x":{}}})";

class Timelines : public ::testing::Test {
protected:
  // A fatal failure here keeps the test body from running, so the tests use `data` without
  // checking it.
  void SetUp() override {
    auto r = loadText(kTimelines);
    ASSERT_TRUE(r) << r.error;
    data = r.data;
  }
  std::shared_ptr<const skel::SkeletonData> data;
};

TEST_F(Timelines, SplitAndCombinedBoneTimelines) {
  skel::Skeleton sk(data);
  poseAt(sk, "Split", false, 0.5f);
  // The reference stays good for both animations, since posing changes the skeleton's bones in
  // place.
  const skel::Bone& b = *sk.findBone("b");
  EXPECT_NEAR(b.x, 5, 1e-4);
  EXPECT_NEAR(b.y, -2, 1e-4);
  EXPECT_NEAR(b.scaleX, 2, 1e-4);
  EXPECT_NEAR(b.shearY, 15, 1e-4);
  poseAt(sk, "Combined", false, 0.5f);
  // Scale runs from the default 1, not 0: x is half way from 1 to 2 and y from 1 to 4.
  EXPECT_NEAR(b.scaleX, 1.5, 1e-4);
  EXPECT_NEAR(b.scaleY, 2.5, 1e-4);
  EXPECT_NEAR(b.shearX, 5, 1e-4);
  EXPECT_NEAR(b.shearY, 10, 1e-4);
  // x eased with its own curve, y on a curve that stays at 0 while the keys say 0 at both ends.
  EXPECT_NEAR(b.x, 5, 1e-3);
  EXPECT_NEAR(b.y, 0, 1e-4);
}

TEST_F(Timelines, ColourChannelsAndAlphaOnly) {
  skel::Skeleton sk(data);
  poseAt(sk, "Colour", false, 0.5f);
  const skel::Color& c = sk.findSlot("s")->color;
  EXPECT_NEAR(c.r, 0.5, 1e-3);
  EXPECT_NEAR(c.g, 0.5, 1e-3);
  EXPECT_NEAR(c.b, 0, 1e-3);
  EXPECT_NEAR(c.a, 0.5, 1e-3);
  const skel::Color& c2 = sk.findSlot("s2")->color;
  // The slot's setup alpha 80 is 128 / 255 = 0.502, outside the tolerance, so a timeline that did
  // nothing would fail here.
  EXPECT_NEAR(c2.a, 0.5, 1e-3);
  EXPECT_NEAR(c2.r, 1, 1e-6); // alpha timeline leaves r, g, b alone
}

TEST_F(Timelines, AttachmentSwapIsStepped) {
  skel::Skeleton sk(data);
  poseAt(sk, "Swap", false, 0.25f);
  ASSERT_NE(sk.findSlot("s")->attachment(), nullptr);
  EXPECT_EQ(sk.findSlot("s")->attachment()->name(), "r2");
  // Past the last key, at 0.5, its null name holds and the slot stays empty.
  poseAt(sk, "Swap", false, 0.75f);
  EXPECT_EQ(sk.findSlot("s")->attachment(), nullptr);
}

TEST_F(Timelines, DeformMovesMeshVerticesAndLinkedMeshInheritsIt) {
  for (const char* skin : {"default", "alt"}) {
    skel::Skeleton sk(data);
    // The skin is set before posing, so that the attachment key finds the m of that skin.
    ASSERT_TRUE(sk.setSkin(skin));
    poseAt(sk, "Deform", false, 0.5f);
    const auto* m = static_cast<const skel::MeshAttachment*>(sk.findSlot("s")->attachment());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->type(), skel::AttachmentType::Mesh);
    float v[6];
    m->computeWorldVertices(sk, *sk.findSlot("s"), v);
    EXPECT_NEAR(v[0], 0, 1e-4) << skin;
    // The key's offset 2 skips the first vertex's x and y, so 4 and 6 move the second vertex. At
    // half time it goes from (10, 0) to (12, 3), while the vertices around it stay put.
    EXPECT_NEAR(v[2], 12, 1e-4) << skin;
    EXPECT_NEAR(v[3], 3, 1e-4) << skin;
    EXPECT_NEAR(v[4], 10, 1e-4) << skin;
  }
}

TEST_F(Timelines, DrawOrderKeyAndDurationIncludesEvents) {
  skel::Skeleton sk(data);
  poseAt(sk, "Order", false, 0.25f);
  EXPECT_EQ(sk.drawOrder(), (std::vector<int>{0, 1}));
  poseAt(sk, "Order", false, 0.75f);
  // Entries are slot indices from back to front. The offset 1 moves s, slot 0, one place later,
  // behind which s2 moves up.
  EXPECT_EQ(sk.drawOrder(), (std::vector<int>{1, 0}));
  // The last draw order key is at 0.5; the event at 2 sets the length.
  EXPECT_FLOAT_EQ(data->findAnimation("Order")->duration(), 2.f);
  sk.setToSetupPose();
  EXPECT_EQ(sk.drawOrder(), (std::vector<int>{0, 1}));
}

TEST_F(Timelines, ReplacingAnAnimationResetsOnlyWhatItKeyed) {
  skel::Skeleton sk(data);
  // The same state plays both animations, unlike with poseAt, which makes a new one per call: it
  // has to know what Split keyed to put x back to 0 and scaleX to 1 once Swap takes over.
  skel::AnimationState st(data);
  st.setAnimation(0, "Split", false);
  st.update(0.5f);
  st.apply(sk);
  sk.findSlot("s2")->color.g = 0.25f; // set by the game, keyed by nobody here
  st.setAnimation(0, "Swap", false);
  st.update(0.1f);
  st.apply(sk);
  EXPECT_NEAR(sk.findBone("b")->x, 0, 1e-6);
  EXPECT_NEAR(sk.findBone("b")->scaleX, 1, 1e-6);
  EXPECT_EQ(sk.findSlot("s")->attachment()->name(), "r2");
  EXPECT_FLOAT_EQ(sk.findSlot("s2")->color.g, 0.25f);
}

TEST_F(Timelines, BoundsSkipHiddenSlotsAndDrawDataCarriesColourAndBlend) {
  skel::Skeleton sk(data);
  sk.updateWorldTransform();
  skel::Bounds b = skel::computeBounds(sk);
  ASSERT_FALSE(b.empty);
  // The 10 by 10 region is centred on its bone, hence 5 to each side.
  EXPECT_NEAR(b.minX, -5, 1e-4);
  EXPECT_NEAR(b.maxY, 5, 1e-4);
  skel::DrawData dd;
  dd.build(sk);
  ASSERT_EQ(dd.items.size(), 1u); // s2 shows nothing
  EXPECT_EQ(dd.items[0].vertexCount, 4u);
  EXPECT_EQ(dd.items[0].indexCount, 6u);
  EXPECT_NEAR(dd.vertices[0].color.r, 1, 1e-6);
  EXPECT_NEAR(dd.vertices[0].color.g, 0, 1e-6); // attachment tint ff0000ff

  // The box follows the pose.
  sk.findBone("b")->x = 10;
  sk.findBone("b")->y = -4;
  sk.findBone("b")->scaleX = 3;
  sk.updateWorldTransform();
  b = skel::computeBounds(sk);
  // Scale 3 widens the half width 5 to 15 around the bone's new x; the height is unscaled.
  EXPECT_NEAR(b.minX, 10 - 15, 1e-4);
  EXPECT_NEAR(b.maxX, 10 + 15, 1e-4);
  EXPECT_NEAR(b.minY, -4 - 5, 1e-4);

  sk.findSlot("s")->color.a = 0;
  EXPECT_TRUE(skel::computeBounds(sk).empty);
  // Building again replaces the earlier items, so the list ends up empty instead of keeping the
  // old region.
  dd.build(sk);
  EXPECT_TRUE(dd.items.empty());
}

TEST(Version38, ColourTimelinesAndShortWayRotation) {
  const char* json =
      R"({"skeleton":{"spine":"3.8.99"},"bones":[{"name":"root"},{"name":"b","parent":"root"}],
"slots":[{"name":"s","bone":"b"}],"animations":{"A":{"bones":{"b":{"rotate":[{"angle":170},{"time":1,"angle":-170}]}},
"slots":{"s":{"color":[{"color":"ffffffff","curve":"stepped"},{"time":1,"color":"00000000"}]}}},
"B":{"slots":{"s":{"twoColor":[{"light":"ff000080","dark":"000000"},{"time":1,"light":"0000ff00","dark":"ffffff"}]}}}}})";
  auto r = loadText(json);
  ASSERT_TRUE(r) << r.error;
  skel::Skeleton sk(r.data);
  poseAt(sk, "A", false, 0.5f);
  // From 170 to -170 the short way is 20 degrees up, so half time gives 180; plain interpolation
  // of the numbers would give 0.
  float rot = sk.findBone("b")->rotation;
  EXPECT_NEAR(std::remainder(rot, 360.f), 180, 1e-3); // through 180, not through 0
  EXPECT_NEAR(sk.findSlot("s")->color.g, 1, 1e-6);    // stepped
  poseAt(sk, "B", false, 0.5f);
  // The light colour of a two colour key drives the slot's ordinary colour: red falls from 1 to 0
  // as blue rises.
  EXPECT_NEAR(sk.findSlot("s")->color.r, 0.5, 1e-3);
  EXPECT_NEAR(sk.findSlot("s")->color.b, 0.5, 1e-3);
}

TEST(SkinBones, SkinRequiredBoneIsInactiveUntilItsSkinIsSet) {
  const char* json = R"({"bones":[{"name":"root"},{"name":"hat","parent":"root","skin":true}],
"slots":[{"name":"s","bone":"hat","attachment":"a"}],
"skins":[{"name":"default","attachments":{"s":{"a":{"width":4,"height":4}}}},{"name":"party","bones":["hat"]}]})";
  auto r = loadText(json);
  ASSERT_TRUE(r) << r.error;
  skel::Skeleton sk(r.data);
  sk.updateWorldTransform();
  EXPECT_TRUE(skel::computeBounds(sk).empty);
  // The skin party lists the bone but holds no attachments. The region still comes from the
  // default skin and shows up because its bone becomes active, which takes effect with the next
  // world update.
  ASSERT_TRUE(sk.setSkin("party"));
  sk.updateWorldTransform();
  EXPECT_FALSE(skel::computeBounds(sk).empty);
  EXPECT_FALSE(sk.setSkin("nope"));
}

} // namespace

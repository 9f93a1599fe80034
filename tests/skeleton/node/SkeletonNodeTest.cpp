// The skeleton node: loading through the engine's files and texture cache, animation in the
// node's update, drawing, bounding box in the parent's space, slot alpha, scene dump fields.
#include "skeleton/node/SkeletonNode.h"
#include "engine/render/RenderFixture.h"
#include "engine/scene/SceneDump.h"

#include <fstream>
#include <sstream>

namespace {

// Reads in binary mode, so that line endings reach the copy unchanged. A file that cannot be
// opened gives an empty string.
std::string readFixture(const std::string& name) {
  std::ifstream in(std::string(PIPIT_SOURCE_DIR) + "/tests/skeleton/fixtures/" + name,
                   std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class SkeletonNodeTest : public rendertest::RenderTest {
protected:
  // The base class is set up before any file is written. The atlas's page image is left out on
  // purpose: tests that need hero.png write it themselves, and the others count the error its
  // absence causes.
  void SetUp() override {
    RenderTest::SetUp();
    writeFile("fixture-4x.json", readFixture("fixture-4x.json"));
    writeFile("fixture-4x.atlas", readFixture("fixture-4x.atlas"));
  }
  // Advances by whole 60 Hz frames, as a game would: 30 frames are half a second.
  void step(skel::SkeletonNode* n, int frames) {
    for (int i = 0; i < frames; ++i)
      n->update(1.f / 60.f);
  }
};

TEST_F(SkeletonNodeTest, DrawsTheRegionAndBoxFollowsPoseAndNodeTransform) {
  writeImage("hero.png", 256, 128, rendertest::kRed);
  makeRenderer(300, 300);
  eng::RefPtr<skel::SkeletonNode> node =
      skel::SkeletonNode::create("fixture-4x.json", "fixture-4x.atlas");
  ASSERT_TRUE(node);
  EXPECT_EQ(assetErrors_, 0);
  node->setPosition(100, 100);
  eng::Rect box = node->getBoundingBox();
  // With the node at (100, 100), the region spans -50 to 50 across and 40 to 100 up in the node's
  // own space.
  EXPECT_NEAR(box.minX(), 50, 1e-3);
  EXPECT_NEAR(box.minY(), 140, 1e-3);
  EXPECT_NEAR(box.size.width, 100, 1e-3);
  EXPECT_NEAR(box.size.height, 60, 1e-3);

  // Pixel (100, 170) in design points, origin bottom-left -> row 300 - 170 from the top.
  rendertest::Image img = frame(node.get());
  EXPECT_EQ(img.at(100, 130).r, 255);
  EXPECT_EQ(img.at(100, 130).a, 255);
  // A pixel outside the box stays transparent, so the red above comes from the region and not from
  // a filled background.
  EXPECT_EQ(img.at(20, 20).a, 0);

  node->setScale(2);
  box = node->getBoundingBox();
  // Scaling works about the node's position: 100 + 2 * 40 = 180.
  EXPECT_NEAR(box.minY(), 180, 1e-3);
  EXPECT_NEAR(box.size.width, 200, 1e-3);
  node->setScale(1);

  node->setAnimation(0, "Tap", false);
  step(node.get(), 30); // held at the end: 3 higher
  EXPECT_NEAR(node->getBoundingBox().minY(), 143, 1e-3);

  // A hidden slot is neither drawn nor counted.
  EXPECT_TRUE(node->setSlotAlpha("body", 0));
  EXPECT_FALSE(node->setSlotAlpha("nope", 0));
  img = frame(node.get());
  EXPECT_EQ(img.at(100, 130).a, 0);
  // With its one visible slot hidden, the skeleton has no bounds and the box shrinks to nothing.
  EXPECT_NEAR(node->getBoundingBox().size.width, 0, 1e-6);
}

TEST_F(SkeletonNodeTest, QueueAdvancesInUpdateAndDumpShowsIt) {
  writeImage("hero.png", 256, 128, rendertest::kRed);
  auto asset = skel::SkeletonAsset::load("fixture-4x.json", "fixture-4x.atlas");
  ASSERT_TRUE(asset);
  eng::RefPtr<skel::SkeletonNode> a = skel::SkeletonNode::createWithAsset(asset);
  eng::RefPtr<skel::SkeletonNode> b = skel::SkeletonNode::createWithAsset(asset);
  EXPECT_EQ(a->asset()->data(), b->asset()->data()); // shared, not copied

  std::string dump = eng::dumpNode(a.get());
  EXPECT_NE(dump.find("\"skeleton\":\"fixture-4x.json\""), std::string::npos) << dump;
  EXPECT_NE(dump.find("\"anim\":null"), std::string::npos) << dump;

  a->clearTracks();
  // The first animation starts at once on the empty track and the second waits for it. The unknown
  // name is refused without being queued, so the dump counts 1.
  EXPECT_TRUE(a->addAnimation(0, "Tap", false, 0));
  EXPECT_TRUE(a->addAnimation(0, "Idle", true, 0));
  EXPECT_FALSE(a->addAnimation(0, "Missing", true, 0));
  b->setAnimation(0, "Idle", true);
  dump = eng::dumpNode(a.get());
  EXPECT_NE(dump.find("\"anim\":\"Tap\""), std::string::npos) << dump;
  EXPECT_NE(dump.find("\"queued\":1"), std::string::npos) << dump;
  // 18 frames, 0.3 s, carry `a` past Tap into Idle, while `b` is 0.25 s into Idle. Their rotations
  // differ, 90 against 95, although the asset is shared: time and pose belong to each node.
  step(a.get(), 18);
  step(b.get(), 15);
  EXPECT_EQ(a->currentAnimation(), "Idle");
  EXPECT_EQ(a->queuedAnimations(), 0u);
  EXPECT_NEAR(b->skeleton()->findBone("body")->rotation, 95, 1e-3);
  EXPECT_NEAR(a->skeleton()->findBone("body")->rotation, 90, 1e-3);
}

TEST_F(SkeletonNodeTest, MissingFilesGiveOneAssetErrorAndAnEmptyNode) {
  makeRenderer(64, 64);
  eng::RefPtr<skel::SkeletonNode> node =
      skel::SkeletonNode::create("nothing.json", "fixture-4x.atlas");
  // A failed load still gives a node, an empty one that can be updated, drawn and dumped; the dump
  // goes on naming the file that was asked for.
  ASSERT_TRUE(node);
  // The page image is missing too (placeholder), then the JSON.
  EXPECT_EQ(assetErrors_, 2);
  EXPECT_TRUE(node->isEmpty());
  EXPECT_FALSE(node->addAnimation(0, "Idle", true, 0));
  node->update(1.f / 60.f);
  frame(node.get());
  std::string dump = eng::dumpNode(node.get());
  EXPECT_NE(dump.find("\"skeleton\":\"nothing.json\""), std::string::npos);
  EXPECT_NE(dump.find("\"anim\":null"), std::string::npos);

  // Valid JSON but an impossible skeleton, a bone that is its own parent: it has to be refused
  // with an error like a missing file.
  writeFile("broken.json", "{\"bones\":[{\"name\":\"a\",\"parent\":\"a\"}]}");
  assetErrors_ = 0;
  eng::RefPtr<skel::SkeletonNode> broken =
      skel::SkeletonNode::create("broken.json", "fixture-4x.atlas");
  EXPECT_TRUE(broken->isEmpty());
  EXPECT_EQ(assetErrors_, 1); // the placeholder page is cached: only the JSON complains
}

TEST_F(SkeletonNodeTest, MissingPageImageStillDrawsWithAPlaceholder) {
  makeRenderer(300, 300);
  eng::RefPtr<skel::SkeletonNode> node =
      skel::SkeletonNode::create("fixture-4x.json", "fixture-4x.atlas");
  EXPECT_EQ(assetErrors_, 1);
  // A missing image is no reason to drop the skeleton: its data loaded, so the node is not empty.
  ASSERT_FALSE(node->isEmpty());
  node->setPosition(100, 100);
  rendertest::Image img = frame(node.get());
  // Checks that something is drawn where the region lies, without fixing the placeholder's colour.
  EXPECT_GT(img.at(100, 130).a, 0);
}

} // namespace

// The skeleton loader: one load per JSON name for the whole process, nodes that share the data
// and animate on their own, the animation list and the slot switches.
#include "Classes/app/mHelper.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/scene/Director.h"
#include "engine/scene/SceneDump.h"
#include "skeleton/Animation.h"
#include "skeleton/node/SkeletonNode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Collects log lines and asset errors while alive.
struct Capture {
  Capture() {
    sink = eng::trace::addSink([this](const std::string& line) {
      if (line.find("\"ev\":\"asset_error\"") != std::string::npos) ++assetErrors;
    });
    eng::setLogSink(
        [this](eng::LogLevel, const char*, const std::string& text) { lines.push_back(text); });
  }
  ~Capture() {
    eng::setLogSink(nullptr);
    eng::trace::removeSink(sink);
  }
  size_t count(const std::string& text) const {
    size_t n = 0;
    for (const auto& l : lines)
      n += l == text;
    return n;
  }
  int sink = 0;
  int assetErrors = 0;
  std::vector<std::string> lines;
};

class SkeletonLoaderTest : public ::testing::Test {
protected:
  void SetUp() override {
    eng::Director::instance().reset();
    eng::files::setAssetDir(PIPIT_ASSET_DIR);
  }
  void TearDown() override { eng::ReleasePool::instance().drain(); }
};

// The cache lives for the whole process, so this test asks for skeletons no other test of this
// program loads: whatever order the tests run in, its first requests are the first ones.
TEST_F(SkeletonLoaderTest, EachJsonIsLoadedOnceAndLaterRequestsShareItsData) {
  Capture capture;
  skel::SkeletonNode* first = mHelper::createAnimation("Panda.json", "Panda.atlas", 1.0f);
  skel::SkeletonNode* second = mHelper::createAnimation("Panda.json", "Panda.atlas", 1.0f);
  // Another atlas and scale for a cached JSON: the data of the first load.
  skel::SkeletonNode* other = mHelper::createAnimation("Panda.json", "Hippo.atlas", 2.0f);
  skel::SkeletonNode* hippo = mHelper::createAnimation("Hippo.json", "Hippo.atlas", 1.0f);
  ASSERT_TRUE(first && second && other && hippo);
  EXPECT_EQ(capture.count("From File"), 2u);
  EXPECT_EQ(capture.assetErrors, 0);
  ASSERT_FALSE(first->isEmpty());
  EXPECT_EQ(first->asset(), second->asset());
  EXPECT_EQ(first->asset(), other->asset());
  EXPECT_NE(first->asset(), hippo->asset());
  // New nodes: no parent, nothing queued, their own pose.
  EXPECT_EQ(first->getParent(), nullptr);
  EXPECT_EQ(first->queuedAnimations(), 0u);
  EXPECT_EQ(first->currentAnimation(), "");
  EXPECT_NE(first->skeleton(), second->skeleton());

  // A later request reads no file: with the asset pack gone it still gets the loaded data.
  eng::files::setAssetDir("/nonexistent-pipit-assets");
  skel::SkeletonNode* again = mHelper::createAnimation("Panda.json", "Panda.atlas", 1.0f);
  eng::files::setAssetDir(PIPIT_ASSET_DIR);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->asset(), first->asset());
  EXPECT_EQ(capture.assetErrors, 0);
  EXPECT_EQ(capture.count("From File"), 2u);
}

TEST_F(SkeletonLoaderTest, NodesFromOneJsonAnimateIndependently) {
  skel::SkeletonNode* a = mHelper::createAnimation("Rabbit.json", "Rabbit.atlas", 1.0f);
  skel::SkeletonNode* b = mHelper::createAnimation("Rabbit.json", "Rabbit.atlas", 1.0f);
  ASSERT_TRUE(a->addAnimation(0, "Tap", false, 0));
  ASSERT_TRUE(b->addAnimation(0, "Idle", true, 0));
  a->addAnimation(0, "Idle", false, 0);
  for (int i = 0; i < 6; ++i) {
    a->update(1.0f / 60);
    b->update(1.0f / 60);
  }
  EXPECT_EQ(a->currentAnimation(), "Tap");
  EXPECT_EQ(b->currentAnimation(), "Idle");
  EXPECT_EQ(a->queuedAnimations(), 1u);
  EXPECT_EQ(b->queuedAnimations(), 0u);
}

TEST_F(SkeletonLoaderTest, PrintAllAnimationListsNameAndDurationInDataOrder) {
  skel::SkeletonNode* node = mHelper::createAnimation("Yellow_bee.json", "Yellow_bee.atlas", 1.0f);
  ASSERT_FALSE(node->isEmpty());
  std::vector<std::string> expected;
  for (const auto& animation : node->asset()->data()->animations)
    expected.push_back(
        eng::format("%s %0.2f", animation->name().c_str(), double(animation->duration())));
  ASSERT_GE(expected.size(), 2u);
  Capture capture;
  mHelper::printAllAnimation(node);
  EXPECT_EQ(capture.lines, expected);
  EXPECT_EQ(node->queuedAnimations(), 0u); // it changes nothing
}

TEST_F(SkeletonLoaderTest, SlotSwitchesSetTheAlphaAndIgnoreUnknownSlots) {
  skel::SkeletonNode* node = mHelper::createAnimation("Rabbit.json", "Rabbit.atlas", 1.0f);
  ASSERT_FALSE(node->asset()->data()->slots.empty());
  const std::string name = node->asset()->data()->slots.front().name;
  mHelper::hideSlot(node, name);
  EXPECT_FLOAT_EQ(node->findSlot(name)->color.a, 0.0f);
  mHelper::showSlot(node, name);
  EXPECT_FLOAT_EQ(node->findSlot(name)->color.a, 1.0f);
  mHelper::hideSlot(node, "no such slot");
  mHelper::showSlot(nullptr, name);
  EXPECT_FLOAT_EQ(node->findSlot(name)->color.a, 1.0f);
}

// A skeleton that cannot be read: one error for the whole process and an empty node each time.
TEST_F(SkeletonLoaderTest, AMissingSkeletonIsReportedOnceAndGivesEmptyNodes) {
  Capture capture;
  skel::SkeletonNode* a = mHelper::createAnimation("Missing.json", "Missing.atlas", 1.0f);
  skel::SkeletonNode* b = mHelper::createAnimation("Missing.json", "Missing.atlas", 1.0f);
  ASSERT_TRUE(a && b);
  EXPECT_TRUE(a->isEmpty());
  EXPECT_FALSE(a->addAnimation(0, "Idle", false, 0));
  EXPECT_EQ(capture.assetErrors, 1);
  EXPECT_EQ(capture.count("From File"), 1u);
  // The dump still names the file the screen asked for.
  EXPECT_NE(eng::dumpNode(b).find("\"skeleton\":\"Missing.json\""), std::string::npos);
  mHelper::printAllAnimation(a); // nothing to list, nothing to crash on
}

} // namespace

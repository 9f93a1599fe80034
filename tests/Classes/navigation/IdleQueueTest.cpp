// The main screen's two skeletons idle by queues: at build the rabbit plays "Idle_EB" every third
// entry and the bee every second; after a tap both follow the every-third rule behind "Tap".
// Read from the animations that actually start, in a running scene.
#include "Classes/app/Globals.h"
#include "Classes/navigation/MainScreen.h"
#include "engine/core/Files.h"
#include "engine/scene/Director.h"
#include "skeleton/AnimationState.h"
#include "skeleton/node/SkeletonNode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class IdleQueueTest : public ::testing::Test {
protected:
  void SetUp() override {
    eng::Director::instance().reset();
    eng::files::setAssetDir(PIPIT_ASSET_DIR);
    resetGlobalsForLaunch();
  }
  void TearDown() override {
    eng::Director::instance().reset();
    resetGlobalsForLaunch();
  }
  void record(skel::SkeletonNode* node, std::vector<std::string>& into) {
    ASSERT_NE(node, nullptr);
    ASSERT_FALSE(node->isEmpty());
    // The first entry of an empty track started when it was added, at build.
    if (!node->currentAnimation().empty()) into.push_back(node->currentAnimation());
    node->state()->listener = [&into](skel::TrackEvent ev, const skel::TrackEntry& entry) {
      if (ev == skel::TrackEvent::Start && entry.animation) into.push_back(entry.animation->name());
    };
  }
  void run(double seconds) {
    for (int i = 0, n = int(seconds * 60 + 0.5); i < n; ++i)
      eng::Director::instance().mainLoop(false);
  }
  void tap(eng::Vec2 at) {
    auto& d = eng::Director::instance();
    d.queueTouch(eng::EventDispatcher::Phase::Began, d.convertToUI(at));
    run(1.0 / 60);
    d.queueTouch(eng::EventDispatcher::Phase::Ended, d.convertToUI(at));
  }
  static std::vector<std::string> firstOf(const std::vector<std::string>& names, size_t n) {
    return {names.begin(), names.begin() + long(std::min(n, names.size()))};
  }
};

const std::string kI = "Idle", kE = "Idle_EB";

TEST_F(IdleQueueTest, RabbitEveryThirdBeeEverySecondThenBothEveryThirdAfterATap) {
  eng::Scene* scene = MainScreen::createScene();
  auto* screen = static_cast<MainScreen*>(scene->getChildren().front());
  std::vector<std::string> rabbit, bee;
  record(screen->Rabbit_Node, rabbit);
  record(screen->Bee_Node, bee);
  eng::Director::instance().runWithScene(scene);
  // Idle 1.0 s, Idle_EB 0.6 s, Tap 0.8 s: six entries of either queue start within 5.5 s.
  run(5.5);
  EXPECT_EQ(firstOf(rabbit, 6), (std::vector<std::string>{kI, kI, kE, kI, kI, kE}));
  EXPECT_EQ(firstOf(bee, 6), (std::vector<std::string>{kI, kE, kI, kE, kI, kE}));

  bee.clear();
  tap({781, 200});
  run(6.5);
  EXPECT_EQ(firstOf(bee, 7), (std::vector<std::string>{"Tap", kI, kI, kE, kI, kI, kE}));
  rabbit.clear();
  tap({317, 250});
  run(7.5);
  EXPECT_EQ(firstOf(rabbit, 7), (std::vector<std::string>{"Tap", "Tap", "Tap", kI, kI, kE, kI}));
}

} // namespace

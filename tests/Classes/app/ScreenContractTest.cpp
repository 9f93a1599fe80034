// The screen contract on small test screens in a running scene: factories, default handlers,
// the back-key filter, touch on/off, fixed priority and the tall-screen squeeze.
#include "Classes/app/Globals.h"
#include "Classes/app/Screen.h"
#include "engine/core/Log.h"
#include "engine/scene/Director.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct ChildLayer : Screen<ChildLayer> {
  void onKeyReleased(int keyCode, eng::Event*) override { keys.push_back(keyCode); }
  std::vector<int> keys;
};

struct FixedScreen : Screen<FixedScreen> {
  FixedScreen() : Screen(ScreenConfig{TouchInput::FixedPriority, 1, false}) {}
};

struct SqueezedScreen : Screen<SqueezedScreen> {
  SqueezedScreen() : Screen(ScreenConfig{TouchInput::SceneGraph, 1, true}) {}
};

struct NoTouchLayer : Screen<NoTouchLayer> {
  NoTouchLayer() : Screen(ScreenConfig{TouchInput::None, 1, false}) {}
};

struct BrokenScreen : Screen<BrokenScreen> {
protected:
  bool buildScreen() override { return false; }
};

class ScreenContractTest : public ::testing::Test {
protected:
  void SetUp() override {
    eng::Director::instance().reset();
    resetGlobalsForLaunch();
  }
  void TearDown() override {
    eng::Director::instance().reset();
    resetGlobalsForLaunch();
  }
  // Runs `scene` and gives it a frame to enter.
  void run(eng::Scene* scene) {
    eng::Director::instance().runWithScene(scene);
    frame();
  }
  void frame() { eng::Director::instance().mainLoop(false); }
  void tap(float x, float y) {
    auto& d = eng::Director::instance();
    d.queueTouch(eng::EventDispatcher::Phase::Began, d.convertToUI({x, y}));
    frame();
    d.queueTouch(eng::EventDispatcher::Phase::Ended, d.convertToUI({x, y}));
    frame();
  }
  // A fixed-priority listener behind every screen: it hears only what no screen claimed.
  void listenBelow() {
    auto* below = eng::EventListenerTouchOneByOne::create();
    below->onTouchBegan = [this](eng::Touch*, eng::Event*) { return ++heardBelow, true; };
    eng::Director::instance().getEventDispatcher().addEventListenerWithFixedPriority(below, 100);
  }
  int heardBelow = 0;
};

TEST_F(ScreenContractTest, CreateSceneHoldsTheScreenAsItsOnlyChild) {
  eng::Scene* scene = ChildLayer::createScene();
  ASSERT_NE(scene, nullptr);
  ASSERT_EQ(scene->getChildrenCount(), 1u);
  eng::Node* layer = scene->getChildren().front();
  EXPECT_NE(dynamic_cast<ChildLayer*>(layer), nullptr);
  EXPECT_EQ(layer->getLocalZOrder(), 0);
  EXPECT_EQ(layer->getTag(), -1);
  // In the release pool: gone at the end of the frame unless something keeps it.
  long before = eng::Ref::liveCount();
  ChildLayer* loose = ChildLayer::create();
  ASSERT_NE(loose, nullptr);
  EXPECT_EQ(loose->Touch_Location.x, 0);
  EXPECT_GT(eng::Ref::liveCount(), before);
  eng::ReleasePool::instance().drain();
}

TEST_F(ScreenContractTest, AScreenThatCannotBeBuiltGivesNullAndAnEmptyScene) {
  EXPECT_EQ(BrokenScreen::create(), nullptr);
  eng::Scene* scene = BrokenScreen::createScene();
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->getChildrenCount(), 0u);
  eng::ReleasePool::instance().drain();
}

TEST_F(ScreenContractTest, EveryTouchIsClaimedAndStoredInTheScreensSpace) {
  eng::Scene* scene = ChildLayer::createScene();
  auto* screen = static_cast<ChildLayer*>(scene->getChildren().front());
  run(scene);
  listenBelow();
  tap(100, 200);
  EXPECT_EQ(heardBelow, 0);
  EXPECT_NEAR(screen->Touch_Location.x, 100, 1e-3);
  EXPECT_NEAR(screen->Touch_Location.y, 200, 1e-3);
  // Switched off, the screen no longer takes touches; on again, it does.
  screen->setTouchOff();
  tap(10, 10);
  EXPECT_EQ(heardBelow, 1);
  EXPECT_NEAR(screen->Touch_Location.x, 100, 1e-3);
  screen->setTouchOn();
  tap(10, 10);
  EXPECT_EQ(heardBelow, 1);
}

TEST_F(ScreenContractTest, OnlyTheBackKeyReachesOnKeyReleased) {
  eng::Scene* scene = ChildLayer::createScene();
  auto* screen = static_cast<ChildLayer*>(scene->getChildren().front());
  run(scene);
  for (int code : {5, 7, 0, 6, 27})
    eng::Director::instance().queueKeyRelease(code);
  frame();
  EXPECT_EQ(screen->keys, std::vector<int>{6});
}

TEST_F(ScreenContractTest, AFixedPriorityListenerGoesWithTheScreen) {
  run(FixedScreen::createScene());
  auto& dispatcher = eng::Director::instance().getEventDispatcher();
  size_t withScreen = dispatcher.listenerCount();
  EXPECT_GE(withScreen, 2u);
  // Replaced: the old screen's fixed listener is removed, so a touch never reaches a freed one.
  eng::Director::instance().replaceScene(NoTouchLayer::createScene());
  frame();
  frame();
  EXPECT_EQ(dispatcher.listenerCount(), 1u); // the new layer's key listener only
  listenBelow();
  tap(50, 50);
  EXPECT_EQ(heardBelow, 1); // a layer without a touch listener claims nothing
}

TEST_F(ScreenContractTest, StandAloneScreensSqueezeOnTallScreensOnly) {
  for (bool tall : {false, true}) {
    isIphone5 = tall;
    SqueezedScreen* squeezed = SqueezedScreen::create();
    ChildLayer* child = ChildLayer::create();
    EXPECT_FLOAT_EQ(squeezed->getScaleX(), tall ? 0.75f : 1.0f);
    EXPECT_FLOAT_EQ(squeezed->getScaleY(), 1.0f);
    EXPECT_FLOAT_EQ(child->getScaleX(), 1.0f);
    eng::ReleasePool::instance().drain();
  }
}

// On a 16:9 screen the squeezed layer keeps the design centre where it is and pulls the rest in
// toward it, so its x 0 shows at 128 and an edge item at 0 - iphonPos still shows inside the
// window; a touch is stored in the layer's own, squeezed space.
TEST_F(ScreenContractTest, TheSqueezeIsAboutTheCentreAndTouchesAreStoredInTheSqueezedSpace) {
  auto& director = eng::Director::instance();
  director.setFrameSize({1920, 1080});
  director.setDesignResolutionSize(1024, 768);
  isIphone5 = true;
  iphonPos = 167;
  eng::Scene* scene = SqueezedScreen::createScene();
  auto* screen = static_cast<SqueezedScreen*>(scene->getChildren().front());
  run(scene);
  const struct {
    float layerX, worldX;
  } points[] = {{512, 512}, {0, 128}, {1024, 896}, {-167, 2.75f}, {1024 + 167, 1021.25f}};
  for (const auto& p : points) {
    SCOPED_TRACE(p.layerX);
    eng::Vec2 world = screen->convertToWorldSpace({p.layerX, 100});
    EXPECT_NEAR(world.x, p.worldX, 1e-3);
    EXPECT_NEAR(world.y, 100, 1e-3);
  }
  tap(128, 300);
  EXPECT_NEAR(screen->Touch_Location.x, 0, 1e-2);
  EXPECT_NEAR(screen->Touch_Location.y, 300, 1e-2);
}

} // namespace

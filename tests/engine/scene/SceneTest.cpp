// The scene graph, the scheduler, touch and key dispatch and the director's frame.
#include "engine/scene/Scene.h"
#include "engine/core/Trace.h"
#include "engine/input/Input.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneDump.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using eng::Director;
using eng::Node;
using eng::Vec2;
using Phase = eng::EventDispatcher::Phase;

// Each test starts from a reset director and must end with the same number of live engine objects
// as it began with. Scenes and touches take effect through mainLoop, so tests queue their input
// first, run frames, then check.
class SceneTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Reset comes before the count, so objects left by earlier work are not part of the baseline.
    Director::instance().reset();
    live_ = eng::Ref::liveCount();
  }
  void TearDown() override {
    // The director lets go of its scene before the count; a reference still held elsewhere then
    // shows up as a difference.
    Director::instance().reset();
    EXPECT_EQ(eng::Ref::liveCount(), live_) << "engine objects left alive";
  }
  // Runs a scene and one frame so that it is the running scene.
  eng::Scene* runScene() {
    eng::Scene* scene = eng::Scene::create();
    Director::instance().runWithScene(scene);
    Director::instance().mainLoop(false);
    return scene;
  }
  // The timing tests count on sixty of these frames making one second.
  static void frames(int n) {
    for (int i = 0; i < n; ++i)
      Director::instance().mainLoop(false);
  }
  // Takes a design point (y up) and queues it as the view point that queueTouch expects. Nothing
  // is delivered until the next frame.
  static void touch(Phase phase, float x, float y) {
    Director& d = Director::instance();
    d.queueTouch(phase, d.convertToUI({x, y}));
  }
  long live_ = 0;
};

void expectNear(Vec2 a, Vec2 b) {
  EXPECT_NEAR(a.x, b.x, 1e-3);
  EXPECT_NEAR(a.y, b.y, 1e-3);
}

TEST_F(SceneTest, TransformsFollowPositionAnchorScaleRotationAndSkew) {
  Node* n = Node::create();
  n->setContentSize({100, 50});
  n->setAnchorPoint({0.5f, 0.5f});
  n->setPosition(200, 300);
  // The anchor sits at (50, 25) inside the node and lands on the position, so the corner is at 200
  // - 50, 300 - 25.
  expectNear(n->convertToWorldSpace({0, 0}), {150, 275});
  n->setScale(2, 3);
  // Scaling is about the anchor: the far corner is (50, 25) from it, which becomes (100, 75).
  expectNear(n->convertToWorldSpace({100, 50}), {300, 375});
  n->setScale(1);
  n->setRotation(90); // clockwise: +x turns to -y
  // This point is 50 to the right of the anchor, so a clockwise quarter turn puts it 50 below.
  expectNear(n->convertToWorldSpace({100, 25}), {200, 250});
  expectNear(n->convertToNodeSpace({200, 250}), {100, 25});
  eng::Rect box = n->getBoundingBox();
  // The box is that of the turned node, so 100 by 50 becomes 50 by 100.
  EXPECT_NEAR(box.size.width, 50, 1e-3);
  EXPECT_NEAR(box.size.height, 100, 1e-3);
  n->setRotation(0);
  n->setSkewX(45); // x shifts by y
  // The point is 25 above the anchor and tan 45 is 1, so x gains 25 while y stays at 325.
  expectNear(n->convertToWorldSpace({50, 50}), {200 + 25, 325});
}

TEST_F(SceneTest, LayersPlaceTheirCornerButScaleAboutTheirCentre) {
  eng::Layer* layer = eng::Layer::create();
  layer->setScaleX(0.75f);
  // A 1024-wide design area shows 1024 / 0.75 layer points: the centre stays put.
  expectNear(layer->convertToWorldSpace({512, 384}), {512, 384});
  // The left edge is 512 from the centre: 512 - 512 * 0.75 = 128. Only x is scaled, so y stays 0.
  expectNear(layer->convertToWorldSpace({0, 0}), {128, 0});
  expectNear(layer->convertToWorldSpace({-167, 0}), {128 - 167 * 0.75f, 0});
}

TEST_F(SceneTest, ChildrenDrawByZThenInsertionOrderAndTagsDefaultToMinusOne) {
  Node* parent = Node::create();
  Node* a = Node::create();
  Node* b = Node::create();
  Node* c = Node::create();
  EXPECT_EQ(a->getTag(), -1);
  // a and c share both z and tag, so insertion order alone decides which draws first and which the
  // tag lookup finds.
  parent->addChild(a, 1, 10);
  parent->addChild(b, 0, 11);
  parent->addChild(c, 1, 10);
  parent->sortAllChildren();
  // Stops the test here on a wrong count, since the next lines index the children.
  ASSERT_EQ(parent->getChildren().size(), 3u);
  EXPECT_EQ(parent->getChildren()[0], b);
  EXPECT_EQ(parent->getChildren()[1], a);
  EXPECT_EQ(parent->getChildren()[2], c);
  EXPECT_EQ(parent->getChildByTag(10), a);
  parent->reorderChild(a, 1); // re-entering z 1 puts it above c
  parent->sortAllChildren();
  EXPECT_EQ(parent->getChildren()[2], a);
  parent->removeChildByTag(11);
  EXPECT_EQ(parent->getChildByTag(11), nullptr);
}

TEST_F(SceneTest, ReleasePoolKeepsAddedNodesAndDropsLooseOnes) {
  eng::Scene* scene = runScene();
  // Counted after runScene's frame, so only the two nodes made below can change it.
  long before = eng::Ref::liveCount();
  Node* added = Node::create();
  Node::create(); // never added
  scene->addChild(added);
  frames(1);
  // The scene keeps one node; the other had only the release pool to hold it and goes with the
  // frame.
  EXPECT_EQ(eng::Ref::liveCount(), before + 1);
  EXPECT_TRUE(added->isRunning());
}

TEST_F(SceneTest, SchedulerCallsCountsDelaysAndCancels) {
  eng::Scene* scene = runScene();
  int once = 0, thrice = 0, forever = 0;
  scene->scheduleOnce([&](float) { ++once; }, "once", 0.5f);
  // The fourth argument is the total number of calls, not repeats after the first. The callbacks
  // capture locals by reference, so no frame may run them once the test body has ended.
  scene->schedule([&](float) { ++thrice; }, "thrice", 0.1f, 3, 0.2f);
  scene->schedule([&](float) { ++forever; }, "forever", 0.0f);
  // 29 frames are about 0.483 s, just short of the 0.5 s delay; two more make about 0.517 s.
  frames(29);
  EXPECT_EQ(once, 0);
  frames(2);
  EXPECT_EQ(once, 1);
  EXPECT_EQ(thrice, 3); // at 0.2, 0.3 and 0.4 s
  // An interval of 0 means one call a frame: 29 + 2.
  EXPECT_EQ(forever, 31);
  scene->unschedule("forever");
  frames(60);
  EXPECT_EQ(once, 1);
  EXPECT_EQ(thrice, 3);
  EXPECT_EQ(forever, 31);
}

TEST_F(SceneTest, CallbacksStopWithTheNodesCleanUpAndWaitWhileItIsOffStage) {
  eng::Scene* scene = runScene();
  // The test holds its own reference, so the node outlives the frames it spends outside the scene.
  eng::RefPtr<Node> n(Node::create());
  int calls = 0;
  n->schedule([&](float) { ++calls; }, "tick", 0.0f);
  frames(3);
  EXPECT_EQ(calls, 0); // not in a running scene yet
  scene->addChild(n.get());
  frames(3);
  EXPECT_EQ(calls, 3);
  // Removal with clean-up drops the schedule, so adding the same node again does not revive it.
  scene->removeChild(n.get(), true);
  scene->addChild(n.get());
  frames(3);
  EXPECT_EQ(calls, 3);
  scene->removeChild(n.get());
}

TEST_F(SceneTest, StoppedLoopAdvancesNothing) {
  eng::Scene* scene = runScene();
  int calls = 0;
  scene->schedule([&](float) { ++calls; }, "tick", 0.0f);
  Director::instance().stopAnimation();
  frames(10);
  EXPECT_EQ(calls, 0);
  // Read after the stopped loops, so only the frame that follows startAnimation is measured.
  uint64_t frameCount = Director::instance().getTotalFrames();
  Director::instance().startAnimation();
  frames(1);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(Director::instance().getTotalFrames(), frameCount + 1);
}

// A node with a touch listener that records what reaches it.
struct Pad {
  // Node and listener are borrowed pointers, valid only while the engine keeps them.
  Node* node;
  eng::EventListenerTouchOneByOne* listener;
  std::vector<std::string>* log;
  std::string name;
  bool claims;
};

// The handlers keep a reference to the log, which must outlive any frame that delivers touches;
// name and claims are copied.
Pad makePad(Node* parent, int z, const std::string& name, bool claims, bool swallow,
            std::vector<std::string>& log) {
  Node* n = Node::create();
  parent->addChild(n, z);
  auto* l = eng::EventListenerTouchOneByOne::create();
  l->setSwallowTouches(swallow);
  // Returning true claims the touch, and only a claimer is sent its moves and end.
  l->onTouchBegan = [&log, name, claims](eng::Touch*, eng::Event*) {
    log.push_back(name + ":began");
    return claims;
  };
  l->onTouchMoved = [&log, name](eng::Touch*, eng::Event*) { log.push_back(name + ":moved"); };
  l->onTouchEnded = [&log, name](eng::Touch*, eng::Event*) { log.push_back(name + ":ended"); };
  // Tied to the node, the listener is ordered by the node's place in the scene and is no longer
  // asked once the node is removed.
  Director::instance().getEventDispatcher().addEventListenerWithSceneGraphPriority(l, n);
  return {n, l, &log, name, claims};
}

TEST_F(SceneTest, TouchesGoTopmostFirstAndSwallowingClaimersHideThem) {
  eng::Scene* scene = runScene();
  std::vector<std::string> log;
  makePad(scene, 0, "bottom", true, true, log);
  Pad top = makePad(scene, 5, "top", false, true, log);
  Pad middle = makePad(scene, 1, "middle", true, false, log);
  auto* fixed = eng::EventListenerTouchOneByOne::create();
  fixed->onTouchBegan = [&](eng::Touch*, eng::Event*) {
    log.push_back("fixed:began");
    return true;
  };
  Director::instance().getEventDispatcher().addEventListenerWithFixedPriority(fixed, 1);
  touch(Phase::Began, 10, 10);
  touch(Phase::Moved, 20, 20);
  touch(Phase::Ended, 20, 20);
  frames(1);
  // Top swallows but does not claim, so it hides nothing. Middle claims without swallowing, so
  // bottom is asked too. Bottom does both, which keeps the touch from the fixed listener.
  std::vector<std::string> expected = {"top:began",    "middle:began", "bottom:began",
                                       "middle:moved", "bottom:moved", "middle:ended",
                                       "bottom:ended"};
  EXPECT_EQ(log, expected);

  // A disabled listener is passed over; with the swallowing bottom gone the fixed one is asked.
  log.clear();
  middle.listener->setEnabled(false);
  scene->removeChild(scene->getChildren()[0]); // bottom
  touch(Phase::Began, 10, 10);
  touch(Phase::Ended, 10, 10);
  frames(1);
  // The fixed listener claims this touch but has no end handler, so the log stops at its began.
  expected = {"top:began", "fixed:began"};
  EXPECT_EQ(log, expected);
  (void)top;
  // No node owns this listener, so it is taken out by hand before the log it refers to goes away.
  Director::instance().getEventDispatcher().removeEventListener(fixed);
}

TEST_F(SceneTest, TouchPointsConvertFromViewToDesign) {
  Director& d = Director::instance();
  d.setFrameSize({2048, 1536});
  d.setDesignResolutionSize(1024, 768);
  // Two view pixels make one design point, and y flips: the view's top is design height 768.
  expectNear(d.convertToGL({0, 0}), {0, 768});
  expectNear(d.convertToGL({2048, 1536}), {1024, 0});
  expectNear(d.convertToUI({512, 384}), {1024, 768});
}

// A view resized between a touch and the frame that delivers it (a window letterboxed anew) does
// not move the touch: it lands where it was seen.
TEST_F(SceneTest, ATouchKeepsItsPlaceWhenTheViewIsResizedBeforeItIsDelivered) {
  Director& d = Director::instance();
  d.setFrameSize({1024, 768});
  d.setDesignResolutionSize(1024, 768);
  eng::Scene* scene = runScene();
  std::vector<Vec2> seen;
  auto* l = eng::EventListenerTouchOneByOne::create();
  l->onTouchBegan = [&](eng::Touch* t, eng::Event*) {
    seen.push_back(t->getLocation());
    return true;
  };
  l->onTouchEnded = [&](eng::Touch* t, eng::Event*) { seen.push_back(t->getLocation()); };
  d.getEventDispatcher().addEventListenerWithSceneGraphPriority(l, scene);
  // 768 - 668 = 100 from the bottom. Converted only on delivery, after the view doubles, it would
  // land at (50, 434).
  d.queueTouch(Phase::Began, {100, 668});
  d.setFrameSize({2048, 1536});
  // The same spot in the doubled view: 200 / 2 = 100 and 768 - 1336 / 2 = 100.
  d.queueTouch(Phase::Ended, {200, 1336});
  frames(1);
  ASSERT_EQ(seen.size(), 2u);
  expectNear(seen[0], {100, 100});
  expectNear(seen[1], {100, 100});
}

TEST_F(SceneTest, KeyReleasesReachKeyListeners) {
  eng::Scene* scene = runScene();
  std::vector<int> keys;
  auto* l = eng::EventListenerKeyboard::create();
  l->onKeyReleased = [&](int code, eng::Event*) { keys.push_back(code); };
  Director::instance().getEventDispatcher().addEventListenerWithSceneGraphPriority(l, scene);
  Director::instance().queueKeyRelease(eng::kKeyBack);
  Director::instance().queueKeyRelease(42);
  frames(1);
  // The literal 6 pins the value of kKeyBack as well as the order of delivery.
  EXPECT_EQ(keys, (std::vector<int>{6, 42}));
}

// A type of its own, because the trace names a screen after its layer's type.
struct GameLayer : eng::Layer {};

TEST_F(SceneTest, SceneChangesAreTracedAndFadesHoldBothScenesThenTheNewOne) {
  std::vector<std::string> lines;
  int sink = eng::trace::addSink([&](const std::string& l) { lines.push_back(l); });
  eng::Scene* first = eng::Scene::create();
  first->addChild(eng::makeAutoreleased<GameLayer>());
  Director::instance().runWithScene(first);
  frames(1);
  eng::Scene* second = eng::Scene::create();
  second->addChild(eng::makeAutoreleased<GameLayer>());
  Director::instance().replaceScene(second, 1.0f);
  // This frame starts the fade without using up any of it; the 60 that follow make its 1.0 s.
  frames(1);
  EXPECT_EQ(Director::instance().getRunningScene(), second);
  EXPECT_TRUE(Director::instance().isFading());
  EXPECT_TRUE(first->isRunning());
  // No touches during the fade.
  std::vector<std::string> log;
  makePad(second, 0, "pad", true, true, log);
  touch(Phase::Began, 1, 1);
  touch(Phase::Ended, 1, 1);
  frames(59);
  EXPECT_TRUE(Director::instance().isFading());
  frames(1); // 1.0 s after the fade began
  // Checked after the fade has ended, so touches made during it must be dropped, not held back for
  // later.
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(Director::instance().isFading());
  // The sink writes to a local vector, and a failing ASSERT below returns at once, so it must be
  // removed first.
  eng::trace::removeSink(sink);
  ASSERT_GE(lines.size(), 4u);
  EXPECT_NE(lines[0].find(R"("ev":"screen","name":"GameLayer","fade":0)"), std::string::npos);
  EXPECT_NE(lines[1].find(R"("ev":"layer","name":"GameLayer","parent":"Scene","tag":-1)"),
            std::string::npos);
  EXPECT_NE(lines[2].find(R"("ev":"screen","name":"GameLayer","fade":1)"), std::string::npos);
}

TEST_F(SceneTest, DumpDescribesTheTree) {
  eng::Scene* scene = runScene();
  Node* n = Node::create();
  n->setContentSize({10, 20});
  n->setPosition(5, 6);
  scene->addChild(n, 3, 77);
  std::string json = eng::dumpScene(scene);
  EXPECT_NE(json.find(R"("type":"Node","tag":77,"z":3,"pos":[5,6])"), std::string::npos) << json;
  // The box starts at the position because a plain node's anchor is its lower left corner; the
  // scene adds no offset, so the world box is equal.
  EXPECT_NE(json.find(R"("box":[5,6,10,20],"wbox":[5,6,10,20],"actions":0)"), std::string::npos);
  EXPECT_NE(json.find(R"("design":[1024,768])"), std::string::npos);
}

} // namespace

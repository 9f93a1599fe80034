// Several fingers: each finger claimed on its own, one-finger listeners taking one at a time, and
// the director ending every held finger where it could no longer lift.
#include "engine/input/Input.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using eng::Director;
using eng::Node;
using Phase = eng::EventDispatcher::Phase;

class Fingers : public ::testing::Test {
protected:
  void SetUp() override { Director::instance().reset(); }
  void TearDown() override { Director::instance().reset(); }

  eng::Scene* runScene() {
    eng::Scene* scene = eng::Scene::create();
    Director::instance().runWithScene(scene);
    Director::instance().mainLoop(false);
    return scene;
  }
  static void frame() { Director::instance().mainLoop(false); }
  static void touch(Phase phase, float x, float y, int finger) {
    Director& d = Director::instance();
    d.queueTouch(phase, d.convertToUI({x, y}), finger);
  }

  // A listener on a new child of `parent` that logs "name:phase finger x" and claims every touch
  // whose x is at least `fromX`.
  eng::EventListenerTouchOneByOne* pad(Node* parent, int z, const std::string& name, bool multi,
                                       float fromX = 0) {
    Node* n = Node::create();
    parent->addChild(n, z);
    auto* l = eng::EventListenerTouchOneByOne::create();
    l->setSwallowTouches(true);
    l->setMultiTouch(multi);
    auto entry = [this, name](const char* phase, eng::Touch* t) {
      log.push_back(name + ":" + phase + " " + std::to_string(t->getId()) + " " +
                    std::to_string(int(t->getLocation().x)));
    };
    l->onTouchBegan = [entry, fromX](eng::Touch* t, eng::Event*) {
      if (t->getLocation().x < fromX) return false;
      entry("began", t);
      return true;
    };
    l->onTouchMoved = [entry](eng::Touch* t, eng::Event*) { entry("moved", t); };
    l->onTouchEnded = [entry](eng::Touch* t, eng::Event*) { entry("ended", t); };
    l->onTouchCancelled = [entry](eng::Touch* t, eng::Event*) { entry("cancelled", t); };
    Director::instance().getEventDispatcher().addEventListenerWithSceneGraphPriority(l, n);
    return l;
  }

  std::vector<std::string> log;
};

TEST_F(Fingers, AMultiTouchListenerFollowsEachFingerOnItsOwn) {
  eng::Scene* scene = runScene();
  pad(scene, 0, "keys", true);
  touch(Phase::Began, 100, 10, 0);
  touch(Phase::Began, 300, 10, 3);
  touch(Phase::Moved, 310, 10, 3);
  touch(Phase::Began, 120, 10, 0); // finger 0 is down already: dropped
  touch(Phase::Ended, 110, 10, 0);
  touch(Phase::Moved, 320, 10, 3);
  touch(Phase::Ended, 330, 10, 3);
  touch(Phase::Ended, 330, 10, 3);  // up already: dropped
  touch(Phase::Began, 500, 10, 10); // no such finger: dropped
  frame();
  std::vector<std::string> expected = {"keys:began 0 100", "keys:began 3 300", "keys:moved 3 310",
                                       "keys:ended 0 110", "keys:moved 3 320", "keys:ended 3 330"};
  EXPECT_EQ(log, expected);
}

// A one-finger listener (a menu, a board) is not asked about a second finger while it holds
// one; a multi-touch listener below still gets that finger, and after the lift the one-finger
// listener takes fingers again.
TEST_F(Fingers, OneFingerListenersTakeOneFingerAtATime) {
  eng::Scene* scene = runScene();
  pad(scene, 0, "keys", true);
  pad(scene, 5, "menu", false, 200);
  pad(scene, 6, "card", false, 400);
  touch(Phase::Began, 250, 10, 0); // the menu
  touch(Phase::Began, 450, 10, 1); // on the card, but the menu holds a finger: to the keys
  touch(Phase::Began, 50, 10, 2);  // the keys
  touch(Phase::Ended, 250, 10, 0);
  touch(Phase::Ended, 450, 10, 1);
  touch(Phase::Began, 450, 10, 1); // nothing held by a one-finger listener now: the card
  touch(Phase::Ended, 450, 10, 1);
  touch(Phase::Ended, 50, 10, 2);
  frame();
  std::vector<std::string> expected = {"menu:began 0 250", "keys:began 1 450", "keys:began 2 50",
                                       "menu:ended 0 250", "keys:ended 1 450", "card:began 1 450",
                                       "card:ended 1 450", "keys:ended 2 50"};
  EXPECT_EQ(log, expected);
}

// Whatever takes the fingers away — a scene change (at once or through a fade), an overlay
// opening, the loop stopping for the background — each held finger's claimer hears a cancel,
// and the finger's later moves and lift reach nobody.
TEST_F(Fingers, HeldFingersAreCancelledWhereTheyCanNoLongerLift) {
  struct Case {
    const char* name;
    std::function<void()> takeAway;
  };
  const Case cases[] = {
      {"scene change", [] { Director::instance().replaceScene(eng::Scene::create()); }},
      {"fade", [] { Director::instance().replaceScene(eng::Scene::create(), 1.0f); }},
      {"overlay",
       [] {
         Director::instance().setOverlay({Node::create(), nullptr, nullptr});
       }},
      {"background", [] { Director::instance().stopAnimation(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Director::instance().reset();
    log.clear();
    eng::Scene* scene = runScene();
    pad(scene, 0, "keys", true);
    touch(Phase::Began, 100, 10, 0);
    touch(Phase::Began, 300, 10, 4);
    frame();
    c.takeAway();
    frame();
    EXPECT_FALSE(Director::instance().isFingerDown(0));
    EXPECT_FALSE(Director::instance().isFingerDown(4));
    Director::instance().setOverlay({});
    Director::instance().startAnimation();
    touch(Phase::Moved, 110, 10, 0);
    touch(Phase::Ended, 110, 10, 0);
    touch(Phase::Ended, 300, 10, 4);
    frame();
    std::vector<std::string> expected = {"keys:began 0 100", "keys:began 4 300",
                                         "keys:cancelled 0 100", "keys:cancelled 4 300"};
    EXPECT_EQ(log, expected);
  }
}

// One finger, held while the screen changes: the new screen takes the next touch at once (a
// cancelled finger is not taken for one still down).
TEST_F(Fingers, AfterACancelTheNextTouchIsAFirstFinger) {
  eng::Scene* first = runScene();
  pad(first, 0, "old", false);
  touch(Phase::Began, 100, 10, 0);
  frame();
  eng::Scene* second = eng::Scene::create();
  pad(second, 0, "new", false);
  Director::instance().replaceScene(second);
  frame();
  touch(Phase::Ended, 100, 10, 0);
  touch(Phase::Began, 200, 10, 0);
  touch(Phase::Ended, 200, 10, 0);
  frame();
  std::vector<std::string> expected = {"old:began 0 100", "old:cancelled 0 100", "new:began 0 200",
                                       "new:ended 0 200"};
  EXPECT_EQ(log, expected);
}

} // namespace

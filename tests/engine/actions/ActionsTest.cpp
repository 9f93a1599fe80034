// Actions and the action manager, driven through the director's frame (1/60 s) or directly.
#include "engine/actions/Actions.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace eng;

// What a probe action saw: starts, stop hooks (and stops of a probe not started), updates.
struct Record {
  int starts = 0;
  int stops = 0;
  int badStops = 0;
  int updates = 0;
  float lastT = -1;
};

// An interval that only records what is done to it.
class Probe : public ActionInterval {
public:
  static Probe* create(float duration, Record* record) {
    return makeAutoreleased<Probe>(duration, record);
  }
  bool init(float duration, Record* record) {
    record_ = record;
    return initWithDuration(duration);
  }
  Probe* clone() const override { return create(duration_, record_); }
  void startWithTarget(Node* target) override {
    ActionInterval::startWithTarget(target);
    ++record_->starts;
  }
  void stop() override {
    if (!isStarted()) ++record_->badStops;
    ++record_->stops;
    ActionInterval::stop();
  }
  void update(float t) override {
    ++record_->updates;
    record_->lastT = t;
  }

private:
  Record* record_ = nullptr;
};

class ActionsTest : public ::testing::Test {
protected:
  void SetUp() override {
    Director::instance().reset();
    live_ = Ref::liveCount();
    scene_ = Scene::create();
    Director::instance().runWithScene(scene_);
    frames(1);
    frame_ = 0;
  }
  void TearDown() override {
    Director::instance().reset();
    EXPECT_EQ(Ref::liveCount(), live_) << "engine objects left alive";
  }
  // A node in the running scene.
  Node* addNode() {
    Node* n = Node::create();
    scene_->addChild(n);
    return n;
  }
  // Frames are numbered from 1 after SetUp; frame_ is the one running (or last run). An action
  // run between frames steps zero time in the next frame, so k frames of time have passed for it
  // after k + 1 frames.
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      ++frame_;
      Director::instance().mainLoop(false);
    }
  }
  CallFunc* recordFrame(std::vector<int>& into) {
    return CallFunc::create([this, &into] { into.push_back(frame_); });
  }

  Scene* scene_ = nullptr;
  int frame_ = 0;
  long live_ = 0;
};

// --- timing -------------------------------------------------------------------------------------

TEST_F(ActionsTest, TenStepsOfATenthEndAtOneSecond) {
  Node* node = addNode();
  std::vector<FiniteTimeAction*> steps;
  for (int i = 0; i < 10; ++i)
    steps.push_back(MoveBy::create(0.1f, {10, 0}));
  std::vector<int> ended;
  steps.push_back(recordFrame(ended));
  node->runAction(Sequence::create(steps));

  frames(31);
  EXPECT_NEAR(node->getPositionX(), 50.0f, 1e-3);
  frames(40);
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_NEAR(ended[0], 61, 1);
  EXPECT_FLOAT_EQ(node->getPositionX(), 100.0f);
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, RepeatsKeepToTheClockWhenStepsAreNotWholeFrames) {
  // 0.11 s is 6.6 frames: carrying the left-over time gives 9 loops a second, restarting each
  // loop from zero would give only 8 (one every 7 frames).
  Node* node = addNode();
  std::vector<int> fixed, forever;
  node->runAction(
      Repeat::create(Sequence::create(DelayTime::create(0.11f), recordFrame(fixed)), 10));
  node->runAction(
      RepeatForever::create(Sequence::create(DelayTime::create(0.11f), recordFrame(forever))));
  frames(601);
  ASSERT_EQ(fixed.size(), 10u);
  EXPECT_NEAR(fixed.back(), 67, 1);
  EXPECT_EQ(forever.size(), 90u); // 10 s / 0.11 s = 90.9
  for (size_t i = 0; i < forever.size(); ++i)
    EXPECT_NEAR(forever[i], 1 + std::lround((i + 1) * 0.11 * 60), 1) << "loop " << i;
  EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionsTest, RepeatRestartsItsInnerActionEachTime) {
  Node* node = addNode();
  Record rec;
  node->runAction(Repeat::create(Probe::create(0.1f, &rec), 3));
  EXPECT_EQ(rec.starts, 1);
  frames(7); // first repetition over: stopped and started again
  EXPECT_EQ(rec.stops, 1);
  EXPECT_EQ(rec.starts, 2);
  frames(12);
  EXPECT_EQ(rec.starts, 3);
  EXPECT_EQ(rec.stops, 3);
  EXPECT_EQ(rec.badStops, 0);
  EXPECT_FLOAT_EQ(rec.lastT, 1.0f);
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

  // A move repeated runs n times from where each repetition starts.
  node->runAction(Repeat::create(MoveBy::create(0.25f, {4, 0}), 4));
  frames(61);
  EXPECT_FLOAT_EQ(node->getPositionX(), 16.0f);
}

TEST_F(ActionsTest, InstantsRunWhenTheirSlotIsReachedAndOnlyOnce) {
  Node* node = addNode();
  std::vector<std::string> log;
  auto mark = [&log, this](const char* what) {
    return CallFunc::create([&log, this, what] { log.push_back(what + std::to_string(frame_)); });
  };
  node->runAction(Sequence::create(mark("a"), mark("b"), DelayTime::create(0.1f), mark("c"),
                                   Hide::create(), mark("d"), DelayTime::create(0.05f), mark("e")));
  frames(30);
  EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1", "c7", "d7", "e10"}));
  EXPECT_FALSE(node->isVisible());

  // One action, only instants, and zero-length intervals: all done on the first step.
  log.clear();
  node->runAction(Sequence::create(mark("x")));
  node->runAction(Sequence::create(Show::create(), mark("y")));
  node->runAction(Sequence::create(MoveTo::create(0, {7, 7}), mark("z")));
  node->runAction(Repeat::create(mark("r"), 3));
  frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"x31", "y31", "z31", "r31", "r31", "r31"}));
  EXPECT_TRUE(node->isVisible());
  EXPECT_EQ(node->getPosition(), Vec2(7, 7));
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, SpawnLastsAsLongAsItsLongestChild) {
  Node* node = addNode();
  Record shortRec;
  Spawn* spawn = Spawn::create(MoveBy::create(1.0f, {120, 0}), Probe::create(0.5f, &shortRec),
                               ScaleTo::create(0.25f, 2.0f));
  EXPECT_FLOAT_EQ(spawn->getDuration(), 1.0f);
  node->runAction(spawn);
  frames(16);
  EXPECT_FLOAT_EQ(node->getScale(), 2.0f);
  EXPECT_NEAR(shortRec.lastT, 0.5f, 1e-4);
  frames(15); // the short child completes at its own duration and is stopped then
  EXPECT_FLOAT_EQ(shortRec.lastT, 1.0f);
  EXPECT_EQ(shortRec.stops, 1);
  EXPECT_NEAR(node->getPositionX(), 60.0f, 1e-3);
  int updatesAtEnd = shortRec.updates;
  frames(30);
  EXPECT_EQ(shortRec.updates, updatesAtEnd);
  EXPECT_FLOAT_EQ(node->getPositionX(), 120.0f);
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
  EXPECT_EQ(shortRec.stops, 1);
}

TEST_F(ActionsTest, ZeroLengthStepsMidSequenceJumpAndFourBillionRepeatsKeepTime) {
  // A vehicle that drives off, jumps to the far edge and drives back; a cover that goes dark at
  // once, waits and clears; a cloud crossing back and forth "4294967295 times".
  Node* train = addNode();
  train->setPosition(460, 287);
  train->runAction(Sequence::create(MoveTo::create(1.6f, {-367, 287}),
                                    MoveTo::create(0, {1491, 287}), MoveTo::create(2, {460, 287})));
  Node* cover = addNode();
  cover->setOpacity(0);
  std::vector<int> cleared;
  cover->runAction(Sequence::create(FadeTo::create(0, 255), DelayTime::create(4),
                                    FadeTo::create(0.5f, 0), recordFrame(cleared)));
  Node* cloud = addNode();
  cloud->setPosition(-300, 700);
  cloud->runAction(
      Repeat::create(Sequence::create(MoveTo::create(13, {1400, 700}), DelayTime::create(2.5f),
                                      MoveTo::create(14, {-300, 700}), DelayTime::create(1.5f)),
                     4294967295u));
  frames(1);
  EXPECT_EQ(cover->getOpacity(), 255);
  frames(95); // frame 96, 95 frames of time: still driving off
  EXPECT_LT(train->getPositionX(), -350);
  frames(1); // 1.6 s: at the far edge at once, then back
  EXPECT_FLOAT_EQ(train->getPositionX(), 1491);
  frames(120);
  EXPECT_FLOAT_EQ(train->getPositionX(), 460);
  EXPECT_EQ(train->getNumberOfRunningActions(), 0u);
  frames(60);
  ASSERT_EQ(cleared.size(), 1u);
  EXPECT_NEAR(cleared[0], 271, 1);
  EXPECT_EQ(cover->getOpacity(), 0);
  // Twenty crossings of 31 s later the cloud is back at its start, mid-crossing it is on its way.
  frames(20 * 31 * 60 + 1 - 277); // 277 frames so far, the first of zero time
  EXPECT_NEAR(cloud->getPositionX(), -300, 1e-2);
  frames(int(6.5 * 60));
  EXPECT_NEAR(cloud->getPositionX(), 550, 1e-2);
  EXPECT_EQ(cloud->getNumberOfRunningActions(), 1u);
}

// An action's clock starts in the frame it is started in. Run between frames (as input handling
// and scene builds do) or from a scheduled callback, it steps zero time in that frame's update;
// run from a call-back action, it waits for the next frame. Either way an action of d seconds is
// done d * 60 frames after the frame it was started in, and a move shows no movement in that frame.
TEST_F(ActionsTest, AnActionsClockStartsInTheFrameItIsStartedIn) {
  enum class From { BetweenFrames, ScheduledCallback, CallBackAction };
  struct Case {
    const char* name;
    From from;
    bool move; // a MoveBy of 60 points, else a delay
    float seconds;
    int frames;
  };
  const Case cases[] = {
      {"delay between frames", From::BetweenFrames, false, 0.6f, 36},
      {"move between frames", From::BetweenFrames, true, 0.6f, 36},
      {"one-frame move between frames", From::BetweenFrames, true, 1.0f / 60, 1},
      {"delay of 6.6 frames between frames", From::BetweenFrames, false, 0.11f, 7},
      {"delay from a scheduled callback", From::ScheduledCallback, false, 0.6f, 36},
      {"move from a scheduled callback", From::ScheduledCallback, true, 0.25f, 15},
      {"delay from a call-back", From::CallBackAction, false, 0.6f, 36},
      {"move from a call-back", From::CallBackAction, true, 0.6f, 36},
      {"one-frame move from a call-back", From::CallBackAction, true, 1.0f / 60, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Node* node = addNode();
    Node* starter = addNode();
    int startFrame = -1;
    auto start = [node, &c] {
      if (c.move)
        node->runAction(MoveBy::create(c.seconds, {60, 0}));
      else
        node->runAction(DelayTime::create(c.seconds));
    };
    switch (c.from) {
    case From::BetweenFrames:
      start();
      startFrame = frame_ + 1; // the coming frame, as if started by its input
      EXPECT_EQ(node->getPositionX(), 0.0f);
      break;
    case From::ScheduledCallback:
      starter->scheduleOnce(
          [&](float) {
            startFrame = frame_;
            start();
          },
          "start", 0.05f);
      break;
    case From::CallBackAction:
      starter->runAction(Sequence::create(DelayTime::create(0.05f), CallFunc::create([&] {
                                            startFrame = frame_;
                                            start();
                                          })));
      break;
    }
    int doneFrame = -1;
    for (int i = 0; i < 200 && doneFrame < 0; ++i) {
      frames(1);
      if (startFrame < 0) continue;
      float ran = float(frame_ - startFrame) / 60; // the time the action has had
      if (c.move) {
        EXPECT_NEAR(node->getPositionX(), 60 * std::min(1.0f, ran / c.seconds), 1e-3)
            << "frame " << frame_ << ", started in " << startFrame;
      }
      if (node->getNumberOfRunningActions() == 0) doneFrame = frame_;
    }
    ASSERT_GT(startFrame, 0);
    EXPECT_EQ(doneFrame - startFrame, c.frames);
    node->removeFromParent();
    starter->removeFromParent();
  }
}

// --- stopping -----------------------------------------------------------------------------------

TEST_F(ActionsTest, StoppingASequenceHalfWayStopsOnlyItsRunningChild) {
  Node* node = addNode();
  Record first, second;
  node->runAction(Sequence::create(Probe::create(1.0f, &first), Probe::create(1.0f, &second)));
  frames(91);
  EXPECT_EQ(first.stops, 1);
  EXPECT_EQ(second.starts, 1);
  EXPECT_NEAR(second.lastT, 0.5f, 1e-4);
  node->stopAllActions();
  EXPECT_EQ(second.stops, 1);
  EXPECT_EQ(first.stops, 1);
  EXPECT_EQ(first.badStops + second.badStops, 0);
  frames(60);
  EXPECT_NEAR(second.lastT, 0.5f, 1e-4);
}

// Every way an action can end calls the stop hook of each started probe exactly once.
TEST_F(ActionsTest, StopHookRunsOnceHoweverTheActionEnds) {
  struct Case {
    const char* name;
    std::function<Action*(Record*, Node*)> make;
    int framesBefore;
    std::function<void(Node*, Action*)> stop; // null: the frames alone end it
  };
  auto stopAll = [](Node* n, Action*) { n->stopAllActions(); };
  const std::vector<Case> cases = {
      {"ran out", [](Record* r, Node*) { return Probe::create(0.1f, r); }, 10, nullptr},
      {"stopAction", [](Record* r, Node*) { return Probe::create(1, r); }, 3,
       [](Node* n, Action* a) { n->stopAction(a); }},
      {"stopActionByTag",
       [](Record* r, Node*) {
         Action* a = Probe::create(1, r);
         a->setTag(7);
         return a;
       },
       3, [](Node* n, Action*) { n->stopActionByTag(7); }},
      {"stopAllActions", [](Record* r, Node*) { return Probe::create(1, r); }, 3, stopAll},
      {"removed with clean-up", [](Record* r, Node*) { return Probe::create(1, r); }, 3,
       [](Node* n, Action*) { n->removeFromParent(); }},
      {"target destroyed", [](Record* r, Node*) { return Probe::create(1, r); }, 3,
       [](Node* n, Action*) { n->removeFromParentAndCleanup(false); }},
      {"director reset", [](Record* r, Node*) { return Probe::create(1, r); }, 3,
       [](Node*, Action*) { Director::instance().reset(); }},
      {"sequence moves past it",
       [](Record* r, Node*) {
         return Sequence::create(Probe::create(0.1f, r), DelayTime::create(1));
       },
       7, nullptr},
      {"sequence stopped", [](Record* r, Node*) { return Sequence::create(Probe::create(1, r)); },
       3, stopAll},
      {"spawn passes it",
       [](Record* r, Node*) { return Spawn::create(Probe::create(0.1f, r), DelayTime::create(1)); },
       7, nullptr},
      {"spawn stopped",
       [](Record* r, Node*) { return Spawn::create(Probe::create(1, r), DelayTime::create(2)); }, 3,
       stopAll},
      {"repeat stopped", [](Record* r, Node*) { return Repeat::create(Probe::create(1, r), 3); }, 3,
       stopAll},
      {"repeat forever stopped",
       [](Record* r, Node*) { return RepeatForever::create(Probe::create(1, r)); }, 3, stopAll},
      {"ease stopped", [](Record* r, Node*) { return EaseOut::create(Probe::create(1, r), 2); }, 3,
       stopAll},
      {"remove-self beside it",
       [](Record* r, Node*) {
         return Spawn::create(Probe::create(1, r),
                              Sequence::create(DelayTime::create(0.05f), RemoveSelf::create()));
       },
       4, nullptr},
      {"a call-back beside it stops all",
       [](Record* r, Node* n) {
         auto* seq = Sequence::create(DelayTime::create(0.05f),
                                      CallFunc::create([n] { n->stopAllActions(); }));
         return Spawn::create(Probe::create(1, r), seq);
       },
       4, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Record rec;
    Node* node = addNode();
    Action* action = c.make(&rec, node);
    node->runAction(action);
    frames(c.framesBefore);
    if (c.stop) c.stop(node, action);
    frames(2);
    EXPECT_EQ(rec.starts, 1);
    EXPECT_EQ(rec.stops, 1);
    EXPECT_EQ(rec.badStops, 0);
    if (std::string(c.name) == "director reset") {
      scene_ = Scene::create();
      Director::instance().runWithScene(scene_);
    }
  }
}

TEST_F(ActionsTest, ACallBackMayStopItsOwnSequenceAndStartAnother) {
  Node* node = addNode();
  Record rec;
  std::vector<int> after, next;
  node->runAction(Sequence::create(
      DelayTime::create(0.05f), CallFunc::create([&] {
        node->stopAllActions(); // stops the sequence that is running this call-back
        node->runAction(Sequence::create(recordFrame(next), Probe::create(1, &rec)));
      }),
      recordFrame(after)));
  frames(4);
  EXPECT_TRUE(after.empty());
  EXPECT_TRUE(next.empty()); // started during the step: waits for the next frame
  frames(1);
  EXPECT_EQ(next, std::vector<int>{5});
  EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
  frames(60);
  EXPECT_TRUE(after.empty());
  EXPECT_EQ(rec.stops, 1);
}

TEST_F(ActionsTest, RemoveSelfDestroysTheNodeAfterItsStepAndRunsNothingAfterIt) {
  long before = Ref::liveCount();
  Node* node = addNode();
  Node* sibling = addNode();
  Node* child = Node::create();
  node->addChild(child);
  Record childRec, siblingRec;
  child->runAction(Probe::create(1, &childRec));
  std::vector<int> after;
  node->runAction(
      Sequence::create(DelayTime::create(0.05f), RemoveSelf::create(), recordFrame(after)));
  sibling->runAction(MoveBy::create(0.1f, {6, 0}));
  sibling->runAction(Probe::create(1, &siblingRec));
  frames(4);
  EXPECT_EQ(scene_->getChildrenCount(), 1u);
  EXPECT_EQ(childRec.stops, 1); // the clean-up reaches the removed node's children
  frames(10);
  EXPECT_TRUE(after.empty());
  EXPECT_FLOAT_EQ(sibling->getPositionX(), 6.0f);
  EXPECT_EQ(siblingRec.stops, 0);
  sibling->removeFromParent();
  Director::instance().mainLoop(false);
  EXPECT_EQ(Ref::liveCount(), before);
}

TEST_F(ActionsTest, ACallBackMayDestroyOtherNodesWithActionsBeforeAndAfterIt) {
  Node* early = addNode();
  Node* killer = addNode();
  Node* late = addNode();
  Record earlyRec, lateRec;
  early->runAction(Probe::create(1, &earlyRec));
  killer->runAction(Sequence::create(DelayTime::create(0.05f), CallFunc::create([&] {
                                       early->removeFromParent();
                                       late->removeFromParent();
                                     })));
  late->runAction(Probe::create(1, &lateRec));
  frames(5);
  EXPECT_EQ(earlyRec.stops, 1);
  EXPECT_EQ(lateRec.stops, 1);
  EXPECT_EQ(lateRec.updates, 3); // stepped on frames 1 (zero time) to 3, never after its node went
  EXPECT_EQ(scene_->getChildrenCount(), 1u);
  EXPECT_EQ(Director::instance().getActionManager().size(), 0u);
}

TEST_F(ActionsTest, ActionsOfANodeOffStageWaitInPlace) {
  Node* loose = Node::create(); // not in the running scene
  scene_->addChild(loose);
  loose->retain();
  loose->removeFromParentAndCleanup(false);
  loose->runAction(MoveBy::create(0.5f, {30, 0}));
  Node* onStage = addNode();
  std::vector<int> order;
  onStage->runAction(CallFunc::create([&] { order.push_back(1); }));
  frames(60);
  EXPECT_EQ(loose->getPositionX(), 0.0f);
  EXPECT_EQ(loose->getNumberOfRunningActions(), 1u);
  scene_->addChild(loose);
  frames(15);
  EXPECT_NEAR(loose->getPositionX(), 15.0f, 1e-3);
  // Taken off without clean-up: paused again, and it resumes where it was.
  loose->removeFromParentAndCleanup(false);
  frames(30);
  EXPECT_NEAR(loose->getPositionX(), 15.0f, 1e-3);
  scene_->addChild(loose);
  frames(15);
  EXPECT_FLOAT_EQ(loose->getPositionX(), 30.0f);
  loose->release();
}

TEST_F(ActionsTest, ActionsStepInTheOrderTheyWereStarted) {
  Node* a = addNode();
  Node* b = addNode();
  std::string order;
  auto put = [&order](char c) { return CallFunc::create([&order, c] { order += c; }); };
  b->runAction(put('1'));
  a->runAction(put('2'));
  b->runAction(put('3'));
  frames(1);
  EXPECT_EQ(order, "123");
}

// --- shapes of motion ---------------------------------------------------------------------------

TEST_F(ActionsTest, JumpHopsFollowTheParabolaOverALinearMove) {
  Node* node = addNode();
  node->setPosition(10, 20);
  node->runAction(JumpBy::create(1.0f, {120, 60}, 50, 2));
  struct Point {
    int ticks; // frames of time the jump has run
    float x, y;
  };
  // t = ticks / 60; f = fmod(2t, 1); y = 20 + 60t + 50 * 4f(1 - f)
  const Point points[] = {{6, 22, 20 + 6 + 32},    {15, 40, 20 + 15 + 50},  {30, 70, 20 + 30},
                          {45, 100, 20 + 45 + 50}, {54, 118, 20 + 54 + 32}, {60, 130, 80}};
  int at = -1; // the first frame steps it zero time
  for (const Point& p : points) {
    frames(p.ticks - at);
    at = p.ticks;
    EXPECT_NEAR(node->getPositionX(), p.x, 1e-3) << p.ticks << " frames in";
    EXPECT_NEAR(node->getPositionY(), p.y, 1e-3) << p.ticks << " frames in";
  }
  // JumpTo lands on its end point from wherever it starts.
  node->runAction(JumpTo::create(0.5f, {0, 0}, 30, 3));
  frames(31);
  EXPECT_NEAR(node->getPositionX(), 0.0f, 1e-4);
  EXPECT_NEAR(node->getPositionY(), 0.0f, 1e-4);
}

TEST_F(ActionsTest, RotateToTurnsTheShortWayAndEndsOnTheAngle) {
  struct Case {
    float from, to, halfWay; // halfWay modulo 360
  };
  const Case cases[] = {{350, 10, 0},  {10, 350, 0},    {0, 180, 90}, {0, -180, 90},
                        {720, 90, 45}, {-90, 100, 185}, {45, 45, 45}, {170, -170, 180}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
    Node* node = addNode();
    node->setRotation(c.from);
    node->runAction(RotateTo::create(1.0f, c.to));
    frames(31);
    float half = std::fmod(node->getRotation() + 720.0f, 360.0f);
    EXPECT_NEAR(half, c.halfWay, 1e-2);
    frames(30);
    EXPECT_FLOAT_EQ(node->getRotation(), c.to);
  }
  EXPECT_FLOAT_EQ(RotateTo::shortestTurn(0, 180), 180.0f);
  EXPECT_FLOAT_EQ(RotateTo::shortestTurn(0, -180), 180.0f);
  EXPECT_FLOAT_EQ(RotateTo::shortestTurn(0, 181), -179.0f);
}

TEST_F(ActionsTest, EasingCurvesPassThroughKnownPoints) {
  auto* move = MoveBy::create(1, {1, 0});
  struct Case {
    const char* name;
    ActionEase* ease;
    float t, expected;
  };
  const float s = 1.70158f, sio = 1.70158f * 1.525f;
  const Case cases[] = {
      {"in 2", EaseIn::create(move, 2), 0.5f, 0.25f},
      {"in 3", EaseIn::create(move, 3), 0.5f, 0.125f},
      {"out 2", EaseOut::create(move, 2), 0.25f, 0.5f},
      {"out 3", EaseOut::create(move, 3), 0.125f, 0.5f},
      {"back out 0", EaseBackOut::create(move), 0, 0},
      {"back out 1", EaseBackOut::create(move), 1, 1},
      {"back out 0.5", EaseBackOut::create(move), 0.5f, 0.25f * (-(s + 1) * 0.5f + s) + 1},
      {"back in 0.5", EaseBackIn::create(move), 0.5f, 0.25f * ((s + 1) * 0.5f - s)},
      {"back in-out 0", EaseBackInOut::create(move), 0, 0},
      {"back in-out 0.5", EaseBackInOut::create(move), 0.5f, 0.5f},
      {"back in-out 1", EaseBackInOut::create(move), 1, 1},
      {"back in-out 0.25", EaseBackInOut::create(move), 0.25f,
       0.25f * ((sio + 1) * 0.5f - sio) / 2},
      {"back in-out 0.75", EaseBackInOut::create(move), 0.75f,
       1 - 0.25f * ((sio + 1) * 0.5f - sio) / 2},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(c.ease->ease(c.t), c.expected, 1e-5) << c.name;
  EXPECT_LT(EaseBackOut::create(move)->ease(0.5f), 1.1f);
  EXPECT_GT(EaseBackOut::create(move)->ease(0.5f), 1.0f); // overshoots past the end

  // Through a node: the eased progress reaches the wrapped action.
  Node* node = addNode();
  node->runAction(EaseBackInOut::create(MoveBy::create(1, {100, 0})));
  frames(16);
  EXPECT_NEAR(node->getPositionX(), 100 * (0.25f * ((sio + 1) * 0.5f - sio) / 2), 1e-2);
  frames(45);
  EXPECT_FLOAT_EQ(node->getPositionX(), 100.0f);
}

TEST_F(ActionsTest, IntervalsEndOnTheirTargetValues) {
  Node* node = addNode();
  node->setScale(2);
  node->setOpacity(100);
  node->runAction(Spawn::create({ScaleBy::create(0.3f, 1.5f, 0.5f), SkewTo::create(0.3f, 10, -5),
                                 FadeTo::create(0.2f, 40), RotateBy::create(0.3f, -450)}));
  frames(20);
  EXPECT_FLOAT_EQ(node->getScaleX(), 3.0f);
  EXPECT_FLOAT_EQ(node->getScaleY(), 1.0f);
  EXPECT_FLOAT_EQ(node->getSkewX(), 10.0f);
  EXPECT_FLOAT_EQ(node->getSkewY(), -5.0f);
  EXPECT_EQ(node->getOpacity(), 40);
  EXPECT_FLOAT_EQ(node->getRotation(), -450.0f);
  node->runAction(Sequence::create(FadeOut::create(0.1f), FadeIn::create(0.1f)->reverse(),
                                   FadeOut::create(0.1f)->reverse()));
  frames(10);
  EXPECT_EQ(node->getOpacity(), 0);
  frames(10);
  EXPECT_EQ(node->getOpacity(), 255);
}

TEST_F(ActionsTest, AReversedSpawnEndsItsShorterChildrenWithIt) {
  Node* node = addNode();
  Spawn* spawn = Spawn::create(MoveBy::create(1, {0, 60}), ScaleBy::create(0.5f, 2));
  node->runAction(Sequence::create(spawn, spawn->reverse()));
  frames(61);
  EXPECT_FLOAT_EQ(node->getScale(), 2.0f);
  frames(15); // the reversed scale waits half a second
  EXPECT_FLOAT_EQ(node->getScale(), 2.0f);
  EXPECT_NEAR(node->getPositionY(), 45.0f, 1e-3);
  frames(30);
  EXPECT_NEAR(node->getScale(), 1.5f, 1e-3); // half-way from 2 back to 1
  frames(15);
  EXPECT_NEAR(node->getScale(), 1.0f, 1e-5);
  EXPECT_NEAR(node->getPositionY(), 0.0f, 1e-3);
}

TEST_F(ActionsTest, ReversedAndClonedActionsRunOnTheirOwn) {
  Node* a = addNode();
  Node* b = addNode();
  Sequence* there = Sequence::create(MoveBy::create(0.2f, {10, 0}),
                                     JumpBy::create(0.2f, {0, 5}, 3, 1), ScaleBy::create(0.2f, 2));
  a->runAction(Sequence::create(there, there->reverse()));
  b->runAction(there->clone());
  frames(37);
  EXPECT_EQ(b->getPosition(), Vec2(10, 5));
  EXPECT_FLOAT_EQ(b->getScale(), 2.0f);
  frames(36);
  EXPECT_NEAR(a->getPositionX(), 0.0f, 1e-4);
  EXPECT_NEAR(a->getPositionY(), 0.0f, 1e-4);
  EXPECT_NEAR(a->getScale(), 1.0f, 1e-5);
}

// --- the manager on its own ---------------------------------------------------------------------

TEST_F(ActionsTest, ManagerIgnoresBadInputAndDoubleStarts) {
  ActionManager manager;
  Node* node = Node::create();
  Record rec;
  Probe* probe = Probe::create(0.1f, &rec);
  manager.addAction(nullptr, node, false);
  manager.addAction(probe, nullptr, false);
  manager.addAction(probe, node, false);
  manager.addAction(probe, node, false); // already running: refused
  EXPECT_EQ(manager.size(), 1u);
  EXPECT_EQ(rec.starts, 1);
  manager.pauseTarget(node);
  manager.update(1);
  EXPECT_EQ(rec.updates, 0);
  manager.resumeTarget(node);
  manager.update(1);
  EXPECT_EQ(manager.size(), 0u);
  EXPECT_EQ(rec.stops, 1);
  manager.addAction(RepeatForever::create(DelayTime::create(0)), node, false);
  manager.update(1.0f / 60);
  EXPECT_EQ(manager.getNumberOfRunningActionsInTarget(node), 1u);
  manager.removeAllActions();
  EXPECT_EQ(manager.getNumberOfRunningActionsInTarget(node), 0u);
}

} // namespace

// SoundAction on a running scene with the headless mixer: it plays on start and stops its effect
// however it stops. "Guitar_main.mp3" lasts 3.0 s, "tap.mp3" 0.15 s.
#include "Classes/widgets/SoundAction.h"
#include "engine/actions/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/core/Files.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class SoundActionTest : public ::testing::Test {
protected:
  void SetUp() override {
    eng::files::setAssetDir(PIPIT_ASSET_DIR);
    eng::audio::init(eng::audio::Output::Headless);
    eng::Director& d = eng::Director::instance();
    d.reset();
    d.runWithScene(eng::Scene::create());
    frames(1);
    node = eng::Node::create();
    d.getRunningScene()->addChild(node);
  }
  // The scene is torn down before the mixer, so a SoundAction still running at the end of a test
  // is dropped while audio is still up.
  void TearDown() override {
    eng::Director::instance().reset();
    eng::audio::shutdown();
  }
  // Steps the scene first and then the mixer by one frame, so game time and sound time stay in
  // step and an effect started in a frame is also advanced in it.
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      eng::Director::instance().mainLoop(false);
      eng::audio::advance(kFrame);
    }
  }
  // Adding 0.5 rounds to the nearest frame, so a product just under a whole number does not lose
  // one: 0.5 s gives 30, 2.5 s gives 150.
  int framesFor(float seconds) const { return int(seconds * 60.0f + 0.5f); }

  eng::Node* node = nullptr;
};

TEST_F(SoundActionTest, ALongSoundIsCutOffWhenTheDurationRunsOut) {
  ASSERT_GT(eng::audio::durationOf("Guitar_main.mp3"), 2.5);
  SoundAction* action = SoundAction::create("Guitar_main.mp3", 1.0f);
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(action->getID(), 0u);
  node->runAction(action);
  frames(1);
  uint32_t id = action->getID();
  ASSERT_NE(id, 0u);
  EXPECT_EQ(action->getFileName(), "Guitar_main.mp3");
  // With the frame already run this makes 58 of the action's 60 frames; the four below make 62.
  // The file lasts 3.0 s, so only the action can have silenced it by then.
  frames(framesFor(1.0f) - 3);
  EXPECT_TRUE(eng::audio::isEffectPlaying(id));
  frames(4);
  EXPECT_FALSE(eng::audio::isEffectPlaying(id));
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(SoundActionTest, AShortSoundKeepsItsSequenceWaitingTheFullDuration) {
  ASSERT_LT(eng::audio::durationOf("tap.mp3"), 0.5);
  // The callback captures both by reference and copies the loop's current frame; -1 remains if the
  // sequence never gets there, which fails the final check.
  int reachedAt = -1, frame = 0;
  SoundAction* action = SoundAction::create("tap.mp3", 2.0f);
  node->runAction(eng::Sequence::create(action, eng::CallFunc::create([&] { reachedAt = frame; })));
  for (frame = 1; frame <= framesFor(2.5f); ++frame) {
    frames(1);
    if (frame == framesFor(0.5f)) {
      EXPECT_FALSE(eng::audio::isEffectPlaying(action->getID()));
    }
  }
  EXPECT_NEAR(reachedAt, framesFor(2.0f), 1);
}

TEST_F(SoundActionTest, StoppingTheNodeOrRemovingItSilencesTheEffectAtOnce) {
  for (bool remove : {false, true}) {
    SCOPED_TRACE(remove ? "removed with clean-up" : "stopAllActions");
    eng::Node* holder = eng::Node::create();
    eng::Director::instance().getRunningScene()->addChild(holder);
    SoundAction* action = SoundAction::create("Guitar_main.mp3", 3.0f);
    // Inside a sequence, so the stop reaches it through the enclosing action.
    holder->runAction(eng::Sequence::create(eng::DelayTime::create(0.1f), action));
    // The delay takes about 6 of these 30 frames, so the effect is some 0.4 s into its 3.0 s and
    // cannot end by itself.
    frames(framesFor(0.5f));
    uint32_t id = action->getID();
    ASSERT_TRUE(eng::audio::isEffectPlaying(id));
    if (remove)
      holder->removeFromParentAndCleanup(true);
    else
      holder->stopAllActions();
    // No frame runs after the stop, so the effect must be silenced within the call itself.
    EXPECT_FALSE(eng::audio::isEffectPlaying(id));
  }
}

TEST_F(SoundActionTest, EachRepetitionStartsTheSoundAfreshAndStopsIt) {
  SoundAction* action = SoundAction::create("Guitar_main.mp3", 0.5f);
  node->runAction(eng::Repeat::create(action, 2));
  // Both repetitions reuse one action, so its ID is read during each. The checks fall at frames 2,
  // 32 and 62, just past the starts and ends at 0, 30 and 60.
  frames(2);
  uint32_t first = action->getID();
  frames(framesFor(0.5f));
  uint32_t second = action->getID();
  EXPECT_NE(first, second);
  EXPECT_FALSE(eng::audio::isEffectPlaying(first));
  EXPECT_TRUE(eng::audio::isEffectPlaying(second));
  frames(framesFor(0.5f));
  EXPECT_FALSE(eng::audio::isEffectPlaying(second));
}

TEST_F(SoundActionTest, CloneAndReverseAreFreshActionsOfTheSameSound) {
  SoundAction* action = SoundAction::create("tap.mp3", 1.25f);
  node->runAction(action);
  frames(1);
  // The original has already started, so a copy that took over its running state would show a
  // nonzero ID here.
  for (SoundAction* copy : {action->clone(), action->reverse()}) {
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, action);
    EXPECT_EQ(copy->getFileName(), "tap.mp3");
    EXPECT_FLOAT_EQ(copy->getDuration(), 1.25f);
    EXPECT_EQ(copy->getID(), 0u);
    EXPECT_FALSE(copy->isStarted());
  }
}

} // namespace

// AnimationState: looping, queues and their timing, holding, clearing, independence of poses.
#include "SkelTestUtil.h"

using namespace skeltest;

namespace {

// The fixture is loaded anew for each test. Skeletons and states made from it share one const
// `data`.
class State : public ::testing::Test {
protected:
  void SetUp() override { data = loadFixture("fixture-4x.json", "fixture-4x.atlas"); }
  // One frame: advance the tracks, write the pose into the bones, then compute the world
  // transforms from it. A frame is 1/60 s, so 15 steps are 0.25 s.
  void step(skel::AnimationState& st, skel::Skeleton& sk, int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      st.update(kFrame);
      st.apply(sk);
      sk.updateWorldTransform();
    }
  }
  std::shared_ptr<const skel::SkeletonData> data;
};

TEST_F(State, LoopingAnimationWraps) {
  skel::Skeleton a(data), b(data);
  skel::AnimationState sa(data), sb(data);
  sa.setAnimation(0, "Idle", true);
  sb.setAnimation(0, "Idle", true);
  step(sa, a, 15); // 0.25 s
  step(sb, b, 75); // 1.25 s
  // Idle lasts 1.0 s, so 1.25 s wraps to 0.25 s and both skeletons must show the same pose.
  EXPECT_NEAR(a.findBone("body")->rotation, b.findBone("body")->rotation, 1e-3);
  EXPECT_NEAR(b.findBone("body")->rotation, 95, 1e-3);
  EXPECT_EQ(sb.currentName(0), "Idle");
}

TEST_F(State, TapThenIdleSwitchesExactlyWhenTapEnds) {
  skel::Skeleton sk(data);
  skel::AnimationState st(data);
  std::vector<std::string> log;
  st.listener = [&](skel::TrackEvent ev, const skel::TrackEntry& e) {
    // Indexed by the event's integer value, so the names must stay in the order of the
    // `TrackEvent` enumerators.
    const char* names[] = {"start", "interrupt", "complete", "end"};
    log.push_back(std::string(names[int(ev)]) + " " + e.animation->name());
  };
  st.setAnimation(0, "Tap", false);
  skel::TrackEntry* idle = st.addAnimation(0, "Idle", true, 0);
  ASSERT_NE(idle, nullptr);
  // A delay of 0 is replaced by the time at which the entry before it ends, here Tap's length of
  // 0.3 s.
  EXPECT_NEAR(idle->delay, 0.3, 1e-6);
  EXPECT_EQ(st.queued(0), 1u);
  step(st, sk, 17); // 0.283 s
  EXPECT_EQ(st.currentName(0), "Tap");
  step(st, sk, 1); // 0.3 s: Tap is over
  EXPECT_EQ(st.currentName(0), "Idle");
  EXPECT_EQ(st.queued(0), 0u);
  // 18 frames are exactly 0.3 s, so no time is left over to carry into Idle.
  EXPECT_NEAR(st.current(0)->trackTime, 0, 1e-6);
  // Idle at its start: Tap's translate is put back to setup, Idle keys 0 there.
  EXPECT_NEAR(sk.findBone("body")->y, 20, 1e-3);
  EXPECT_NEAR(sk.findBone("body")->rotation, 90, 1e-3);
  step(st, sk, 15); // Idle at 0.25
  EXPECT_NEAR(sk.findBone("body")->rotation, 95, 1e-3);
  // Tap is replaced just as it ends, so no `complete` is logged for it. The old entry's interrupt
  // and end come before the new entry's start.
  const std::vector<std::string> expected = {"start Tap", "interrupt Tap", "end Tap", "start Idle"};
  EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 4), expected);
}

TEST_F(State, OneShotWithNothingBehindHoldsItsLastPose) {
  skel::Skeleton sk(data);
  skel::AnimationState st(data);
  int completes = 0, ends = 0;
  st.listener = [&](skel::TrackEvent ev, const skel::TrackEntry&) {
    completes += ev == skel::TrackEvent::Complete;
    ends += ev == skel::TrackEvent::End;
  };
  st.setAnimation(0, "Tap", false);
  // 2 s, far beyond Tap's 0.3 s.
  step(st, sk, 120);
  EXPECT_EQ(st.currentName(0), "Tap");
  // Tap's last pose, 3 above the setup value of 20.
  EXPECT_NEAR(sk.findBone("body")->y, 23, 1e-3);
  EXPECT_NEAR(sk.findBone("body")->rotation, 90, 1e-3);
  // Fires once and not on each held frame. There is no `end`, because nothing has replaced the
  // entry yet.
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(ends, 0);
  // Added after it finished: starts on the next update.
  st.addAnimation(0, "Idle", true, 0);
  step(st, sk, 1);
  EXPECT_EQ(st.currentName(0), "Idle");
}

TEST_F(State, AddBehindLoopWaitsForTheLoopToEnd) {
  skel::Skeleton sk(data);
  skel::AnimationState st(data);
  st.setAnimation(0, "Idle", true);
  step(st, sk, 144); // 2.4 s
  skel::TrackEntry* tap = st.addAnimation(0, "Tap", false, 0);
  // At 2.4 s the loop is in its third pass, which ends at 3.0 s. The delay counts from Idle's
  // start, not from now.
  EXPECT_NEAR(tap->delay, 3.0, 1e-4);
  step(st, sk, 35); // 2.983 s
  EXPECT_EQ(st.currentName(0), "Idle");
  // Frame 144 + 35 + 1 = 180, which is 3.0 s.
  step(st, sk, 1);
  EXPECT_EQ(st.currentName(0), "Tap");
  // A positive delay counts from the previous entry's start; a negative one starts earlier.
  skel::AnimationState st2(data);
  st2.setAnimation(0, "Tap", false);
  EXPECT_NEAR(st2.addAnimation(0, "Idle", true, 0.1f)->delay, 0.1, 1e-6);
  // Counted back from the end of the entry before it, the queued Idle: 1.0 - 0.25 = 0.75.
  EXPECT_NEAR(st2.addAnimation(0, "Tap", false, -0.25f)->delay, 0.75, 1e-6);
}

TEST_F(State, FiveHundredQueuedOneShotsPlayInOrderWithoutDrift) {
  skel::Skeleton sk(data);
  skel::AnimationState st(data);
  st.setAnimation(0, "Idle", false);
  for (int i = 0; i < 500; ++i)
    st.addAnimation(0, i % 2 ? "Idle" : "Tap", false, 0);
  EXPECT_EQ(st.queued(0), 500u);
  std::vector<std::string> started;
  // Set after the first Idle has started, so `started` holds the 500 queued entries and begins
  // with Tap.
  st.listener = [&](skel::TrackEvent ev, const skel::TrackEntry& e) {
    if (ev == skel::TrackEvent::Start) started.push_back(e.animation->name());
  };
  // Idle 1.0 s, then 250 x (Tap 0.3 + Idle 1.0) = 326 s; leftover time carries, so the last
  // entry starts within a frame of 1 + 250 * 1.3 - 1.0 = 325.0 s.
  int frames = 0;
  // The limit of 400 s ends the loop if the queue stops moving.
  while (st.queued(0) > 0 && frames < 60 * 400)
    step(st, sk), ++frames;
  ASSERT_EQ(started.size(), 500u);
  for (size_t i = 0; i < started.size(); ++i)
    ASSERT_EQ(started[i], i % 2 ? "Idle" : "Tap") << i;
  // Allows one and a half frames in total. Losing even a small part of a frame at each of the 500
  // switches would add up to far more.
  EXPECT_NEAR(frames / 60.0, 325.0, 1.5 / 60);
}

TEST_F(State, ClearTracksKeepsThePose) {
  skel::Skeleton sk(data);
  skel::AnimationState st(data);
  st.setAnimation(0, "Idle", true);
  st.addAnimation(0, "Tap", false, 0);
  step(st, sk, 15);
  float rot = sk.findBone("body")->rotation;
  EXPECT_NEAR(rot, 95, 1e-3);
  st.clearTracks();
  EXPECT_EQ(st.current(0), nullptr);
  EXPECT_EQ(st.queued(0), 0u);
  EXPECT_EQ(st.currentName(0), "");
  // With no tracks left, applying for another half second must not put the bones back to setup.
  step(st, sk, 30);
  EXPECT_NEAR(sk.findBone("body")->rotation, rot, 1e-5);
}

TEST_F(State, GameColourOnUnkeyedSlotSurvivesApply) {
  skel::Skeleton sk(data);
  skel::AnimationState st(data);
  st.setAnimation(0, "Idle", true);
  // Idle has no colour keys for this slot, so a value set by the game must stay as it is while the
  // animation runs.
  sk.findSlot("body")->color.a = 0;
  step(st, sk, 10);
  EXPECT_EQ(sk.findSlot("body")->color.a, 0);
}

TEST_F(State, TwoSkeletonsOnOneDataAnimateIndependently) {
  skel::Skeleton a(data), b(data);
  skel::AnimationState sa(data), sb(data);
  sa.setAnimation(0, "Idle", true);
  sb.setAnimation(0, "Tap", false);
  step(sa, a, 15);
  step(sb, b, 3); // Tap at 0.05
  EXPECT_NEAR(a.findBone("body")->rotation, 95, 1e-3);
  // At 0.05 s Tap has turned the body by -7.5 from its setup 90, while the other skeleton shows
  // Idle's +5.
  EXPECT_NEAR(b.findBone("body")->rotation, 82.5, 1e-3);
  EXPECT_EQ(data->bones[1].rotation, 90); // shared data untouched
}

TEST_F(State, UnknownNamesAndEmptyTrackDelay) {
  skel::AnimationState st(data);
  // An unknown name or a negative track gives null, and the track stays empty.
  EXPECT_EQ(st.setAnimation(0, "Nope", true), nullptr);
  EXPECT_EQ(st.addAnimation(0, "Nope", true, 0), nullptr);
  EXPECT_EQ(st.addAnimation(-1, "Idle", true, 0), nullptr);
  EXPECT_EQ(st.current(0), nullptr);
  // On an empty track a positive delay postpones the start; nothing is posed meanwhile.
  skel::Skeleton sk(data);
  st.addAnimation(0, "Idle", true, 0.5f);
  // 29 frames are 0.483 s, just short of the 0.5 s delay, so the body is still at its setup 90.
  step(st, sk, 29);
  EXPECT_NEAR(sk.findBone("body")->rotation, 90, 1e-5);
  // 45 frames in all are 0.75 s, less the delay of 0.5 s.
  step(st, sk, 16); // 0.25 s into Idle
  EXPECT_NEAR(sk.findBone("body")->rotation, 95, 1e-3);
}

} // namespace

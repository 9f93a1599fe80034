// AnimationState with mix durations above 0: crossfades, interrupted mixes, rotation direction,
// track alpha, additive layers, empty animations, and events while mixing.
#include "SkelTestUtil.h"

using namespace skeltest;

namespace {

// A: x 10 and rotation 90 (with an event at 0.5); B: x 20 and y 20. So x is keyed by both,
// the rotation only by A and y only by B.
const char* kMix = R"({"skeleton":{"spine":"4.1.17"},
"bones":[{"name":"root"},{"name":"b","parent":"root"}],
"events":{"beat":{"int":3}},
"animations":{
 "A":{"bones":{"b":{"translatex":[{"value":10}],"rotate":[{"value":90},{"time":1,"value":90}]}},
      "events":[{"time":0.5,"name":"beat"}]},
 "B":{"bones":{"b":{"translate":[{"x":20,"y":20}]}}},
 "C":{"bones":{"b":{"scale":[{"x":2}]}}},
 "spin":{"bones":{"b":{"rotate":[{"value":170},{"time":1,"value":190}]}}},
 "still":{"bones":{"b":{"rotate":[{"value":0}]}}},
 "push":{"bones":{"b":{"translatex":[{"value":5}]}}}}})";

struct Rig {
  std::shared_ptr<const skel::SkeletonData> data;
  std::unique_ptr<skel::Skeleton> sk;
  std::unique_ptr<skel::AnimationState> st;
  Rig() {
    skel::LoadResult r = loadText(kMix);
    EXPECT_TRUE(r) << r.error;
    data = r.data;
    sk = std::make_unique<skel::Skeleton>(data);
    st = std::make_unique<skel::AnimationState>(data);
  }
  void step(float dt) {
    st->update(dt);
    st->apply(*sk);
    sk->updateWorldTransform();
  }
  const skel::Bone& b() { return *sk->findBone("b"); }
};

TEST(Mixing, CrossfadeBlendsEachPropertyFromWhatShowedToWhatComes) {
  Rig r;
  r.st->setMix("A", "B", 1);
  r.st->setAnimation(0, "A", true);
  r.step(0);
  EXPECT_FLOAT_EQ(r.b().x, 10);
  r.st->setAnimation(0, "B", true);
  struct Case {
    float dt, x, rotation, y;
  };
  // Keyed by both: A to B. Only A: A to setup. Only B: setup to B.
  for (Case c :
       {Case{0.25f, 12.5f, 67.5f, 5}, Case{0.5f, 17.5f, 22.5f, 15}, Case{0.25f, 20, 0, 20}}) {
    r.step(c.dt);
    EXPECT_NEAR(r.b().x, c.x, 1e-4);
    EXPECT_NEAR(r.b().rotation, c.rotation, 1e-4);
    EXPECT_NEAR(r.b().y, c.y, 1e-4);
  }
  EXPECT_EQ(r.st->mixingOut(0), 1u); // fully mixed in; A goes on the next update
  r.step(0.1f);
  EXPECT_EQ(r.st->mixingOut(0), 0u);
  EXPECT_NEAR(r.b().rotation, 0, 1e-4);
}

TEST(Mixing, DefaultAndPairDurationsAndListenerOrder) {
  Rig r;
  std::vector<std::string> log;
  r.st->listener = [&](skel::TrackEvent e, const skel::TrackEntry& en) {
    const char* names[] = {"start", "interrupt", "complete", "end"};
    log.push_back(std::string(names[int(e)]) + " " + en.animation->name());
  };
  r.st->defaultMix = 0.5f;
  r.st->setMix("B", "C", 0.2f);
  r.st->setAnimation(0, "A", false);
  r.step(0.1f);
  EXPECT_FLOAT_EQ(r.st->setAnimation(0, "B", false)->mixDuration, 0.5f);
  r.step(0.1f);
  EXPECT_FLOAT_EQ(r.st->addAnimation(0, "C", false, 0.1f)->mixDuration, 0.2f);
  log.clear();
  for (int i = 0; i < 10; ++i)
    r.step(0.1f);
  // C interrupts B's mix from A. B goes once C has mixed in and B no longer shows; A, which
  // held x for B, goes with the completed newest mix.
  const std::vector<std::string> expect = {"interrupt B", "start C", "end B", "end A"};
  std::vector<std::string> seen;
  for (const std::string& s : log)
    if (s.rfind("complete", 0) != 0) seen.push_back(s);
  EXPECT_EQ(seen, expect);
}

TEST(Mixing, AnInterruptedMixCountsOnlyAsFarAsItHadMixedIn) {
  Rig r;
  r.st->defaultMix = 1;
  r.st->setAnimation(0, "A", true);
  r.step(0);
  r.st->setAnimation(0, "B", true);
  r.step(0.5f);
  EXPECT_NEAR(r.b().y, 10, 1e-4); // B halfway in
  const skel::TrackEntry* c = r.st->setAnimation(0, "C", true);
  EXPECT_FLOAT_EQ(c->interruptAlpha, 0.5f);
  r.step(0);
  // B's y neither pops to 20 nor drops: it fades from where it was.
  EXPECT_NEAR(r.b().y, 10, 1e-4);
  EXPECT_EQ(r.st->mixingOut(0), 2u);
  r.step(0.5f);
  EXPECT_NEAR(r.b().y, 5, 1e-4);
  EXPECT_NEAR(r.b().scaleX, 1.5f, 1e-4);
  for (int i = 0; i < 4; ++i)
    r.step(0.25f);
  EXPECT_EQ(r.st->mixingOut(0), 0u);
  EXPECT_NEAR(r.b().y, 0, 1e-4);
  EXPECT_NEAR(r.b().x, 0, 1e-4);
  EXPECT_NEAR(r.b().scaleX, 2, 1e-4);
}

TEST(Mixing, RotationKeepsItsDirectionWhenTheShortWayFlips) {
  Rig r;
  r.st->setMix("still", "spin", 1);
  r.st->setAnimation(0, "still", true);
  r.step(0);
  r.st->setAnimation(0, "spin", true);
  // spin goes 170 -> 190 while mixing in from 0: the short way to 185 would be -175.
  r.step(0.25f);
  EXPECT_NEAR(r.b().rotation, 175 * 0.25f, 1e-3);
  r.step(0.25f);
  r.step(0.25f);
  EXPECT_NEAR(r.b().rotation, 185 * 0.75f, 1e-3);
}

TEST(Mixing, TrackAlphaAndAdditiveLayers) {
  struct Case {
    skel::MixBlend blend;
    float alpha, x;
  };
  // Track 0 holds x at 10; track 1 keys 20 (B) or an offset of 5 (push).
  for (Case c : {Case{skel::MixBlend::Replace, 0.5f, 15}, Case{skel::MixBlend::Replace, 0, 10},
                 Case{skel::MixBlend::Add, 0.5f, 12.5f}, Case{skel::MixBlend::Add, 1, 15}}) {
    Rig r;
    r.st->setAnimation(0, "A", true);
    skel::TrackEntry* e =
        r.st->setAnimation(1, c.blend == skel::MixBlend::Add ? "push" : "B", true);
    e->alpha = c.alpha;
    e->mixBlend = c.blend;
    for (int i = 0; i < 3; ++i) // additions do not pile up: track 0 rewrites x each frame
      r.step(0.1f);
    EXPECT_NEAR(r.b().x, c.x, 1e-4) << int(c.blend) << " " << c.alpha;
  }
  // Track 0 with alpha below 1 lies between setup and the animation.
  Rig r;
  r.st->setAnimation(0, "A", true)->alpha = 0.25f;
  r.step(0);
  EXPECT_NEAR(r.b().x, 2.5f, 1e-4);
}

TEST(Mixing, EmptyAnimationsMixBackToSetupAndLeaveTheTrack) {
  Rig r;
  r.st->setAnimation(0, "B", true);
  r.step(0);
  r.st->setEmptyAnimation(0, 0.5f);
  r.step(0.25f);
  EXPECT_NEAR(r.b().x, 10, 1e-4);
  r.step(0.25f);
  EXPECT_NEAR(r.b().x, 0, 1e-4);
  r.step(0.1f);
  r.step(0.1f);
  EXPECT_EQ(r.st->current(0), nullptr);
  EXPECT_NEAR(r.b().x, 0, 1e-4);
}

TEST(Mixing, EventsFireOncePerPassAlsoWhileMixingOut) {
  for (float threshold : {0.f, 1.f}) {
    Rig r;
    int beats = 0, value = 0;
    r.st->eventListener = [&](const skel::TrackEntry&, const skel::Event& e) {
      ++beats;
      value = e.intValue;
    };
    r.st->setAnimation(0, "A", true)->eventThreshold = threshold;
    for (int i = 0; i < 20; ++i) // two loops at 0.1 s steps: 0.5 and 1.5
      r.step(0.1f);
    EXPECT_EQ(beats, 2);
    EXPECT_EQ(value, 3);
    r.step(0.1f); // A at 0.1 of its third loop
    r.st->setMix("A", "B", 1);
    r.st->setAnimation(0, "B", true);
    // A keeps playing under B and passes 0.5 once during the mix: heard only below the
    // threshold (the default 0 keeps a leaving animation quiet).
    for (int i = 0; i < 8; ++i)
      r.step(0.1f);
    EXPECT_EQ(beats, threshold > 0 ? 3 : 2) << threshold;
  }
}

} // namespace

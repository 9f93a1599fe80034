// Particle systems: loading plists, the emission/ageing simulation, position types, bad files
// and drawing. Every test runs frames of 1/60 s from seed 1.
#include "engine/nodes/ParticleSystem.h"
#include "engine/core/Files.h"
#include "engine/core/Random.h"
#include "engine/core/Trace.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneDump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using eng::Director;
using eng::ParticleSystem;
using eng::Vec2;

const std::string kFixtures = PIPIT_SOURCE_DIR "/tests/engine/nodes/particles/fixtures/";

// A gravity emitter with everything still: `extra` adds or overrides keys.
std::string stillEmitter(const std::string& extra) {
  // At 60 a second and 1/60 s per frame the single particle is born in the first update, and it
  // lives for 10 s. The extra text goes last because the loader lets a later duplicate key win;
  // tests rely on that to replace one value of an otherwise valid file.
  return "<plist version=\"1.0\"><dict>"
         "<key>maxParticles</key><integer>1</integer>"
         "<key>particleLifespan</key><real>10</real>"
         "<key>emissionRate</key><real>60</real>"
         "<key>startParticleSize</key><real>8</real>"
         "<key>textureFileName</key><string>star.png</string>" +
         extra + "</dict></plist>";
}

// Isolates each test from state that outlives a scene: the random generator, the definitions
// cached by path, the texture cache and the trace sinks. Errors are counted from the trace, so a
// test can demand none or exactly one.
class ParticlesTest : public ::testing::Test {
protected:
  void SetUp() override {
    Director::instance().reset();
    eng::seedRandom(1);
    // Definitions are cached by path and tests reuse file names in the temporary folder, so a
    // stale entry could stand in for the new text.
    ParticleSystem::purgeDefinitions();
    sink_ = eng::trace::addSink([this](const std::string& line) {
      if (line.find("\"ev\":\"asset_error\"") != std::string::npos) ++assetErrors_;
    });
    live_ = eng::Ref::liveCount();
  }
  void TearDown() override {
    Director::instance().reset();
    eng::trace::removeSink(sink_);
    // Both caches are emptied before the count, since what they hold would otherwise appear as
    // leaked objects.
    ParticleSystem::purgeDefinitions();
    eng::TextureCache::instance().clear();
    EXPECT_EQ(eng::Ref::liveCount(), live_) << "engine objects left alive";
  }
  eng::Scene* runScene() {
    eng::Scene* scene = eng::Scene::create();
    Director::instance().runWithScene(scene);
    // Runs the scene's first frame before a test adds a system, so that frames(n) later on means n
    // updates of that system.
    Director::instance().mainLoop(false);
    return scene;
  }
  static void frames(int n) {
    for (int i = 0; i < n; ++i)
      Director::instance().mainLoop(false);
  }
  // Writes a plist into the temporary folder, next to a copy of the star texture.
  static std::string writePlist(const std::string& name, const std::string& text) {
    // Plists that name star.png find it because the image lies beside them. Each output stream is
    // a temporary that closes at the end of its statement, so both files are complete on return.
    // Writing a name again replaces the file but not a definition already cached for it.
    std::string dir = ::testing::TempDir() + "pipit_particles/";
    std::filesystem::create_directories(dir);
    std::ifstream star(kFixtures + "star.png", std::ios::binary);
    std::ofstream(dir + "star.png", std::ios::binary) << star.rdbuf();
    std::ofstream(dir + name, std::ios::binary) << text;
    return dir + name;
  }
  static std::string fixtureText(const std::string& name) {
    std::ifstream in(kFixtures + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  int assetErrors_ = 0;
  int sink_ = 0;
  long live_ = 0;
};

// --- fixtures: the numbers of the format notes
// ----------------------------------------------------

TEST_F(ParticlesTest, BurstEmitsFivePerUpdateThenFinishesAndStaysInTheTree) {
  eng::Scene* scene = runScene();
  auto* ps = ParticleSystem::create(kFixtures + "burst_sparkle.plist");
  ASSERT_TRUE(ps && ps->hasDefinition());
  scene->addChild(ps);
  ps->setPosition(300, 200);
  std::vector<int> counts;
  for (int i = 0; i < 80; ++i) {
    frames(1);
    counts.push_back(ps->getParticleCount());
  }
  // 300 a second is 5 per update, and 0.1 s is 6 updates, which fills the 30 slots exactly.
  EXPECT_EQ(std::vector<int>(counts.begin(), counts.begin() + 6),
            (std::vector<int>{5, 10, 15, 20, 25, 30}));
  EXPECT_LE(*std::max_element(counts.begin(), counts.end()), 30);
  EXPECT_FALSE(ps->isActive()) << "a 0.1 s emitter stops within 7 updates";
  // Every life is in [0.6, 1.0] s: all alive at 0.5 s, all gone by 1.12 s.
  EXPECT_EQ(counts[29], 30);
  // Index 29 is the 30th update, or 0.5 s, and index 67 is the 68th, or 1.13 s. That is later than
  // the last birth at about 0.12 s plus the longest life of 1 s.
  EXPECT_EQ(counts[67], 0);
  EXPECT_TRUE(ps->isFinished());
  EXPECT_EQ(ps->getParent(), scene) << "a finished system stays unless asked to go";
  EXPECT_EQ(assetErrors_, 0);
}

// Counts the scheduler's calls of update().
class CountedSystem : public ParticleSystem {
public:
  void update(float dt) override {
    // Counted before the base class runs, so the update that finishes the system is included.
    ++updates;
    ParticleSystem::update(dt);
  }
  int updates = 0;
};

TEST_F(ParticlesTest, AFinishedSystemLeftInTheTreeIsNoLongerUpdatedUntilRestarted) {
  eng::Scene* scene = runScene();
  auto* burst = eng::makeAutoreleased<CountedSystem>(kFixtures + "burst_sparkle.plist");
  auto* snow = eng::makeAutoreleased<CountedSystem>(kFixtures + "snowfall.plist");
  ASSERT_TRUE(burst && snow);
  scene->addChild(burst);
  scene->addChild(snow);
  frames(80);
  ASSERT_TRUE(burst->isFinished());
  // The burst's own count at the end. Staying equal to it through 120 more frames shows that the
  // scheduler no longer calls the system, not merely that it has nothing to do.
  int atFinish = burst->updates;
  EXPECT_LT(atFinish, 80) << "it stopped updating in the update that finished it";
  frames(120);
  EXPECT_EQ(burst->updates, atFinish);
  // 80 frames and then 120.
  EXPECT_EQ(snow->updates, 200) << "an endless emitter keeps its updates";
  EXPECT_EQ(burst->getParent(), scene);

  // Started again, it emits and updates again, then stops once more when done.
  burst->resetSystem();
  frames(3);
  EXPECT_EQ(burst->updates, atFinish + 3);
  EXPECT_GT(burst->getParticleCount(), 0);
  // Together with the 3 frames above this is 83 updates, more than the 68 after which a burst has
  // died out.
  frames(80);
  ASSERT_TRUE(burst->isFinished());
  int again = burst->updates;
  // This restarts the finished system and derives a rate of 10 / 0.8 = 12.5 a second. Six updates,
  // or 0.1 s, then give 1.25 particles, so one is out.
  burst->setTotalParticles(10);
  frames(6);
  EXPECT_EQ(burst->updates, again + 6);
  EXPECT_EQ(burst->getParticleCount(), 1);
}

TEST_F(ParticlesTest, AutoRemoveDetachesTheFinishedSystemOnly) {
  eng::Scene* scene = runScene();
  auto* burst = ParticleSystem::create(kFixtures + "burst_sparkle.plist");
  auto* snow = ParticleSystem::create(kFixtures + "snowfall.plist");
  burst->setAutoRemoveOnFinish(true);
  snow->setAutoRemoveOnFinish(true); // endless: never finished, even between particles
  scene->addChild(burst);
  scene->addChild(snow);
  // At 0.5 s every particle of the burst is still alive, so neither system may leave yet.
  frames(30);
  EXPECT_EQ(scene->getChildrenCount(), 2u);
  // 70 updates in all are 1.17 s, past the burst's last possible death at about 1.12 s.
  frames(40);
  ASSERT_EQ(scene->getChildrenCount(), 1u);
  EXPECT_EQ(scene->getChildren()[0], snow);
}

TEST_F(ParticlesTest, WithoutTheExplicitRateTheBurstEmitsOnlyAFew) {
  std::string text = fixtureText("burst_sparkle.plist");
  size_t at = text.find("<key>emissionRate</key>");
  // The search result is used as an index below, so the key has to be there.
  ASSERT_NE(at, std::string::npos);
  // 7 is the length of the closing tag, so the key and its whole value go and the rest of the
  // dictionary stays well formed.
  text.erase(at, text.find("</real>", at) + 7 - at);
  eng::Scene* scene = runScene();
  auto* ps = ParticleSystem::create(writePlist("no_rate.plist", text));
  scene->addChild(ps);
  // 10 updates are 0.17 s: longer than the emission of 0.1 s and shorter than the shortest life of
  // 0.6 s, so the count is everything ever emitted.
  frames(10);
  // 30 / 0.8 = 37.5 per second over 0.1 s: about four.
  EXPECT_GE(ps->getParticleCount(), 3);
  EXPECT_LE(ps->getParticleCount(), 5);
}

TEST_F(ParticlesTest, SnowFollowsItsRateKeepsItsSizeFadesAndFalls) {
  eng::Scene* scene = runScene();
  auto* ps = ParticleSystem::create(kFixtures + "snowfall.plist");
  scene->addChild(ps);
  ps->setPosition(512, 700);
  frames(4); // 15 a second: the first flake comes in the fourth update
  ASSERT_EQ(ps->getParticleCount(), 1);
  ParticleSystem::ParticleView first = ps->getParticle(0);
  // 300 updates in all; 5 s at 15 a second make 75.
  frames(296); // t = 5 s
  EXPECT_NEAR(ps->getParticleCount(), 75, 1);
  // No flake dies before 7 s, so slot 0 still holds the first one.
  ParticleSystem::ParticleView later = ps->getParticle(0);
  EXPECT_FLOAT_EQ(later.size, first.size) << "finishParticleSize -1 keeps the start size";
  EXPECT_GE(first.size, 6.0f);
  EXPECT_LE(first.size, 22.0f);
  // Size and colour are compared with the view taken at birth, so the slot must still hold the
  // same flake.
  EXPECT_LT(later.color.a, first.color.a);
  EXPECT_LT(later.position.y, first.position.y - 100) << "flakes fall";
  for (int i = 0; i < ps->getParticleCount(); ++i)
    EXPECT_LE(std::fabs(ps->getParticle(i).position.x), 560 + 200) << i;
  // At 20 s births and deaths balance: 15 a second with a mean life of 10 s is 150, which is also
  // the cap.
  frames(60 * 15);
  EXPECT_TRUE(ps->isActive()) << "duration -1 never stops";
  EXPECT_GE(ps->getParticleCount(), 140);
  EXPECT_LE(ps->getParticleCount(), 150);
}

TEST_F(ParticlesTest, SetTotalParticlesCapsRestartsAndReDerivesTheRate) {
  eng::Scene* scene = runScene();
  auto* ps = ParticleSystem::create(kFixtures + "snowfall.plist");
  scene->addChild(ps);
  frames(300);
  ASSERT_GT(ps->getParticleCount(), 20);
  ps->setTotalParticles(20);
  EXPECT_EQ(ps->getTotalParticles(), 20);
  EXPECT_EQ(ps->getParticleCount(), 0) << "the screen clears";
  // 20 particles over the mean life of 10 s.
  EXPECT_FLOAT_EQ(ps->getEmissionRate(), 2.0f);
  frames(300);
  // 5 s at the new rate make 10; the old 15 a second would already have reached the cap of 20.
  EXPECT_NEAR(ps->getParticleCount(), 10, 1) << "2 particles a second";
  // Records the peak over another 15 s. It may not pass the cap, yet it has to come near it, which
  // shows that the new rate keeps the system almost full.
  int most = 0;
  for (int i = 0; i < 900; ++i) {
    frames(1);
    most = std::max(most, ps->getParticleCount());
  }
  EXPECT_LE(most, 20);
  EXPECT_GE(most, 16);

  // A finished burst plays again, at the new derived rate (10 / 0.8 s), not its explicit one.
  auto* burst = ParticleSystem::create(kFixtures + "burst_sparkle.plist");
  scene->addChild(burst);
  frames(80);
  ASSERT_TRUE(burst->isFinished());
  // The explicit 300 a second would fill all 10 slots within two updates, so the single particle
  // below shows that the derived 12.5 is in use.
  burst->setTotalParticles(10);
  EXPECT_TRUE(burst->isActive());
  frames(6);
  EXPECT_EQ(burst->getParticleCount(), 1);
}

// --- loader
// ---------------------------------------------------------------------------------------

TEST_F(ParticlesTest, LoaderAppliesDefaultsAliasesAndMixedNumberTypes) {
  // Between them the two fixtures cover an explicit rate and a derived one, a timed and an endless
  // emitter, and numbers written as integer and as real.
  auto burst = ParticleSystem::loadDefinition(kFixtures + "burst_sparkle.plist");
  auto snow = ParticleSystem::loadDefinition(kFixtures + "snowfall.plist");
  ASSERT_TRUE(burst && snow);
  EXPECT_EQ(burst->configName, "BurstSparkle");
  EXPECT_EQ(burst->maxParticles, 30);
  EXPECT_EQ(snow->maxParticles, 150); // written as <real>
  EXPECT_EQ(burst->mode, eng::ParticleDefinition::Mode::Gravity);
  // The file's explicit rate wins; 30 / 0.8 would give 37.5.
  EXPECT_FLOAT_EQ(burst->derivedRate(), 300);
  EXPECT_FLOAT_EQ(snow->derivedRate(), 15);
  EXPECT_FLOAT_EQ(snow->duration, -1);
  EXPECT_FLOAT_EQ(snow->endSize, -1);
  EXPECT_FLOAT_EQ(burst->gravity.y, -300);
  EXPECT_EQ(ParticleSystem::blendModeFor(burst->blendSrc, burst->blendDst),
            eng::BlendMode::Additive);
  EXPECT_EQ(ParticleSystem::blendModeFor(snow->blendSrc, snow->blendDst), eng::BlendMode::Normal);
  EXPECT_TRUE(snow->textureImage.empty()) << "present but empty embedded data is ignored";
  // Comparing the handles, not the contents, shows that the second load returned the same
  // definition.
  EXPECT_EQ(ParticleSystem::loadDefinition(kFixtures + "burst_sparkle.plist"), burst)
      << "parsed once, cached by path";

  // Only a few keys are given, each written in an unusual way: a fraction for a count, a number
  // inside a string, a differently spelled lifespan key and a duration that is not a number. What
  // is checked after them are the defaults.
  auto minimal = ParticleSystem::loadDefinition(
      writePlist("minimal.plist", "<plist><dict><key>maxParticles</key><real>12.9</real>"
                                  "<key>particleLifeSpan</key><integer>0</integer>"
                                  "<key>radialAccelerationVariance</key><string>7</string>"
                                  "<key>startColorRed</key><real>0.5</real>"
                                  "<key>duration</key><real>nan</real></dict></plist>"));
  // The fields are read through this handle, so a failed load has to stop the test here.
  ASSERT_TRUE(minimal);
  EXPECT_EQ(minimal->maxParticles, 12) << "truncated toward zero";
  EXPECT_FLOAT_EQ(minimal->life, 0) << "alias particleLifeSpan";
  // 12 particles over a life of 0 divide to infinity, which the definition keeps as its rate.
  EXPECT_TRUE(std::isinf(minimal->derivedRate())) << "life 0: every free slot at once";
  EXPECT_FLOAT_EQ(minimal->radialAccelVar, 7);
  EXPECT_FLOAT_EQ(minimal->duration, -1) << "nan reads as absent";
  EXPECT_FLOAT_EQ(minimal->endSize, -1);
  EXPECT_FLOAT_EQ(minimal->startColor.r, 0.5f);
  EXPECT_FLOAT_EQ(minimal->endColor.r, 0.5f) << "absent finish colour = start colour";
  EXPECT_FLOAT_EQ(minimal->startColor.a, 1);
  // The default factors are the pair that the next test maps to Normal.
  EXPECT_EQ(minimal->blendSrc, 770);
  EXPECT_EQ(minimal->blendDst, 771);
  EXPECT_EQ(minimal->positionType, eng::ParticleDefinition::PositionType::Free);
  EXPECT_EQ(assetErrors_, 0);
}

TEST_F(ParticlesTest, BlendFactorPairsMapToTheNearestMode) {
  using eng::BlendMode;
  // Both numbers count: 1 as the second factor gives Additive for the known first factors but
  // Normal after 12345. Pairs the mapping does not know, such as 0, 0, fall back to Normal too.
  struct Case {
    int src, dst;
    BlendMode mode;
  } cases[] = {
      {770, 771, BlendMode::Normal},   {1, 771, BlendMode::Normal},   {770, 1, BlendMode::Additive},
      {1, 1, BlendMode::Additive},     {1, 769, BlendMode::Additive}, {774, 0, BlendMode::Multiply},
      {774, 771, BlendMode::Multiply}, {0, 768, BlendMode::Multiply}, {1, 0, BlendMode::Opaque},
      {12345, 1, BlendMode::Normal},   {0, 0, BlendMode::Normal},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ParticleSystem::blendModeFor(c.src, c.dst), c.mode) << c.src << ", " << c.dst;
}

TEST_F(ParticlesTest, BadFilesGiveOneAssetErrorAndAnEmptySystem) {
  // The first six cases are broken as whole files or lack a required key. The others start from a
  // valid emitter and override one value, so that value is the only reason to refuse them.
  struct Case {
    const char* name;
    std::string text;
  } cases[] = {
      {"not_xml", "<<< definitely not a plist"},
      {"empty", ""},
      {"binary", "bplist00\x10\x20"},
      {"root_array", "<plist><array/></plist>"},
      {"missing_max", "<plist><dict><key>particleLifespan</key><real>1</real></dict></plist>"},
      {"missing_life", "<plist><dict><key>maxParticles</key><real>1</real></dict></plist>"},
      {"max_is_text", stillEmitter("<key>maxParticles</key><string>many</string>")},
      {"life_is_dict", stillEmitter("<key>particleLifespan</key><dict/>")},
      {"flag_is_text", stillEmitter("<key>rotationIsDir</key><string>maybe</string>")},
      {"texture_is_number", stillEmitter("<key>textureFileName</key><real>3</real>")},
      {"bad_base64", stillEmitter("<key>textureImageData</key><string>H4sI@@@@</string>")},
      {"bad_gzip", stillEmitter("<key>textureImageData</key><string>H4sIAAAAAAAA//////8="
                                "</string>")},
      {"data_is_array", stillEmitter("<key>textureImageData</key><array/>")},
      {"not_an_image", stillEmitter("<key>textureImageData</key><string>aGVsbG8gd29ybGQ="
                                    "</string>")},
  };
  eng::Scene* scene = runScene();
  for (const Case& c : cases) {
    // Set back for each case, so that the count belongs to one file.
    assetErrors_ = 0;
    // The case name is part of the file name, so no case can meet a definition cached for another.
    auto* ps = ParticleSystem::create(writePlist(std::string("bad_") + c.name + ".plist", c.text));
    ASSERT_NE(ps, nullptr) << c.name;
    scene->addChild(ps);
    // A refused file must not be reported again in every frame.
    frames(3);
    EXPECT_EQ(assetErrors_, 1) << c.name;
    // The embedded-data cases name a star.png that exists, and still the definition is refused:
    // damaged embedded data is an error in itself, not a reason to fall back to the file.
    EXPECT_FALSE(ps->hasDefinition()) << c.name;
    EXPECT_EQ(ps->getParticleCount(), 0) << c.name;
    ps->setTotalParticles(20); // harmless on an empty system
    EXPECT_EQ(ps->getParticleCount(), 0) << c.name;
  }
  assetErrors_ = 0;
  auto* missing = ParticleSystem::create("no/such/effect.plist");
  // Creation gives an empty system and not null even when there is no file at all, so callers need
  // no null check for a bad path.
  ASSERT_NE(missing, nullptr);
  EXPECT_EQ(assetErrors_, 1);
}

TEST_F(ParticlesTest, MutatedFilesNeverCrashAndReportAtMostOneError) {
  // Deterministic mutations of real files: flipped bytes, XML-significant characters, cuts.
  const char kNasty[] = "<>/&;=\"'0123456789-.eE \n\x00\xff";
  for (const char* name : {"burst_sparkle.plist", "embedded.plist"}) {
    const std::string original = fixtureText(name);
    // SetUp seeds the generator, so a failing round comes back when the test is run again.
    for (int round = 0; round < 150; ++round) {
      std::string text = original;
      // One to four edits, each at a position inside the text as the previous edit left it.
      int edits = 1 + int(eng::random32() % 4);
      for (int e = 0; e < edits; ++e) {
        size_t at = eng::random32() % text.size();
        uint32_t how = eng::random32() % 3;
        if (how == 0) text[at] = char(eng::random32());
        // The size less one drops only the literal's own terminator; the zero byte written inside
        // the list can still be picked.
        if (how == 1) text[at] = kNasty[eng::random32() % (sizeof kNasty - 1)];
        // A cut at position 0 leaves nothing, hence the next line: the following edit takes a
        // remainder by the text's size, which must not be zero.
        if (how == 2) text.resize(at);
        if (text.empty()) text = "<";
      }
      // Each round writes the same path, so without this the first round's definition would answer
      // for the rest.
      ParticleSystem::purgeDefinitions();
      assetErrors_ = 0;
      auto* ps = ParticleSystem::create(writePlist("mutated.plist", text));
      ASSERT_NE(ps, nullptr);
      for (int i = 0; i < 10; ++i)
        ps->update(1.0f / 60);
      // Not exactly one, since a mutation can leave a file that still loads.
      EXPECT_LE(assetErrors_, 1) << name << " round " << round;
      EXPECT_LE(ps->getParticleCount(), ps->getTotalParticles());
    }
  }
}

TEST_F(ParticlesTest, TextureComesFromTheFileOrTheEmbeddedImage) {
  auto* fromFile = ParticleSystem::create(kFixtures + "burst_sparkle.plist");
  ASSERT_NE(fromFile->getTexture(), nullptr);
  // The width tells the sources apart: 32 for the image file, 4 for the embedded one.
  EXPECT_EQ(fromFile->getTexture()->width(), 32);
  // embedded.plist names a file that does not exist (an editor path): the embedded gzip'd PNG
  // is used, without an error.
  auto* embedded = ParticleSystem::create(kFixtures + "embedded.plist");
  ASSERT_NE(embedded->getTexture(), nullptr);
  EXPECT_EQ(embedded->getTexture()->width(), 4);
  EXPECT_FALSE(embedded->getTexture()->isPlaceholder());
  EXPECT_EQ(assetErrors_, 0);
  // A second system from the same plist must not decode the embedded image into another texture.
  auto* again = ParticleSystem::create(kFixtures + "embedded.plist");
  EXPECT_EQ(again->getTexture(), embedded->getTexture()) << "shared through the texture cache";
  // Neither a file nor embedded data: one error naming the texture.
  auto* none = ParticleSystem::create(
      writePlist("no_texture.plist", stillEmitter("<key>textureFileName</key><string>gone.png"
                                                  "</string>")));
  // A texture that is merely missing costs one error but keeps the definition, unlike damaged
  // embedded data.
  EXPECT_TRUE(none->hasDefinition());
  EXPECT_EQ(assetErrors_, 1);
}

// --- simulation
// -----------------------------------------------------------------------------------

TEST_F(ParticlesTest, PositionTypesDecideWhoseMovesParticlesFollow) {
  using PT = ParticleSystem::PositionType;
  // The container moves by (50, 0) and the emitter by (100, 0) after the birth at (200, 200). Free
  // adds neither, Relative adds the container's 50, and Grouped adds both, giving 350.
  struct Case {
    PT type;
    Vec2 world; // where the particle is seen after the moves
  } cases[] = {
      {PT::Free, {200, 200}},     // stays where it was born
      {PT::Relative, {250, 200}}, // follows the container, not the emitter's own move
      {PT::Grouped, {350, 200}},  // moves rigidly with the emitter
  };
  std::string file = writePlist("still.plist", stillEmitter(""));
  for (const Case& c : cases) {
    eng::Scene* scene = runScene();
    eng::Node* container = eng::Node::create();
    scene->addChild(container);
    auto* ps = ParticleSystem::create(file);
    // Set on the system, so one plist serves all three types.
    ps->setPositionType(c.type);
    container->addChild(ps);
    ps->setPosition(200, 200);
    // The particle has to be born before the moves; born after them, it would appear in the same
    // place for every type.
    frames(1);
    ASSERT_EQ(ps->getParticleCount(), 1);
    container->setPosition(50, 0);
    ps->setPosition(300, 200);
    frames(1);
    // The particle's position is in the emitter's own space, which has itself moved, so it is
    // converted before the comparison.
    Vec2 seen = ps->convertToWorldSpace(ps->getParticle(0).position);
    EXPECT_NEAR(seen.x, c.world.x, 1e-3) << int(c.type);
    EXPECT_NEAR(seen.y, c.world.y, 1e-3) << int(c.type);
  }
}

TEST_F(ParticlesTest, RadiusModeOrbitsInwardAndFlippedFilesMirrorY) {
  for (int flip : {1, -1}) {
    // The radius shrinks from 100 to 0 over a life of 2 s while the angle turns 90 degrees a
    // second. Speed and gravity are given as well and must have no effect in this mode.
    std::string file = writePlist(
        "orbit.plist",
        stillEmitter("<key>emitterType</key><integer>1</integer>"
                     "<key>maxRadius</key><real>100</real><key>minRadius</key><real>0</real>"
                     "<key>rotatePerSecond</key><real>90</real>"
                     "<key>particleLifespan</key><real>2</real>"
                     "<key>speed</key><real>500</real><key>gravityy</key><real>-300</real>"
                     "<key>yCoordFlipped</key><integer>" +
                     std::to_string(flip) + "</integer>"));
    // Both passes write the same path, so the definition of the first has to be dropped.
    ParticleSystem::purgeDefinitions();
    eng::Scene* scene = runScene();
    auto* ps = ParticleSystem::create(file);
    scene->addChild(ps);
    frames(1);
    Vec2 p = ps->getParticle(0).position;
    // The tolerances allow for one update of ageing: the radius has lost 100 / 120, about 0.8, and
    // a turn of 1.5 degrees moves y by about 2.6.
    EXPECT_NEAR(p.x, -100, 1) << "starts opposite the angle";
    EXPECT_NEAR(p.y, 0, 3);
    frames(59); // one second of life: radius 50, orbit angle 90 degrees
    p = ps->getParticle(0).position;
    EXPECT_NEAR(p.x, 0, 0.5) << flip;
    // The position is the negated direction of the angle times the radius, so 90 degrees at radius
    // 50 gives y = -50, and a flip of -1 mirrors that to 50.
    EXPECT_NEAR(p.y, -50.0f * float(flip), 0.5) << flip;
    // 119 updates in all, one short of the 2 s life, so the particle still exists and its radius
    // is down to about 0.8.
    frames(59);
    EXPECT_LT(ps->getParticle(0).position.length(), 2) << "reaches the centre at death";
  }
}

TEST_F(ParticlesTest, RotationIsDirAlignsTheSpinWithTheVelocity) {
  std::string file = writePlist("aligned.plist", stillEmitter("<key>speed</key><real>100</real>"
                                                              "<key>angle</key><real>90</real>"
                                                              "<key>rotationIsDir</key><true/>"));
  eng::Scene* scene = runScene();
  auto* ps = ParticleSystem::create(file);
  scene->addChild(ps);
  // The second update lets the particle be checked after it has moved as well as been born.
  frames(2);
  // Straight up on a y-up screen is a quarter turn counter-clockwise: -90 clockwise.
  EXPECT_NEAR(ps->getParticle(0).rotation, -90, 1e-3);
  EXPECT_GT(ps->getParticle(0).position.y, 0);
}

// --- drawing and introspection
// --------------------------------------------------------------------

TEST_F(ParticlesTest, DrawsOneBatchOfTexturedQuadsAtTheParticles) {
  // A software renderer of 64 x 64, whose pixels the test can read back.
  auto renderer = eng::createRenderer({eng::RenderBackendKind::Software, nullptr, 64, 64, false});
  ASSERT_TRUE(renderer);
  renderer->setDesignSize(64, 64);
  eng::Scene* scene = runScene();
  auto* red = ParticleSystem::create(kFixtures + "embedded.plist"); // 4x4 red, size 8, still
  red->setPosition(20, 40);
  scene->addChild(red);
  auto* snow = ParticleSystem::create(kFixtures + "snowfall.plist");
  // Hidden but still in the scene, so a single draw call shows that it was skipped.
  snow->setVisible(false);
  scene->addChild(snow);
  frames(30);
  ASSERT_EQ(red->getParticleCount(), 10);
  // Cleared to alpha 0, so a pixel with alpha 0 afterwards is one that nothing was drawn on.
  renderer->beginFrame({0, 0, 0, 0});
  // The scene is visited straight into the test's own renderer, between its beginFrame and
  // endFrame.
  scene->visit(*renderer, eng::AffineTransform::identity(), 0);
  renderer->endFrame();
  EXPECT_EQ(renderer->drawCallsThisFrame(), 1) << "one call per system; hidden ones draw nothing";
  // Ten particles at two triangles each.
  EXPECT_EQ(renderer->trianglesThisFrame(), 20);
  // Size 8 around (20, 40) covers 16 to 24 across and 36 to 44 up, so the centre is red while the
  // two pixels 10 away stay empty.
  eng::Color4B inside = renderer->readPixel(20, 40);
  EXPECT_EQ(inside.r, 255);
  EXPECT_EQ(inside.g, 0);
  EXPECT_EQ(inside.a, 255);
  EXPECT_EQ(renderer->readPixel(30, 40).a, 0) << "the quad is 8 points wide";
  EXPECT_EQ(renderer->readPixel(20, 50).a, 0);

  // A finished system draws nothing.
  red->stopSystem();
  frames(61);
  ASSERT_TRUE(red->isFinished());
  renderer->beginFrame({0, 0, 0, 0});
  scene->visit(*renderer, eng::AffineTransform::identity(), 0);
  renderer->endFrame();
  EXPECT_EQ(renderer->drawCallsThisFrame(), 0);
  EXPECT_EQ(renderer->readPixel(20, 40).a, 0);
}

// A search path given relative to the working directory (`--assets build/assets`): the file is
// found by its name and read from where it was found, not looked up a second time below it.
TEST_F(ParticlesTest, AFileOnARelativeSearchPathLoads) {
  // The search paths are shared by the whole process, so they are saved here and put back right
  // after the load, before a failing ASSERT could leave the test.
  const std::vector<std::string> saved = eng::files::searchPaths();
  const std::string relative =
      std::filesystem::relative(kFixtures, std::filesystem::current_path()).string();
  // An empty path would mean that no relative form exists, and it has to be ruled out before the
  // first character is read.
  ASSERT_FALSE(relative.empty());
  // Guards the premise: with an absolute path the test would pass without trying the relative
  // case.
  ASSERT_NE(relative.front(), '/');
  eng::files::setSearchPaths({relative});
  auto* ps = ParticleSystem::create("burst_sparkle.plist");
  eng::files::setSearchPaths(saved);
  ASSERT_NE(ps, nullptr);
  EXPECT_TRUE(ps->hasDefinition());
  EXPECT_EQ(assetErrors_, 0);
}

TEST_F(ParticlesTest, DumpNamesTheDefinitionFile) {
  // Never added to a scene: the dump works on the node alone and names the file by the full path
  // it was created from.
  auto* ps = ParticleSystem::create(kFixtures + "snowfall.plist");
  std::string json = eng::dumpNode(ps);
  EXPECT_NE(json.find("\"type\":\"ParticleSystem\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"particles\":\"" + kFixtures + "snowfall.plist\""), std::string::npos)
      << json;
}

} // namespace

// Replays every file of the fuzzing corpora (tests/fuzz/*/corpus, inputs that once broke
// something included) through the same checks the fuzz targets run, so the ordinary build and
// the sanitizer build guard against the faults they found.
#include "fuzz/plist/PlistInput.h"
#include "fuzz/script/ScriptInput.h"
#include "fuzz/settings/SettingsInput.h"
#include "fuzz/skeleton/SkeletonInput.h"

#include "engine/core/Log.h"
#include "engine/nodes/Plist.h"
#include "platform/headless/Script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Input {
  std::string name;
  std::string bytes;
};

std::vector<Input> corpus(const std::string& target) {
  std::vector<Input> out;
  fs::path dir = fs::path(PIPIT_SOURCE_DIR) / "tests/fuzz" / target / "corpus";
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    out.push_back({entry.path().filename().string(),
                   {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}});
  }
  std::sort(out.begin(), out.end(), [](const Input& a, const Input& b) { return a.name < b.name; });
  return out;
}

std::string scratchDir(const std::string& name) {
  std::string dir = ::testing::TempDir() + "pipit_corpus_" + name;
  fs::create_directories(dir);
  return dir;
}

TEST(CorpusReplay, PlistFilesParseOrGiveAnErrorAndLoadAsParticlesOrGiveOneAssetError) {
  auto inputs = corpus("plist");
  ASSERT_GE(inputs.size(), 5u) << "the plist corpus is missing";
  long live = eng::Ref::liveCount();
  auto renderer = eng::createRenderer({eng::RenderBackendKind::Software, nullptr, 32, 32, false});
  ASSERT_TRUE(renderer);
  renderer->setDesignSize(32, 32);
  std::string path = scratchDir("particles") + "/effect.plist";
  for (const Input& in : inputs) {
    EXPECT_EQ(fuzz::checkPlist(in.bytes), "") << in.name;
    EXPECT_EQ(fuzz::checkParticles(in.bytes, path, renderer.get()), "") << in.name;
  }
  renderer.reset();
  EXPECT_EQ(eng::Ref::liveCount(), live) << "engine objects left alive";
}

TEST(CorpusReplay, EveryParticleFixtureIsInThePlistCorpusAndLoads) {
  // The fixtures are the files the loader is known to read; they seed the fuzzer and must stay
  // loadable, not merely survivable.
  auto inputs = corpus("plist");
  std::string path = scratchDir("fixtures") + "/effect.plist";
  for (const char* name : {"burst_sparkle.plist", "embedded.plist", "snowfall.plist"}) {
    auto it = std::find_if(inputs.begin(), inputs.end(),
                           [&](const Input& in) { return in.name == name; });
    ASSERT_NE(it, inputs.end()) << name << " is not in the corpus";
    EXPECT_TRUE(eng::parsePlist(it->bytes).ok()) << name;
    std::ofstream(path, std::ios::binary) << it->bytes;
    eng::ParticleSystem::purgeDefinitions();
    EXPECT_NE(eng::ParticleSystem::loadDefinition(path), nullptr) << name;
  }
  eng::ParticleSystem::purgeDefinitions();
}

TEST(CorpusReplay, SkeletonFilesLoadOrFailAndWhatLoadsPosesAndAnimates) {
  auto inputs = corpus("skeleton");
  ASSERT_GE(inputs.size(), 5u) << "the skeleton corpus is missing";
  for (const Input& in : inputs) {
    SCOPED_TRACE(in.name);
    fuzz::exerciseSkeleton(in.bytes); // a fault is a crash or a sanitizer report
  }
  // At least one seed is a well-formed skeleton that loads, so the posing half runs too.
  bool loaded = false;
  for (const Input& in : inputs) {
    size_t nul = in.bytes.find('\0');
    if (nul == std::string::npos) continue;
    auto atlas = skel::Atlas::parse(std::string_view(in.bytes).substr(0, nul), nullptr);
    loaded =
        loaded || bool(skel::loadSkeletonData(std::string_view(in.bytes).substr(nul + 1), atlas));
  }
  EXPECT_TRUE(loaded) << "no seed of the skeleton corpus loads";
}

TEST(CorpusReplay, ScriptsParseOrNameTheirBadLine) {
  auto inputs = corpus("script");
  ASSERT_GE(inputs.size(), 3u) << "the script corpus is missing";
  for (const Input& in : inputs)
    EXPECT_EQ(fuzz::checkScript(in.bytes), "") << in.name;

  // The hand-written seeds: what each must give (inputs the fuzzer added only need the above).
  struct Seed {
    const char* name;
    size_t commands;   // when accepted
    const char* error; // the start of the error when refused
  };
  const Seed seeds[] = {
      {"tour.txt", 16, nullptr},           {"limits.txt", 5, nullptr},
      {"bad-size.txt", 0, "line 1: size"}, {"climbing-shot.txt", 0, "line 3: shot"},
      {"nan-tap.txt", 0, "line 1: tap"},
  };
  for (const Seed& seed : seeds) {
    auto it = std::find_if(inputs.begin(), inputs.end(),
                           [&](const Input& in) { return in.name == seed.name; });
    ASSERT_NE(it, inputs.end()) << seed.name << " is not in the corpus";
    pipit::headless::Script script;
    std::string error;
    bool ok = pipit::headless::parseScript(it->bytes, script, error);
    if (seed.error) {
      EXPECT_FALSE(ok) << seed.name;
      EXPECT_EQ(error.rfind(seed.error, 0), 0u) << seed.name << ": " << error;
    } else {
      EXPECT_TRUE(ok) << seed.name << ": " << error;
      EXPECT_EQ(script.commands.size(), seed.commands) << seed.name;
    }
  }
}

TEST(CorpusReplay, SettingsFilesLoadOrStartEmptyAndEverySetValueSurvivesAFlush) {
  auto inputs = corpus("settings");
  ASSERT_GE(inputs.size(), 3u) << "the settings corpus is missing";
  std::string dir = scratchDir("settings");
  for (const Input& in : inputs)
    EXPECT_EQ(fuzz::checkSettings(in.bytes, dir), "") << in.name;

  // A well-formed file loads every entry, escapes undone; a corrupt one starts empty.
  auto load = [&](const char* name) {
    auto it = std::find_if(inputs.begin(), inputs.end(),
                           [&](const Input& in) { return in.name == name; });
    ASSERT_NE(it, inputs.end()) << name << " is not in the corpus";
    std::ofstream(dir + "/settings.txt", std::ios::binary) << it->bytes;
    eng::settings::open(dir);
  };
  load("typical.txt");
  EXPECT_FLOAT_EQ(eng::settings::getFloat("AdScaleRatio"), 1.25f);
  EXPECT_EQ(eng::settings::getInt("level"), 3);
  EXPECT_TRUE(eng::settings::getBool("music"));
  EXPECT_EQ(eng::settings::getString("name"), "Tiny Bird\n\t\\");
  EXPECT_TRUE(eng::settings::has("empty"));
  for (const char* corrupt : {"bad-escape.txt", "int-overflow.txt", "wrong-header.txt"}) {
    load(corrupt);
    EXPECT_FALSE(eng::settings::has("bad") || eng::settings::has("big") ||
                 eng::settings::has("music"))
        << corrupt;
  }
}

} // namespace

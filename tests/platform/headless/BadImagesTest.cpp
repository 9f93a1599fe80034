// Images that lie about their size, in the writable directory (searched first) and in the pack:
// the game runs on with one asset_error for the file and the checker in its place.
#include "support/LyingPng.h"
#include "support/ScriptRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using pipit::test::pngClaiming;
using pipit::test::runScript;
using pipit::test::testOptions;

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

TEST(BadImages, TheMainScreenComesWithTheCheckerForABackgroundThatLies) {
  const std::string real = readFile(std::string(PIPIT_ASSET_DIR) + "/mainbg.png");
  ASSERT_GT(real.size(), 33u);
  // The pack again, as links to its files, so one of them can be replaced.
  std::string pack = pipit::test::freshTempDir("pack");
  for (const auto& e : fs::directory_iterator(PIPIT_ASSET_DIR))
    fs::create_symlink(e.path(), pack + "/" + e.path().filename().string());
  struct Lie {
    uint32_t width, height;
  };
  // Huge sides, a huge pixel count with sides allowed, the largest size a header holds, and a
  // lie within the limits (the decode fails on the real data).
  const Lie lies[] = {{20000, 20000}, {4000, 4000}, {4097, 1}, {65535, 65535}, {2000, 1500}};
  for (bool inPack : {false, true})
    for (const Lie& lie : lies) {
      SCOPED_TRACE(std::to_string(lie.width) + "x" + std::to_string(lie.height) +
                   (inPack ? " in the pack" : " in --data"));
      auto options = testOptions();
      if (inPack) {
        options.assets = pack;
        fs::remove(pack + "/mainbg.png");
      }
      std::ofstream(inPack ? pack + "/mainbg.png" : options.data + "/mainbg.png", std::ios::binary)
          << pngClaiming(real, lie.width, lie.height);
      auto r = runScript("start\nwait 3\nshot main.png\ntap 615 436\nwait 2\n", options);
      ASSERT_EQ(r.rc, 0) << r.error;
      EXPECT_EQ(r.count("asset_error"), 1u);
      EXPECT_EQ(r.count("asset_error", "mainbg.png"), 1u);
      EXPECT_EQ(r.count("screen", "LevelScreen"), 1u) << "the game goes on";
    }
  fs::remove_all(pack);
}

} // namespace

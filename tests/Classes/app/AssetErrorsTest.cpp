// A bad asset file gives one asset_error naming it as the game named it, however often it is used
// and across screen changes, and the run plays on. Each case is a run of the built executable
// with the pack linked file by file into an assets folder of its own, minus the missing file,
// and the corrupt file in the writable directory, which is searched first.
#include "support/ScriptRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

// One round visits every screen that uses the files below: the main screen (its picture, the
// rabbit's skeleton and atlas), the level screen, the songs stand-in (the font), the drum kit
// (three taps: a sound, a particle file and its texture each time), and back to the main screen.
// Each screen is also drawn (a shot): images are decoded when first shown, so a picture that is
// only ever loaded and never shown could not tell a cut-off file from a whole one.
constexpr const char* kRound =
    "wait 4\nshot main.png\n"
    "tap 317 250\nwait 0.3\ntap 781 200\nwait 0.6\nshot main-tapped.png\n"
    "tap 615.33 436.41\nwait 2.5\nshot level.png\n"
    "tap 412.67 200\nwait 1\nshot songs.png\nkey back\nwait 2\n"
    "tap 150 540\nwait 1.5\n"
    "tap 383 302\nwait 0.2\ntap 383 302\nwait 0.2\ntap 383 302\nwait 0.3\nshot drum.png\n"
    "wait 0.2\nkey back\nwait 2\nkey back\nwait 3\n";

enum class Damage { Empty, Truncated, Garbage, OtherKind, Missing };

const char* damageName(Damage d) {
  switch (d) {
  case Damage::Empty: return "Empty";
  case Damage::Truncated: return "Truncated";
  case Damage::Garbage: return "Garbage";
  case Damage::OtherKind: return "OtherKind";
  case Damage::Missing: return "Missing";
  }
  return "";
}

// Test output names the damage rather than printing its bytes.
void PrintTo(Damage d, std::ostream* os) { *os << damageName(d); }

std::string readFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

std::string damaged(const std::string& file, Damage d) {
  std::string pack = PIPIT_ASSET_DIR;
  std::string bytes = readFile(pack + "/" + file);
  switch (d) {
  case Damage::Empty: return {};
  case Damage::Truncated: return bytes.substr(0, bytes.size() / 2);
  case Damage::Garbage: {
    std::mt19937 rng(42);
    std::string out(4096, '\0');
    for (char& c : out)
      c = char(rng());
    return out;
  }
  case Damage::OtherKind: {
    bool picture = file.size() > 4 && file.compare(file.size() - 4, 4, ".png") == 0;
    return readFile(pack + (picture ? "/Drum_key7.mp3" : "/mainbg.png"));
  }
  case Damage::Missing: break;
  }
  return {};
}

class AssetErrors : public ::testing::TestWithParam<std::tuple<std::string, Damage>> {};

TEST_P(AssetErrors, OneErrorPerBadFileNamingItAndTheRunPlaysOn) {
  const std::string file = std::get<0>(GetParam());
  const Damage damage = std::get<1>(GetParam());
  std::string dir = pipit::test::freshTempDir("asset-errors");
  std::string assets = dir + "/assets", data = dir + "/data";
  fs::create_directories(assets);
  fs::create_directories(data);
  for (const auto& e : fs::directory_iterator(PIPIT_ASSET_DIR))
    if (!(damage == Damage::Missing && e.path().filename() == file))
      fs::create_symlink(e.path(), assets + "/" + e.path().filename().string());
  if (damage != Damage::Missing)
    std::ofstream(data + "/" + file, std::ios::binary) << damaged(file, damage);
  std::ofstream(dir + "/script.txt") << "start\n" << kRound << kRound;

  std::string command = "./pipit --headless --renderer software --script " + dir +
                        "/script.txt --assets " + assets + " --data " + data + " --out " + dir +
                        "/out --trace " + dir + "/trace.jsonl 2>" + dir + "/err.txt";
  int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status)) << "the run did not exit: " << status;
  EXPECT_EQ(WEXITSTATUS(status), 0) << readFile(dir + "/err.txt");

  std::istringstream trace(readFile(dir + "/trace.jsonl"));
  std::vector<std::string> errors;
  size_t screens = 0;
  for (std::string line; std::getline(trace, line);) {
    if (line.find("\"ev\":\"asset_error\"") != std::string::npos) errors.push_back(line);
    screens += line.find("\"ev\":\"screen\"") != std::string::npos;
  }
  ASSERT_EQ(errors.size(), 1u) << [&] {
    std::string all;
    for (const auto& e : errors)
      all += e + "\n";
    return all;
  }();
  EXPECT_NE(errors[0].find("\"file\":\"" + file + "\""), std::string::npos) << errors[0];
  // The splash and the main screen, then twice: level, songs, level, drum kit, level, main.
  EXPECT_EQ(screens, 14u);
}

INSTANTIATE_TEST_SUITE_P(
    EveryKind, AssetErrors,
    // Strings, not pointers, so that test output prints the file names.
    ::testing::Combine(::testing::Values(std::string("mainbg.png"), std::string("complet.plist"),
                                         std::string("particle_star.png"),
                                         std::string("Rabbit.atlas"), std::string("Rabbit.json"),
                                         std::string("Drum_key7.mp3"),
                                         std::string("Courier Prime Sans Bold.ttf")),
                       ::testing::Values(Damage::Empty, Damage::Truncated, Damage::Garbage,
                                         Damage::OtherKind, Damage::Missing)),
    [](const auto& info) {
      std::string name = std::get<0>(info.param);
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return name + "_" + damageName(std::get<1>(info.param));
    });

} // namespace

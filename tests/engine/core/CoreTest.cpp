// The engine core: reference counting and the release pool, the trace's JSON, the random source,
// file lookup and the settings store.
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/core/Settings.h"
#include "engine/core/Trace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct Counted : eng::Ref {
  bool init() { return true; }
};

std::string tempDir(const char* name) {
  auto dir = fs::temp_directory_path() / ("pipit-core-" + std::to_string(getpid()) + "-" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir.string();
}

void writeFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Collects log lines at error level while alive.
struct ErrorLines {
  std::vector<std::string> lines;
  ErrorLines() {
    eng::setLogSink([this](eng::LogLevel level, const char*, const std::string& text) {
      if (level == eng::LogLevel::Error) lines.push_back(text);
    });
  }
  ~ErrorLines() { eng::setLogSink(nullptr); }
};

TEST(ReleasePool, DrainDestroysWhatNobodyRetained) {
  long before = eng::Ref::liveCount();
  Counted* loose = eng::makeAutoreleased<Counted>();
  Counted* kept = eng::makeAutoreleased<Counted>();
  kept->retain();
  EXPECT_EQ(eng::Ref::liveCount(), before + 2);
  eng::ReleasePool::instance().drain();
  EXPECT_EQ(eng::Ref::liveCount(), before + 1); // `loose` is gone
  (void)loose;
  EXPECT_EQ(kept->referenceCount(), 1);
  kept->release();
  EXPECT_EQ(eng::Ref::liveCount(), before);
}

TEST(ReleasePool, RefPtrOwnsAReference) {
  long before = eng::Ref::liveCount();
  {
    eng::RefPtr<Counted> p(eng::makeAutoreleased<Counted>());
    eng::ReleasePool::instance().drain();
    EXPECT_EQ(p->referenceCount(), 1);
    eng::RefPtr<Counted> q = p;
    EXPECT_EQ(p->referenceCount(), 2);
  }
  EXPECT_EQ(eng::Ref::liveCount(), before);
}

TEST(Trace, EventsAreJsonLinesWithTimeAndEscapedText) {
  std::vector<std::string> lines;
  int id = eng::trace::addSink([&](const std::string& l) { lines.push_back(l); });
  eng::trace::setNow(1.5);
  eng::trace::Event("log").str("text", "a\"b\\c\n\x01").num("v", 0.25).flag("on", true).emit();
  eng::trace::Event("x").str("bad", std::string("\xff\xfe ok", 5)).num("nan", 0.0 / 0.0).emit();
  eng::trace::removeSink(id);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], R"({"t":1.500,"ev":"log","text":"a\"b\\c\n\u0001","v":0.25,"on":true})");
  EXPECT_EQ(lines[1],
            "{\"t\":1.500,\"ev\":\"x\",\"bad\":\"\xEF\xBF\xBD\xEF\xBF\xBD ok\",\"nan\":null}");
  eng::trace::setNow(0);
}

TEST(Trace, LogLinesAndAssertionsReachTheTraceAndGoOn) {
  std::vector<std::string> lines;
  int id = eng::trace::addSink([&](const std::string& l) { lines.push_back(l); });
  eng::setStderrLevel(eng::LogLevel::Error);
  ENG_LOGD("main", "Tap %d", 7);
  bool continued = false;
  ENG_ASSERT(1 + 1 == 3, "Out of bounds.");
  continued = true;
  eng::trace::removeSink(id);
  EXPECT_TRUE(continued);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find(R"("tag":"main","level":"debug","text":"Tap 7")"), std::string::npos);
  EXPECT_NE(lines[1].find(R"("level":"error")"), std::string::npos);
  EXPECT_NE(lines[1].find("Out of bounds."), std::string::npos);
  EXPECT_NE(lines[1].find("CoreTest.cpp"), std::string::npos);
  EXPECT_NE(lines[1].find("TestBody"), std::string::npos); // the function name
}

TEST(Random, SameSeedSameSequence) {
  eng::seedRandom(42);
  uint32_t a[4] = {eng::random32(), eng::random32(), eng::random32(), eng::random32()};
  eng::seedRandom(42);
  for (uint32_t v : a)
    EXPECT_EQ(eng::random32(), v);
  eng::seedRandom(43);
  EXPECT_NE(eng::random32(), a[0]);
}

TEST(Files, WritableDirectoryComesFirstAndNamesStayInside) {
  std::string writable = tempDir("writable"), pack = tempDir("pack");
  writeFile(pack + "/a.txt", "pack");
  writeFile(pack + "/b.txt", "pack");
  writeFile(writable + "/a.txt", "writable");
  writeFile(fs::path(pack).parent_path().string() + "/outside.txt", "secret");
  eng::files::setWritableDir(writable);
  eng::files::setAssetDir(pack);
  eng::files::setSearchPaths({});
  EXPECT_EQ(eng::files::readText("a.txt").value(), "writable");
  EXPECT_EQ(eng::files::readText("b.txt").value(), "pack");
  EXPECT_FALSE(eng::files::readText("missing.txt"));
  EXPECT_EQ(eng::files::fullPath("../outside.txt"), "");
  EXPECT_FALSE(eng::files::readAll("b.txt", 2)); // over the cap
  eng::files::setWritableDir("");
  eng::files::setAssetDir("");
}

TEST(Settings, ValuesSurviveAFlushAndReopen) {
  std::string dir = tempDir("settings");
  eng::settings::open(dir);
  eng::settings::setFloat("AdScaleRatio", 1.0f);
  eng::settings::setInt("count", -3);
  eng::settings::setBool("on", true);
  eng::settings::setString("name with spaces", "a b\nc\\d");
  ASSERT_TRUE(eng::settings::flush());
  EXPECT_FALSE(fs::exists(dir + "/settings.txt.tmp"));
  eng::settings::open(dir);
  EXPECT_FLOAT_EQ(eng::settings::getFloat("AdScaleRatio"), 1.0f);
  EXPECT_EQ(eng::settings::getInt("count"), -3);
  EXPECT_TRUE(eng::settings::getBool("on"));
  EXPECT_EQ(eng::settings::getString("name with spaces"), "a b\nc\\d");
  EXPECT_EQ(eng::settings::getInt("absent", 9), 9);
}

TEST(Settings, CorruptFilesGiveEmptySettingsAndOneErrorLine) {
  const char* corrupt[] = {
      "",                                     // no header
      "garbage\n",                            // wrong header
      "pipit-settings 1\nf AdScaleRatio x\n", // not a number
      "pipit-settings 1\nq key 1\n",          // unknown type
      "pipit-settings 1\nf k 1 extra\n",      // extra field
      "pipit-settings 1\ni k 99999999999\n",  // out of range
      "pipit-settings 1\ns k bad\\q\n",       // bad escape
  };
  for (const char* text : corrupt) {
    std::string dir = tempDir("corrupt");
    writeFile(dir + "/settings.txt", text);
    ErrorLines errors;
    eng::settings::open(dir);
    EXPECT_FALSE(eng::settings::has("AdScaleRatio")) << text;
    EXPECT_FALSE(eng::settings::has("k")) << text;
    EXPECT_EQ(errors.lines.size(), 1u) << text;
    // The store works afterwards and replaces the bad file whole.
    eng::settings::setFloat("AdScaleRatio", 1.0f);
    EXPECT_TRUE(eng::settings::flush());
    eng::settings::open(dir);
    EXPECT_FLOAT_EQ(eng::settings::getFloat("AdScaleRatio"), 1.0f) << text;
  }
}

TEST(Settings, AFailedFlushKeepsTheOldStore) {
  std::string dir = tempDir("readonly");
  eng::settings::open(dir);
  eng::settings::setInt("v", 1);
  ASSERT_TRUE(eng::settings::flush());
  // A directory where the temporary file should go makes the write fail.
  fs::create_directories(dir + "/settings.txt.tmp");
  eng::settings::setInt("v", 2);
  ErrorLines errors;
  EXPECT_FALSE(eng::settings::flush());
  EXPECT_EQ(errors.lines.size(), 1u);
  eng::settings::open(dir);
  EXPECT_EQ(eng::settings::getInt("v"), 1);
}

} // namespace

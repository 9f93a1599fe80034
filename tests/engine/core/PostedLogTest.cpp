// Lines posted from other threads: written by the engine thread, in order, none lost or doubled,
// and a flood held to the queue's bound. Runs under ThreadSanitizer too (./run tsan).
#include "engine/core/Log.h"
#include "engine/core/Trace.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Captured {
  eng::LogLevel level;
  std::string tag, text;
};

class Capture {
public:
  Capture() {
    eng::writePostedLogs(); // nothing of an earlier test's
    eng::setLogSink([this](eng::LogLevel level, const char* tag, const std::string& text) {
      lines.push_back({level, tag, text});
    });
  }
  ~Capture() { eng::setLogSink(nullptr); }
  std::vector<Captured> lines; // written by the sink, on the thread that writes the log
};

TEST(PostedLog, LinesFromOtherThreadsAreWrittenByTheEngineThreadInTheirOrder) {
  Capture capture;
  std::vector<std::string> traced;
  int sink = eng::trace::addSink([&](const std::string& line) { traced.push_back(line); });
  constexpr int kThreads = 4, kLines = 500;
  std::atomic<int> done{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t, &done] {
      for (int i = 0; i < kLines; ++i)
        eng::postLog(eng::LogLevel::Debug, "host",
                     "t" + std::to_string(t) + " " + std::to_string(i));
      ++done;
    });
  // The engine thread goes on with its own lines and writes the posted ones once a "frame".
  size_t own = 0;
  while (done.load() < kThreads) {
    ENG_LOGI("engine", "frame");
    ++own;
    eng::writePostedLogs();
  }
  for (auto& th : threads)
    th.join();
  eng::writePostedLogs();
  eng::trace::removeSink(sink);

  std::map<std::string, int> next; // per thread, the number its next line must carry
  size_t posted = 0;
  for (const Captured& c : capture.lines) {
    if (c.tag == "engine") continue;
    ASSERT_EQ(c.tag, "host");
    EXPECT_EQ(c.level, eng::LogLevel::Debug);
    std::string thread = c.text.substr(0, c.text.find(' '));
    EXPECT_EQ(std::stoi(c.text.substr(c.text.find(' ') + 1)), next[thread]++) << c.text;
    ++posted;
  }
  EXPECT_EQ(posted, size_t(kThreads * kLines));
  EXPECT_EQ(traced.size(), posted + own); // each line reached the trace once
}

TEST(PostedLog, AFloodBeyondTheBoundIsCountedNotQueued) {
  Capture capture;
  const size_t extra = 10;
  for (size_t i = 0; i < eng::kMaxPostedLogs + extra; ++i)
    eng::postLog(eng::LogLevel::Debug, "host", "%s %n not a format");
  eng::writePostedLogs();
  ASSERT_EQ(capture.lines.size(), eng::kMaxPostedLogs + 1);
  EXPECT_EQ(capture.lines.front().text, "%s %n not a format");
  EXPECT_EQ(capture.lines.back().level, eng::LogLevel::Warn);
  EXPECT_NE(capture.lines.back().text.find("10 lines from other threads were dropped"),
            std::string::npos);
  // The queue is empty again and takes lines as before.
  capture.lines.clear();
  eng::postLog(eng::LogLevel::Info, "host", "again");
  eng::writePostedLogs();
  ASSERT_EQ(capture.lines.size(), 1u);
  EXPECT_EQ(capture.lines[0].text, "again");
}

} // namespace

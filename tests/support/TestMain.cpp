// Shared main of every test program: quiet stderr logging, a fixed random seed, every test a run
// of its own for asset errors (each bad file is reported once per run), and a check after every
// test that it left no engine object alive.
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {
// Compares the number of live engine objects before and after each test. A difference fails
// the program (each test runs in its own process under CTest, so the test is the one named).
// Objects that live until the process ends (the hit test's shared target) are created on first
// use and marked with Ref::markPermanent(), so they do not count.
class LiveObjectCheck : public ::testing::EmptyTestEventListener {
public:
  void OnTestStart(const ::testing::TestInfo&) override { before_ = eng::Ref::liveCount(); }
  void OnTestEnd(const ::testing::TestInfo& info) override {
    // What a test left in the release pool goes at the end of its frame; that is not a leak.
    eng::ReleasePool::instance().drain();
    long after = eng::Ref::liveCount() - eng::Ref::permanentCount();
    long before = before_ - permanentBefore_;
    permanentBefore_ = eng::Ref::permanentCount();
    if (after == before) return;
    std::fprintf(stderr, "[  LEAKED  ] %s.%s left %ld engine object(s) alive\n",
                 info.test_suite_name(), info.name(), after - before);
    failed_ = true;
  }
  bool failed() const { return failed_; }

private:
  long before_ = 0, permanentBefore_ = 0;
  bool failed_ = false;
};

// Each test starts a run of its own: a bad file it reads is reported again.
struct FreshRunPerTest : ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { eng::resetAssetErrors(); }
};
} // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshRunPerTest);
  eng::setStderrLevel(eng::LogLevel::Error);
  eng::seedRandom(1);
  auto* check = new LiveObjectCheck; // owned by the listener list
  ::testing::UnitTest::GetInstance()->listeners().Append(check);
  int rc = RUN_ALL_TESTS();
  if (rc == 0 && check->failed()) {
    std::fprintf(stderr, "[  FAILED  ] engine objects were left alive (see LEAKED above)\n");
    rc = 1;
  }
  return rc;
}

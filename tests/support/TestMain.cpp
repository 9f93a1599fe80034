// Shared main of every test program: quiet stderr logging, a fixed random seed, and every test a
// run of its own for asset errors (each bad file is reported once per run).
#include "engine/core/Log.h"
#include "engine/core/Random.h"

#include <gtest/gtest.h>

namespace {
struct FreshRunPerTest : ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { eng::resetAssetErrors(); }
};
} // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshRunPerTest);
  eng::setStderrLevel(eng::LogLevel::Error);
  eng::seedRandom(1);
  return RUN_ALL_TESTS();
}

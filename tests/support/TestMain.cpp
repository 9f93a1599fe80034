// Shared main of every test program: quiet stderr logging and a fixed random seed.
#include "engine/core/Log.h"
#include "engine/core/Random.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  eng::setStderrLevel(eng::LogLevel::Error);
  eng::seedRandom(1);
  return RUN_ALL_TESTS();
}

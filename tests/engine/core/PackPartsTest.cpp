// Parts of the pack that arrive late: what waits for them runs once, on arrival, and the host's
// wait hook hears when waiting starts and stops.
#include "engine/core/PackParts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class PackParts : public ::testing::Test {
protected:
  void SetUp() override {
    eng::pack::reset();
    eng::pack::setWaitHook([this](bool waiting) { hook.push_back(waiting); });
  }
  void TearDown() override { eng::pack::reset(); }
  std::vector<bool> hook;
  std::vector<std::string> ran;
  std::function<void()> log(const std::string& what) {
    return [this, what] { ran.push_back(what); };
  }
};

TEST_F(PackParts, ReadyPartsRunAtOnceWithoutAWait) {
  eng::pack::setPending("play");
  eng::pack::whenReady("", log("first"));
  eng::pack::whenReady("other", log("other"));
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "other"}));
  EXPECT_TRUE(hook.empty());
  EXPECT_TRUE(eng::pack::ready(""));
  EXPECT_FALSE(eng::pack::ready("play"));
}

TEST_F(PackParts, APendingPartRunsTheLatestAskOnceOnArrival) {
  eng::pack::setPending("play");
  eng::pack::whenReady("play", log("songs"));
  eng::pack::whenReady("play", log("drums")); // a second tap while waiting
  EXPECT_TRUE(ran.empty());
  EXPECT_EQ(hook, (std::vector<bool>{true}));
  eng::pack::arrived("other"); // nothing waits for it
  EXPECT_TRUE(ran.empty());
  eng::pack::arrived("play");
  EXPECT_EQ(ran, (std::vector<std::string>{"drums"}));
  EXPECT_EQ(hook, (std::vector<bool>{true, false}));
  EXPECT_TRUE(eng::pack::ready("play"));
  eng::pack::arrived("play"); // again: nothing runs twice
  eng::pack::whenReady("play", log("later"));
  EXPECT_EQ(ran, (std::vector<std::string>{"drums", "later"}));
  EXPECT_EQ(hook, (std::vector<bool>{true, false}));
}

TEST_F(PackParts, ACancelledWaitRunsNothingOnArrival) {
  eng::pack::setPending("play");
  eng::pack::cancelWaits(); // nothing waits: the hook hears nothing
  EXPECT_TRUE(hook.empty());
  eng::pack::whenReady("play", log("songs"));
  eng::pack::cancelWaits();
  eng::pack::arrived("play");
  EXPECT_TRUE(ran.empty());
  EXPECT_EQ(hook, (std::vector<bool>{true, false}));
}

} // namespace

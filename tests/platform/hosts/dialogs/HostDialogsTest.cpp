// The desktop host's own dialogs through the headless driver: the exit dialog over the main
// screen, its grown-ups' gate in front of Leave, the "More" panel behind the gate, and the game
// taking no touch while a dialog is open.
#include "support/ScriptRun.h"

#include "engine/core/Files.h"
#include "engine/core/Trace.h"
#include "engine/scene/Director.h"
#include "platform/hosts/HostDialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using pipit::test::runScript;
using pipit::test::ScriptResult;
using pipit::test::testOptions;

ScriptResult runDesktop(const std::string& script) {
  auto options = testOptions();
  options.host = pipit::shell::HostKind::Desktop;
  return runScript(script, options);
}

// The main screen has settled after 4 s; the back key opens the exit dialog.
const std::string kExitDialog = "start\nwait 4\nkey back\nframes 2\n";
// Buttons of the dialogs, in design points (the panel is centred on the window).
const std::string kStay = "tap 382 294\nframes 2\n";
const std::string kLeave = "tap 642 294\nframes 2\n";
// The gate's keys take touches once no finger has been on it for half a second.
const std::string kSettle = "wait 0.6\n";

// The tap on key `digit` (1-9) of the gate's keypad: three rows from the top, left half of the
// panel.
std::string keyTap(int digit) {
  int row = (digit - 1) / 3, column = (digit - 1) % 3;
  return "tap " + std::to_string(286 + 86 * column) + " " + std::to_string(413 - 76 * row) +
         "\nframes 2\n";
}

// Every `host` line of one dialog, as "dialog:op".
std::vector<std::string> dialogOps(const ScriptResult& r) {
  std::vector<std::string> out;
  for (const std::string& line : r.events("host")) {
    auto d = line.find("\"dialog\":\"");
    if (d == std::string::npos) continue;
    auto o = line.find("\"op\":\"");
    std::string dialog = line.substr(d + 10, line.find('"', d + 10) - d - 10);
    std::string op = line.substr(o + 6, line.find('"', o + 6) - o - 6);
    out.push_back(dialog + ":" + op);
  }
  return out;
}

// The number the gate asks for, from its own trace line.
int gateNumber(const ScriptResult& r) {
  auto asks = r.events("host", "\"op\":\"asks\"");
  if (asks.empty()) return 0;
  const std::string& line = asks.back();
  return std::stoi(line.substr(line.find("\"number\":") + 9));
}

// The gate answered after it settled: its number's two digits, or a wrong first digit.
std::string gateTap(const ScriptResult& r, bool right) {
  int number = gateNumber(r);
  if (number == 0) return "";
  if (right) return kSettle + keyTap(number / 10) + keyTap(number % 10);
  return kSettle + keyTap(number / 10 == 9 ? 1 : number / 10 + 1);
}

TEST(HostDialogs, BackKeyShowsTheExitDialogOverTheMainScreenAndStayOrBackClosesIt) {
  for (const std::string& closing : {kStay, std::string("key back\nframes 2\n")}) {
    // After closing, the play button works again: the level screen comes.
    auto r = runDesktop(kExitDialog + "shot exit.png\n" + closing + "tap 615 436\nwait 1\n");
    ASSERT_EQ(r.rc, 0) << r.error;
    std::vector<std::string> expected = {"exit:shown",
                                         closing == kStay ? "exit:stay" : "exit:closed"};
    EXPECT_EQ(dialogOps(r), expected);
    EXPECT_EQ(r.count("screen", "LevelScreen"), 1u);
  }
}

// A finger held on the main screen when the exit dialog opens is ended there: after Stay the
// screen is not left holding it, so another finger's tap on the play button counts.
TEST(HostDialogs, AFingerHeldWhenTheDialogOpensIsEnded) {
  auto r = runDesktop("start\nwait 4\ndown 300 200 0\nframes 2\nkey back\nframes 2\n" + kStay +
                      "up 300 200 0\nframes 2\ntap 615 436 1\nwait 1\n");
  ASSERT_EQ(r.rc, 0) << r.error;
  EXPECT_EQ(dialogOps(r), (std::vector<std::string>{"exit:shown", "exit:stay"}));
  EXPECT_EQ(r.count("screen", "LevelScreen"), 1u);
}

TEST(HostDialogs, TouchesWhileOpenNeverReachTheGame) {
  // The play button under the panel, the rabbit and the bee outside it.
  auto r = runDesktop(kExitDialog + "tap 615 436\ntap 317 150\ntap 781 120\nwait 2\n");
  ASSERT_EQ(r.rc, 0) << r.error;
  EXPECT_EQ(r.count("screen", "LevelScreen"), 0u);
  EXPECT_EQ(r.count("effect", "Guitar_main.mp3"), 0u);
  EXPECT_EQ(r.count("effect", "Mainscreen_Piano.mp3"), 0u);
  EXPECT_EQ(dialogOps(r), std::vector<std::string>{"exit:shown"});
}

TEST(HostDialogs, LeaveAsksTheGateAndOnlyTheRightDigitEndsTheRun) {
  auto first = runDesktop(kExitDialog + kLeave);
  ASSERT_EQ(first.rc, 0) << first.error;
  EXPECT_EQ(dialogOps(first),
            (std::vector<std::string>{"exit:shown", "exit:leave", "gate:shown", "gate:asks"}));

  // The same seed shows the same gate: a wrong digit closes it quietly and the game goes on.
  auto wrong = runDesktop(kExitDialog + kLeave + gateTap(first, false) + "tap 615 436\nwait 1\n");
  ASSERT_EQ(wrong.rc, 0) << wrong.error;
  EXPECT_EQ(dialogOps(wrong).back(), "gate:failed");
  EXPECT_EQ(wrong.count("screen", "LevelScreen"), 1u);

  // The right digit ends the run with status 0: nothing after it runs.
  auto right = runDesktop(kExitDialog + kLeave + gateTap(first, true) + "tap 615 436\nwait 1\n" +
                          "dump after.json\n");
  ASSERT_EQ(right.rc, 0) << right.error;
  EXPECT_EQ(dialogOps(right).back(), "gate:passed");
  EXPECT_EQ(right.count("host", "\"op\":\"digit\""), 2u);
  EXPECT_EQ(right.count("screen", "LevelScreen"), 0u);
  EXPECT_EQ(right.dumps.count("after.json"), 0u);
}

TEST(HostDialogs, ADoubleTapOnLeaveNeverAnswersTheGate) {
  // The second tap lands while the gate settles; later taps where Leave was find no key.
  for (int seed = 1; seed <= 30; ++seed) {
    SCOPED_TRACE(seed);
    auto r = runDesktop("seed " + std::to_string(seed) + "\n" +
                        "start\nwait 4\nkey back\nwait 1\ntap 660 294\ntap 660 294\nwait 1\n" +
                        "tap 660 294\ntap 560 260\ntap 740 334\nwait 1\n");
    ASSERT_EQ(r.rc, 0) << r.error;
    EXPECT_EQ(dialogOps(r), (std::vector<std::string>{"exit:shown", "exit:leave", "gate:shown",
                                                      "gate:asks", "gate:ignored"}));
  }
}

TEST(HostDialogs, TheGateSettlesOnlyOnceNoFingerIsOnIt) {
  auto first = runDesktop(kExitDialog + kLeave);
  int number = gateNumber(first);
  ASSERT_GT(number, 0);
  // A finger held down through the first second, then the answer at once after it lifts: the
  // first key is ignored, so the second is taken as the first digit and is wrong (the digits
  // differ).
  std::string held =
      "down 100 100\nwait 1\nup 100 100\n" + keyTap(number / 10) + kSettle + keyTap(number % 10);
  auto r = runDesktop(kExitDialog + kLeave + held);
  ASSERT_EQ(r.rc, 0) << r.error;
  auto ops = dialogOps(r);
  EXPECT_EQ(std::count(ops.begin(), ops.end(), "gate:ignored"), 2);
  EXPECT_EQ(ops.back(), "gate:failed");
}

TEST(HostDialogs, AWrongDigitLocksLeaveAndMoreForAWhile) {
  auto first = runDesktop(kExitDialog + kLeave);
  // The second digit wrong ends the try as surely as the first.
  int number = gateNumber(first);
  std::string wrongSecond = kSettle + keyTap(number / 10) + keyTap(number / 10);
  const std::string again = "key back\nframes 2\n" + kLeave;
  auto r = runDesktop(kExitDialog + kLeave + wrongSecond + again + "key back\nframes 2\n" +
                      "tap 959 719\nwait 0.5\nwait 30\n" + again);
  ASSERT_EQ(r.rc, 0) << r.error;
  EXPECT_EQ(dialogOps(r),
            (std::vector<std::string>{"exit:shown", "exit:leave", "gate:shown", "gate:asks",
                                      "gate:digit", "gate:failed", "exit:shown", "exit:leave",
                                      "exit:locked", "exit:closed", "gate:locked", "exit:shown",
                                      "exit:leave", "gate:shown", "gate:asks"}));
}

TEST(HostDialogs, MoreOpensItsPanelOnlyBehindTheGate) {
  const std::string more = "start\nwait 4\ntap 959 719\nwait 0.5\n";
  auto first = runDesktop(more);
  ASSERT_EQ(first.rc, 0) << first.error;
  EXPECT_EQ(dialogOps(first), (std::vector<std::string>{"gate:shown", "gate:asks"}));

  auto wrong = runDesktop(more + gateTap(first, false));
  EXPECT_EQ(dialogOps(wrong).back(), "gate:failed");

  auto right = runDesktop(more + gateTap(first, true) + "shot more.png\ntap 512 294\nframes 2\n" +
                          "tap 615 436\nwait 1\n");
  ASSERT_EQ(right.rc, 0) << right.error;
  EXPECT_EQ(dialogOps(right),
            (std::vector<std::string>{"gate:shown", "gate:asks", "gate:digit", "gate:digit",
                                      "gate:passed", "more:shown", "more:close"}));
  EXPECT_EQ(right.count("screen", "LevelScreen"), 1u);
}

TEST(HostDialogs, TheBackKeyElsewhereClimbsAsBefore) {
  // Level screen: back to the main screen, no dialog.
  auto r = runDesktop("start\nwait 4\ntap 615 436\nwait 2\nkey back\nframes 2\n");
  ASSERT_EQ(r.rc, 0) << r.error;
  EXPECT_EQ(r.count("screen", "MainScreen"), 2u);
  EXPECT_TRUE(dialogOps(r).empty());
}

} // namespace

namespace {
// The gate draws from the source it is given: the window gives one seeded afresh at each launch,
// so the right digit's place changes from one launch to the next.
TEST(HostDialogs, TheGateDrawsFromTheSourceItIsGiven) {
  eng::files::setAssetDir(PIPIT_ASSET_DIR);
  std::vector<std::string> lines;
  int sink = eng::trace::addSink([&](const std::string& line) { lines.push_back(line); });
  for (uint32_t first : {4u, 7u}) {
    uint32_t draws[] = {first, 0, 1, 0, 0};
    size_t next = 0;
    pipit::shell::HostDialogs dialogs({}, [&] { return draws[next++ % 5]; });
    dialogs.showMore();
    EXPECT_EQ(next, 2u);
  }
  eng::trace::removeSink(sink);
  eng::Director::instance().reset();
  std::vector<std::string> words;
  for (const std::string& line : lines)
    if (line.find("\"op\":\"asks\"") != std::string::npos)
      words.push_back(line.substr(line.find("\"word\":\"") + 8, 4));
  // Tens 4 mod 9 + 1 and 7 mod 9 + 1, ones 0 mod 8 + 1: fifty-one and eighty-one.
  EXPECT_EQ(words, (std::vector<std::string>{"fift", "eigh"}));
}
} // namespace

// The instrument screen through the headless driver: switching with its flash, the drum kit's
// pixel tests, the piano's keys, glide and buttons, the guitar's strings, the release of every
// key, the particles and notes each hit leaves, the tall-screen strip, and several fingers at once
// (chords, glides side by side, mHelper::SetMultiTouch). One case with overlapping trumpet keys
// builds the screen in-process, since no two keys of the asset pack overlap.
#include "support/GameScript.h"
#include "support/InProcessScreen.h"

#include "Classes/app/Globals.h"
#include "Classes/app/mHelper.h"
#include "Classes/instruments/Instrument.h"
#include "engine/audio/Audio.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Trace.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using pipit::test::DumpNode;
using pipit::test::dumpOf;
using pipit::test::effectCount;
using pipit::test::kToInstrument;
using pipit::test::run;
using pipit::test::since;
using pipit::test::timeOf;

// The thumbnail strip (design points) and the way to each instrument: its thumbnail, then the
// whole 1.4 s flash.
const char* const kThumb[6] = {"", "243 696", "361 696", "479 696", "597 696", "715 696"};
std::string toInstrument(int n) { return kToInstrument + "tap " + kThumb[n] + "\nwait 1.5\n"; }

const DumpNode& screenOf(const DumpNode& root) {
  static const DumpNode kNone;
  const DumpNode* screen = root.findType("Instrument");
  EXPECT_NE(screen, nullptr);
  return screen ? *screen : kNone;
}

const DumpNode* imaged(const DumpNode& root, const std::string& image) {
  return root.find([&](const DumpNode& n) { return n.image == image; });
}

// Sprites of a container (the screen's Layer children in the order they were added: guitar,
// trumpet, piano, drum, xylophone) whose image starts with `prefix`, in drawing order.
std::vector<const DumpNode*> keysOf(const DumpNode& root, int container,
                                    const std::string& prefix) {
  std::vector<const DumpNode*> out;
  int seen = 0;
  for (const DumpNode& c : screenOf(root).children) {
    if (c.type != "Layer" || ++seen != container) continue;
    for (const DumpNode& k : c.children)
      if (k.image.rfind(prefix, 0) == 0) out.push_back(&k);
  }
  return out;
}
enum Container { kGuitarLayer = 1, kTrumpetLayer, kPianoLayer, kDrumLayer, kXylophoneLayer };

double instrumentShownAt(const pipit::test::ScriptResult& r) {
  auto shown = r.events("screen", "\"name\":\"Instrument\"");
  EXPECT_FALSE(shown.empty());
  return shown.empty() ? 0 : pipit::test::timeOf(shown.front());
}

size_t clicks(const pipit::test::ScriptResult& r) {
  return since(r, instrumentShownAt(r), "effect", "\"file\":\"tap.mp3\"").size();
}

// --- switching ----------------------------------------------------------------------------------

// The screen decodes its effects ahead, one a frame, without a tap: an undecodable one is
// reported within the first second of the screen, before anything is played.
TEST(InstrumentSwitching, DecodesItsEffectsAheadOfTheFirstTap) {
  auto options = pipit::test::testOptions();
  std::ofstream(options.data + "/Trumpet_3.mp3", std::ios::binary) << "not an mp3";
  pipit::test::ScriptResult r = pipit::test::runScript(kToInstrument + "wait 1\n", options);
  ASSERT_EQ(r.rc, 0) << r.error;
  auto errors = r.events("asset_error", "Trumpet_3.mp3");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(r.count("effect", "Trumpet_3.mp3"), 0u);
}

TEST(InstrumentSwitching, OpensOnTheDrumKitAndSwitchesAtThePeakOfTheFlash) {
  auto r = run(kToInstrument +
               "dump drum.json\n"
               "tap " +
               kThumb[2] +
               "\n"
               "wait 0.3\n"
               "dump rising.json\n"
               "wait 1.2\n"
               "dump piano.json\n");
  DumpNode drum = dumpOf(r, "drum.json");
  EXPECT_NE(imaged(drum, "Inst_Thumb_On1.png"), nullptr);
  EXPECT_EQ(screenOf(drum).findTag(110)->visible, true);
  // Part 10 (tag 110) reuses part 4's image; parts 2, 3, 4, 10 sit at z 8, part 6 at 6, others 5.
  const std::pair<int, std::pair<const char*, int>> parts[] = {
      {110, {"Inst_Drom4.png", 8}}, {105, {"Inst_Drom4.png", 8}}, {107, {"Inst_Drom2.png", 8}},
      {103, {"Inst_Drom6.png", 6}}, {101, {"Inst_Drom1.png", 5}}, {109, {"Inst_Drom9.png", 5}}};
  for (const auto& [tag, part] : parts) {
    const DumpNode* node = screenOf(drum).findTag(tag);
    ASSERT_NE(node, nullptr) << tag;
    EXPECT_EQ(node->image, part.first) << tag;
    EXPECT_EQ(node->z, part.second) << tag;
  }
  EXPECT_EQ(screenOf(drum).findType("Setting_panel")->z, 30);

  // The selection changes at once, the instrument only at the peak.
  DumpNode rising = dumpOf(r, "rising.json");
  EXPECT_NE(imaged(rising, "Inst_Thumb_On2.png"), nullptr);
  EXPECT_NE(imaged(rising, "Inst_Thumb_Off1.png"), nullptr);
  EXPECT_TRUE(screenOf(rising).findTag(101)->visible);
  const DumpNode* white = imaged(rising, "WhiteScreen.png");
  ASSERT_NE(white, nullptr);
  EXPECT_GT(white->actions, 0);
  EXPECT_EQ(white->z, 15);

  DumpNode piano = dumpOf(r, "piano.json");
  for (int tag = 101; tag <= 110; ++tag)
    EXPECT_FALSE(screenOf(piano).findTag(tag)->visible);
  auto pianoKeys = keysOf(piano, kPianoLayer, "pianokey");
  EXPECT_EQ(pianoKeys.size(), 13u);
  white = imaged(piano, "WhiteScreen.png");
  EXPECT_EQ(white->opacity, 0);
  EXPECT_EQ(white->actions, 0);
  EXPECT_EQ(clicks(r), 1u);
}

TEST(InstrumentSwitching, ATouchDuringTheFlashIsDeclinedWithItsMovesAndRelease) {
  auto r = run(kToInstrument + "tap " + kThumb[2] +
               "\n"
               "wait 0.6\n"
               "tap 245 150\n" // a piano key, shown from the peak on
               "down " +
               kThumb[3] +
               "\n"
               "wait 1.0\n"
               "up " +
               kThumb[3] +
               "\n" // the flash is over, but this touch was declined
               "wait 0.1\n"
               "dump after.json\n");
  EXPECT_EQ(effectCount(r, "Piano_white2.mp3"), 0u);
  EXPECT_NE(imaged(dumpOf(r, "after.json"), "Inst_Thumb_On2.png"), nullptr);
  EXPECT_EQ(clicks(r), 1u);
}

TEST(InstrumentSwitching, TheSelectedThumbnailAgainDoesNothing) {
  auto r = run(kToInstrument + "tap " + kThumb[1] +
               "\n"
               "frames 1\n"
               "dump same.json\n");
  DumpNode same = dumpOf(r, "same.json");
  EXPECT_EQ(imaged(same, "WhiteScreen.png")->actions, 0);
  EXPECT_EQ(imaged(same, "Inst_Thumb_On1.png")->actions, 0);
  EXPECT_EQ(clicks(r), 0u);
}

TEST(InstrumentSwitching, ATouchEndingOnAThumbnailSelectsItWhereverItBegan) {
  auto r = run(kToInstrument +
               "down 383 302\n" // the snare sounds
               "frames 2\n"
               "move 500 500\n"
               "frames 2\n"
               "move " +
               kThumb[4] +
               "\n"
               "frames 2\n"
               "up " +
               kThumb[4] +
               "\n"
               "wait 1.5\n"
               "dump trumpet.json\n");
  EXPECT_EQ(effectCount(r, "Drum_key7.mp3"), 1u);
  DumpNode trumpet = dumpOf(r, "trumpet.json");
  EXPECT_NE(imaged(trumpet, "Inst_Thumb_On4.png"), nullptr);
  ASSERT_EQ(keysOf(trumpet, kTrumpetLayer, "trumpetbtn").size(), 8u);
  int seen = 0;
  for (const DumpNode& c : screenOf(trumpet).children) {
    if (c.type != "Layer") continue;
    ++seen;
    if (seen == kDrumLayer)
      EXPECT_EQ(c.scaleX, 0);
    else
      EXPECT_EQ(c.x, seen == kTrumpetLayer ? 0 : 2048) << "container " << seen;
  }
}

// Leaving the piano stops the music once any piano button was used (and sets 0.3 first). The
// level screen then starts the background music again, also when only the music button was used
// (it plays no rhythm track), so the music is never lost for the rest of the run.
TEST(InstrumentSwitching, LeavingThePianoAfterAButtonWasUsedStopsTheMusicUntilTheLevelScreen) {
  struct Case {
    const char* name;
    std::string taps;
    const char* track; // the rhythm track started, if any
    bool used;
  };
  const Case cases[] = {
      {"no button", "", nullptr, false},
      {"rhythm button", "tap 482 447\nwait 0.5\n", "KeyMusic1.mp3", true},
      {"music button off and on", "tap 400 421\nwait 0.5\ntap 400 421\nwait 0.5\n", nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = run(toInstrument(2) + c.taps + "tap " + kThumb[3] +
                 "\nwait 1.5\n"
                 "dump left.json\n"
                 "key back\n"
                 "frames 2\n");
    double t0 = instrumentShownAt(r) + 2.0; // after the switch to the piano
    double tLeft = pipit::test::timeOf(r.dumps["left.json"]);
    auto beforeLeaving = [&](const std::string& ev, const std::string& text) {
      std::vector<std::string> out;
      for (const std::string& line : since(r, t0, ev, text))
        if (pipit::test::timeOf(line) < tLeft) out.push_back(line);
      return out;
    };
    EXPECT_EQ(beforeLeaving("music_op", "stop").size(), c.used ? 1u : 0u);
    EXPECT_EQ(beforeLeaving("music", "KeyMusic").size(), c.track ? 1u : 0u);
    if (c.track) {
      EXPECT_EQ(beforeLeaving("music", c.track).size(), 1u);
    }
    if (c.used) {
      auto volume = beforeLeaving("music_volume", "");
      ASSERT_FALSE(volume.empty());
      EXPECT_NE(volume.back().find("\"v\":0.3}"), std::string::npos);
    }
    ASSERT_EQ(since(r, tLeft, "screen", "LevelScreen").size(), 1u);
    EXPECT_EQ(since(r, tLeft, "music", "background_music.mp3").size(), c.used ? 1u : 0u);
  }
}

// Only the back key leaves, in any state of the settings panel: effects stopped, a click, straight
// to the level screen with no fade, the music left alone.
TEST(InstrumentSwitching, TheBackKeyLeavesForTheLevelScreenAtOnce) {
  struct Case {
    const char* name;
    std::string before, key;
    bool leaves;
  };
  const Case cases[] = {
      {"closed panel", "", "key back", true},
      {"open panel", "tap 52 716\nwait 0.5\n", "key back", true},
      {"another key", "", "key 5", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = run(kToInstrument + c.before + "dump before.json\n" + c.key + "\nframes 2\n");
    double t0 = pipit::test::timeOf(r.dumps["before.json"]);
    ASSERT_GT(t0, instrumentShownAt(r));
    auto shown = since(r, t0, "screen");
    auto stops = since(r, t0, "effects", "stop_all");
    auto taps = since(r, t0, "effect", "\"file\":\"tap.mp3\"");
    EXPECT_TRUE(since(r, t0, "music_op").empty());
    EXPECT_TRUE(since(r, t0, "music_volume").empty());
    if (!c.leaves) {
      EXPECT_TRUE(shown.empty());
      EXPECT_TRUE(stops.empty());
      EXPECT_TRUE(taps.empty());
      continue;
    }
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("\"name\":\"LevelScreen\",\"fade\":0"), std::string::npos) << shown[0];
    ASSERT_EQ(stops.size(), 1u);
    ASSERT_EQ(taps.size(), 1u);
    auto at = [&](const std::string& line) {
      return std::find(r.trace.begin(), r.trace.end(), line) - r.trace.begin();
    };
    EXPECT_LT(at(stops[0]), at(taps[0])) << "the effects are stopped before the click";
  }
}

// --- drum kit -----------------------------------------------------------------------------------

TEST(InstrumentDrum, TransparentCornersFallThroughToThePartBelowOrToNothing) {
  auto r = run(kToInstrument + "tap 730 340\n" // corner of part 10's box, over the bass drum
                               "wait 0.2\n"
                               "tap 45 362\n" // corner of part 1's box, over nothing
                               "wait 0.2\n"
                               "tap 790 392\n" // the middle of part 10
                               "wait 0.2\n");
  EXPECT_EQ(r.count("log", "Tap 110Sequens_No[i-100]10"), 2u);
  EXPECT_EQ(r.count("log", "Tap 101Sequens_No[i-100]1"), 1u);
  EXPECT_EQ(effectCount(r, "Drum_key6.mp3"), 1u);
  EXPECT_EQ(effectCount(r, "Drum_key10.mp3"), 1u);
  EXPECT_EQ(effectCount(r, "Drum_key1.mp3"), 0u);
  EXPECT_EQ(r.count("effect", "Drum_key"), 2u);
  EXPECT_EQ(r.count("log", "\"text\":\"Drum 3\""), 1u);
  EXPECT_EQ(r.count("log", "\"text\":\"Drum 10\""), 1u);
}

TEST(InstrumentDrum, APartStillBouncingIsSkipped) {
  auto r = run(kToInstrument + "tap 383 302\n"
                               "tap 383 302\n" // 2 frames later: the 0.08 s bounce runs
                               "wait 0.1\n"
                               "tap 383 302\n");
  EXPECT_EQ(effectCount(r, "Drum_key7.mp3"), 2u);
  EXPECT_EQ(r.count("effect", "complet.plist"), 0u);
}

// --- piano --------------------------------------------------------------------------------------

TEST(InstrumentPiano, ABlackKeySoundsAloneOverItsWhiteNeighbour) {
  auto r = run(toInstrument(2) + "down 194 300\n"
                                 "frames 1\n"
                                 "dump down.json\n"
                                 "up 194 300\n");
  EXPECT_EQ(effectCount(r, "Piano_black1.mp3"), 1u);
  EXPECT_EQ(r.count("effect", "Piano_white"), 0u);
  DumpNode down = dumpOf(r, "down.json");
  auto black = keysOf(down, kPianoLayer, "pianokey9");
  ASSERT_EQ(black.size(), 5u);
  EXPECT_EQ(black[0]->image, "pianokey9on.png");
  EXPECT_EQ(black[0]->opacity, 254);
}

TEST(InstrumentPiano, HoldingStillSoundsOnceAndSlidingSoundsTheNextKeyAndReleasesTheFirst) {
  auto r = run(toInstrument(2) + "down 245 150\n"
                                 "wait 0.3\n"
                                 "move 246 150\n"
                                 "frames 1\n"
                                 "move 260 140\n"
                                 "wait 0.3\n"
                                 "move 351 150\n"
                                 "frames 1\n"
                                 "dump slid.json\n"
                                 "up 351 150\n"
                                 "frames 1\n"
                                 "dump up.json\n");
  EXPECT_EQ(effectCount(r, "Piano_white2.mp3"), 1u);
  EXPECT_EQ(effectCount(r, "Piano_white3.mp3"), 1u);
  EXPECT_EQ(r.count("log", "\"text\":\"Key 2\""), 2u);

  DumpNode slidDump = dumpOf(r, "slid.json"), upDump = dumpOf(r, "up.json");
  auto slid = keysOf(slidDump, kPianoLayer, "pianokey");
  ASSERT_EQ(slid.size(), 13u);
  EXPECT_EQ(slid[1]->image, "pianokey2off.png");
  EXPECT_EQ(slid[1]->opacity, 255);
  EXPECT_EQ(slid[2]->image, "pianokey3on.png");
  EXPECT_EQ(slid[2]->opacity, 254);
  for (const DumpNode* key : keysOf(upDump, kPianoLayer, "pianokey")) {
    EXPECT_EQ(key->opacity, 255);
    EXPECT_NE(key->image.find("off"), std::string::npos) << key->image;
  }
}

// Buttons 1..5 start rhythm tracks, button 6 the background music. Tags: 1 on, 0 off.
TEST(InstrumentPiano, ButtonsTurnOffTheOneSwitchedOnLastAndRhythmOffStopsTheMusic) {
  auto r = run(toInstrument(2) + "dump start.json\n"
                                 "tap 482 447\n" // 1 on: the first ever, turns nothing off
                                 "wait 0.5\n"
                                 "dump first.json\n"
                                 "tap 540 422\n" // 2 on: turns off 1
                                 "wait 0.5\n"
                                 "dump second.json\n"
                                 "tap 400 421\n" // 6 off
                                 "wait 0.5\n"
                                 "tap 400 421\n" // 6 on: the one switched on last
                                 "wait 0.5\n"
                                 "tap 609 445\n" // 3 on: turns off 6
                                 "wait 0.5\n"
                                 "dump third.json\n"
                                 "tap 609 445\n" // 3 off: the music stops
                                 "wait 0.5\n");
  auto button = [](const DumpNode& root, int n) {
    auto buttons = keysOf(root, kPianoLayer, "pianobtn");
    EXPECT_EQ(buttons.size(), 6u);
    return buttons.size() == 6 ? *buttons[size_t(n - 1)] : DumpNode{};
  };
  DumpNode start = dumpOf(r, "start.json");
  EXPECT_EQ(button(start, 6).tag, 1);
  EXPECT_EQ(button(start, 6).image, "pianobtn6on.png");
  EXPECT_EQ(button(start, 1).tag, 0);

  DumpNode first = dumpOf(r, "first.json");
  EXPECT_EQ(button(first, 1).tag, 1);
  EXPECT_EQ(button(first, 1).image, "pianobtn1on.png");
  EXPECT_EQ(button(first, 6).tag, 1);
  EXPECT_EQ(button(first, 6).image, "pianobtn6on.png");

  DumpNode second = dumpOf(r, "second.json");
  EXPECT_EQ(button(second, 1).tag, 0);
  EXPECT_EQ(button(second, 1).image, "pianobtn1off.png");
  EXPECT_EQ(button(second, 2).tag, 1);
  EXPECT_EQ(button(second, 6).tag, 1);

  DumpNode third = dumpOf(r, "third.json");
  EXPECT_EQ(button(third, 6).tag, 0);
  EXPECT_EQ(button(third, 6).image, "pianobtn6off.png");
  EXPECT_EQ(button(third, 3).tag, 1);
  EXPECT_EQ(button(third, 2).tag, 1) << "2 was not the one switched on last";

  double t0 = instrumentShownAt(r);
  EXPECT_EQ(since(r, t0, "music", "KeyMusic").size(), 3u);
  auto volumes = since(r, t0, "music_volume");
  ASSERT_EQ(volumes.size(), 3u); // the panel's build, 6 off, 6 on
  EXPECT_NE(volumes[1].find("\"v\":0}"), std::string::npos);
  EXPECT_NE(volumes[2].find("\"v\":0.2}"), std::string::npos);
  // Only switching 3 off stopped the music.
  auto stops = since(r, t0, "music_op", "stop");
  ASSERT_EQ(stops.size(), 1u);
  EXPECT_GT(pipit::test::timeOf(stops[0]), pipit::test::timeOf(since(r, t0, "music").back()));
}

TEST(InstrumentPiano, ARhythmButtonSwitchedOffAndOnAgainStaysOn) {
  auto r = run(toInstrument(2) + "tap 482 447\n"
                                 "wait 0.5\n"
                                 "tap 482 447\n"
                                 "wait 0.5\n"
                                 "tap 482 447\n"
                                 "wait 0.5\n"
                                 "dump again.json\n"
                                 "tap 482 447\n"
                                 "wait 0.1\n");
  DumpNode again = dumpOf(r, "again.json");
  auto buttons = keysOf(again, kPianoLayer, "pianobtn");
  ASSERT_EQ(buttons.size(), 6u);
  EXPECT_EQ(buttons[0]->tag, 1);
  EXPECT_EQ(buttons[0]->image, "pianobtn1on.png");
  // The fourth tap switches it off: two tracks started, two stops.
  EXPECT_EQ(r.count("music", "KeyMusic1.mp3"), 2u);
  EXPECT_EQ(since(r, instrumentShownAt(r), "music_op", "stop").size(), 2u);
}

// Leaving the piano shows every rhythm button off but keeps their tags: back on the piano, the
// rhythm button that was on looks off, and its next tap switches it off without a visible change.
TEST(InstrumentPiano, AfterASwitchARhythmButtonThatWasOnLooksOffButSwitchesOff) {
  auto r = run(toInstrument(2) +
               "tap 482 447\n" // 1 on
               "wait 0.5\n"
               "tap " +
               std::string(kThumb[3]) + "\nwait 1.5\ntap " + kThumb[2] +
               "\nwait 1.5\n"
               "dump back.json\n"
               "tap 482 447\n" // 1 off (tag 1 -> 0)
               "wait 0.5\n"
               "dump tapped.json\n");
  auto buttons = [](const DumpNode& root) {
    auto b = keysOf(root, kPianoLayer, "pianobtn");
    EXPECT_EQ(b.size(), 6u);
    return b;
  };
  DumpNode backDump = dumpOf(r, "back.json"), tappedDump = dumpOf(r, "tapped.json");
  auto back = buttons(backDump), tapped = buttons(tappedDump);
  ASSERT_EQ(back.size(), 6u);
  ASSERT_EQ(tapped.size(), 6u);
  EXPECT_EQ(back[0]->tag, 1);
  EXPECT_EQ(back[0]->image, "pianobtn1off.png");
  EXPECT_EQ(back[5]->image, "pianobtn6on.png");
  EXPECT_EQ(tapped[0]->tag, 0);
  EXPECT_EQ(tapped[0]->image, "pianobtn1off.png");
  // One track; the music is stopped by both switches (a piano button was used) and by the tap
  // that switched the button off.
  double t0 = instrumentShownAt(r);
  EXPECT_EQ(since(r, t0, "music", "KeyMusic").size(), 1u);
  EXPECT_EQ(since(r, t0, "music_op", "stop").size(), 3u);
}

TEST(InstrumentPiano, WithMusicMutedButtonSixOnlyChangesItsImage) {
  auto r = run(toInstrument(2) + "tap 52 716\n" // the settings panel: music off, close
                                 "wait 0.5\n"
                                 "tap 614 411\n"
                                 "wait 0.5\n"
                                 "tap 514 144\n"
                                 "wait 0.5\n"
                                 "tap 400 421\n"
                                 "wait 0.5\n"
                                 "dump off.json\n"
                                 "tap 400 421\n"
                                 "wait 0.5\n"
                                 "dump on.json\n");
  DumpNode offDump = dumpOf(r, "off.json"), onDump = dumpOf(r, "on.json");
  auto off = keysOf(offDump, kPianoLayer, "pianobtn");
  auto on = keysOf(onDump, kPianoLayer, "pianobtn");
  ASSERT_EQ(off.size(), 6u);
  ASSERT_EQ(on.size(), 6u);
  EXPECT_EQ(off[5]->image, "pianobtn6off.png");
  EXPECT_EQ(on[5]->image, "pianobtn6on.png");
  auto volumes = since(r, instrumentShownAt(r), "music_volume");
  ASSERT_EQ(volumes.size(), 2u) << "the panel's build and its music toggle only";
  EXPECT_NE(volumes.back().find("\"v\":0}"), std::string::npos);
}

// --- guitar and release -------------------------------------------------------------------------

TEST(InstrumentGuitar, StringsSoundOnEntryAndASquashingStringIsSkipped) {
  auto r = run(toInstrument(3) + "down 150 470\n" // above string 9: nothing
                                 "frames 1\n"
                                 "move 150 435\n" // string 9
                                 "frames 1\n"
                                 "move 150 406\n" // string 10
                                 "frames 1\n"
                                 "move 150 435\n" // string 9 is still squashing: skipped
                                 "frames 1\n"
                                 "wait 0.3\n"
                                 "move 150 406\n" // string 10 still sounds: skipped
                                 "frames 1\n"
                                 "move 150 435\n" // string 9 again
                                 "frames 1\n"
                                 "up 150 435\n");
  EXPECT_EQ(effectCount(r, "Guitar_Tar1.mp3"), 2u);
  EXPECT_EQ(effectCount(r, "Guitar_Tar2.mp3"), 1u);
  EXPECT_EQ(r.count("log", "\"text\":\"Tap 9\""), 2u);
  EXPECT_EQ(r.count("log", "\"text\":\"Tap 10\""), 1u);
}

// The trumpet's glide sounds the key entered and skips one still squashing (0.2 s); the
// xylophone's sounds every bar entered, with no squash to wait for. Within one key or bar, nothing.
TEST(InstrumentGlide, TrumpetAndXylophoneSoundEachKeyOnEntry) {
  struct Case {
    int instrument, container;
    const char* prefix;
    std::string moves;
    const char* first;
    const char* second;
    size_t firstCount, secondCount;
    int mark;
  };
  const Case cases[] = {
      {4, kTrumpetLayer, "trumpetbtn",
       "down 363 437\nframes 1\nmove 365 437\nframes 1\nmove 432 437\nframes 1\n"
       "move 363 437\nframes 1\n" // key 1 still squashing: skipped
       "wait 0.3\nmove 364 437\nframes 1\n",
       "Trumpet_1.mp3", "Trumpet_2.mp3", 2, 1, 205},
      {5, kXylophoneLayer, "xylophonebtn",
       "down 117 355\nframes 1\nmove 120 355\nframes 1\nmove 231 355\nframes 1\n"
       "move 118 355\nframes 1\n",
       "Level_key1.mp3", "Level_key2.mp3", 2, 1, 225},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    auto r = run(toInstrument(c.instrument) + c.moves + "dump held.json\n");
    EXPECT_EQ(effectCount(r, c.first), c.firstCount);
    EXPECT_EQ(effectCount(r, c.second), c.secondCount);
    // Only the key under the finger is marked sounding.
    DumpNode held = dumpOf(r, "held.json");
    auto keys = keysOf(held, c.container, c.prefix);
    ASSERT_EQ(keys.size(), 8u);
    for (size_t i = 0; i < keys.size(); ++i)
      EXPECT_EQ(keys[i]->opacity, i == 0 ? c.mark : 255) << keys[i]->image;
  }
}

// Touch-began marks the key sounding; lifting the finger puts every key back to 255.
TEST(InstrumentRelease, ReleasingATouchResetsEveryKeyOfTheInstrument) {
  struct Case {
    int instrument, container;
    const char* prefix;
    const char* point;
    int mark;
    const char* sound;
  };
  const Case cases[] = {
      {3, kGuitarLayer, "guitar", "150 435", 205, "Guitar_Tar1.mp3"},
      {3, kGuitarLayer, "guitar", "440 377", 205, "Guitar_1.mp3"},
      {4, kTrumpetLayer, "trumpetbtn", "363 437", 205, "Trumpet_1.mp3"},
      {5, kXylophoneLayer, "xylophonebtn", "231 355", 225, "Level_key2.mp3"},
      {2, kPianoLayer, "pianokey", "457 150", 254, "Piano_white4.mp3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sound);
    auto r = run(toInstrument(c.instrument) + "down " + c.point + "\nframes 1\ndump down.json\n" +
                 "up " + c.point + "\nframes 1\ndump up.json\n");
    EXPECT_EQ(effectCount(r, c.sound), 1u);
    DumpNode down = dumpOf(r, "down.json"), up = dumpOf(r, "up.json");
    int marked = 0;
    for (const DumpNode* key : keysOf(down, c.container, c.prefix))
      marked += key->opacity == c.mark;
    EXPECT_EQ(marked, 1);
    for (const DumpNode* key : keysOf(up, c.container, c.prefix))
      EXPECT_EQ(key->opacity, 255) << key->image;
  }
}

// --- what a hit leaves behind -------------------------------------------------------------------

// A particle effect or a flying note of a dump: where it hangs (0: the screen layer itself, else
// the container as numbered by Container), its z-order, its file ("musicnote" for every note) and,
// for an effect, its position.
struct Thrown {
  int container, z;
  std::string file;
  double x = 0, y = 0;
  bool operator==(const Thrown& o) const {
    return container == o.container && z == o.z && file == o.file && std::fabs(x - o.x) < 1e-3 &&
           std::fabs(y - o.y) < 1e-3;
  }
};
std::ostream& operator<<(std::ostream& os, const Thrown& t) {
  return os << "{" << t.container << ", z " << t.z << ", " << t.file << ", " << t.x << ", " << t.y
            << "}";
}

std::vector<Thrown> thrownOf(const pipit::test::ScriptResult& r, const std::string& file) {
  std::vector<Thrown> out;
  auto it = r.dumps.find(file);
  if (it == r.dumps.end()) {
    ADD_FAILURE() << "no dump " << file;
    return out;
  }
  simdjson::dom::parser parser;
  simdjson::dom::element doc = pipit::test::parseJson(parser, it->second);
  auto collect = [&out](simdjson::dom::element node, int container) {
    std::string_view type = node["type"], text;
    int z = int(int64_t(node["z"]));
    simdjson::dom::array pos = node["pos"];
    if (type == "ParticleSystem" && node["particles"].get(text) == simdjson::SUCCESS)
      out.push_back({container, z, std::string(text), double(pos.at(0)), double(pos.at(1))});
    else if (node["image"].get(text) == simdjson::SUCCESS &&
             text.find("musicnote") != std::string_view::npos)
      out.push_back({container, z, "musicnote"});
  };
  for (simdjson::dom::element top : simdjson::dom::array(doc["root"]["children"])) {
    if (std::string_view(top["type"]) != "Instrument") continue;
    int layers = 0;
    for (simdjson::dom::element c : simdjson::dom::array(top["children"])) {
      collect(c, 0);
      if (std::string_view(c["type"]) != "Layer") continue;
      ++layers;
      for (simdjson::dom::element k : simdjson::dom::array(c["children"]))
        collect(k, layers);
    }
  }
  return out;
}

// Drum parts and xylophone bars burst "complet.plist" on the screen layer (z 10 and 100), piano
// keys burst "Piano_Tap.plist" in the piano's container; piano keys, strings and trumpet keys throw
// notes (the screen layer at z 100, the trumpet's container at z 3). A glide adds no piano burst.
TEST(InstrumentEffects, EachHitLeavesItsParticlesAndNotesWhereTheyBelong) {
  const Thrown note{0, 100, "musicnote"};
  struct Case {
    const char* name;
    int instrument;
    std::string touches;
    std::vector<Thrown> expect;
  };
  const Case cases[] = {
      {"snare", 1, "down 383 302\n", {{0, 10, "complet.plist", 383.21, 302.13}}},
      {"piano key",
       2,
       "down 457 150\n",
       {{kPianoLayer, 0, "Piano_Tap.plist", 457.11, 248.72}, note}},
      {"piano glide",
       2,
       "down 457 150\nframes 1\nmove 563 150\n",
       {{kPianoLayer, 0, "Piano_Tap.plist", 457.11, 248.72}, note, note}},
      {"guitar string", 3, "down 150 435\n", {note}},
      {"guitar neck", 3, "down 440 377\n", {}},
      {"trumpet key", 4, "down 363 437\n", {{kTrumpetLayer, 3, "musicnote"}}},
      {"xylophone glide",
       5,
       "down 231 355\nframes 1\nmove 347 355\n",
       {{0, 100, "complet.plist", 231.46, 355.05}, {0, 100, "complet.plist", 347.27, 353.05}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string to = c.instrument == 1 ? kToInstrument : toInstrument(c.instrument);
    auto r = run(to + c.touches + "frames 1\ndump d.json\n");
    EXPECT_EQ(thrownOf(r, "d.json"), c.expect);
  }
}

// --- tall screens -------------------------------------------------------------------------------

TEST(InstrumentLayout, OnATallScreenTheStripStarts55PointsLeftWith38PointGaps) {
  struct Case {
    const std::string script;
    double firstX, step, scaleX;
  };
  const Case cases[] = {
      {kToInstrument, 243.44, 118, 1},
      {pipit::test::kToInstrumentTall, 188.44, 148, 0.75},
  };
  for (const Case& c : cases) {
    auto r = run(c.script + "dump d.json\n");
    DumpNode d = dumpOf(r, "d.json");
    const DumpNode& screen = screenOf(d);
    EXPECT_EQ(screen.scaleX, c.scaleX);
    std::vector<double> xs;
    for (const DumpNode& n : screen.children)
      if (n.image.rfind("Inst_Thumb", 0) == 0) xs.push_back(n.x);
    ASSERT_EQ(xs.size(), 5u);
    for (size_t i = 0; i < 5; ++i)
      EXPECT_NEAR(xs[i], c.firstX + c.step * double(i), 1e-3);
  }
}

// --- overlapping trumpet keys, in-process
// ---------------------------------------------------------

class InstrumentInProcess : public ::testing::Test {
protected:
  void SetUp() override {
    screen_ = game_.show<Instrument>();
    ASSERT_NE(screen_, nullptr);
  }
  void touch(eng::EventDispatcher::Phase phase, eng::Vec2 design) { game_.touch(phase, design); }
  size_t count(const std::string& text) const { return game_.count(text); }

  pipit::test::InProcessScreen game_;
  Instrument* screen_ = nullptr;
};

// A flying note draws its random numbers in the order of its steps: the image (two numbers), the
// start point where it has one, the turn, the jump's target, then the last drift. Seeded right
// before the touch, the note's image and the end of its jump follow from that order alone.
TEST_F(InstrumentInProcess, FlyingNotesDrawTheirRandomNumbersInTheOrderOfTheirSteps) {
  auto unit = [](uint32_t r) { return double(r) / 4294967295.0; };
  // r[i] is the note's i-th draw, counted from 1.
  using Target = std::function<eng::Vec2(const std::vector<uint32_t>& r)>;
  struct Case {
    int instrument;
    eng::Vec2 touch;
    const char* sound;
    Target target;
  };
  const Case cases[] = {
      {2,
       {457, 150},
       "Piano_white4.mp3",
       [&](const std::vector<uint32_t>& r) {
         return eng::Vec2(float(817.95 + 180 * unit(r[4])), 600.4f);
       }},
      {3,
       {150, 435},
       "Guitar_Tar1.mp3", // string 9 at (191.53, 434.66): h = 140
       [](const std::vector<uint32_t>& r) {
         return eng::Vec2(191.53f - 30 + 80 * float(r[4]) / 4294967296.0f, 434.66f + 140);
       }},
      {4,
       {363, 437},
       "Trumpet_1.mp3", // the start's height is draw 3, the target's x draw 5
       [&](const std::vector<uint32_t>& r) {
         double y0 = 243.27 + 100 * unit(r[3]);
         return eng::Vec2(float(-98.76 - 100 * unit(r[5])), float(y0 + 135));
       }},
  };
  auto& director = eng::Director::instance();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sound);
    screen_->Selected_Instrument = c.instrument;
    screen_->Change_Instrument();
    for (int i = 0; i < 60; ++i)
      director.mainLoop(false); // the flash fades out
    eng::Node* parent = c.instrument == 4 ? static_cast<eng::Node*>(screen_->Trumpet_Layer)
                                          : static_cast<eng::Node*>(screen_);
    constexpr uint64_t kSeed = 77;
    eng::seedRandom(kSeed);
    std::vector<uint32_t> r(1);
    for (int i = 0; i < 6; ++i)
      r.push_back(eng::random32());
    eng::seedRandom(kSeed);
    touch(eng::EventDispatcher::Phase::Began, c.touch);
    EXPECT_EQ(count("\"file\":\"" + std::string(c.sound) + "\""), 1u);

    eng::Sprite* note = nullptr;
    for (eng::Node* n : parent->getChildren())
      if (auto* s = dynamic_cast<eng::Sprite*>(n))
        if (s->getImageFile().find("musicnote") != std::string::npos) note = s;
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->getImageFile(),
              eng::format("%dmusicnote%d.png", int(r[1] % 3) + 1, int(r[2] & 7) + 1));
    // The jump moves the note sideways for 1.0 s; after it only the last drift moves it, upwards.
    // So the first frame in which x stays put finds the target, at most a frame of drift above it.
    float lastX = note->getPositionX();
    for (int i = 0; i < 70; ++i) {
      director.mainLoop(false);
      if (i > 30 && std::fabs(note->getPositionX() - lastX) < 1e-4f) break;
      lastX = note->getPositionX();
    }
    eng::Vec2 target = c.target(r);
    EXPECT_NEAR(note->getPositionX(), target.x, 0.01);
    EXPECT_GT(note->getPositionY(), target.y - 0.5f);
    EXPECT_LT(note->getPositionY(), target.y + 6);
    touch(eng::EventDispatcher::Phase::Ended, c.touch);
    for (int i = 0; i < 20; ++i)
      director.mainLoop(false); // the notes are gone at 1.21 s
  }
}

TEST_F(InstrumentInProcess, TwoOverlappingTrumpetKeysBothSoundOnTouchBegan) {
  screen_->Selected_Instrument = 4;
  screen_->Change_Instrument();
  for (int i = 0; i < 60; ++i)
    eng::Director::instance().mainLoop(false); // the flash fades out
  // Key 2 moved half over key 1.
  screen_->Trumpet_Swichs[2]->setPosition(screen_->Trumpet_Swichs[1]->getPositionX() + 28, 437.91f);
  eng::Vec2 between(screen_->Trumpet_Swichs[1]->getPositionX() + 14, 437.91f);
  touch(eng::EventDispatcher::Phase::Began, between);
  EXPECT_EQ(count("\"file\":\"Trumpet_1.mp3\""), 1u);
  EXPECT_EQ(count("\"file\":\"Trumpet_2.mp3\""), 1u);
  EXPECT_EQ(count("\"file\":\"Trumpet_3.mp3\""), 0u);
  EXPECT_EQ(screen_->Trumpet_Swichs[1]->getOpacity(), 205);
  EXPECT_EQ(screen_->Trumpet_Swichs[2]->getOpacity(), 205);
  EXPECT_EQ(screen_->Last_Key, 2);
  // Two flying notes on the trumpet's container, over the keys and under the body.
  int notes = 0;
  for (eng::Node* n : screen_->Trumpet_Layer->getChildren())
    if (auto* s = dynamic_cast<eng::Sprite*>(n))
      notes += s->getImageFile().find("musicnote") != std::string::npos && n->getLocalZOrder() == 3;
  EXPECT_EQ(notes, 2);
  // Notes are gone at 1.21 s.
  for (int i = 0; i < 75; ++i)
    eng::Director::instance().mainLoop(false);
  notes = 0;
  for (eng::Node* n : screen_->Trumpet_Layer->getChildren())
    if (auto* s = dynamic_cast<eng::Sprite*>(n))
      notes += s->getImageFile().find("musicnote") != std::string::npos;
  EXPECT_EQ(notes, 0);
  touch(eng::EventDispatcher::Phase::Ended, between);
  EXPECT_EQ(screen_->Last_Key, 0);
}

// --- several fingers ----------------------------------------------------------------------------

// The white piano keys lit in a dump, by number (1..8).
std::vector<int> litWhiteKeys(const DumpNode& root) {
  std::vector<int> lit;
  auto keys = keysOf(root, kPianoLayer, "pianokey");
  EXPECT_EQ(keys.size(), 13u);
  for (size_t i = 0; i < keys.size() && i < 8; ++i) {
    bool on = keys[i]->image.find("on.png") != std::string::npos;
    EXPECT_EQ(on, keys[i]->opacity == 254) << keys[i]->image;
    if (on) lit.push_back(int(i) + 1);
  }
  return lit;
}

// White keys 1, 2 and 3 of the piano (design points on a 4:3 screen).
const char* const kWhiteKey[4] = {"", "139 150", "245 150", "351 150"};

// Two and three fingers down in one frame: every key sounds in that frame and stays lit while
// its finger holds it; each lift releases its own key only.
TEST(InstrumentFingers, AChordSoundsTogetherAndEachFingerReleasesItsOwnKey) {
  for (int count : {2, 3}) {
    SCOPED_TRACE(count);
    std::string s = toInstrument(2);
    for (int f = 0; f < count; ++f)
      s += "down " + std::string(kWhiteKey[f + 1]) + " " + std::to_string(f) + "\n";
    s += "frames 1\ndump chord.json\n";
    // The middle finger lifts first, then the others one by one.
    s += "up " + std::string(kWhiteKey[2]) + " 1\nframes 1\ndump lifted1.json\n";
    s += "up " + std::string(kWhiteKey[1]) + " 0\nframes 1\ndump lifted0.json\n";
    if (count == 3) s += "up " + std::string(kWhiteKey[3]) + " 2\nframes 1\n";
    s += "dump up.json\n";
    auto r = run(s);
    std::vector<double> times;
    for (int k = 1; k <= count; ++k) {
      auto played = r.events("effect", "\"file\":\"Piano_white" + std::to_string(k) + ".mp3\"");
      ASSERT_EQ(played.size(), 1u) << k;
      times.push_back(timeOf(played[0]));
    }
    for (double t : times)
      EXPECT_DOUBLE_EQ(t, times[0]); // one frame
    std::vector<int> all = {1, 2}, afterMiddle = {1}, afterFirst = {};
    if (count == 3) {
      all.push_back(3);
      afterMiddle.push_back(3);
      afterFirst.push_back(3);
    }
    EXPECT_EQ(litWhiteKeys(dumpOf(r, "chord.json")), all);
    EXPECT_EQ(litWhiteKeys(dumpOf(r, "lifted1.json")), afterMiddle);
    EXPECT_EQ(litWhiteKeys(dumpOf(r, "lifted0.json")), afterFirst);
    EXPECT_TRUE(litWhiteKeys(dumpOf(r, "up.json")).empty());
  }
}

// A finger gliding from key 1 to key 2 releases key 1 but leaves key 3, which another finger
// holds, lit; sliding onto the other finger's key sounds nothing.
TEST(InstrumentFingers, AGlideReleasesOnlyWhatItsOwnFingerHeld) {
  auto r = run(toInstrument(2) + "down 139 150 0\ndown 351 150 5\nframes 1\n"
                                 "move 245 150 0\nframes 1\ndump glided.json\n"
                                 "move 351 150 0\nframes 1\ndump onto.json\n");
  EXPECT_EQ(effectCount(r, "Piano_white1.mp3"), 1u);
  EXPECT_EQ(effectCount(r, "Piano_white2.mp3"), 1u);
  EXPECT_EQ(effectCount(r, "Piano_white3.mp3"), 1u);
  EXPECT_EQ(litWhiteKeys(dumpOf(r, "glided.json")), (std::vector<int>{2, 3}));
  EXPECT_EQ(litWhiteKeys(dumpOf(r, "onto.json")), (std::vector<int>{2, 3}));
}

// Two fingers from the two ends of the xylophone towards its middle, a bar a frame: every bar
// sounds once, two in each frame, and the two bars under the fingers are the ones lit.
TEST(InstrumentFingers, TwoFingersGlideOverTheXylophoneInOppositeDirections) {
  const int kBarX[9] = {0, 117, 231, 347, 461, 572, 688, 800, 918};
  std::string s = toInstrument(5) + "down 117 355 0\ndown 918 355 1\nframes 1\n";
  for (int i = 1; i <= 3; ++i)
    s += "move " + std::to_string(kBarX[1 + i]) + " 355 0\nmove " + std::to_string(kBarX[8 - i]) +
         " 355 1\nframes 1\n";
  s += "dump held.json\nup 461 355 0\nup 572 355 1\nframes 1\ndump up.json\n";
  auto r = run(s);
  for (int i = 0; i <= 3; ++i) {
    auto left = r.events("effect", "Level_key" + std::to_string(1 + i) + ".mp3");
    auto right = r.events("effect", "Level_key" + std::to_string(8 - i) + ".mp3");
    ASSERT_EQ(left.size(), 1u) << i;
    ASSERT_EQ(right.size(), 1u) << i;
    EXPECT_DOUBLE_EQ(timeOf(left[0]), timeOf(right[0])) << i;
  }
  DumpNode heldDump = dumpOf(r, "held.json"), upDump = dumpOf(r, "up.json");
  auto held = keysOf(heldDump, kXylophoneLayer, "xylophonebtn");
  ASSERT_EQ(held.size(), 8u);
  for (size_t i = 0; i < held.size(); ++i)
    EXPECT_EQ(held[i]->opacity, i == 3 || i == 4 ? 225 : 255) << held[i]->image;
  for (const DumpNode* bar : keysOf(upDump, kXylophoneLayer, "xylophonebtn"))
    EXPECT_EQ(bar->opacity, 255) << bar->image;
}

// With one finger only (mHelper::SetMultiTouch(false)), a second finger on the piano plays
// nothing and lifting it releases nothing.
TEST(InstrumentFingers, SetMultiTouchOffTakesOneFingerAtATime) {
  mHelper::SetMultiTouch(false);
  auto r = run(toInstrument(2) + "down 139 150 0\nframes 1\ndown 245 150 1\nframes 1\n"
                                 "up 245 150 1\nframes 1\ndump one.json\n");
  mHelper::SetMultiTouch(true);
  EXPECT_EQ(effectCount(r, "Piano_white1.mp3"), 1u);
  EXPECT_EQ(effectCount(r, "Piano_white2.mp3"), 0u);
  EXPECT_EQ(litWhiteKeys(dumpOf(r, "one.json")), (std::vector<int>{1}));
}

// A trace without the native entry's lines and the effect ids, which differ between the first
// run in a process and the later ones.
std::vector<std::string> withoutIds(const pipit::test::ScriptResult& r) {
  std::vector<std::string> out;
  for (std::string line : r.trace) {
    if (line.find("pipit_native_init") != std::string::npos) continue;
    size_t at = line.find("\"id\":");
    if (at != std::string::npos) line.erase(at, line.find(',', at) + 1 - at);
    out.push_back(line);
  }
  return out;
}

// The same script with every touch's finger written out (0, or any other finger) plays exactly
// as the one without.
TEST(InstrumentFingers, AFingerWrittenOutGivesTheSameTraceAsNone) {
  std::string plain = toInstrument(2) + "tap 139 150\ndown 245 150\nframes 2\nmove 351 150\n"
                                        "frames 2\nup 351 150\nwait 0.5\ntap 243 696\nwait 2\n";
  run(plain); // the first run in a process loads what later ones find cached, and logs it
  auto a = run(plain);
  ASSERT_GT(a.trace.size(), 30u);
  EXPECT_GT(effectCount(a, "Piano_white3.mp3"), 0u);
  EXPECT_EQ(a.count("screen"), 4u);
  for (const char* finger : {" 0", " 7"}) {
    SCOPED_TRACE(finger);
    std::string withIds;
    for (size_t at = 0; at < plain.size();) {
      size_t end = plain.find('\n', at);
      std::string line = plain.substr(at, end - at);
      at = end + 1;
      for (const char* verb : {"down ", "move ", "up ", "tap "})
        if (line.rfind(verb, 0) == 0 && line.find("696") == std::string::npos) line += finger;
      withIds += line + "\n";
    }
    ASSERT_NE(withIds, plain);
    EXPECT_EQ(withoutIds(run(withIds)), withoutIds(a));
  }
}

} // namespace

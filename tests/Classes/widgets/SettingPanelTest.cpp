// The settings panel on the instrument screen, driven through the headless driver: opening and
// closing with their guard times, the overlay, the toggles shared with the main screen, and the
// level and home buttons.
#include "support/GameScript.h"

#include "Classes/app/Globals.h"
#include "Classes/widgets/Setting_panel.h"
#include "engine/audio/Audio.h"
#include "engine/core/Files.h"
#include "engine/core/Ref.h"
#include "engine/nodes/MenuItem.h"
#include "engine/scene/Director.h"

#include <cmath>
#include <map>

namespace {

using pipit::test::DumpNode;
using pipit::test::dumpOf;
using pipit::test::effectCount;
using pipit::test::kToInstrument;
using pipit::test::run;
using pipit::test::since;

// Buttons in design points: the menus sit at the window centre (512, 384).
const std::string kSettings = "52 716";
const std::string kLevel = "514 319";
const std::string kSound = "614 500";
const std::string kMusic = "614 411";
const std::string kHome = "514 234";
const std::string kClose = "514 144";
const std::string kSnare = "383 302"; // a drum part of the instrument screen below the panel

const std::string kOpen = "tap " + kSettings + "\nwait 0.5\n";

enum Tag { kTagSettings = 1001, kTagLevel = 1002, kTagSound = 1003, kTagMusic = 1005 };

const DumpNode& panelOf(const DumpNode& root) {
  static const DumpNode kNone;
  const DumpNode* panel = root.findType("Setting_panel");
  EXPECT_NE(panel, nullptr);
  return panel ? *panel : kNone;
}

// The panel is open when its buttons show and react, closed when only the settings button does.
void expectOpen(const DumpNode& root, bool open) {
  const DumpNode& panel = panelOf(root);
  const DumpNode* level = panel.findTag(kTagLevel);
  const DumpNode* back =
      panel.find([](const DumpNode& n) { return n.image == "Setting_Back.png"; });
  const DumpNode* overlay = panel.find([](const DumpNode& n) { return n.image == "Black.png"; });
  ASSERT_TRUE(level && back && overlay);
  EXPECT_EQ(level->visible, open);
  EXPECT_EQ(level->enabled, open);
  EXPECT_EQ(back->visible, open);
  EXPECT_EQ(overlay->visible, open);
  EXPECT_EQ(overlay->enabled, open);
}

double instrumentShownAt(const pipit::test::ScriptResult& r) {
  auto shown = r.events("screen", "\"name\":\"Instrument\"");
  EXPECT_FALSE(shown.empty());
  return shown.empty() ? 0 : pipit::test::timeOf(shown.front());
}

TEST(SettingPanel, OpensAfter04sAndClosesKeepingTheSettingsButtonDisabled) {
  auto r = run(kToInstrument +
               "dump closed.json\n"
               "tap " +
               kSettings +
               "\n"
               "wait 0.2\n"
               "dump opening.json\n"
               "wait 0.3\n"
               "dump open.json\n"
               "tap " +
               kClose +
               "\n"
               "wait 0.2\n"
               "dump closing.json\n"
               "tap " +
               kSettings +
               "\n" // falls on the overlay: nothing
               "wait 0.5\n"
               "dump reclosed.json\n"
               "tap " +
               kSettings +
               "\n"
               "wait 0.5\n"
               "dump reopened.json\n");
  DumpNode closed = dumpOf(r, "closed.json");
  expectOpen(closed, false);
  EXPECT_TRUE(panelOf(closed).findTag(kTagSettings)->enabled);
  EXPECT_EQ(panelOf(closed).z, 30);

  DumpNode opening = dumpOf(r, "opening.json");
  expectOpen(opening, false);
  EXPECT_FALSE(panelOf(opening).findTag(kTagSettings)->enabled);
  expectOpen(dumpOf(r, "open.json"), true);

  DumpNode closing = dumpOf(r, "closing.json");
  expectOpen(closing, true);
  EXPECT_FALSE(panelOf(closing).findTag(kTagSettings)->enabled);

  DumpNode reclosed = dumpOf(r, "reclosed.json");
  expectOpen(reclosed, false);
  EXPECT_TRUE(panelOf(reclosed).findTag(kTagSettings)->enabled);
  expectOpen(dumpOf(r, "reopened.json"), true);
  // Open, close, open again: the tap during closing made no click.
  EXPECT_EQ(since(r, instrumentShownAt(r), "effect", "\"file\":\"tap.mp3\"").size(), 3u);
}

TEST(SettingPanel, NoButtonReactsFor04sAfterTheSoundToggle) {
  auto r = run(kToInstrument + kOpen + "tap " + kSound +
               "\n" // mutes the effects
               "wait 0.2\n"
               "tap " +
               kMusic +
               "\n" // still pulsing: ignored
               "tap " +
               kClose +
               "\n" // ignored too
               "wait 0.3\n"
               "dump blocked.json\n"
               "tap " +
               kMusic +
               "\n"
               "wait 0.1\n"
               "dump after.json\n");
  // The dump must outlive the references into it.
  DumpNode blockedDump = dumpOf(r, "blocked.json");
  const DumpNode& blocked = panelOf(blockedDump);
  EXPECT_EQ(blocked.findTag(kTagSound)->image, "Setting_off.png");
  EXPECT_EQ(blocked.findTag(kTagMusic)->image, "Setting_on.png");
  expectOpen(dumpOf(r, "blocked.json"), true);
  EXPECT_EQ(panelOf(dumpOf(r, "after.json")).findTag(kTagMusic)->image, "Setting_off.png");

  double t0 = instrumentShownAt(r);
  auto effectsVolume = since(r, t0, "effects_volume");
  ASSERT_FALSE(effectsVolume.empty());
  EXPECT_NE(effectsVolume.back().find("\"v\":0"), std::string::npos);
  auto musicVolume = since(r, t0, "music_volume");
  ASSERT_EQ(musicVolume.size(), 2u) << "the panel's build, then the one music tap that counted";
  EXPECT_NE(musicVolume.back().find("\"v\":0}"), std::string::npos);
}

TEST(SettingPanel, WhileOpenTheOverlaySwallowsTapsThatMissTheButtons) {
  auto r = run(kToInstrument + kOpen + "tap " + kSnare +
               "\n"
               "tap 361 696\n" // the piano's thumbnail under the overlay
               "wait 1.6\n"
               "dump open.json\n"
               "tap " +
               kClose +
               "\n"
               "wait 0.5\n"
               "tap " +
               kSnare +
               "\n"
               "wait 0.1\n");
  DumpNode open = dumpOf(r, "open.json");
  expectOpen(open, true);
  const DumpNode* pianoThumb =
      open.find([](const DumpNode& n) { return n.image == "Inst_Thumb_Off2.png"; });
  EXPECT_NE(pianoThumb, nullptr) << "the thumbnail under the overlay was selected";
  // Only the tap after closing reaches the drum kit.
  EXPECT_EQ(effectCount(r, "Drum_key7.mp3"), 1u);
}

// On a tall screen the instrument screen, and the panel with it, is squeezed to 0.75 across: the
// overlay must still cover the window's margins, where the right cymbal reaches.
TEST(SettingPanel, OnATallScreenTheOverlayAlsoCoversTheMargins) {
  const std::string settings = "42 709", cymbalInTheMargin = "899 585";
  auto r = run(pipit::test::kToInstrumentTall + "tap " + settings +
               "\n"
               "wait 0.5\n"
               "tap " +
               cymbalInTheMargin +
               "\n"
               "wait 0.5\n"
               "dump open.json\n"
               "tap " +
               kClose +
               "\n"
               "wait 0.5\n"
               "tap " +
               cymbalInTheMargin + "\nwait 0.1\n");
  expectOpen(dumpOf(r, "open.json"), true);
  // Only the tap after closing reaches the cymbal.
  EXPECT_EQ(effectCount(r, "Drum_key8.mp3"), 1u);
}

TEST(SettingPanel, TogglesShowTheSameStateHereAndOnTheMainScreen) {
  // Muted here, then home: the main screen shows both muted.
  auto here = run(kToInstrument + kOpen + "tap " + kSound +
                  "\n"
                  "wait 0.5\n"
                  "tap " +
                  kMusic +
                  "\n"
                  "wait 0.5\n"
                  "tap " +
                  kHome +
                  "\n"
                  "wait 1.5\n"
                  "dump main.json\n");
  DumpNode main = dumpOf(here, "main.json");
  ASSERT_NE(main.findType("MainScreen"), nullptr);
  EXPECT_NE(main.find([](const DumpNode& n) { return n.image == "Mute.png"; }), nullptr);
  EXPECT_NE(main.find([](const DumpNode& n) { return n.image == "Music_off.png"; }), nullptr);

  // Muted on the main screen (once its toggles have grown in), then to the instruments: the panel
  // shows both off; switching music on here sets 0.2 (the main screen's toggle sets 0.12).
  auto there = run("start\n"
                   "wait 3.2\n"
                   "tap 63 719\n"
                   "wait 0.5\n"
                   "tap 167 720\n"
                   "wait 0.5\n"
                   "tap 615 436\n"
                   "wait 1.5\n"
                   "tap 150 540\n"
                   "wait 1.5\n"
                   "dump panel.json\n" +
                   kOpen + "tap " + kMusic +
                   "\n"
                   "wait 0.1\n");
  DumpNode panelDump = dumpOf(there, "panel.json");
  const DumpNode& panel = panelOf(panelDump);
  EXPECT_EQ(panel.findTag(kTagSound)->image, "Setting_off.png");
  EXPECT_EQ(panel.findTag(kTagMusic)->image, "Setting_off.png");
  auto musicVolume = since(there, instrumentShownAt(there), "music_volume");
  ASSERT_EQ(musicVolume.size(), 2u);
  EXPECT_NE(musicVolume.front().find("\"v\":0}"), std::string::npos) << "built muted";
  EXPECT_NE(musicVolume.back().find("\"v\":0.2}"), std::string::npos);
}

// Every branch of the two toggles: the image, the volume and the click. Muting the effects is
// the one silent press; unmuting them, and both music presses, play "tap.mp3" in the same frame.
TEST(SettingPanel, EachTogglePressSetsItsImageAndVolumeAndClicksUnlessItMutesTheEffects) {
  struct Press {
    std::string button, dump, volumeEvent, volume;
    size_t clicks;
    int tag;
    std::string image;
  };
  const Press presses[] = {
      {kSound, "sound_off.json", "effects_volume", "0", 0, kTagSound, "Setting_off.png"},
      {kSound, "sound_on.json", "effects_volume", "1", 1, kTagSound, "Setting_on.png"},
      {kMusic, "music_off.json", "music_volume", "0", 1, kTagMusic, "Setting_off.png"},
      {kMusic, "music_on.json", "music_volume", "0.2", 1, kTagMusic, "Setting_on.png"},
  };
  std::string script = kToInstrument + kOpen;
  for (const Press& p : presses)
    script += "tap " + p.button + "\nwait 0.5\ndump " + p.dump + "\n";
  auto r = run(script);
  // The panel's build set both volumes when the screen came; only the presses count here.
  const double afterBuild = instrumentShownAt(r) + 0.01;
  const auto taps = r.events("effect", "\"file\":\"tap.mp3\"");
  std::map<std::string, size_t> used;
  for (const Press& p : presses) {
    SCOPED_TRACE(p.dump);
    auto volumes = since(r, afterBuild, p.volumeEvent);
    ASSERT_LT(used[p.volumeEvent], volumes.size());
    const std::string& line = volumes[used[p.volumeEvent]++];
    EXPECT_NE(line.find("\"v\":" + p.volume + "}"), std::string::npos) << line;
    const double t = pipit::test::timeOf(line);
    size_t clicks = 0;
    for (const std::string& tap : taps)
      clicks += std::abs(pipit::test::timeOf(tap) - t) < 1e-6;
    EXPECT_EQ(clicks, p.clicks);
    DumpNode dump = dumpOf(r, p.dump);
    EXPECT_EQ(panelOf(dump).findTag(p.tag)->image, p.image);
  }
  EXPECT_EQ(since(r, afterBuild, "effects_volume").size(), 2u);
  EXPECT_EQ(since(r, afterBuild, "music_volume").size(), 2u);
}

// Level: effects stopped, a click, the (silent) full-screen ad call, a 1.0 s fade. Home: a click
// and the fade, effects left playing. Neither asks the host for anything.
TEST(SettingPanel, LevelAndHomeFadeOutInOneSecond) {
  struct Case {
    std::string button, screen;
    bool stopsEffects;
  };
  for (const Case& c : {Case{kLevel, "LevelScreen", true}, Case{kHome, "MainScreen", false}}) {
    SCOPED_TRACE(c.screen);
    auto r = run(kToInstrument + kOpen + "tap " + c.button +
                 "\n"
                 "wait 0.5\n"
                 "dump fading.json\n"
                 "wait 0.6\n");
    double t0 = instrumentShownAt(r);
    auto shown = since(r, t0, "screen");
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown[1].find("\"name\":\"" + c.screen + "\",\"fade\":1"), std::string::npos)
        << shown[1];
    EXPECT_EQ(since(r, t0, "effects", "stop_all").size(), c.stopsEffects ? 1u : 0u);
    // The press clicks, and the level button stops the effects before that click, not after it.
    const double pressed = pipit::test::timeOf(shown[1]);
    long stopAt = -1, clickAt = -1;
    for (size_t i = 0; i < r.trace.size(); ++i) {
      const std::string& line = r.trace[i];
      if (std::abs(pipit::test::timeOf(line) - pressed) > 1e-6) continue;
      if (stopAt < 0 && line.find("\"op\":\"stop_all\"") != std::string::npos) stopAt = long(i);
      if (clickAt < 0 && line.find("\"file\":\"tap.mp3\"") != std::string::npos) clickAt = long(i);
    }
    EXPECT_GE(clickAt, 0) << "no click";
    if (c.stopsEffects) {
      EXPECT_LT(stopAt, clickAt);
    }
    EXPECT_EQ(since(r, t0, "host").size(), 0u);
    // The incoming screen runs at once; the instrument screen goes when the fade ends.
    EXPECT_NE(dumpOf(r, "fading.json").findType(c.screen), nullptr);
  }
}

// The settings button's offset from the menu at the window centre: landscape, portrait, tall
// screens (either orientation) and a fit scale of 2, built in-process for each window.
TEST(SettingPanelLayout, TheSettingsButtonSitsTopLeftForEachKindOfWindow) {
  struct Case {
    const char* name;
    float designW, designH;
    bool tall;
    eng::Vec2 offset;
  };
  const Case cases[] = {
      {"landscape", 1024, 768, false, {-460, 332}},
      {"portrait", 768, 1024, false, {-320, 465}},
      {"square", 1024, 1024, false, {-320, 465}},
      {"tall landscape", 1024, 768, true, {-460 - 167, 325}},
      {"tall portrait", 768, 1024, true, {-460 - 167, 325}},
      {"fit scale 2", 2048, 1536, false, {-920, 664}},
  };
  auto& director = eng::Director::instance();
  eng::files::setAssetDir(PIPIT_ASSET_DIR);
  eng::files::setSearchPaths({});
  eng::audio::init(eng::audio::Output::Headless);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    director.reset();
    resetGlobalsForLaunch();
    isIphone5 = c.tall;
    iphonPos = c.tall ? 167 : 0;
    director.setFrameSize({c.designW, c.designH});
    director.setDesignResolutionSize(c.designW, c.designH);
    Setting_panel* panel = Setting_panel::create();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Is_Landscape, c.designW > c.designH);
    EXPECT_NEAR(panel->Settings_Button->getPositionX(), c.offset.x, 1e-3);
    EXPECT_NEAR(panel->Settings_Button->getPositionY(), c.offset.y, 1e-3);
    // The panel's buttons do not move with the window.
    EXPECT_EQ(panel->Level_Button->getPosition(), eng::Vec2(2.34f, -65));
    EXPECT_EQ(panel->Panel_Close_Button->getPosition(), eng::Vec2(2.34f, -240));
    eng::ReleasePool::instance().drain();
  }
  director.reset();
  resetGlobalsForLaunch();
  eng::audio::shutdown();
}

} // namespace

// The character menu through the headless driver: its buttons and the scene it opens on, the
// white flash that swaps the scene at its peak, the button of the scene shown, sounds carried
// over the flash, the back key, and (in-process) the listeners a visit leaves behind.
#include "Classes/characters/CharacterScript.h"

#include "Classes/app/Globals.h"
#include "Classes/app/ScreenRegistry.h"
#include "Classes/characters/PlayArea.h"
#include "engine/audio/Audio.h"
#include "engine/core/Files.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <string>

namespace {

using chartest::choose;
using chartest::effectsSince;
using chartest::kToCharacters;
using chartest::Menu;
using chartest::menuOf;
using chartest::run;
using pipit::test::screenTimes;
using pipit::test::traceNumber;

// Takes the last matching trace line, so a scene built more than once gives its latest time. With
// no match the expectation fails and -1 comes back, which keeps back() off an empty list.
double layerTime(const pipit::test::ScriptResult& r, const std::string& name) {
  auto lines = r.events("layer", "\"name\":\"" + name + "\"");
  EXPECT_FALSE(lines.empty()) << name;
  return lines.empty() ? -1 : traceNumber(lines.back(), "t");
}

size_t clicksSince(const pipit::test::ScriptResult& r, double t0) {
  return chartest::since(r, t0, "effect", "\"file\":\"tap.mp3\"").size();
}

// A button for each scene of the menu's table.
const int kScenes = int(PlayArea::menuTable().boards.size());

TEST(CharacterMenu, OpensOnTheMonstersWithTheRowOfEightButtons) {
  auto r = run(kToCharacters + "dump open.json\n");
  Menu m = menuOf(r, "open.json");
  EXPECT_EQ(m.screen, "PlayArea");
  EXPECT_EQ(m.scene, "Animal_Monster");
  // ASSERT rather than EXPECT, because the loop below indexes the buttons by n - 1 and a short row
  // would be read past its end.
  ASSERT_EQ(m.buttons.size(), size_t(kScenes));
  for (int n = 1; n <= kScenes; ++n) {
    const chartest::Item& b = m.buttons[size_t(n - 1)];
    // The tag ties a button to its log line: tapping button 2 writes "tag =102", which the tests
    // below look for.
    EXPECT_EQ(b.tag, 100 + n);
    EXPECT_EQ(b.file, (n == 1 ? "Play_Button_On" : "Play_Button_Off") + std::to_string(n) + ".png");
    // 100 wide, 10 apart, from x -50 in the menu at (195, 687.5).
    EXPECT_NEAR(b.x, -50 + 110 * (n - 1), 1e-3) << n;
    // x is within the menu, cx on the screen. Button 3 has x -50 + 220 = 170 and cx 195 + 170 =
    // 365.
    EXPECT_NEAR(b.cx(), 195 - 50 + 110 * (n - 1), 1e-3) << n;
    EXPECT_NEAR(b.cy(), 687.5, 1e-3) << n;
  }
  EXPECT_EQ(m.white.opacity, 0);
  EXPECT_EQ(m.white.z, 5);
  EXPECT_EQ(m.panelZ, 30);
  ASSERT_EQ(m.characters.size(), 6u);
}

// Tall rows step by 125 instead of 110, so the eighth button stands at -100 + 875 = 775 within the
// menu.
TEST(CharacterMenu, TallScreensSpreadTheRowFromFurtherLeft) {
  auto r = run(chartest::kToCharactersTall + "dump open.json\n");
  Menu m = menuOf(r, "open.json");
  ASSERT_EQ(m.buttons.size(), size_t(kScenes));
  for (int n = 1; n <= kScenes; ++n)
    EXPECT_NEAR(m.buttons[size_t(n - 1)].x, -100 + 125 * (n - 1), 1e-3) << n;
}

TEST(CharacterMenu, AnotherButtonSwapsTheSceneAtThePeakOfTheFlash) {
  // The dumps fall about 0.3 s, 0.6 s and 1.6 s after the tap: while the white is rising, just
  // past its peak, and when the flash is over.
  auto r = run(kToCharacters + "tap " + chartest::buttonAt(2) +
               "\n"
               "wait 0.3\n"
               "dump rising.json\n"
               "wait 0.3\n"
               "dump peak.json\n"
               "wait 1.0\n"
               "dump after.json\n");
  double pressed = screenTimes(r, "PlayArea").front();
  // The button's own log line gives the moment of the press, from which the click and the swap are
  // timed.
  auto tags = r.events("log", "\"text\":\"tag =102\"");
  ASSERT_EQ(tags.size(), 1u);
  pressed = traceNumber(tags.front(), "t");
  EXPECT_EQ(clicksSince(r, pressed), 1u);

  // The buttons change at once, the scene at the peak: 0.1 s delay and 0.4 s to white.
  Menu rising = menuOf(r, "rising.json");
  EXPECT_EQ(rising.scene, "Animal_Monster");
  EXPECT_EQ(rising.buttons[0].file, "Play_Button_Off1.png");
  EXPECT_EQ(rising.buttons[1].file, "Play_Button_On2.png");
  EXPECT_GT(rising.white.opacity, 0);
  EXPECT_LT(rising.white.opacity, 255);
  // The swap lands on a frame, so 2.5 frames at 60 a second (about 0.04 s) are allowed either way.
  EXPECT_NEAR(layerTime(r, "Animation_Cat") - pressed, 0.5, 2.5 / 60);
  Menu peak = menuOf(r, "peak.json");
  EXPECT_EQ(peak.scene, "Animation_Cat");
  // The dump comes about 0.1 s after the swap, so the white need not be at its full 255 any more.
  EXPECT_GT(peak.white.opacity, 200);

  Menu after = menuOf(r, "after.json");
  EXPECT_EQ(after.white.opacity, 0);
  EXPECT_EQ(after.white.actions, 0);
  EXPECT_EQ(after.buttons[1].actions, 0); // the 0.8 pulse is over
  EXPECT_NEAR(after.buttons[1].scaleX, 1, 1e-6);
}

TEST(CharacterMenu, AChoiceDuringAFlashWinsBothSwaps) {
  // Cats, then frogs 0.2 s later: each flash swaps to the character chosen at its peak.
  auto r = run(kToCharacters + "tap " + chartest::buttonAt(2) + "\nwait 0.2\ntap " +
               chartest::buttonAt(3) + "\nwait 2\ndump after.json\n");
  // The first flash peaks at about 0.5 s, when the frogs are already chosen, and the second at
  // about 0.7 s. The frogs are therefore built twice and the cats not once.
  EXPECT_EQ(r.count("layer", "\"name\":\"Animation_Cat\""), 0u);
  EXPECT_EQ(r.count("layer", "\"name\":\"Animation_Frog\""), 2u);
  Menu after = menuOf(r, "after.json");
  EXPECT_EQ(after.scene, "Animation_Frog");
  EXPECT_EQ(after.buttons[1].file, "Play_Button_Off2.png");
  EXPECT_EQ(after.buttons[2].file, "Play_Button_On3.png");
  EXPECT_EQ(after.white.opacity, 0);
  EXPECT_EQ(after.white.actions, 0);
}

TEST(CharacterMenu, TheButtonOfTheSceneShownDoesNothing) {
  auto r = run(kToCharacters + "tap " + chartest::buttonAt(1) + "\nframes 2\ndump same.json\n");
  // The log line proves that the tap reached the button, so the missing click, flash and pulse are
  // the handler's choice and not a missed tap.
  EXPECT_EQ(r.count("log", "\"text\":\"tag =101\""), 1u);
  EXPECT_EQ(clicksSince(r, screenTimes(r, "PlayArea").front()), 0u);
  Menu same = menuOf(r, "same.json");
  EXPECT_EQ(same.white.actions, 0);
  EXPECT_EQ(same.buttons[0].actions, 0);
  // The one line is the scene built on arrival; a needless swap would add a second.
  EXPECT_EQ(r.count("layer", "\"name\":\"Animal_Monster\""), 1u);
}

TEST(CharacterMenu, ACharactersSoundPlaysOnOverTheFlash) {
  // Monster 4 answers with a sound; the cat button right after it flashes and swaps the scene.
  auto arrival = run(kToCharacters + "dump open.json\n");
  // Characters are numbered from 1 in the tests but stored from 0, so monster 4 is at index 3.
  const chartest::Item monster = menuOf(arrival, "open.json").characters.at(3);
  auto r = run(kToCharacters + chartest::tapAt(monster.cx(), monster.cy()) + "tap " +
               chartest::buttonAt(2) + "\nwait 1.5\n");
  double shown = screenTimes(r, "PlayArea").front();
  auto sounds = effectsSince(r, shown);
  // The cat button clicks too, yet one sound is expected: this list holds the characters' sounds
  // and not tap.mp3.
  ASSERT_EQ(sounds.size(), 1u);
  const std::string id = std::to_string(int(traceNumber(sounds.front(), "id")));
  // The closing brace ends the number, so id 4 does not also match the stop of id 41.
  EXPECT_EQ(r.count("effect_stop", "\"id\":" + id + "}"), 0u);
  EXPECT_TRUE(chartest::since(r, shown, "effects", "stop_all").empty());
  EXPECT_EQ(r.count("layer", "\"name\":\"Animation_Cat\""), 1u);
}

TEST(CharacterMenu, TheBackKeyStopsTheEffectsAndLeavesForTheLevelScreenThenOpensOnMonsters) {
  auto arrival = run(kToCharacters + choose(2) + "dump cats.json\n");
  // A first run finds the cat's hit shape. The tap then goes 30% up from its lower edge, on the
  // body, since a transparent point of the shape would miss.
  const chartest::Item cat = menuOf(arrival, "cats.json").hitSprites.at(0);
  auto r =
      run(kToCharacters + choose(2) + chartest::tapAt(cat.cx(), cat.box[1] + cat.box[3] * 0.3) +
          "key back\n"
          "wait 2.5\n"
          "tap 883 200\n"
          "wait 1.5\n"
          "dump again.json\n");
  auto stops = chartest::since(r, screenTimes(r, "PlayArea").front(), "effects", "stop_all");
  ASSERT_EQ(stops.size(), 1u);
  const double back = traceNumber(stops.front(), "t");
  size_t played = 0;
  // Only sounds up to the back key count, as the trace runs on into the second visit.
  for (const auto& line : effectsSince(r, screenTimes(r, "PlayArea").front()))
    played += traceNumber(line, "t") <= back;
  EXPECT_EQ(played, 1u) << "the cat's sound";
  auto clicks = r.events("effect", "\"file\":\"tap.mp3\"");
  bool clickAfterStop = false;
  // The times must be equal, which puts the key's click in the same frame as the stop.
  for (const auto& line : clicks)
    clickAfterStop |= traceNumber(line, "t") == back;
  EXPECT_TRUE(clickAfterStop);
  auto levels = screenTimes(r, "LevelScreen");
  // The first showing is on the way in, the second is the return, due within one frame of the key.
  ASSERT_EQ(levels.size(), 2u);
  EXPECT_GE(levels[1], back);
  EXPECT_LE(levels[1] - back, 1.0 / 60 + 1e-6);

  // The next visit starts at the monsters again.
  Menu again = menuOf(r, "again.json");
  EXPECT_EQ(again.scene, "Animal_Monster");
  EXPECT_EQ(again.buttons.at(0).file, "Play_Button_On1.png");
  EXPECT_EQ(again.buttons.at(1).file, "Play_Button_Off2.png");
}

TEST(CharacterMenu, KeysOtherThanBackDoNothing) {
  auto r = run(kToCharacters + "key 7\nkey 59\nwait 0.1\n");
  // The one showing is the visit on the way to the menu; leaving it would add another.
  EXPECT_EQ(screenTimes(r, "LevelScreen").size(), 1u);
  EXPECT_TRUE(chartest::since(r, screenTimes(r, "PlayArea").front(), "effects").empty());
}

// In-process: the menu's fixed-priority listener does not outlive the menu.
TEST(CharacterMenu, VisitingRepeatedlyLeavesNoListenerOfAnEarlierVisit) {
  // Director, globals and audio are shared by the whole process, so they are set up before the
  // first scene is made and put back at the end for the tests that follow.
  auto& director = eng::Director::instance();
  director.reset();
  eng::files::setAssetDir(PIPIT_ASSET_DIR);
  resetGlobalsForLaunch();
  eng::audio::init(eng::audio::Output::Headless);
  auto frames = [&](int n) {
    for (int k = 0; k < n; ++k)
      director.mainLoop(false);
  };
  director.runWithScene(createScreenScene(ScreenId::Level));
  frames(2);
  const size_t atLevel = director.getEventDispatcher().listenerCount();
  director.replaceScene(createScreenScene(ScreenId::Characters));
  frames(2);
  const size_t atMenu = director.getEventDispatcher().listenerCount();
  // Without this check the comparisons below would prove nothing, as they would also hold if the
  // menu added no listener.
  EXPECT_GT(atMenu, atLevel);
  for (int visit = 0; visit < 3; ++visit) {
    director.replaceScene(createScreenScene(ScreenId::Level));
    frames(2);
    // A listener left by the menu would show here at once, as atLevel + 1 on visit 0.
    EXPECT_EQ(director.getEventDispatcher().listenerCount(), atLevel) << visit;
    director.replaceScene(createScreenScene(ScreenId::Characters));
    frames(2);
    EXPECT_EQ(director.getEventDispatcher().listenerCount(), atMenu) << visit;
  }
  director.reset();
  eng::audio::shutdown();
  resetGlobalsForLaunch();
}

} // namespace

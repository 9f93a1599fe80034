// The category menu through the headless driver: its button row, the letters first on every
// visit, the flash that swaps boards (and the last choice winning), the button already shown,
// the back key, and the squeezed tall screen.
#include "Classes/sounds/SoundsScript.h"

#include "Classes/sounds/Sound_View.h"

#include <cmath>
#include <string>

namespace {

using pipit::test::dumpOf;
using pipit::test::run;
using pipit::test::since;
using pipit::test::timeOf;
using namespace soundtest;

// Returns the latest showing of the menu, since one run can open it twice; with none it records a
// failure and returns 0.
double menuShownAt(const pipit::test::ScriptResult& r) {
  auto shown = r.events("screen", "\"name\":\"Sound_View\"");
  EXPECT_FALSE(shown.empty());
  return shown.empty() ? 0 : timeOf(shown.back());
}

// firstX and step are in the Menu node's own coordinates. That node stands at x 195, so the normal
// first button is at 195 - 40 = 155, where buttonX taps; on the tall screen 195 - 155 = 40 is then
// squeezed around the centre 512 to 158.
struct MenuCase {
  const char* name;
  bool tall;
  double firstX, step, scaleX;
};
void PrintTo(const MenuCase& c, std::ostream* os) { *os << c.name; }

class MenuLayout : public ::testing::TestWithParam<MenuCase> {};

TEST_P(MenuLayout, NineButtonsInTheirMenuTheLettersBelowAndTheFlashAboveThem) {
  const MenuCase& c = GetParam();
  auto r = run((c.tall ? kToSoundsTall : kToSounds) + "dump menu.json\n");
  DumpNode root = dumpOf(r, "menu.json");
  const DumpNode& menu = menuOf(root);
  EXPECT_DOUBLE_EQ(menu.scaleX, c.scaleX);
  EXPECT_EQ(menu.findType("Setting_panel")->z, 30);
  const DumpNode* buttons = menu.findType("Menu");
  ASSERT_NE(buttons, nullptr);
  EXPECT_EQ(buttons->z, 5);
  EXPECT_DOUBLE_EQ(buttons->x, 195);
  EXPECT_DOUBLE_EQ(buttons->y, 690);
  // A button for each board of the menu's table.
  const int boards = int(Sound_View::menuTable().boards.size());
  ASSERT_EQ(buttons->children.size(), size_t(boards));
  for (int n = 1; n <= boards; ++n) {
    const DumpNode& b = buttons->children[size_t(n - 1)];
    EXPECT_EQ(b.tag, 100 + n);
    EXPECT_NEAR(b.x, c.firstX + c.step * (n - 1), 1e-3) << n;
    EXPECT_DOUBLE_EQ(b.y, 0);
    std::string image = (n == 1 ? "Sound_button_on" : "Sound_button_off") + std::to_string(n);
    EXPECT_EQ(b.image, image + ".png") << n;
  }
  EXPECT_EQ(boardOf(root).type, "Alphabet");
  EXPECT_EQ(boardOf(root).z, 0);
  // find returns a pointer into the dump. The drawing-order check below subtracts such pointers,
  // which has a meaning only while both the flash and the Menu node are direct elements of
  // menu.children.
  const DumpNode* white = menu.find([](const DumpNode& n) { return n.image == "WhiteScreen.png"; });
  ASSERT_NE(white, nullptr);
  EXPECT_EQ(white->opacity, 0);
  EXPECT_EQ(white->z, 5);
  // Drawn above the buttons: it comes after the menu among the children of z-order 5.
  EXPECT_GT(white - &menu.children.front(), buttons - &menu.children.front());
  EXPECT_EQ(boardTimes(r, "Alphabet").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Screens, MenuLayout,
                         ::testing::Values(MenuCase{"normal", false, -40, 97, 1},
                                           MenuCase{"tall", true, -155, 112, 0.75}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SoundMenu, TheCategoryAlreadyShownDoesNothing) {
  auto r = run(kToSounds + pressButton(1) + "wait 0.3\ndump menu.json\n");
  double t0 = menuShownAt(r);
  EXPECT_EQ(effectsSince(r, t0, "tap.mp3"), 0u);
  EXPECT_EQ(since(r, t0, "effects", "stop_all").size(), 0u);
  // This log line proves that the press reached the button, so the zero counts above mean it was
  // ignored and not missed.
  EXPECT_EQ(r.count("log", "\"text\":\"tag =101\""), 1u);
  DumpNode root = dumpOf(r, "menu.json");
  const DumpNode* white = root.find([](const DumpNode& n) { return n.image == "WhiteScreen.png"; });
  EXPECT_EQ(white->actions, 0);
  EXPECT_EQ(white->opacity, 0);
  EXPECT_EQ(boardTimes(r, "Alphabet").size(), 1u);
}

TEST(SoundMenu, AnotherCategoryStopsTheOldSoundsFlashesAndSwapsAtThePeak) {
  // A letter speaks first (bubble A at 150, 570), then the numbers are chosen while it does.
  auto r = run(kToSounds + "wait 1\n" + tapAt(150, 570) + pressButton(2) +
               "wait 0.1\ndump pressed.json\nwait 0.45\ndump white.json\nwait 1\n"
               "dump after.json\n");
  // Timed from the press: pressed.json is taken about 0.1 s later, white.json just after the peak
  // at 0.5 s, after.json past the flash's end at 1.4 s. The moment of the press is read from the
  // button's log line and not reckoned from the script.
  auto presses = r.events("log", "\"text\":\"tag =102\"");
  ASSERT_EQ(presses.size(), 1u);
  double pressed = timeOf(presses.front());
  auto stops = since(r, pressed, "effects", "stop_all");
  ASSERT_EQ(stops.size(), 1u);
  EXPECT_LT(timeOf(r.events("effect", "alphabet_1.mp3").front()), pressed);
  EXPECT_EQ(effectsSince(r, pressed, "tap.mp3"), 1u);

  // The buttons change at once, and the pressed one pulses down to 0.8.
  DumpNode at = dumpOf(r, "pressed.json");
  const DumpNode* buttons = menuOf(at).findType("Menu");
  EXPECT_EQ(buttons->children[0].image, "Sound_button_off1.png");
  EXPECT_EQ(buttons->children[1].image, "Sound_button_on2.png");
  EXPECT_LT(buttons->children[1].scaleX, 1.0);
  EXPECT_GT(buttons->children[1].actions, 0);
  // The buttons are already switched, but the old board stays until the flash hides the change.
  EXPECT_EQ(boardOf(at).type, "Alphabet");

  // The numbers come in at the peak of the flash, about 0.5 s after the press.
  auto numbers = boardTimes(r, "Number_View");
  ASSERT_EQ(numbers.size(), 1u);
  EXPECT_NEAR(numbers.front() - pressed, 0.5, 2.5 / 60);
  DumpNode white = dumpOf(r, "white.json");
  EXPECT_GE(white.find([](const DumpNode& n) { return n.image == "WhiteScreen.png"; })->opacity,
            250);
  EXPECT_EQ(boardOf(white).type, "Number_View");
  EXPECT_EQ(countType(menuOf(white), "Alphabet"), 0u) << "the old board is gone";

  // The flash is over 1.4 s after the press.
  DumpNode after = dumpOf(r, "after.json");
  const DumpNode* screen =
      after.find([](const DumpNode& n) { return n.image == "WhiteScreen.png"; });
  EXPECT_EQ(screen->opacity, 0);
  EXPECT_EQ(screen->actions, 0);
  EXPECT_DOUBLE_EQ(menuOf(after).findType("Menu")->children[1].scaleX, 1.0);
}

// The presses lie about 0.2 s apart and a flash peaks about 0.5 s after its press, so the first
// peak comes when category 5 is already chosen. Both flashes then bring in Shape_View, which
// enters twice while Color_View never appears; the single node left shows that the second entry
// replaced the first.
TEST(SoundMenu, TwoPressesDuringOneFlashLeaveTheLastChoice) {
  auto r =
      run(kToSounds + pressButton(3) + "wait 0.2\n" + pressButton(5) + "wait 2\ndump after.json\n");
  DumpNode after = dumpOf(r, "after.json");
  EXPECT_EQ(boardOf(after).type, "Shape_View");
  EXPECT_EQ(countType(menuOf(after), "Shape_View"), 1u);
  EXPECT_EQ(boardTimes(r, "Color_View").size(), 0u) << "each flash swaps to the choice of its peak";
  EXPECT_EQ(boardTimes(r, "Shape_View").size(), 2u);
  const DumpNode* buttons = menuOf(after).findType("Menu");
  EXPECT_EQ(buttons->children[2].image, "Sound_button_off3.png");
  EXPECT_EQ(buttons->children[4].image, "Sound_button_on5.png");
  EXPECT_EQ(after.find([](const DumpNode& n) { return n.image == "WhiteScreen.png"; })->opacity, 0);
}

TEST(SoundMenu, TheBackKeyLeavesForTheLevelScreenAndTheLettersComeFirstOnTheNextVisit) {
  auto r = run(kToSounds + toCategory(4) +
               "key back\nwait 2.5\ntap 643 540\nwait 1\n"
               "dump again.json\n");
  // The level screen is also shown on the way in, before the menu runs at about 5.67 s; searching
  // from 6 s leaves just the showing caused by the back key.
  auto level = pipit::test::since(r, 6, "screen", "\"name\":\"LevelScreen\"");
  ASSERT_EQ(level.size(), 1u);
  double left = timeOf(level.front());
  // The window opens 0.02 s early, a little more than one frame, so that a stop or tap sound
  // logged just before the screen change is still counted.
  EXPECT_EQ(since(r, left - 0.02, "effects", "stop_all").size(), 1u);
  // At least one and not exactly one: the window runs to the end of the script and takes in the
  // later tap on the level card.
  EXPECT_GE(effectsSince(r, left - 0.02, "tap.mp3"), 1u);
  EXPECT_EQ(r.events("screen", "\"name\":\"Sound_View\"").size(), 2u);
  DumpNode again = dumpOf(r, "again.json");
  EXPECT_EQ(boardOf(again).type, "Alphabet");
  EXPECT_EQ(menuOf(again).findType("Menu")->children[0].image, "Sound_button_on1.png");
  EXPECT_EQ(menuOf(again).findType("Menu")->children[3].image, "Sound_button_off4.png");
}

} // namespace

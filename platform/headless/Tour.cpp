#include "platform/headless/Tour.h"

#include "Classes/characters/PlayArea.h"
#include "Classes/sounds/Sound_View.h"
#include "engine/core/Log.h"

#include <span>

namespace pipit::headless {
namespace {
// The tour in the order a child would go. Every tap that leads somewhere is aimed at its button
// or card by name (`tap @NAME X Y`), so the tour finds it at any screen size; X Y is where it
// lands at the default size, so the tour's run there stays what it always was. Taps on what a
// screen shows (a drum, a bubble, a character) are design points.

// The splash, the main screen and its taps, the level screen, the song screen.
constexpr const char* kOpening =
    // The splash, then the main screen once its entry animation has settled.
    "start\n"
    "wait 0.5\n"
    "shot 01-splash.png\n"
    "wait 3.5\n"
    "shot 02-main.png\n"
    // The bee, the rabbit and the title react to taps.
    "tap 781 200\n"
    "tap 317 250\n"
    "tap 519 700\n"
    "wait 0.6\n"
    "shot 03-main-tapped.png\n"
    // The play button leads to the level screen; its cards fly in.
    "tap @mainplay.png 615.33 436.41\n"
    "wait 2.5\n"
    "shot 04-level.png\n"
    // The songs card opens the song screen under its chooser.
    "tap @Level_Thumb2.png 412.67 200\n"
    "wait 1.5\n"
    "shot 05-songs-chooser.png\n"
    // Twinkle: DO DO SO right, RE wrong, then SO on the guitar.
    "tap @\"Twinkle Twinkle Little Star\" 280 583\n"
    "wait 1.8\n"
    "tap 78.22 220\n"
    "wait 0.35\n"
    "tap 78.22 220\n"
    "wait 0.35\n"
    "tap 562.22 220\n"
    "wait 0.35\n"
    "tap 199.22 220\n"
    "wait 0.35\n"
    "tap @Song_button_Off4.png 538.54 694\n"
    "wait 0.5\n"
    "tap 562.22 220\n"
    "wait 0.1\n"
    "shot 05b-songs-play.png\n"
    "wait 1\n"
    // Daddy Finger, the shortest song, played through to its celebration, three notes a line.
    "tap @Song_button_Off1.png 214.54 694\n"
    "wait 1.7\n"
    "tap @\"Daddy Finger\" 280 183\n"
    "wait 1.8\n"
    "tap 78.22 220\nwait 0.35\ntap 199.22 220\nwait 0.35\ntap 320.22 220\nwait 0.35\n"
    "tap 78.22 220\nwait 0.35\ntap 78.22 220\nwait 0.35\ntap 199.22 220\nwait 0.35\n"
    "tap 320.22 220\nwait 0.35\ntap 78.22 220\nwait 0.35\ntap 320.22 220\nwait 0.35\n"
    "tap 441.22 220\nwait 0.35\ntap 562.22 220\nwait 0.35\ntap 320.22 220\nwait 0.35\n"
    "tap 441.22 220\nwait 0.35\ntap 562.22 220\nwait 0.35\ntap 562.22 220\nwait 0.35\n"
    "tap 683.22 220\nwait 0.35\ntap 562.22 220\nwait 0.35\ntap 441.22 220\nwait 0.35\n"
    "tap 320.22 220\nwait 0.35\ntap 78.22 220\nwait 0.35\ntap 562.22 220\nwait 0.35\n"
    "tap 683.22 220\nwait 0.35\ntap 562.22 220\nwait 0.35\ntap 441.22 220\nwait 0.35\n"
    "tap 320.22 220\nwait 0.35\ntap 78.22 220\nwait 0.35\ntap 320.22 220\nwait 0.35\n"
    "tap 562.22 220\nwait 0.35\ntap 78.22 220\nwait 0.35\n"
    "wait 0.6\n"
    "shot 05c-songs-celebration.png\n"
    "wait 4.5\n"
    // London Bridge by itself, from its first note to its celebration, then the letter labels.
    "tap @Song_button_Off1.png 214.54 694\n"
    "wait 1.7\n"
    "tap @\"London Bridge\" 750 183\n"
    "wait 1.8\n"
    "tap @Song_button_Off2.png 322.54 694\n"
    "wait 6.2\n"
    "shot 05d-songs-autoplay.png\n"
    "wait 24\n"
    "tap @songcde.png 970 454\n"
    "wait 0.5\n"
    "shot 05e-songs-letters.png\n"
    "key back\n"
    "wait 2\n";

// Card 1: the instruments, each chosen from the row along the bottom, then the settings panel.
constexpr const char* kInstruments =
    // The drum kit first: three parts struck.
    "tap @Level_Thumb1.png 150 540\n"
    "wait 1.5\n"
    "tap 383 302\n"
    "wait 0.2\n"
    "tap 730 340\n"
    "wait 0.2\n"
    "tap 956 560\n"
    "wait 0.1\n"
    "shot 06-drum.png\n"
    // The piano: a glide across the white keys, then a black key.
    "tap @Inst_Thumb_Off2.png 361 696\n"
    "wait 1.5\n"
    "tap 245 150\n"
    "wait 0.2\n"
    "down 140 150\n"
    "move 250 150\n"
    "frames 4\n"
    "move 360 150\n"
    "frames 4\n"
    "move 460 150\n"
    "frames 4\n"
    "move 560 150\n"
    "frames 4\n"
    "shot 07-piano.png\n"
    "up 560 150\n"
    "tap 194 300\n"
    "wait 0.1\n"
    // The guitar: a neck button and a string.
    "tap @Inst_Thumb_Off3.png 479 696\n"
    "wait 1.5\n"
    "tap 150 435\n"
    "wait 0.2\n"
    "tap 440 377\n"
    "wait 0.1\n"
    "shot 08-guitar.png\n"
    // The trumpet: two keys.
    "tap @Inst_Thumb_Off4.png 597 696\n"
    "wait 1.5\n"
    "tap 363 437\n"
    "wait 0.2\n"
    "tap 503 437\n"
    "wait 0.1\n"
    "shot 09-trumpet.png\n"
    // The xylophone: two bars.
    "tap @Inst_Thumb_Off5.png 715 696\n"
    "wait 1.5\n"
    "tap 117 354\n"
    "wait 0.2\n"
    "tap 461 356\n"
    "wait 0.1\n"
    "shot 10-xylophone.png\n"
    // The settings panel opens and closes; the back key returns to the level screen.
    "tap @Setting.png 52 716\n"
    "wait 0.5\n"
    "shot 11-settings.png\n"
    "tap @Setting_close.png 514 144\n"
    "wait 0.5\n"
    "key back\n"
    "wait 0.5\n"
    "shot 12-level-again.png\n";

// What the tour does on a board or a character scene once it shows: taps on what it shows and a
// screenshot. Board n at n - 1; a board the tour has no row for gets a screenshot of its own.
constexpr const char* kBoardVisits[] = {
    // The letters: bubble A pops, then its letter answers again with a sparkle.
    "tap 150 570\n"
    "wait 0.5\n"
    "tap 150 570\n"
    "wait 0.1\n"
    "shot sounds-01-letters.png\n",
    // The numbers: two bubbles popped.
    "tap 105 565\n"
    "wait 0.1\n"
    "tap 365 565\n"
    "wait 0.1\n"
    "shot sounds-02-numbers.png\n",
    // The colours: a balloon bounces and throws its note.
    "tap 435 300\n"
    "wait 0.2\n"
    "shot sounds-03-colours.png\n",
    // The flags: one squeezes and sparkles.
    "tap 710 516\n"
    "wait 0.15\n"
    "shot sounds-04-flags.png\n",
    // The shapes pop in; the star and the heart answer.
    "tap 298 460\n"
    "tap 722 240\n"
    "wait 0.3\n"
    "shot sounds-05-shapes.png\n",
    // The toys: the robot speaks twice.
    "tap 130 190\n"
    "wait 0.3\n"
    "shot sounds-06-toys.png\n",
    // The vehicles: the train drives off and comes back.
    "tap 460 371\n"
    "wait 1.0\n"
    "shot sounds-07-vehicles.png\n"
    "wait 3\n",
    // The animals answer as the finger goes down.
    "tap 307 537\n"
    "wait 0.3\n"
    "shot sounds-08-animals.png\n",
    // The birds.
    "tap 756 190\n"
    "wait 0.3\n"
    "shot sounds-09-birds.png\n",
};

constexpr const char* kSceneVisits[] = {
    // The monsters: one is tapped twice, 1.5 s apart: "Tap", then "Tap2".
    "shot 13-characters-monsters.png\n"
    "tap 366 244\n"
    "wait 1.5\n"
    "tap 366 244\n"
    "wait 0.1\n"
    "tap 602 270\n"
    "wait 0.3\n"
    "shot 14-monsters-tapped.png\n",
    // The cats: two found by the pixels of their hidden hit shapes.
    "tap 376 183\n"
    "wait 0.2\n"
    "tap 608 139\n"
    "wait 0.3\n"
    "shot 15-cats.png\n",
    // The frogs.
    "tap 421 177\n"
    "wait 0.2\n"
    "tap 706 277\n"
    "wait 0.3\n"
    "shot 16-frogs.png\n",
    // The pandas.
    "tap 573 429\n"
    "wait 0.2\n"
    "tap 732 164\n"
    "wait 0.3\n"
    "shot 17-pandas.png\n",
    // The cows, under their drifting clouds.
    "tap 931 196\n"
    "wait 0.2\n"
    "tap 432 292\n"
    "wait 0.3\n"
    "shot 18-cows.png\n",
    // The penguins: pixel hit shapes too.
    "tap 374 212\n"
    "wait 0.2\n"
    "tap 912 363\n"
    "wait 0.3\n"
    "shot 19-penguins.png\n",
    // The Santa figures, under falling snow.
    "tap 396 259\n"
    "wait 0.2\n"
    "tap 940 384\n"
    "wait 0.3\n"
    "shot 20-santas.png\n",
    // The snowmen.
    "tap 462 223\n"
    "wait 0.2\n"
    "tap 926 364\n"
    "wait 0.3\n"
    "shot 21-snowmen.png\n",
};

// A menu of boards from its card: every button of its table in turn (board 1 shows first), each
// board visited as `visits` says, then the back key. The boards come from the menu's own table,
// so a new board is visited with no change here.
std::string visitMenu(const char* card, const BoardMenuTable& menu,
                      std::span<const char* const> visits, const char* shotName, const char* back) {
  std::string script = eng::format("wait 2\ntap @%s\nwait 1.5\n", card);
  for (int n = 1; n <= int(menu.boards.size()); ++n) {
    if (n > 1) script += "tap @" + eng::format(menu.buttonOff, n) + "\nwait 1.5\n";
    script += n <= int(visits.size()) ? std::string(visits[size_t(n - 1)])
                                      : eng::format("wait 0.3\nshot %s-%02d.png\n", shotName, n);
  }
  return script + back;
}

} // namespace

std::string tourScript() {
  std::string script = kOpening;
  script += kInstruments;
  // Card 3, the sounds: the nine boards, then back to the level screen.
  script += visitMenu("Level_Thumb3.png 643 540", Sound_View::menuTable(), kBoardVisits, "sounds",
                      "key back\nwait 2.5\n");
  // Card 4, the characters: the eight scenes, then back to the level screen.
  script += visitMenu("Level_Thumb4.png 883 200", PlayArea::menuTable(), kSceneVisits, "characters",
                      "key back\nwait 0.5\n");
  script += "quit\n";
  return script;
}

} // namespace pipit::headless

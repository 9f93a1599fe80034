// The song screen's chooser, toggle, animals, buttons and back key through the headless driver.
#include "Classes/songs/SongScript.h"

#include "Classes/songs/SongCatalogue.h"

#include <cmath>
#include <string>

namespace {

using namespace songtest;

TEST(SongChooser, OpensOverTheStripAndTakesNoKeyTaps) {
  // Keys 1 and 8 below the lowest name panels.
  auto r = run(kToSongs + "dump open.json\n" + "tap " + at(keyX(1), 130) + "\ntap " +
               at(keyX(8), 130) + "\n" +
               "tap 512 60\n"  // below the chooser panel
               "tap 512 384\n" // on the panel, between the name columns
               "wait 0.5\n"
               "dump after.json\n");
  SongDump open = screenOf(r, "open.json");
  ASSERT_NE(open.dimmer(), nullptr);
  EXPECT_EQ(open.dimmer()->opacity, 255);
  EXPECT_EQ(open.dimmer()->z, 3);
  const Node* chooser = open.chooser();
  ASSERT_NE(chooser, nullptr);
  EXPECT_EQ(chooser->z, 5);
  EXPECT_DOUBLE_EQ(chooser->y, 0);
  // Ten name panels in two columns of five, each holding its title in a 380-point box.
  std::vector<const Node*> panels;
  for (const Node& c : chooser->children)
    if (c.image == "songnamepanel.png") panels.push_back(&c);
  // One panel per song of the catalogue, its title in it.
  auto catalogue = songs::songCatalogue();
  ASSERT_EQ(panels.size(), catalogue.size());
  for (int m = 1; m <= int(catalogue.size()); ++m) {
    const Node* p = panels[size_t(m - 1)];
    EXPECT_DOUBLE_EQ(p->x, m <= 5 ? 280 : 750) << m;
    EXPECT_DOUBLE_EQ(p->y, 583 - 100 * ((m - 1) % 5)) << m;
    ASSERT_EQ(p->children.size(), 1u);
    EXPECT_EQ(p->children[0].text, catalogue[size_t(m - 1)].title);
  }
  // The first title above the strip, the settings panel on top, the marker not yet shown.
  ASSERT_NE(open.title(), nullptr);
  EXPECT_EQ(open.title()->text, "Twinkle Twinkle Little Star");
  EXPECT_EQ(open.marker()->scaleX, 0);
  EXPECT_EQ(open.count([](const Node& n) { return n.type == "Setting_panel" && n.z == 30; }), 1u);

  // Nothing sounded, nothing moved, no song loaded.
  EXPECT_EQ(played(r, "Piano_white").size(), 0u);
  EXPECT_EQ(effects(r, "tap.mp3", 4.6), 0u);
  EXPECT_EQ(r.count("log", "Selectd_Song"), 0u);
  SongDump after = screenOf(r, "after.json");
  EXPECT_EQ(after.key(1)->actions, 0);
  EXPECT_EQ(after.dimmer()->opacity, 255);
  EXPECT_EQ(after.chooser()->y, 0);
}

TEST(SongChooser, TheCloseButtonStartsTheSongAlreadySelected) {
  // Song 1 on the first visit; touches while the dimmer fades are not claimed at all.
  auto r = run(kToSongs + kTapClose + "wait 0.6\n" + kTapToggle + tapButton(4) +
               "dump fading.json\n"
               "wait 1.2\n"
               "dump playing.json\n");
  EXPECT_EQ(r.count("log", "Selectd_Song 1"), 1u);
  EXPECT_EQ(effects(r, "tap.mp3", 4.6), 1u); // the close button's own click
  SongDump fading = screenOf(r, "fading.json");
  EXPECT_GT(fading.dimmer()->actions, 0);
  SongDump playing = screenOf(r, "playing.json");
  EXPECT_EQ(playing.dimmer()->opacity, 0);
  EXPECT_EQ(playing.dimmer()->actions, 0);
  EXPECT_GT(playing.chooser()->y, 1500); // swung up out of sight
  EXPECT_EQ(playing.toggle()->image, "songcde.png");
  EXPECT_EQ(playing.button(4)->image, "Song_button_Off4.png");
  EXPECT_EQ(playing.title()->text, "Twinkle Twinkle Little Star");
  const Node* marker = playing.marker();
  EXPECT_EQ(marker->image, "1musicnote1.png");
  EXPECT_NEAR(marker->x, keyX(1), 1e-3);
  EXPECT_NEAR(marker->scaleX, 1, 1e-6);
}

TEST(SongChooser, EverySongOfTheCatalogueIsChosenByItsTitleAndStartsOnItsFirstNote) {
  // Each song's panel found by its title, in one visit: the chooser opened again after each.
  auto catalogue = songs::songCatalogue();
  std::string script = kToSongs;
  for (size_t m = 0; m < catalogue.size(); ++m)
    script += std::string(m == 0 ? "" : tapButton(1) + "wait 1.7\n") + "tap @\"" +
              catalogue[m].title + "\"\nwait 1.8\ndump song" + std::to_string(m + 1) + ".json\n";
  auto r = run(script);
  ASSERT_EQ(r.rc, 0) << r.error;
  for (int m = 1; m <= int(catalogue.size()); ++m) {
    SCOPED_TRACE(m);
    EXPECT_EQ(r.count("log", "\"Selectd_Song " + std::to_string(m) + "\""), 1u);
    SongDump chosen = screenOf(r, "song" + std::to_string(m) + ".json");
    EXPECT_EQ(chosen.title()->text, catalogue[size_t(m - 1)].title);
    EXPECT_EQ(chosen.marker()->image,
              "1musicnote" + std::to_string(songs::songNotes(m)[0]) + ".png");
  }
}

TEST(SongChooser, SelectdSongOutlivesTheScreen) {
  // Choosing song 9, leaving and coming back: the new screen shows the first title until the
  // chooser is closed, and closing it starts song 9 again.
  auto r = run(kToSongs + choose(9) +
               "key back\n"
               "wait 1.5\n"
               "tap 412 200\n"
               "wait 1.5\n"
               "dump again.json\n" +
               kTapClose + "wait 1.8\n" + "dump closed.json\n");
  EXPECT_EQ(r.count("log", "Selectd_Song 9"), 2u);
  EXPECT_EQ(screenOf(r, "again.json").title()->text, "Twinkle Twinkle Little Star");
  SongDump closed = screenOf(r, "closed.json");
  EXPECT_EQ(closed.title()->text, "Jingle Bell");
  EXPECT_EQ(closed.marker()->image, "1musicnote3.png"); // Jingle Bell starts on MI
}

TEST(SongToggle, TwiceReturnsToSolfegeEachChangeComingAfterThreeTenthsOfASecond) {
  auto r = run(kToSongs + choose(1) + kTapToggle + "wait 0.2\ndump early.json\nwait 0.15\n" +
               "dump letters.json\n" + kTapToggle + "wait 0.35\ndump solfege.json\n");
  auto labels = [](const SongDump& s, int n) {
    const Node* key = s.key(n);
    EXPECT_EQ(key->children.size(), 2u);
    return std::make_pair(&key->children.at(0), &key->children.at(1));
  };
  struct Case {
    const char* dump;
    const char* toggleImage;
    int tag;
    bool solfegeShown;
  };
  const Case cases[] = {{"early.json", "songdoreme.png", 1, true},
                        {"letters.json", "songdoreme.png", 1, false},
                        {"solfege.json", "songcde.png", 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dump);
    SongDump s = screenOf(r, c.dump);
    EXPECT_EQ(s.toggle()->image, c.toggleImage);
    EXPECT_EQ(s.toggle()->tag, c.tag);
    for (int n = 1; n <= 8; ++n) {
      auto [solfege, letter] = labels(s, n);
      EXPECT_EQ(solfege->visible, c.solfegeShown) << n;
      EXPECT_EQ(letter->visible, !c.solfegeShown) << n;
    }
  }
  SongDump s = screenOf(r, "solfege.json");
  const char* letters[8] = {"C", "D", "E", "F", "G", "A", "B", "C"};
  const char* names[8] = {"DO", "RE", "MI", "FA", "SO", "LA", "TI", "DO"};
  for (int n = 1; n <= 8; ++n) {
    auto [solfege, letter] = labels(s, n);
    EXPECT_EQ(solfege->text, names[n - 1]);
    EXPECT_EQ(letter->text, letters[n - 1]);
  }
  // Two clicks, and a toggle tap writes no touch line of its own.
  EXPECT_EQ(effects(r, "tap.mp3", 6.5), 2u);
  size_t touchLines = r.count("log", "Vec2(481.05,440.00)");
  EXPECT_EQ(touchLines, 1u); // the name panel's tap on the way in
}

TEST(SongAnimals, ATappedAnimalBobsAndSpeaksOnceUntilItIsStill) {
  auto r = run(kToSongs + choose(1) + "dump still.json\n");
  SongDump still = screenOf(r, "still.json");
  // Eight animals 121 apart at y 450, scale 0.6, each on its idle queue.
  const char* skeletons[8] = {"Panda.json", "Song_Lion.json", "Hippo.json",  "leopard.json",
                              "Fox.json",   "Tiger.json",     "Monkey.json", "Cat_s.json"};
  for (int i = 1; i <= 8; ++i) {
    const Node* a = still.animal(i);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->skeleton, skeletons[i - 1]);
    EXPECT_DOUBLE_EQ(a->x, 94 + 121 * (i - 1));
    EXPECT_DOUBLE_EQ(a->y, 450);
    EXPECT_NEAR(a->scaleX, 0.6, 1e-6);
    EXPECT_TRUE(a->anim == "Idle" || a->anim == "Idle_EB") << a->anim;
    EXPECT_GT(a->queued, 600);
  }
  const Node* lion = still.animal(2);
  std::string tap = "tap " + at(lion->centreX(), lion->centreY()) + "\n";
  auto r2 = run(kToSongs + choose(1) + tap + "wait 0.1\ndump bob.json\n" + tap + "wait 0.3\n" +
                tap + "wait 0.1\n");
  SongDump bob = screenOf(r2, "bob.json");
  EXPECT_LT(bob.animal(2)->y, 450);
  EXPECT_EQ(bob.animal(2)->actions, 1);
  EXPECT_EQ(bob.animal(1)->actions, 0);
  // The second tap fell on a busy lion; the third, after the 0.3 s bob, speaks again.
  EXPECT_EQ(effects(r2, "Animal_v_Sound5.mp3"), 2u);
  EXPECT_EQ(effects(r2, "panda_1.mp3"), 0u);
}

TEST(SongButtons, InstrumentsChooseTheNoteSoundsAndTheSelectedOneDoesNothing) {
  // Song 5 starts DO RE MI DO: one note on each instrument, after a tap on the selected one.
  auto r = run(kToSongs + choose(5) + "dump start.json\n" + tapButton(3) + "wait 0.5\n" +
               "dump same.json\n" + tapKey(1) + "wait 0.35\n" + tapButton(4) + "wait 0.5\n" +
               "dump guitar.json\n" + tapKey(2) + "wait 0.35\n" + tapButton(6) + "wait 0.5\n" +
               tapKey(3) + "wait 0.35\n" + tapButton(5) + "wait 0.5\n" + tapKey(1) + "wait 0.35\n");
  SongDump start = screenOf(r, "start.json");
  for (int p = 1; p <= 6; ++p) {
    SCOPED_TRACE(p);
    const Node* b = start.button(p);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->image,
              (p == 3 ? "Song_button_On" : "Song_button_Off") + std::to_string(p) + ".png");
    EXPECT_EQ(b->opacity, p == 3 ? 254 : 255);
    EXPECT_NEAR(b->x, 214.54 + 108 * (p - 1), 1e-3);
    EXPECT_NEAR(b->y, 694.49, 1e-3);
  }
  // The selected button: no click, no pulse.
  SongDump same = screenOf(r, "same.json");
  EXPECT_EQ(same.button(3)->actions, 0);
  SongDump guitar = screenOf(r, "guitar.json");
  EXPECT_EQ(guitar.button(3)->image, "Song_button_Off3.png");
  EXPECT_EQ(guitar.button(3)->opacity, 255);
  EXPECT_EQ(guitar.button(4)->image, "Song_button_On4.png");
  EXPECT_EQ(guitar.button(4)->opacity, 254);
  EXPECT_EQ(notesOf(played(r, "Piano_white")), std::vector<int>{1});
  EXPECT_EQ(notesOf(played(r, "Guitar_")), std::vector<int>{2});
  EXPECT_EQ(notesOf(played(r, "Level_key")), std::vector<int>{3});
  EXPECT_EQ(notesOf(played(r, "Trumpet_")), std::vector<int>{1});
  // The song panel, then three instrument changes.
  EXPECT_EQ(effects(r, "tap.mp3", 4.6), 4u);
}

TEST(SongScreen, TheBackKeyReturnsToTheLevelScreenAndEndsAutoplay) {
  auto r = run(kToSongs + choose(1) + tapButton(2) + "wait 1.2\n" + "key back\n" + "wait 3\n");
  auto stops = r.events("effects", "stop_all");
  ASSERT_FALSE(stops.empty());
  double back = timeOf(stops.back());
  auto levels = r.events("screen", "\"name\":\"LevelScreen\"");
  ASSERT_EQ(levels.size(), 2u);
  EXPECT_NEAR(timeOf(levels.back()), back, 2 * kFrame + 1e-6);
  auto notes = played(r, "Piano_white");
  EXPECT_EQ(notes.size(), 2u);
  for (const Played& p : notes)
    EXPECT_LT(p.t, back);
  EXPECT_EQ(effects(r, "tap.mp3", back), 1u);
}

TEST(SongScreen, ATallScreenStartsTheButtonsFurtherLeftAndWiderApartAndSqueezes) {
  auto r = run("size 1136 640\n"
               "start\n"
               "wait 2.5\n"
               "tap 589 436\n"
               "wait 1.5\n"
               "tap 422 200\n"
               "wait 1.5\n"
               "dump tall.json\n");
  SongDump tall = screenOf(r, "tall.json");
  EXPECT_NEAR(tall.layer().scaleX, 0.75, 1e-6);
  EXPECT_NEAR(tall.layer().scaleY, 1, 1e-6);
  for (int p = 1; p <= 6; ++p)
    EXPECT_NEAR(tall.button(p)->x, 144.54 + 143 * (p - 1), 1e-3) << p;
}

} // namespace

// Playing the song screen through the headless driver: right and wrong taps, the marker, the
// animals' hops, the celebration, autoplay, and the moment between a last right tap and the
// marker's move. Two cases that need nodes moved or read directly build the screen in-process.
#include "Classes/songs/SongScript.h"
#include "support/InProcessScreen.h"

#include "Classes/app/mHelper.h"
#include "Classes/songs/SongCatalogue.h"
#include "Classes/songs/Song_View.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "skeleton/node/SkeletonNode.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace songtest;

std::vector<int> song(int m) {
  auto notes = songs::songNotes(m);
  return {notes.begin(), notes.end()};
}

// Right taps on notes [from, to) of song m (0-based), each given time to land.
std::string playAlong(int m, size_t from, size_t to) {
  std::vector<int> notes = song(m);
  std::string s;
  for (size_t i = from; i < to && i < notes.size(); ++i)
    s += tapKey(notes[i]) + "wait 0.35\n";
  return s;
}

std::vector<int> slice(const std::vector<int>& v, size_t from, size_t to = std::string::npos) {
  return {v.begin() + long(from), v.begin() + long(std::min(to, v.size()))};
}

// --- play-along ---------------------------------------------------------------------------------

TEST(SongPlayAlong, TheMarkerDropsOntoTheKeyOfEachNextNote) {
  // Daddy Finger opens DO RE MI DO DO RE MI DO: a repeated note among them.
  std::string script = kToSongs + choose(5) + "dump note1.json\n";
  for (int i = 0; i < 7; ++i)
    script += tapKey(song(5)[size_t(i)]) + "wait 0.35\n" + "dump note" + std::to_string(i + 2) +
              ".json\n";
  auto r = run(script);
  for (int i = 1; i <= 8; ++i) {
    SCOPED_TRACE(i);
    SongDump s = screenOf(r, "note" + std::to_string(i) + ".json");
    int n = song(5)[size_t(i - 1)];
    const Node* marker = s.marker();
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->image, "1musicnote" + std::to_string(n) + ".png");
    EXPECT_NEAR(marker->x, keyX(n), 1e-3);
    EXPECT_NEAR(marker->y, 252.22, 1e-3);
    EXPECT_NEAR(marker->scaleX, 1, 1e-6);
    EXPECT_TRUE(marker->visible);
  }
  EXPECT_EQ(notesOf(played(r, "Piano_white")), slice(song(5), 0, 7));
  EXPECT_EQ(bitCounts(r), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));

  // The strip: keys edge to edge from 78.22 at 252.22, both labels at (w / 2 - 2, 100) inside.
  SongDump s = screenOf(r, "note1.json");
  for (int n = 1; n <= 8; ++n) {
    const Node* key = s.key(n);
    EXPECT_EQ(key->image, "songkey" + std::to_string(n) + "off.png");
    EXPECT_NEAR(key->x, keyX(n), 1e-3);
    EXPECT_NEAR(key->y, 252.22, 1e-3);
    for (const Node& label : key->children) {
      EXPECT_NEAR(label.x, 121.0 / 2 - 2, 1e-3);
      EXPECT_NEAR(label.y, 100, 1e-3);
    }
  }
}

TEST(SongPlayAlong, ARightTapSoundsHopsFlashesAndMovesTheMarkerAFifthOfASecondLater) {
  auto r = run(kToSongs + choose(1) + tapKey(1) + "dump tapped.json\n" + "wait 0.12\n" +
               "dump before.json\n" + "wait 0.2\n" + "dump after.json\n");
  SongDump tapped = screenOf(r, "tapped.json");
  const Node* key = tapped.key(1);
  EXPECT_EQ(key->image, "songkey1on.png");
  EXPECT_EQ(key->actions, 2); // the frames and the fade
  EXPECT_EQ(key->children.at(0).actions, 1);
  EXPECT_EQ(key->children.at(1).actions, 1); // the hidden letter bounces too
  EXPECT_EQ(tapped.marker()->scaleX, 0);
  const Node* panda = tapped.animal(1);
  EXPECT_EQ(panda->anim, "Tap");
  EXPECT_EQ(panda->queued, 700);
  EXPECT_EQ(panda->actions, 2); // the hop and its 1.33 s guard
  EXPECT_EQ(tapped.animal(2)->actions, 0);
  EXPECT_EQ(effects(r, "Piano_white1.mp3"), 1u);
  // The marker stays down until SetMusic, then drops onto key 1 again (the song goes 1 1).
  SongDump before = screenOf(r, "before.json");
  EXPECT_EQ(before.marker()->scaleX, 0);
  EXPECT_LT(before.key(1)->opacity, 200);
  EXPECT_EQ(bitCounts(r), (std::vector<int>{0, 1}));
  SongDump after = screenOf(r, "after.json");
  EXPECT_NEAR(after.marker()->scaleX, 1, 1e-6);
  EXPECT_EQ(after.key(1)->image, "songkey1off.png");
  EXPECT_EQ(after.key(1)->opacity, 255);
}

TEST(SongPlayAlong, ARepeatedNoteWaitsForTheKeyAndAWrongTapOnlyFlashes) {
  // Twinkle opens DO DO SO. The second DO is struck at 0.12 s (key busy), 0.23 s (the marker
  // has moved on, the key is still busy) and 0.35 s (right). Then DO again, now wrong, and a
  // tap on SO inside the next 0.2 s window, also wrong: the marked note is still the old one.
  auto r = run(kToSongs + choose(1) + tapKey(1) + "wait 0.1\n" + tapKey(1) + "wait 0.1\n" +
               tapKey(1) + "wait 0.1\n" + tapKey(1) + "wait 0.35\n" + tapKey(1) +
               "dump wrong.json\n" + "wait 0.35\n" + tapKey(5) + tapKey(6) + "wait 0.35\n" +
               tapKey(5) + "wait 0.35\n" + "dump end.json\n");
  EXPECT_EQ(notesOf(played(r, "Piano_white")), (std::vector<int>{1, 1, 5, 5}));
  EXPECT_EQ(bitCounts(r), (std::vector<int>{0, 1, 2, 3, 4}));
  // The wrong tap: the key's flash and its labels' bounce, nothing else.
  SongDump wrong = screenOf(r, "wrong.json");
  EXPECT_EQ(wrong.key(1)->image, "songkey1on.png");
  EXPECT_EQ(wrong.key(1)->actions, 2);
  EXPECT_EQ(wrong.key(1)->children.at(1).actions, 1);
  EXPECT_EQ(wrong.marker()->image, "1musicnote5.png");
  EXPECT_NEAR(wrong.marker()->x, keyX(5), 1e-3);
  EXPECT_NEAR(wrong.marker()->scaleX, 1, 1e-6);
  EXPECT_EQ(wrong.marker()->actions, 0);
  SongDump end = screenOf(r, "end.json");
  EXPECT_EQ(end.marker()->image, "1musicnote6.png");
}

// Two fingers down in one frame, each key judged on its own: the marked DO sounds and moves the
// marker, the other key only flashes. With mHelper::SetMultiTouch(false) the second finger's key
// is not even flashed.
TEST(SongPlayAlong, EachFingersKeyIsJudgedOnItsOwn) {
  for (bool multi : {true, false}) {
    SCOPED_TRACE(multi);
    mHelper::SetMultiTouch(multi);
    auto r = run(kToSongs + choose(1) + "down " + at(keyX(1), 220) + " 0\ndown " +
                 at(keyX(6), 220) + " 1\nframes 1\ndump both.json\nup " + at(keyX(1), 220) +
                 " 0\nup " + at(keyX(6), 220) + " 1\nwait 0.3\n");
    mHelper::SetMultiTouch(true);
    EXPECT_EQ(notesOf(played(r, "Piano_white")), (std::vector<int>{1}));
    EXPECT_EQ(bitCounts(r), (std::vector<int>{0, 1}));
    SongDump both = screenOf(r, "both.json");
    EXPECT_EQ(both.key(1)->image, "songkey1on.png");
    EXPECT_EQ(both.key(6)->image, multi ? "songkey6on.png" : "songkey6off.png");
    EXPECT_EQ(both.animal(6)->actions, 0); // a wrong key makes no hop
  }
}

TEST(SongPlayAlong, ABusyAnimalSoundsItsNoteButDoesNotHopAgain) {
  // DO DO: the second right tap comes 0.35 s after the first, inside the panda's 1.33 s.
  auto r = run(kToSongs + choose(1) + tapKey(1) + "wait 0.35\n" + tapKey(1) + "dump second.json\n" +
               "wait 1.2\n" + playAlong(1, 2, 4) + tapKey(6) + "dump later.json\n");
  EXPECT_EQ(effects(r, "Piano_white1.mp3"), 2u);
  SongDump second = screenOf(r, "second.json");
  const Node* panda = second.animal(1);
  EXPECT_EQ(panda->actions, 1); // only the first tap's guard, not a new hop
  // Later the first LA of the song starts the tiger's hop and its "Tap".
  SongDump later = screenOf(r, "later.json");
  EXPECT_EQ(later.animal(6)->actions, 2);
  EXPECT_EQ(later.animal(6)->anim, "Tap");
}

TEST(SongPlayAlong, TheLastNoteMustBePlayedAndTheCelebrationStartsTheSongOver) {
  // Daddy Finger, 29 notes: 28 right taps leave note 29 marked, with no clap.
  std::vector<int> notes = song(5);
  ASSERT_EQ(notes.size(), 29u);
  auto r = run(kToSongs + choose(5) + playAlong(5, 0, 28) + "wait 1\n" + "dump last.json\n" +
               playAlong(5, 28, 29) + "wait 0.65\n" + "dump dark.json\n" + tapKey(1) + "wait 1\n" +
               tapButton(2) + "wait 3\n" + "dump again.json\n" + tapKey(1) + "wait 0.1\n");
  SongDump last = screenOf(r, "last.json");
  EXPECT_EQ(last.marker()->image, "1musicnote" + std::to_string(notes[28]) + ".png");
  double lastTap = played(r, "Piano_white").at(27).t + 0.35 + 1;
  EXPECT_EQ(effects(r, "effect_clap_1.mp3", 0), 1u);
  double clap = firstTime(r, "effect", "effect_clap_1.mp3");
  EXPECT_GT(clap, lastTap);
  auto taps = played(r, "Piano_white");
  ASSERT_GE(taps.size(), 29u);
  EXPECT_NEAR(clap - taps[28].t, 0.3, 2 * kFrame + 1e-6);
  EXPECT_EQ(slice(notesOf(taps), 0, 29), notes);
  // In the dark: five bursts over the dimmer; the key and button taps are not claimed.
  SongDump dark = screenOf(r, "dark.json");
  EXPECT_EQ(dark.dimmer()->opacity, 255);
  EXPECT_GT(dark.dimmer()->actions, 0);
  EXPECT_EQ(dark.count([](const Node& n) { return n.type == "ParticleSystem" && n.z == 5; }), 5u);
  EXPECT_EQ(effects(r, "tap.mp3", clap), 0u);
  // The same song from note 1: SetMusic saw 29, then 0 after the 4.5 s.
  std::vector<int> counts = bitCounts(r);
  ASSERT_GE(counts.size(), 31u);
  EXPECT_EQ(counts[29], 29);
  EXPECT_EQ(counts[30], 0);
  SongDump again = screenOf(r, "again.json");
  EXPECT_EQ(again.dimmer()->opacity, 0);
  EXPECT_EQ(again.marker()->image, "1musicnote1.png");
  EXPECT_NEAR(again.marker()->scaleX, 1, 1e-6);
  EXPECT_EQ(again.button(2)->image, "Song_button_Off2.png");
  EXPECT_EQ(taps.size(), 30u); // and note 1 plays again
}

// --- autoplay -----------------------------------------------------------------------------------

TEST(SongAutoPlay, PlaysFromTheMarkedNoteToTheLastThenCelebrates) {
  struct Case {
    int song;
    size_t played; // right taps before autoplay starts
  };
  const Case cases[] = {{5, 0}, {1, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.song);
    std::vector<int> notes = song(c.song);
    double steps = double(notes.size() - c.played);
    auto r = run(kToSongs + choose(c.song) + playAlong(c.song, 0, c.played) + tapButton(2) +
                 "wait 1.1\n" + "dump auto.json\n" + tapKey(1) + tapKey(8) + "wait " +
                 std::to_string(0.5 * steps) + "\n" + "wait 5\n" + "dump done.json\n");
    auto all = played(r, "Piano_white");
    std::vector<Played> autoplayed(all.begin() + long(c.played), all.end());
    EXPECT_EQ(notesOf(autoplayed), slice(notes, c.played));
    // Every 0.5 s, the first 0.5 s after the button.
    double pressed = timeOf(r.events("effect", "tap.mp3").back());
    ASSERT_FALSE(autoplayed.empty());
    EXPECT_NEAR(autoplayed.front().t - pressed, 0.5, 2 * kFrame + 1e-6);
    for (size_t i = 1; i < autoplayed.size(); ++i)
      EXPECT_NEAR(autoplayed[i].t - autoplayed[i - 1].t, 0.5, kFrame + 1e-6) << i;
    double clap = firstTime(r, "effect", "effect_clap_1.mp3");
    EXPECT_NEAR(clap - autoplayed.back().t, 0.1, kFrame + 1e-6);
    // While it plays the marker is hidden and the button lit.
    SongDump during = screenOf(r, "auto.json");
    EXPECT_FALSE(during.marker()->visible);
    EXPECT_EQ(during.button(2)->image, "Song_button_On2.png");
    // Afterwards: play-along at note 1 of the same song.
    SongDump done = screenOf(r, "done.json");
    EXPECT_TRUE(done.marker()->visible);
    EXPECT_EQ(done.marker()->image, "1musicnote" + std::to_string(notes[0]) + ".png");
    EXPECT_NEAR(done.marker()->scaleX, 1, 1e-6);
    EXPECT_EQ(done.button(2)->image, "Song_button_Off2.png");
    EXPECT_EQ(bitCounts(r).back(), 0);
  }
}

TEST(SongAutoPlay, TheButtonAgainMarksNoteOneAtOnce) {
  auto r =
      run(kToSongs + choose(1) + playAlong(1, 0, 3) + tapButton(2) + "wait 1.1\n" + tapButton(2) +
          "wait 0.15\n" + "dump stopped.json\n" + "wait 2\n" + tapKey(1) + "wait 0.3\n");
  auto notes = played(r, "Piano_white");
  // Three right taps, two autoplayed notes (4 and 5: SO, LA), then DO struck by hand.
  EXPECT_EQ(notesOf(notes), (std::vector<int>{1, 1, 5, 5, 6, 1}));
  SongDump stopped = screenOf(r, "stopped.json");
  EXPECT_TRUE(stopped.marker()->visible);
  EXPECT_EQ(stopped.marker()->image, "1musicnote1.png");
  EXPECT_NEAR(stopped.marker()->x, keyX(1), 1e-3);
  EXPECT_EQ(stopped.button(2)->image, "Song_button_Off2.png");
  EXPECT_EQ(bitCounts(r).back(), 1); // the hand-played DO
}

TEST(SongAutoPlay, TheChooserButtonStopsItAndTheNextSongStartsInPlayAlong) {
  auto r = run(kToSongs + choose(1) + tapButton(2) + "wait 1.1\n" + tapButton(1) + "wait 2\n" +
               "dump chooser.json\n" + choose(3) + "wait 1\n" + "dump song3.json\n");
  auto notes = played(r, "Piano_white");
  EXPECT_EQ(notes.size(), 2u);
  double chooserPressed = timeOf(r.events("effect", "tap.mp3").back());
  for (const Played& p : notes)
    EXPECT_LT(p.t, chooserPressed);
  SongDump chooser = screenOf(r, "chooser.json");
  EXPECT_EQ(chooser.dimmer()->opacity, 255);
  EXPECT_EQ(chooser.dimmer()->actions, 0);
  EXPECT_NEAR(chooser.chooser()->y, 0, 1e-3);
  EXPECT_EQ(chooser.button(1)->image, "Song_button_On1.png");
  EXPECT_EQ(chooser.button(2)->image, "Song_button_Off2.png");
  EXPECT_TRUE(chooser.marker()->visible);
  EXPECT_EQ(chooser.marker()->scaleX, 0);
  SongDump song3 = screenOf(r, "song3.json");
  EXPECT_EQ(song3.title()->text, "Happy Birthday");
  EXPECT_EQ(song3.button(1)->image, "Song_button_Off1.png");
  EXPECT_TRUE(song3.marker()->visible);
  EXPECT_NEAR(song3.marker()->scaleX, 1, 1e-6);
}

// --- between a right tap and the marker's move ---------------------------------------------------

TEST(SongAutoPlay, StartedBeforeARightTapsMarkerMoveGoesOnFromTheNextNote) {
  struct Case {
    size_t played; // right taps, the last one just before the button
  };
  for (Case c : {Case{3}, Case{29}}) {
    SCOPED_TRACE(c.played);
    std::vector<int> notes = song(5);
    auto r = run(kToSongs + choose(5) + playAlong(5, 0, c.played - 1) +
                 tapKey(notes[c.played - 1]) + tapButton(2) + "wait 0.05\n" + "dump now.json\n" +
                 "wait " + std::to_string(0.5 * double(notes.size() - c.played) + 5) + "\n" +
                 "dump later.json\n" + tapKey(notes[0]) + "wait 0.1\n");
    auto all = played(r, "Piano_white");
    ASSERT_GE(all.size(), notes.size() + 1);
    // Every note once, the one tapped last not again; then note 1 by hand after the celebration.
    EXPECT_EQ(slice(notesOf(all), 0, notes.size()), notes);
    EXPECT_EQ(all.size(), notes.size() + 1);
    EXPECT_EQ(effects(r, "effect_clap_1.mp3"), 1u);
    SongDump now = screenOf(r, "now.json");
    if (c.played == notes.size()) {
      // Nothing left to play: autoplay is not left on, the celebration comes at once.
      double pressed = timeOf(r.events("effect", "tap.mp3").back());
      EXPECT_NEAR(firstTime(r, "effect", "effect_clap_1.mp3") - pressed, 0.1, kFrame + 1e-6);
      EXPECT_EQ(now.button(2)->image, "Song_button_Off2.png");
      EXPECT_TRUE(now.marker()->visible);
    } else {
      EXPECT_EQ(now.button(2)->image, "Song_button_On2.png");
    }
    SongDump later = screenOf(r, "later.json");
    EXPECT_EQ(later.button(2)->image, "Song_button_Off2.png");
    EXPECT_EQ(later.dimmer()->opacity, 0);
    EXPECT_EQ(later.marker()->image, "1musicnote1.png");
  }
}

TEST(SongChooser, OpenedBeforeTheLastNotesMarkerMoveStaysOpenWithoutACelebration) {
  std::vector<int> notes = song(5);
  auto r = run(kToSongs + choose(5) + playAlong(5, 0, 28) + tapKey(notes[28]) + tapButton(1) +
               "wait 6\n" + "dump open.json\n" + choose(2) + "dump mary.json\n");
  EXPECT_EQ(effects(r, "effect_clap_1.mp3"), 0u);
  SongDump open = screenOf(r, "open.json");
  EXPECT_EQ(open.dimmer()->opacity, 255);
  EXPECT_EQ(open.dimmer()->actions, 0);
  EXPECT_NEAR(open.chooser()->y, 0, 1e-3);
  EXPECT_EQ(open.marker()->scaleX, 0);
  SongDump mary = screenOf(r, "mary.json");
  EXPECT_EQ(mary.marker()->image, "1musicnote3.png");
  EXPECT_NEAR(mary.marker()->scaleX, 1, 1e-6);
}

// --- in-process ---------------------------------------------------------------------------------

class SongViewInProcess : public ::testing::Test {
protected:
  void SetUp() override {
    screen_ = game_.show<Song_View>();
    ASSERT_NE(screen_, nullptr);
  }
  pipit::test::InProcessScreen game_;
  Song_View* screen_ = nullptr;
};

TEST_F(SongViewInProcess, TwoOverlappingAnimalsBothReact) {
  game_.tap({977, 679}); // the chooser's close button
  game_.frames(110);
  ASSERT_EQ(screen_->Dimmer->getOpacity(), 0);
  skel::SkeletonNode* panda = screen_->Animals[0];
  skel::SkeletonNode* lion = screen_->Animals[1];
  lion->setPositionX(panda->getPositionX() + 40);
  eng::Rect a = panda->getBoundingBox(), b = lion->getBoundingBox();
  eng::Vec2 between((std::max(a.minX(), b.minX()) + std::min(a.maxX(), b.maxX())) / 2,
                    (std::max(a.minY(), b.minY()) + std::min(a.maxY(), b.maxY())) / 2);
  ASSERT_TRUE(a.containsPoint(between) && b.containsPoint(between));
  game_.tap(between);
  EXPECT_EQ(game_.count("\"file\":\"panda_1.mp3\""), 1u);
  EXPECT_EQ(game_.count("\"file\":\"Animal_v_Sound5.mp3\""), 1u);
  EXPECT_EQ(game_.count("\"file\":\"hippo_1.mp3\""), 0u);
  EXPECT_GT(panda->getNumberOfRunningActions(), 0u);
  EXPECT_GT(lion->getNumberOfRunningActions(), 0u);
}

TEST_F(SongViewInProcess, LabelsInTheirColoursAndSizes) {
  auto notes = songs::noteTable();
  for (size_t i = 0; i < 8; ++i) {
    SCOPED_TRACE(i + 1);
    eng::Label* solfege = screen_->Solfege_Labels[i];
    eng::Label* letter = screen_->Letter_Labels[i];
    ASSERT_TRUE(solfege && letter);
    eng::Color3B c = notes[i].colour;
    EXPECT_EQ(solfege->getTextColor(), (eng::Color4B{c.r, c.g, c.b, 255}));
    EXPECT_EQ(letter->getTextColor(), (eng::Color4B{c.r, c.g, c.b, 255}));
    EXPECT_EQ(solfege->getFontSize(), 45);
    EXPECT_EQ(letter->getFontSize(), 55);
    EXPECT_EQ(solfege->getParent(), screen_->Keys[i]);
    EXPECT_TRUE(solfege->isVisible());
    EXPECT_FALSE(letter->isVisible());
  }
  EXPECT_EQ(screen_->Title_Label->getOutlineWidth(), 3);
  EXPECT_EQ(screen_->Name_Labels[0]->getBoxWidth(), 380);
}

} // namespace

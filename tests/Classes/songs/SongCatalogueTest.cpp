// The song catalogue against the songs as they are sung: every sequence written a second time,
// in note names (DO' is the high DO), and the shape of the catalogue a child meets.
#include "Classes/songs/SongCatalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Splits on whitespace, so line breaks inside the quoted tunes don't matter. `at` throws on a name
// missing from the table, so a misspelt note fails the test instead of quietly becoming a 0 or
// being dropped. DO and DO' are separate keys, 1 and 8.
std::vector<int32_t> fromNames(const std::string& names) {
  static const std::map<std::string, int32_t> kNumber = {
      {"DO", 1}, {"RE", 2}, {"MI", 3}, {"FA", 4}, {"SO", 5}, {"LA", 6}, {"TI", 7}, {"DO'", 8}};
  std::vector<int32_t> out;
  std::istringstream in(names);
  for (std::string word; in >> word;)
    out.push_back(kNumber.at(word));
  return out;
}

// For tunes sung through two times: song 2's 26 written notes become 52. The copy is appended from
// `v`, not from `out` itself, because inserting a vector's own range into it is not allowed.
std::vector<int32_t> twice(std::vector<int32_t> v) {
  std::vector<int32_t> out = v;
  out.insert(out.end(), v.begin(), v.end());
  return out;
}

// Copies the notes into a vector so that they compare directly with the written-out ones. Song
// numbers start at 1, and a number outside the catalogue gives an empty vector.
std::vector<int32_t> notesOf(int32_t song) {
  auto notes = songs::songNotes(song);
  return {notes.begin(), notes.end()};
}

// Shared by songs 1 and 8, which have different titles but the same 42 notes.
const std::string kTwinkle = "DO DO SO SO LA LA SO FA FA MI MI RE RE DO SO SO FA FA MI MI RE SO SO "
                             "FA FA MI MI RE DO DO SO SO LA LA SO FA FA MI MI RE RE DO";

TEST(SongCatalogue, EverySongIsTheTuneAsSungInNoteNames) {
  // `length` is a count typed separately from `notes`, so a note lost or doubled while writing a
  // tune out here shows up as an error in this table, apart from any mismatch with the catalogue.
  struct Case {
    int32_t song;
    const char* title;
    size_t length;
    std::vector<int32_t> notes;
  };
  // Built in three pieces: 32 notes, then a run of eighteen 5s (SO), then 9 more, 59 in all. RE
  // stands on both sides of the run, so it is exactly eighteen long and starts at index 32.
  std::vector<int32_t> mcDonald =
      fromNames("SO SO SO RE MI MI RE TI TI LA LA SO RE SO SO SO RE MI MI RE TI TI LA LA SO RE "
                "RE SO SO SO RE RE");
  mcDonald.insert(mcDonald.end(), 18, 5);
  for (int32_t n : fromNames("RE MI MI RE TI TI LA LA SO"))
    mcDonald.push_back(n);
  const Case cases[] = {
      {1, "Twinkle Twinkle Little Star", 42, fromNames(kTwinkle)},
      {2, "Mary Had a Little Lamb", 52,
       twice(fromNames("MI RE DO RE MI MI MI RE RE RE MI SO SO MI RE DO RE MI MI MI MI RE RE MI "
                       "RE DO"))},
      {3, "Happy Birthday", 50,
       twice(fromNames("DO DO RE DO FA MI DO DO RE DO SO FA DO DO DO' LA FA MI RE LA LA LA FA SO "
                       "FA"))},
      {4, "Old McDonald", 59, mcDonald},
      {5, "Daddy Finger", 29,
       fromNames("DO RE MI DO DO RE MI DO MI FA SO MI FA SO SO LA SO FA MI DO SO LA SO FA MI DO "
                 "MI SO DO")},
      {6, "Baa,Baa,Black Sheep", 52,
       fromNames("DO DO SO SO LA LA LA LA SO FA FA MI MI RE RE DO FA FA FA MI MI RE RE RE DO FA "
                 "FA FA MI MI MI MI RE RE RE DO DO DO SO SO LA LA LA LA SO FA FA MI MI RE RE DO")},
      {7, "Bingo!!", 74,
       twice(fromNames("SO DO' DO' SO SO LA LA SO SO DO' DO' RE RE MI DO' MI MI FA FA FA RE RE MI "
                       "MI MI DO' DO' RE RE RE DO' TI SO LA TI DO' DO'"))},
      {8, "ABCD Alphabet Song", 42, fromNames(kTwinkle)},
      {9, "Jingle Bell", 49,
       fromNames("MI MI MI MI MI MI MI SO DO RE MI FA FA FA FA FA MI MI MI MI RE RE MI RE SO MI "
                 "MI MI MI MI MI MI SO DO RE MI FA FA FA FA FA MI MI MI SO SO FA RE DO")},
      {10, "London Bridge", 48,
       twice(fromNames("SO LA SO FA MI FA SO RE MI FA MI FA SO SO LA SO FA MI FA SO RE SO MI "
                       "DO"))},
  };
  auto catalogue = songs::songCatalogue();
  // Stops the test here if the catalogue is too short, since the loop below indexes it without
  // another check.
  ASSERT_GE(catalogue.size(), std::size(cases));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // Song numbers start at 1 and the catalogue at 0, so song 4 is entry 3.
    EXPECT_STREQ(catalogue[size_t(c.song - 1)].title, c.title);
    EXPECT_EQ(c.notes.size(), c.length); // the second writing itself
    EXPECT_EQ(notesOf(c.song), c.notes);
  }
}

TEST(SongCatalogue, ShapesAChildMeets) {
  // Song 8 is sung to song 1's tune.
  EXPECT_EQ(notesOf(8), notesOf(1));
  // Old McDonald's longest run is eighteen 5s, and no other song has a run that long.
  for (int32_t song = 1; song <= songs::kSongCount; ++song) {
    std::vector<int32_t> notes = notesOf(song);
    size_t longest = 0, run = 0;
    for (size_t i = 0; i < notes.size(); ++i) {
      // Length of the run ending at note i: 5 5 5 2 gives 1, 2, 3, 1. The `i > 0` test comes first
      // so that the first note never looks at the one before it.
      run = i > 0 && notes[i] == notes[i - 1] ? run + 1 : 1;
      if (run > longest) longest = run;
    }
    if (song == 4) {
      EXPECT_EQ(longest, 18u);
      // Finds the first place where eighteen 5s stand together. Without one it returns the end,
      // and the difference would be the song's whole length instead of 32.
      auto at = std::search_n(notes.begin(), notes.end(), 18, 5);
      EXPECT_EQ(at - notes.begin(), 32);
    } else {
      EXPECT_LT(longest, 18u) << song;
    }
  }
  // Keys 7 and 8 are only ever marked in songs 3, 4 and 7; every note is a key.
  std::set<int32_t> withHighKeys;
  // Starting values that the first song replaces: 1000 is far above the longest tune written out
  // here, 74 notes.
  size_t shortest = 1000, longest = 0;
  int32_t shortestSong = 0, longestSong = 0;
  for (int32_t song = 1; song <= songs::kSongCount; ++song) {
    std::vector<int32_t> notes = notesOf(song);
    for (int32_t n : notes) {
      EXPECT_GE(n, 1);
      EXPECT_LE(n, 8);
      if (n >= 7) withHighKeys.insert(song);
    }
    // The comma keeps both assignments under the `if`, so length and song number change together.
    // The strict comparison leaves a tie with the earlier song.
    if (notes.size() < shortest) shortest = notes.size(), shortestSong = song;
    if (notes.size() > longest) longest = notes.size(), longestSong = song;
  }
  // Song 3 gets in through DO' alone, song 4 through TI alone, and song 7 through both.
  EXPECT_EQ(withHighKeys, (std::set<int32_t>{3, 4, 7}));
  EXPECT_EQ(shortestSong, 5);
  EXPECT_EQ(longestSong, 7);
}

TEST(SongCatalogue, NumbersOutsideTheCatalogueHaveNoNotes) {
  // Takes the nearest number on each side of the valid range, 0 and one past the last song, and
  // then a negative and a far larger one.
  for (int32_t song : {0, -1, songs::kSongCount + 1, 1000})
    EXPECT_TRUE(songs::songNotes(song).empty()) << song;
}

TEST(SongCatalogue, NoteNamesAndColours) {
  struct Row {
    const char *solfege, *letter;
    int r, g, b;
  };
  // Row i describes key i + 1. The last row repeats the names DO and C for key 8 but has a colour
  // of its own, so the two DOs can be told apart only by colour.
  const Row rows[8] = {{"DO", "C", 131, 0, 35},  {"RE", "D", 151, 33, 4}, {"MI", "E", 153, 89, 5},
                       {"FA", "F", 42, 141, 3},  {"SO", "G", 11, 82, 1},  {"LA", "A", 12, 88, 129},
                       {"TI", "B", 10, 62, 107}, {"DO", "C", 85, 0, 106}};
  auto table = songs::noteTable();
  for (size_t i = 0; i < 8; ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_STREQ(table[i].solfege, rows[i].solfege);
    EXPECT_STREQ(table[i].letter, rows[i].letter);
    EXPECT_EQ(table[i].colour,
              (eng::Color3B{uint8_t(rows[i].r), uint8_t(rows[i].g), uint8_t(rows[i].b)}));
  }
}

} // namespace

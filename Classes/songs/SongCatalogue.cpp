/*
 * Holds the note names and the songs as constant tables and hands them out as views, so nothing is
 * copied and a view stays valid for the whole run. Songs are rows of note numbers from 1 to 8.
 * Callers number songs from 1 as well, while the tables themselves are indexed from 0.
 */
#include "Classes/songs/SongCatalogue.h"

namespace songs {
namespace {

// The last row repeats the names of the first, DO and C, with a different triple, so a name alone
// does not identify a row.
constexpr NoteName kNotes[kNoteCount] = {
    {"DO", "C", {131, 0, 35}},  {"RE", "D", {151, 33, 4}}, {"MI", "E", {153, 89, 5}},
    {"FA", "F", {42, 141, 3}},  {"SO", "G", {11, 82, 1}},  {"LA", "A", {12, 88, 129}},
    {"TI", "B", {10, 62, 107}}, {"DO", "C", {85, 0, 106}},
};

// clang-format off
// One line per phrase as the songs are sung, so a row reads against its score.
constexpr int32_t kTwinkle[] = {
    1, 1, 5, 5, 6, 6, 5, 4, 4, 3, 3, 2, 2, 1,
    5, 5, 4, 4, 3, 3, 2, 5, 5, 4, 4, 3, 3, 2,
    1, 1, 5, 5, 6, 6, 5, 4, 4, 3, 3, 2, 2, 1};
constexpr int32_t kMary[] = {
    3, 2, 1, 2, 3, 3, 3, 2, 2, 2, 3, 5, 5,
    3, 2, 1, 2, 3, 3, 3, 3, 2, 2, 3, 2, 1,
    3, 2, 1, 2, 3, 3, 3, 2, 2, 2, 3, 5, 5,
    3, 2, 1, 2, 3, 3, 3, 3, 2, 2, 3, 2, 1};
// The tune is written out twice: the first four rows, 25 notes, equal the last four, so a
// correction in one half belongs in the other too.
constexpr int32_t kBirthday[] = {
    1, 1, 2, 1, 4, 3,
    1, 1, 2, 1, 5, 4,
    1, 1, 8, 6, 4, 3, 2,
    6, 6, 6, 4, 5, 4,
    1, 1, 2, 1, 4, 3,
    1, 1, 2, 1, 5, 4,
    1, 1, 8, 6, 4, 3, 2,
    6, 6, 6, 4, 5, 4};
constexpr int32_t kMcDonald[] = {
    5, 5, 5, 2, 3, 3, 2, 7, 7, 6, 6, 5, 2,
    5, 5, 5, 2, 3, 3, 2, 7, 7, 6, 6, 5, 2,
    2, 5, 5, 5, 2, 2,
    5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, // eighteen
    2, 3, 3, 2, 7, 7, 6, 6, 5};
constexpr int32_t kDaddyFinger[] = {
    1, 2, 3, 1, 1, 2, 3, 1,
    3, 4, 5, 3, 4, 5,
    5, 6, 5, 4, 3, 1,
    5, 6, 5, 4, 3, 1,
    3, 5, 1};
constexpr int32_t kBaaBaa[] = {
    1, 1, 5, 5, 6, 6, 6, 6, 5,
    4, 4, 3, 3, 2, 2, 1,
    4, 4, 4, 3, 3, 2, 2, 2, 1,
    4, 4, 4, 3, 3, 3, 3, 2, 2, 2, 1,
    1, 1, 5, 5, 6, 6, 6, 6, 5,
    4, 4, 3, 3, 2, 2, 1};
// Also two equal halves, of 37 notes each.
constexpr int32_t kBingo[] = {
    5, 8, 8, 5, 5, 6, 6, 5, 5, 8, 8,
    2, 2, 3, 8, 3, 3, 4, 4, 4, 2, 2, 3, 3, 3, 8, 8, 2, 2, 2, 8, 7, 5, 6, 7, 8, 8,
    5, 8, 8, 5, 5, 6, 6, 5, 5, 8, 8,
    2, 2, 3, 8, 3, 3, 4, 4, 4, 2, 2, 3, 3, 3, 8, 8, 2, 2, 2, 8, 7, 5, 6, 7, 8, 8};
constexpr int32_t kJingleBell[] = {
    3, 3, 3, 3, 3, 3, 3, 5, 1, 2, 3,
    4, 4, 4, 4, 4, 3, 3, 3, 3, 2, 2, 3, 2, 5,
    3, 3, 3, 3, 3, 3, 3, 5, 1, 2, 3,
    4, 4, 4, 4, 4, 3, 3, 3, 5, 5, 4, 2, 1};
constexpr int32_t kLondonBridge[] = {
    5, 6, 5, 4, 3, 4, 5, 2, 3, 4, 3, 4, 5,
    5, 6, 5, 4, 3, 4, 5, 2, 5, 3, 1,
    5, 6, 5, 4, 3, 4, 5, 2, 3, 4, 3, 4, 5,
    5, 6, 5, 4, 3, 4, 5, 2, 5, 3, 1};
// clang-format on

constexpr SongEntry kSongs[kSongCount] = {
    {"Twinkle Twinkle Little Star", kTwinkle},
    {"Mary Had a Little Lamb", kMary},
    {"Happy Birthday", kBirthday},
    {"Old McDonald", kMcDonald},
    {"Daddy Finger", kDaddyFinger},
    {"Baa,Baa,Black Sheep", kBaaBaa},
    {"Bingo!!", kBingo},
    {"ABCD Alphabet Song", kTwinkle}, // sung to the same tune
    {"Jingle Bell", kJingleBell},
    {"London Bridge", kLondonBridge},
};

} // namespace

std::span<const NoteName, kNoteCount> noteTable() { return kNotes; }

// The order of the rows sets the song numbers: moving a row changes what songNotes returns for it.
std::span<const SongEntry, kSongCount> songCatalogue() { return kSongs; }

// Takes a song number from 1: song 1 reads row 0, and song 8 gives the same notes because both
// rows share one array. Zero, negative or too large numbers give an empty view, so a loop over the
// result simply does not run.
std::span<const int32_t> songNotes(int32_t song) {
  if (song < 1 || song > kSongCount) return {};
  return kSongs[song - 1].notes;
}

} // namespace songs

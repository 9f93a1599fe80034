// The song catalogue and the note table: what makes a song, as data.
//
// Ten nursery songs, each a title and a sequence of note numbers 1..8 (note n is always played on
// key n; 8 is the DO an octave above 1), and the eight notes' names and label colours. Song m is
// row m - 1, note n row n - 1. Plain constant data; any thread may read it.
#pragma once

#include "engine/core/Math.h"

#include <cstdint>
#include <span>

namespace songs {

constexpr int kNoteCount = 8;
constexpr int kSongCount = 10;

struct NoteName {
  const char* solfege;
  const char* letter;
  eng::Color3B colour; // both labels of the note's key
};

struct SongEntry {
  const char* title;
  std::span<const int32_t> notes;
};

// Notes 1..8 at index n - 1.
std::span<const NoteName, kNoteCount> noteTable();
// Songs 1..10 at index m - 1.
std::span<const SongEntry, kSongCount> songCatalogue();
// The notes of song `song` (1-based); empty for any number outside 1..10.
std::span<const int32_t> songNotes(int32_t song);

} // namespace songs

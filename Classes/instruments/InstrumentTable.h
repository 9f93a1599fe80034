// What one instrument of the instrument screen is, as data: its container's background, its
// parts in the order they are added (images, groups of keys, a strip of buttons), how a touch
// finds its keys, how a key sounds and looks while it sounds, the notes it throws and the bursts
// it leaves. PlayedInstrument builds and plays one table; instrumentTables() lists them all.
//
// Images and sounds are printf patterns filled with a key's number in its group (1..). Points
// are design points in the space of the node the item is added to. Plain data, no state.
#pragma once

#include "Classes/app/Layout.h"
#include "Classes/app/OneBased.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <optional>
#include <span>

class Instrument;
class PlayedInstrument;
namespace eng {
class Layer;
class Sprite;
} // namespace eng

namespace instrument {

// One key of a group given point by point.
struct KeySpot {
  eng::Vec2 pos;
  int image = 0;          // the number in the image's name; 0: the key's number in its group
  std::optional<int> z{}; // replaces the group's z-order
  int tag = -1;
  std::optional<eng::Vec2> anchor{};
  float rise = 0; // how high its flying notes jump, for flights that rise by the key
};

// Keys placed side by side from `start`, each the width of its image less `overlap` further.
struct KeyRun {
  int count = 0;
  eng::Vec2 start{};
  float overlap = 0;
};

// A scale there and back, the peak relative to the fit scale.
struct KeyMotion {
  float downSeconds, upSeconds;
  eng::Vec2 peak; // times the fit scale per axis; `uniform`: times the mean of its axes
  bool uniform = false;
};

// What a flying note's rules see of the key that threw it.
struct NoteKey {
  int number;    // in the whole instrument (1..)
  eng::Vec2 pos; // the key's position
  float rise;    // KeySpot::rise
};
// Where a note starts: `at`, and for rules that need it later the unrounded height it drew.
struct NoteStart {
  eng::Vec2 at;
  double y = 0;
};

// A note thrown by a key: one of 3 x 8 images, turning, jumping to its target while it grows to
// `size`, then drifting up a little as it shrinks away. `start` draws its random numbers when
// the note is placed, `target` after the note's turn, so a seed gives the same notes.
struct NoteFlight {
  bool onContainer = false; // else on the screen layer
  int z = 0;
  float height = 0; // of the jump; 0: the key's rise
  float size = 0;
  NoteStart (*start)(const NoteKey& key) = nullptr;
  eng::Vec2 (*target)(const NoteKey& key, const NoteStart& from) = nullptr;
};

// Particles at a key's position.
struct Burst {
  const char* plist;
  bool onContainer = false; // else on the screen layer
  int z = 0;
  int particles = 0;       // 0: the plist's own count
  bool strikeOnly = false; // not when a finger glides onto the key
};

// Debug lines of a key, each a printf pattern with the key's number, or null.
struct KeyLogs {
  const char* sounding = nullptr; // whenever it sounds, after its note
  const char* struck = nullptr;   // when struck (not glided onto), after its note
};

// Keys that look, sound and fly alike: given point by point (`spots`) or as a run.
struct KeyGroup {
  const char* image;                // at rest
  const char* pressed = nullptr;    // while it sounds; null: the rest image stays
  const char* sound;                // the effect it plays
  std::span<const KeySpot> spots{}; // one per key; else `run`
  KeyRun run{};
  bool fit = true; // scaled by the fit scale
  int z = 0;
  const KeyMotion* motion = nullptr; // what the key does when it sounds
  const NoteFlight* note = nullptr;
  const Burst* burst = nullptr;
  KeyLogs logs{};

  int count() const { return spots.empty() ? run.count : int(spots.size()); }
};

// Buttons above the keys, each switched on or off by a tap: rhythm tracks that replace the
// background music, and one that sets the music's volume.
struct ButtonStrip {
  const char* off; // image patterns, by button number
  const char* on;
  std::span<const eng::Vec2> spots; // button n at spots[n - 1]
  int music;                        // the music button; it starts switched on
  const char* track;                // the rhythm track of every other button (music)
  float musicVolume;                // set by switching the music button on
  float leaveVolume;                // set when the instrument is left after a button was used
};

// One of the instrument's parts, added in table order: an image, a group of keys or the strip.
struct Part {
  kit::NodeRow<PlayedInstrument> image{}; // added to the container; its member pointers unused
  const KeyGroup* keys = nullptr;
  const ButtonStrip* buttons = nullptr;
};

// How a touch finds keys. A sounding key is one whose opacity is the table's `sounding`.
enum class Search {
  Up,            // key 1 first
  Down,          // the last key first (the one drawn on top)
  ByTagFromHigh, // the highest tag first
};
struct TouchRule {
  Search order = Search::Up;
  bool firstOnly = false;          // only the first key found sounds
  bool busyBlocks = false;         // a key still moving ignores the finger
  bool pixels = false;             // a drawn pixel of the key must lie under the finger too
  const char* candidate = nullptr; // debug line (tag, key) before the pixel test
  const char* found = nullptr;     // debug line (tag - tagBase) when the pixels hit
  int tagBase = 0;
};
struct GlideRule {
  bool glides = false;
  Search order = Search::Up;
  bool firstOnly = false;
  bool busyBlocks = false;
  bool soundingStops = false;     // a sounding key under the finger ends the search
  const char* sounding = nullptr; // debug line (key) when it does
};

// Screen fields an instrument fills once built, for code that reads them by name.
struct ScreenFields {
  eng::Layer* Instrument::*container = nullptr;
  kit::OneBased<eng::Sprite*> Instrument::*keys = nullptr;
};

struct InstrumentTable {
  const char* name; // the screen's part while it is shown ("drums", ...)
  int buildOrder;   // its container's place among the screen's containers
  const char* thumbOff;
  const char* thumbOn;
  const char* background;
  // Keys on the screen layer itself, shown and hidden one by one, and a container that hides by
  // scale 0 in place; else keys in the container, which hides beyond the design area.
  bool keysOnScreen = false;
  std::span<const Part> parts;
  // Keys held by the fingers that play them, marked sounding until released; else struck only.
  bool held = true;
  uint8_t sounding = 255; // a held key's opacity while it sounds: any but 255, the rest's
  TouchRule touch{};
  GlideRule glide{};
  ScreenFields fields{};
};

// Every instrument, instrument n at [n] (the thumbnails' order, the recordings' numbers).
const kit::OneBased<const InstrumentTable*>& instrumentTables();

// Keys of an instrument, every group counted.
int keyCount(const InstrumentTable& table);
// Its button strip, or null.
const ButtonStrip* buttonsOf(const InstrumentTable& table);

} // namespace instrument

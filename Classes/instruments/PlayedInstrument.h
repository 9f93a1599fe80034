// One instrument of the instrument screen, built and played from its table (InstrumentTable.h):
// its container and parts, the keys a touch or a glide finds, a key sounding (its motion, note,
// burst, effect and sounding look), keys back to rest, and the strip of buttons where it has one.
//
// The screen keeps what spans its instruments (which finger holds which keys, the last key,
// the recording) and hands every key found back to Instrument::perform, so the child's fingers
// and a playback play through the same code. Engine thread only; the nodes belong to the scene
// graph, this only points at them.
#pragma once

#include "Classes/app/OneBased.h"
#include "Classes/instruments/InstrumentTable.h"
#include "engine/core/Math.h"

#include <vector>

namespace eng {
class Layer;
class Node;
class Sprite;
} // namespace eng
class Instrument;

class PlayedInstrument {
public:
  PlayedInstrument(const instrument::InstrumentTable& table, Instrument& screen)
      : table_(&table), screen_(&screen) {}

  // Adds the container (hidden) and every part.
  void build();
  // Shows the instrument, or hides it and its keys.
  void show(bool shown);

  // What a new touch at `world` (design points) plays: the strip's buttons first, then keys.
  void touch(eng::Vec2 world, int finger);
  // What a finger sliding to `world` glides onto.
  void slide(eng::Vec2 world, int finger);
  // Key k sounds and is held by `finger`: struck, or glided onto (every other key that no other
  // finger holds back to rest).
  void strike(int k, int finger);
  void glide(int k, int finger);
  // Every key that no other finger holds back to rest; the finger holds nothing.
  void release(int finger);
  // Button n switched on (or off), pressed as many times as that takes.
  void setButton(int n, bool on);
  // The screen changes instrument: once a button was used, the strip back to its first state
  // and the music stopped.
  void leave();

  const instrument::InstrumentTable& table() const { return *table_; }
  eng::Layer* container() const { return container_; }
  const kit::OneBased<eng::Sprite*>& keys() const { return keys_; }

private:
  struct KeyInfo {
    const instrument::KeyGroup* group;
    int inGroup; // its number in the group, for its sound
    int image;   // the number in its images' names
    float rise;
  };
  void buildKeys(const instrument::KeyGroup& group);
  void buildButtons(const instrument::ButtonStrip& strip);
  eng::Node* keyParent() const;
  // The keys in the order a search visits them.
  std::vector<int> order(instrument::Search search) const;
  bool isSounding(int k) const;
  // Key k's motion, note, burst and effect, then its sounding look.
  void sound(int k, bool struck);
  void rest(int k);
  void throwNote(int k);
  void burst(const instrument::Burst& b, eng::Vec2 at);
  void pressButton(int n);

  const instrument::InstrumentTable* table_;
  Instrument* screen_;
  eng::Layer* container_ = nullptr;
  kit::OneBased<eng::Sprite*> keys_;
  kit::OneBased<KeyInfo> info_;
  kit::OneBased<eng::Sprite*> buttons_;
  const instrument::ButtonStrip* strip_ = nullptr;
  int activeButton_ = 0; // the button switched on last (0: none yet)
};

// The bubble boards: letters or numbers on coloured bubbles that grow in row by row and wobble
// for ever, each on its own random rhythm. Lifting the finger on a bubble pops it with a burst
// and says its symbol; the symbol stays and answers later taps with a sparkle and the sound.
//
// One mechanism; Alphabet and Number_View are its two tables (BubbleTable). The rows are laid
// out from the bubble pictures' own sizes. A popped bubble carries tag 10. Depends on the screen
// contract and the engine's sprites, actions, particles and audio. Engine thread only.
#pragma once

#include "Classes/sounds/BoardKit.h"

#include <cstdint>
#include <span>
#include <vector>

namespace eng {
class Sprite;
}

struct BubbleRow {
  int length;
  float startX, tallStartX;
};

// Where the bubbles stand and when they grow: the first row's y; the next item in a row at
// + bubble width + gap (tallGap on tall screens); the next row at y - bubble height + rowOverlap;
// row r (from 0) grows after firstDelay + rowDelay * r seconds.
struct BubbleSpacing {
  float firstY, gap, tallGap, rowOverlap, firstDelay, rowDelay;
};

struct BubbleTable {
  board::BoardFiles files;          // item: the symbol picture of item i
  std::span<const int32_t> colours; // bubble picture of each item; its length is the item count
  std::span<const BubbleRow> rows;
  BubbleSpacing spacing;
  // Number_View: a bubble answers only while it runs exactly one action (its growth and wobble,
  // or its shrink), a symbol only when idle; a pop always stops the bubble's actions. It also
  // logs the touch location at every touch-up.
  bool guarded = false;
};

class BubbleBoard : public ScreenBase {
public:
  // Pops every item under the finger (no early exit).
  void onTouchEnded(eng::Touch* touch, eng::Event* event) override;

  eng::Sprite* Background = nullptr;
  std::vector<eng::Sprite*> Bubbles; // item i at i - 1
  std::vector<eng::Sprite*> Symbols;
  std::vector<int32_t> Bubble_Colours;

  static constexpr int kPoppedTag = 10;

protected:
  explicit BubbleBoard(const BubbleTable& table) : table_(table) {}
  bool buildScreen() override;

private:
  // Runs growth and wobble on bubble `bubble`, drawing its wobble kind and two delays.
  void grow(eng::Sprite* bubble, float delay);
  bool hit(size_t index) const;
  void pop(int i);

  const BubbleTable& table_;
};

class Alphabet final : public Screen<Alphabet, BubbleBoard> {
public:
  Alphabet();
};
class Number_View final : public Screen<Number_View, BubbleBoard> {
public:
  Number_View();
};

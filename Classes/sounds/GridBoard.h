// The grid boards: pictures that appear in a grid of rows and, when the finger lifts on one that
// is ready, say their name and answer. One mechanism; Color_View (twelve balloons that pop in,
// swing for ever, bounce and throw a music note) and Flag (fifteen flags that unroll, squeeze and
// sparkle) are its two tables (GridBoardTable).
//
// An item is ready while it runs exactly its settled actions: one for a swinging balloon, none
// for a flag; so it ignores taps while it appears and while it answers. Every item under the
// finger answers (no early exit). Depends on the screen contract, the board and feedback kits and
// the engine's sprites, actions, particles and audio. Engine thread only.
#pragma once

#include "Classes/sounds/BoardKit.h"

#include <vector>

namespace eng {
class Sprite;
}

// How the items appear: anchor, scale while hidden, growth to the fit scale after the grid's
// delay (optionally eased back in-out), and an endless swing from the start.
struct GridAppear {
  eng::Vec2 anchor{0.5f, 0.5f};
  eng::Vec2 hidden{0, 0};
  float seconds = 0.2f;
  bool eased = false;
  bool swings = false; // a ready item then runs just its swing
};

// How a ready item answers a tap, after its sound: a sparkle beside it, a squeeze (peak times the
// fit scale, and back, each way `seconds`), a music note that jumps up and removes itself.
struct GridAnswer {
  eng::Vec2 pulse{1, 1};
  float seconds = 0.2f;
  const char* sparkle = nullptr;
  eng::Vec2 sparkleOffset{};
  bool throwsNote = false;
};

// The debug line of a touch-up: the touch location before the answers, or item 1's position
// after them.
enum class GridLog { Touch, FirstItem };

struct GridBoardTable {
  board::BoardFiles files;
  int count;
  board::Grid grid;
  GridAppear appear;
  GridAnswer answer;
  GridLog log;
};

class GridBoard : public ScreenBase {
public:
  void onTouchEnded(eng::Touch* touch, eng::Event* event) override;

  eng::Sprite* background = nullptr;
  std::vector<eng::Sprite*> Items; // item i at i; 0 unused

protected:
  explicit GridBoard(const GridBoardTable& table) : table_(table) {}
  bool buildScreen() override;

private:
  void swing(eng::Sprite* item);
  void answer(eng::Sprite* item, int i);
  void throwNote(const eng::Sprite* item);

  const GridBoardTable& table_;
};

class Color_View final : public Screen<Color_View, GridBoard> {
public:
  Color_View();
  std::vector<eng::Sprite*>& balloons = Items; // balloon i at i
};
class Flag final : public Screen<Flag, GridBoard> {
public:
  Flag();
  std::vector<eng::Sprite*>& flagThumbs = Items; // flag i at i
};

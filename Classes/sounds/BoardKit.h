// What the boards of the sound categories share beside the screen kit: the factories of a board
// class built on a shared board base, the full-screen board picture, the grid that balloons and
// flags stand in, and the forms of the random numbers their decorations draw.
//
// Depends on the screen contract and the engine's random source. Engine thread only; the nodes
// belong to the scene graph.
#pragma once

#include "Classes/app/Layout.h"
#include "Classes/app/Screen.h"

#include <typeinfo>

namespace eng {
class Scene;
class Sprite;
} // namespace eng

namespace board {

// The names a board table starts with.
struct BoardFiles {
  const char* logTag;     // its debug lines' tag: the class name
  const char* background; // the board picture
  const char* item;       // printf pattern of item i's picture or skeleton (null: named items)
  const char* sound;      // printf pattern of item i's sound
};

// Repeats that run in effect for ever run this many times.
constexpr unsigned kEndless = 4294967295u;

// The board picture at the window centre, times the fit scale, added to `owner` at z-order 0 and
// kept in `member`.
template <class Owner>
void addBackground(Owner* owner, eng::Sprite* Owner::*member, const char* file) {
  const kit::NodeRow<Owner> rows[] = {
      {.file = file, .place = kit::Place::WindowCentre, .fit = true, .sprite = member}};
  kit::buildRows(owner, rows);
}

// A fresh 32-bit random number as a fraction of 4294967295, in double precision: [0, 1].
double unit();
// The same number converted to single precision first and divided there: [0, 1].
float unitFloat();

// Items standing in rows of `perRow`, top row first, item 1 at the left of the top row. Rows
// with an even index start at startX[0], odd ones at startX[1]; a tall screen takes the tall
// start and step. Row r appears after firstDelay + rowDelay * r seconds.
struct Grid {
  int perRow;
  float topY, rowStep; // row r at topY - rowStep * r
  float startX[2], stepX;
  float tallStartX[2], tallStepX;
  float firstDelay, rowDelay;

  eng::Vec2 position(int item) const;
  float delay(int item) const;
};

// A new scene holding `layer` (one error line naming the class when it is null).
eng::Scene* sceneHolding(ScreenBase* layer, const char* mangledTypeName);

// The factories of Screen<Self> for a board class whose base is a board mechanism (itself a
// ScreenBase), so that each board stays a class of its own name: its type in the trace and dump.
template <class Self, class Base> class BoardClass : public Base {
public:
  static Self* create() { return eng::makeAutoreleased<Self>(); }
  static eng::Scene* createScene() { return sceneHolding(create(), typeid(Self).name()); }

protected:
  using Base::Base;
};

} // namespace board

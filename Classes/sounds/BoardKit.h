// What the boards of the sound categories share beside the screen kit: the full-screen board
// picture and the grid that balloons and flags stand in.
//
// Depends on the screen contract. Engine thread only; the nodes
// belong to the scene graph.
#pragma once

#include "Classes/app/Layout.h"
#include "Classes/app/Screen.h"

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

// The board picture at the window centre, times the fit scale, added to `owner` at z-order 0 and
// kept in `member`.
template <class Owner>
void addBackground(Owner* owner, eng::Sprite* Owner::*member, const char* file) {
  const kit::NodeRow<Owner> rows[] = {
      {.file = file, .place = kit::Place::WindowCentre, .fit = true, .sprite = member}};
  kit::buildRows(owner, rows);
}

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

} // namespace board

/*
 * Turns a one-based item number into its place and start delay in the grid; with five per row,
 * item 7 is row 1, column 1.
 */
#include "Classes/sounds/BoardKit.h"

#include "Classes/app/Globals.h"

namespace board {

eng::Vec2 Grid::position(int item) const {
  int row = (item - 1) / perRow, column = (item - 1) % perRow;
  float x0 = isIphone5 ? tallStartX[row % 2] : startX[row % 2];
  float step = isIphone5 ? tallStepX : stepX;
  return {x0 + step * float(column), topY - rowStep * float(row)};
}

float Grid::delay(int item) const {
  int row = (item - 1) / perRow;
  return firstDelay + rowDelay * float(row);
}

} // namespace board

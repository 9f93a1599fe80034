/*
 * Turns raw random numbers into fractions and 1-based item numbers into grid positions and start
 * delays, and wraps a layer in a scene that is returned empty when the layer is null.
 */
#include "Classes/sounds/BoardKit.h"

#include "Classes/app/Globals.h"
#include "engine/core/Random.h"
#include "engine/scene/Scene.h"

namespace board {

double unit() { return double(eng::random32()) / 4294967295.0; }

float unitFloat() { return float(eng::random32()) / 4294967295.0f; }

eng::Vec2 Grid::position(int item) const {
  // With perRow 3, item 5 is row 1, column 1: startX {105, 250} and stepX 330 give x = 250 + 330 =
  // 580.
  int row = (item - 1) / perRow, column = (item - 1) % perRow;
  float x0 = isIphone5 ? tallStartX[row % 2] : startX[row % 2];
  float step = isIphone5 ? tallStepX : stepX;
  return {x0 + step * float(column), topY - rowStep * float(row)};
}

float Grid::delay(int item) const {
  int row = (item - 1) / perRow;
  return firstDelay + rowDelay * float(row);
}

eng::Scene* sceneHolding(ScreenBase* layer, const char* mangledTypeName) {
  eng::Scene* scene = eng::Scene::create();
  if (!scene) return nullptr;
  if (layer)
    scene->addChild(layer, 0);
  else
    detail::screenBuildFailed(mangledTypeName);
  return scene;
}

} // namespace board

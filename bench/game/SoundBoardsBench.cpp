// The frame that swaps the category board (the old board removed, the new one built and added,
// then one frame updated and drawn), for each of the nine boards on each renderer back end, with
// the skeleton and texture caches warm as on every visit after the first. The counter cold_ms is
// the first swap of the process, which loads the board's files (run one board per process, with
// --benchmark_filter, for a cold figure of that board alone).
#include "Classes/app/Globals.h"
#include "Classes/sounds/BubbleBoard.h"
#include "Classes/sounds/GridBoard.h"
#include "Classes/sounds/PictureBoard.h"
#include "engine/audio/Audio.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <benchmark/benchmark.h>

#include "GameBench.h"

#include <chrono>

namespace {

template <class B> eng::Layer* make() { return B::create(); }
constexpr eng::Layer* (*kBoards[])() = {
    &make<Alphabet>, &make<Number_View>, &make<Color_View>,  &make<Flag>,      &make<Shape_View>,
    &make<Toy_view>, &make<Vehical>,     &make<Animal_View>, &make<Bird_View>,
};
constexpr const char* kNames[] = {"Alphabet", "Number_View", "Color_View",
                                  "Flag",     "Shape_View",  "Toy_view",
                                  "Vehical",  "Animal_View", "Bird_View"};

void BM_BoardSwapFrame(benchmark::State& state) {
  const auto board = size_t(state.range(0));
  std::unique_ptr<eng::Renderer> renderer = gamebench::useRenderer(
      state.range(1) ? eng::RenderBackendKind::Gl : eng::RenderBackendKind::Software);
  gamebench::launchGame();
  auto& director = eng::Director::instance();
  state.SetLabel(std::string(kNames[board]) + " " + renderer->backendName());

  eng::Scene* scene = eng::Scene::create();
  director.runWithScene(scene);
  director.mainLoop(true);
  auto swap = [&] {
    scene->removeChildByTag(500, true);
    if (eng::Layer* layer = kBoards[board]()) scene->addChild(layer, 0, 500);
    director.mainLoop(true);
  };
  auto begin = std::chrono::steady_clock::now();
  swap(); // the first build loads the files: not in the timed loop
  std::chrono::duration<double, std::milli> cold = std::chrono::steady_clock::now() - begin;
  state.counters["cold_ms"] = cold.count();
  for (auto _ : state)
    swap();
  director.reset();
  director.setRenderer(nullptr);
  eng::audio::shutdown();
}
BENCHMARK(BM_BoardSwapFrame)
    ->ArgNames({"board", "gl"})
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6, 7, 8}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

} // namespace

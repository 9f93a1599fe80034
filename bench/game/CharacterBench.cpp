// The character scenes: building each scene the first time (its six skeletons read from disk,
// its images decoded), building it again from the skeleton cache, and one accepted tap in the cat
// scene end to end (six pixel tests, the sound, the tap animation and its idle queue) on each
// renderer back end. The first builds run once each and before the cached ones, in this order.
#include "Classes/app/Globals.h"
#include "Classes/characters/CharacterScenes.h"
#include "engine/audio/Audio.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "skeleton/node/SkeletonNode.h"

#include <benchmark/benchmark.h>

#include "GameBench.h"

#include <memory>

namespace {

template <class Scene> CharacterScene* makeScene() { return Scene::create(); }
constexpr CharacterScene* (*kScenes[])() = {
    &makeScene<Animal_Monster>,  &makeScene<Animation_Cat>,     &makeScene<Animation_Frog>,
    &makeScene<Animation_Panda>, &makeScene<Animation_Cow>,     &makeScene<Animation_Penguine>,
    &makeScene<Animation_Santa>, &makeScene<Animation_Snowman>,
};
constexpr const char* kSceneNames[] = {"monsters", "cats",     "frogs",  "pandas",
                                       "cows",     "penguins", "santas", "snowmen"};

// The game as the shells start it: a 1024 x 768 renderer under the director, the asset pack,
// headless audio, launch flags and seed.
struct Game {
  std::unique_ptr<eng::Renderer> renderer;

  explicit Game(eng::RenderBackendKind kind) : renderer(gamebench::useRenderer(kind)) {
    gamebench::launchGame();
  }
  ~Game() {
    eng::Director::instance().reset();
    eng::Director::instance().setRenderer(nullptr);
    eng::audio::shutdown();
  }
};

void buildScene(benchmark::State& state) {
  Game game(eng::RenderBackendKind::Software);
  state.SetLabel(kSceneNames[state.range(0)]);
  for (auto _ : state) {
    CharacterScene* scene = kScenes[state.range(0)]();
    if (!scene) state.SkipWithError("the scene was not built");
    benchmark::DoNotOptimize(scene);
    state.PauseTiming();
    eng::ReleasePool::instance().drain();
    state.ResumeTiming();
  }
}

// First: a single build of each scene, with nothing of it cached yet.
void BM_SceneFirstBuild(benchmark::State& state) { buildScene(state); }
BENCHMARK(BM_SceneFirstBuild)
    ->DenseRange(0, 7)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->ArgName("scene");

// Then: builds on the skeleton data (and images) loaded by the first one.
void BM_SceneCachedBuild(benchmark::State& state) { buildScene(state); }
BENCHMARK(BM_SceneCachedBuild)->DenseRange(0, 7)->Unit(benchmark::kMillisecond)->ArgName("scene");

// One accepted tap on cat 6, the last searched: five hit shapes miss, the sixth hits. The guards
// it starts are cleared between taps, untimed, so every tap is accepted and heard.
void BM_CatTap(benchmark::State& state) {
  Game game(state.range(0) ? eng::RenderBackendKind::Gl : eng::RenderBackendKind::Software);
  state.SetLabel(game.renderer->backendName());
  auto& director = eng::Director::instance();
  CharacterScene* cats = Animation_Cat::create();
  eng::Scene* scene = eng::Scene::create();
  scene->addChild(cats);
  director.runWithScene(scene);
  director.mainLoop(false);

  eng::Sprite* shape = cats->hitSprites[6];
  const eng::Vec2 design = shape->convertToWorldSpace(
      {shape->getContentSize().width / 2, shape->getContentSize().height * 0.3f});
  eng::Touch touch;
  touch.setTouchInfo(0, director.convertToUI(design), design);
  if (cats->characterAt(cats->convertToNodeSpace(design)) != 6)
    state.SkipWithError("the tap does not find cat 6");
  for (auto _ : state) {
    cats->onTouchEnded(&touch, nullptr);
    state.PauseTiming();
    if (cats->characters[6]->getNumberOfRunningActions() == 0) state.SkipWithError("no reaction");
    cats->characters[6]->stopAllActions();
    cats->background->stopAllActions();
    eng::audio::stopAllEffects();
    eng::audio::advance(1.0 / 60.0);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CatTap)->ArgName("gl")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

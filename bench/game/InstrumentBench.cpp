// The cost of the pixel hit test per call (a 300 x 300 sprite, hit and miss, on each renderer
// back end) and of one drum tap end to end: touch-began with its bounding-box and pixel tests,
// the bounce, the sound and the particle burst; with the tap recorded or not (the recorder's cost).
#include "Classes/app/Globals.h"
#include "Classes/instruments/Instrument.h"
#include "Classes/widgets/HitDetectHelper.h"
#include "engine/audio/Audio.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include "GameBench.h"

#include <filesystem>
#include <memory>

#include <stdlib.h>

namespace {

using gamebench::useRenderer;

// 300 x 300, an opaque disc on transparency: the centre hits, a corner misses.
eng::Sprite* disc() {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 300, 300, 32, SDL_PIXELFORMAT_RGBA32);
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 300; ++x) {
      uint8_t* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
      bool in = (x - 150) * (x - 150) + (y - 150) * (y - 150) < 140 * 140;
      p[0] = 200, p[1] = 80, p[2] = 40, p[3] = in ? 255 : 0;
    }
  return eng::Sprite::createWithTexture(eng::Texture::createWithSurface(s, "disc"));
}

void BM_HitTest(benchmark::State& state) {
  auto kind = state.range(0) ? eng::RenderBackendKind::Gl : eng::RenderBackendKind::Software;
  auto renderer = useRenderer(kind);
  state.SetLabel(renderer->backendName());
  eng::RefPtr<eng::Sprite> sprite = disc();
  sprite->setPosition(512, 384);
  sprite->setRotation(30);
  const bool hit = state.range(1) != 0;
  const eng::Vec2 point = hit ? eng::Vec2(150, 150) : eng::Vec2(5, 5);
  for (auto _ : state) {
    bool result = HitDetectHelper::hitTest(sprite.get(), point);
    if (result != hit) state.SkipWithError("wrong answer");
    benchmark::DoNotOptimize(result);
  }
  sprite.reset();
  eng::Director::instance().reset();
  eng::Director::instance().setRenderer(nullptr);
}
BENCHMARK(BM_HitTest)
    ->ArgNames({"gl", "hit"})
    ->Args({0, 1})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Unit(benchmark::kMicrosecond);

// One tap on the bass drum through the corner of part 10's box: part 10 fails its pixel test,
// part 6 passes. The bounce, the particles and the voice are cleared between taps, untimed; so is
// a new recording when one reaches its event cap (its file goes to a temporary directory).
void BM_DrumTap(benchmark::State& state) {
  auto renderer = useRenderer(eng::RenderBackendKind::Software);
  gamebench::launchGame();
  char dir[] = "/tmp/pipit-bench-XXXXXX";
  if (!::mkdtemp(dir)) state.SkipWithError("no temporary directory");
  eng::files::setWritableDir(dir);
  const bool recording = state.range(0) != 0;
  auto& director = eng::Director::instance();
  Instrument* screen = Instrument::create();
  eng::Scene* scene = eng::Scene::create();
  scene->addChild(screen);
  director.runWithScene(scene);
  director.mainLoop(false);

  eng::Vec2 design(730, 340);
  eng::Touch touch;
  touch.setTouchInfo(0, director.convertToUI(design), design);
  size_t children = screen->getChildrenCount();
  for (auto _ : state) {
    if (recording && !screen->Tune_Recorder.isRecording()) {
      state.PauseTiming();
      screen->Tune_Recorder.startRecording(1, director.getTotalFrames());
      state.ResumeTiming();
    }
    benchmark::DoNotOptimize(screen->onTouchBegan(&touch, nullptr));
    state.PauseTiming();
    if (screen->getChildrenCount() != children + 1) state.SkipWithError("the tap hit nothing");
    for (eng::Sprite* part : screen->Drum_Parts)
      if (part) part->stopAllActions();
    screen->removeChild(screen->getChildren().back()); // the particle burst
    eng::audio::stopAllEffects();
    eng::audio::advance(1.0 / 60.0);
    state.ResumeTiming();
  }
  screen->Tune_Recorder.stop(director.getTotalFrames());
  director.reset();
  director.setRenderer(nullptr);
  eng::audio::shutdown();
  std::filesystem::remove_all(dir);
  eng::files::setWritableDir("");
}
BENCHMARK(BM_DrumTap)->ArgName("recording")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

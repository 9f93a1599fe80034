// A 500-particle system: the per-frame update, queueing its quads into a renderer that only
// records (no rasterising), and a whole frame on the software back end for comparison.
#include "engine/core/Random.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

const std::string kPlist = PIPIT_SOURCE_DIR "/bench/particles/fixtures/bench500.plist";
constexpr float kDt = 1.0f / 60.0f;

// A back end without an SDL renderer: the Renderer queues commands and render() drops them, so
// what is measured is the system's own work of building and handing over its quads.
class RecordingBackend : public eng::RenderBackend {
public:
  const char* name() const override { return "recording"; }
  SDL_Renderer* renderer() const override { return nullptr; }
  SDL_Window* window() const override { return nullptr; }
};

// A system at steady state (the pool full), kept alive by the caller.
eng::RefPtr<eng::ParticleSystem> warmSystem() {
  eng::seedRandom(1);
  eng::RefPtr<eng::ParticleSystem> ps(eng::ParticleSystem::create(kPlist));
  ps->setPosition(512, 384);
  for (int i = 0; i < 120; ++i)
    ps->update(kDt);
  return ps;
}

void BM_Update500(benchmark::State& state) {
  auto ps = warmSystem();
  for (auto _ : state) {
    ps->update(kDt);
    benchmark::DoNotOptimize(ps->getParticleCount());
  }
  state.counters["particles"] = ps->getParticleCount();
}
BENCHMARK(BM_Update500);

void BM_Draw500Recording(benchmark::State& state) {
  auto ps = warmSystem();
  eng::Renderer renderer(std::make_unique<RecordingBackend>(), 1024, 768);
  renderer.setDesignSize(1024, 768);
  for (auto _ : state) {
    ps->visit(renderer, eng::AffineTransform::identity(), 0);
    renderer.render(); // drops the recorded batch
  }
  state.counters["particles"] = ps->getParticleCount();
}
BENCHMARK(BM_Draw500Recording);

void BM_UpdateAndDraw500Recording(benchmark::State& state) {
  auto ps = warmSystem();
  eng::Renderer renderer(std::make_unique<RecordingBackend>(), 1024, 768);
  renderer.setDesignSize(1024, 768);
  for (auto _ : state) {
    ps->update(kDt);
    ps->visit(renderer, eng::AffineTransform::identity(), 0);
    renderer.render();
  }
}
BENCHMARK(BM_UpdateAndDraw500Recording);

// The same frame rasterised by SDL's software renderer at 1024 x 768 (clear + one batch).
void BM_Frame500Software(benchmark::State& state) {
  auto ps = warmSystem();
  auto renderer =
      eng::createRenderer({eng::RenderBackendKind::Software, nullptr, 1024, 768, false});
  if (!renderer) {
    state.SkipWithError("no software renderer");
    return;
  }
  renderer->setDesignSize(1024, 768);
  for (auto _ : state) {
    ps->update(kDt);
    renderer->beginFrame({0, 0, 0, 255});
    ps->visit(*renderer, eng::AffineTransform::identity(), 0);
    renderer->endFrame();
  }
  state.counters["draw_calls"] = renderer->drawCallsThisFrame();
}
BENCHMARK(BM_Frame500Software)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

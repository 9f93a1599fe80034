// Rendering costs: a full frame of 200 sprites of 128 x 128 (half rotated, half alpha-blended)
// over a full-screen background at 1024 x 768 on each back end; a frame of translucent
// pictures under an opaque background, then a dimmer of one colour over it all, with the
// culling of hidden draws off and on; and one pixel read through a 1 x 1 render target (the
// game's pixel hit test).
#include "engine/nodes/RenderTarget.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <cstring>

namespace {

using namespace eng;

Texture* makeTexture(int w, int h, uint8_t alpha) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  for (int y = 0; y < h; ++y) {
    auto* row = static_cast<uint8_t*>(s->pixels) + y * s->pitch;
    for (int x = 0; x < w; ++x) {
      uint8_t* p = row + 4 * x;
      p[0] = uint8_t(x * 2), p[1] = uint8_t(y * 2), p[2] = 128, p[3] = alpha;
    }
  }
  return Texture::createWithSurface(s, "bench");
}

std::unique_ptr<Renderer> makeRenderer(RenderBackendKind kind, benchmark::State& state) {
  RendererConfig config;
  config.backend = kind;
  config.viewWidth = 1024;
  config.viewHeight = 768;
  auto r = createRenderer(config);
  if (r && kind == RenderBackendKind::Gl && std::strcmp(r->backendName(), "gl") != 0)
    state.SkipWithError("no EGL: gl fell back to software");
  return r;
}

// The scene: a background, 100 rotated opaque sprites, 100 upright half-transparent ones,
// interleaved (every sprite changes texture: one draw call each) or grouped (three batches).
Node* makeScene(bool grouped) {
  Node* root = Node::create();
  root->retain();
  Sprite* back = Sprite::createWithTexture(makeTexture(1024, 768, 255));
  back->setAnchorPoint(Vec2(0, 0));
  root->addChild(back);
  Texture* opaque = makeTexture(128, 128, 255);
  Texture* blended = makeTexture(128, 128, 160);
  for (int n = 0; n < 200; ++n) {
    int i = grouped ? (n < 100 ? 2 * n : 2 * (n - 100) + 1) : n;
    Sprite* s = Sprite::createWithTexture(i % 2 ? blended : opaque);
    s->setPosition(float((i * 97) % 1024), float((i * 61) % 768));
    if (i % 2 == 0) s->setRotation(float(i * 7 % 360));
    root->addChild(s);
  }
  ReleasePool::instance().drain();
  return root;
}

// Draws `root` once an iteration; releases it.
void drawFrames(benchmark::State& state, Renderer& r, Node* root) {
  for (auto _ : state) {
    r.beginFrame({0, 0, 0, 255});
    root->visit(r, AffineTransform::identity(), 0);
    r.endFrame();
    // Reading one pixel makes the GPU finish the frame, so the time is the whole frame's.
    benchmark::DoNotOptimize(r.readPixel(0, 0));
  }
  state.counters["draw_calls"] = r.drawCallsThisFrame();
  root->release();
}

void frame(benchmark::State& state, RenderBackendKind kind) {
  auto r = makeRenderer(kind, state);
  drawFrames(state, *r, makeScene(state.range(0) != 0));
}

// Twelve translucent pictures of 200 x 300, an opaque full-screen background over them, a few
// sprites on it and a black dimmer at 70% over the whole screen (a pop-up's backdrop).
Node* makeCoveredScene() {
  Node* root = Node::create();
  root->retain();
  Texture* picture = makeTexture(200, 300, 180);
  for (int i = 0; i < 12; ++i) {
    Sprite* s = Sprite::createWithTexture(picture);
    s->setPosition(float(120 + (i % 6) * 150), float(200 + (i / 6) * 330));
    root->addChild(s);
  }
  Sprite* back = Sprite::createWithTexture(makeTexture(1024, 768, 255));
  back->setAnchorPoint(Vec2(0, 0));
  root->addChild(back);
  Texture* small = makeTexture(128, 128, 160);
  for (int i = 0; i < 8; ++i) {
    Sprite* s = Sprite::createWithTexture(small);
    s->setPosition(float(80 + i * 120), 400);
    root->addChild(s);
  }
  SDL_Surface* black = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(black, nullptr, SDL_MapRGBA(black->format, 0, 0, 0, 255));
  Sprite* dimmer = Sprite::createWithTexture(Texture::createWithSurface(black, "dimmer"));
  dimmer->setAnchorPoint(Vec2(0, 0));
  dimmer->setScale(256, 192);
  dimmer->setOpacity(180);
  root->addChild(dimmer);
  ReleasePool::instance().drain();
  return root;
}

void coveredAndDimmed(benchmark::State& state, RenderBackendKind kind) {
  auto r = makeRenderer(kind, state);
  r->setCullHidden(state.range(0) != 0);
  drawFrames(state, *r, makeCoveredScene());
}

void BM_CoveredAndDimmedSoftware(benchmark::State& state) {
  coveredAndDimmed(state, RenderBackendKind::Software);
}
void BM_CoveredAndDimmedGl(benchmark::State& state) {
  coveredAndDimmed(state, RenderBackendKind::Gl);
}

void BM_Frame200SpritesSoftware(benchmark::State& state) {
  frame(state, RenderBackendKind::Software);
}
void BM_Frame200SpritesGl(benchmark::State& state) { frame(state, RenderBackendKind::Gl); }

void pixelRead(benchmark::State& state, RenderBackendKind kind) {
  auto r = makeRenderer(kind, state);
  r->setDesignSize(1024, 768);
  Sprite* s = Sprite::createWithTexture(makeTexture(128, 128, 200));
  s->retain();
  s->setPosition(300, 300);
  RenderTarget* target = RenderTarget::create(1, 1);
  target->retain();
  target->setVirtualViewport(Rect(0, 0, 1024, 768), Rect(0, 0, 1024, 768));
  ReleasePool::instance().drain();
  Color4B clear{0, 0, 0, 0};
  int hits = 0;
  for (auto _ : state) {
    target->begin(*r, &clear);
    s->visit(*r, AffineTransform::translation(-310, -290), 0);
    r->addCustomCommand([&] { hits += r->readPixel(0, 0).a > 0; });
    target->end();
    r->render();
  }
  if (hits != int(state.iterations())) state.SkipWithError("the pixel read missed the sprite");
  s->release();
  target->release();
}

void BM_PixelReadSoftware(benchmark::State& state) {
  pixelRead(state, RenderBackendKind::Software);
}
void BM_PixelReadGl(benchmark::State& state) { pixelRead(state, RenderBackendKind::Gl); }

// Argument: 0 interleaved textures, 1 grouped.
BENCHMARK(BM_Frame200SpritesSoftware)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame200SpritesGl)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
// Argument: 0 culling off, 1 on.
BENCHMARK(BM_CoveredAndDimmedSoftware)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CoveredAndDimmedGl)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PixelReadSoftware)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PixelReadGl)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

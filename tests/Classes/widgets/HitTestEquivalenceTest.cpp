// The hit test's answer from the alpha mask equals the drawn and read-back answer, on both
// renderer back ends: a table of sprites (rotated, skewed, scaled, mirrored, anchored, flipped,
// cut from an atlas) and points (inside, outside, half a texel either side of edges, faint and
// half-transparent texels), then a fine sweep of points over a few of those sprites.
#include "Classes/widgets/HitDetectHelper.h"

#include "engine/core/Ref.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace eng {
// Test output names the back end rather than printing its bytes (found by argument lookup).
static void PrintTo(RenderBackendKind kind, std::ostream* os) {
  *os << (kind == RenderBackendKind::Gl ? "gl" : "software");
}
} // namespace eng

namespace {

using eng::Sprite;
using eng::Vec2;

// 64 x 48 texels, rows top first. Transparent, except: an opaque block at texels x 32..63,
// y 0..23 (the top right); a half-transparent (alpha 128) column at x 8..11, y 8..39; single
// texels of alpha 1 at (20, 30) and alpha 2 at (24, 30), each alone in transparency.
constexpr int kW = 64, kH = 48;

uint8_t pictureAlpha(int x, int y) {
  if (x >= 32 && y < 24) return 255;
  if (x >= 8 && x < 12 && y >= 8 && y < 40) return 128;
  if (x == 20 && y == 30) return 1;
  if (x == 24 && y == 30) return 2;
  return 0;
}

// An atlas of 96 x 48 texels: an opaque frame all round (texels x 0..31 and 64..95) and, between,
// the 32 x 48 frame the sprites use: transparent with an opaque disc of radius 12 at its centre.
// Its neighbours being opaque shows whether the filter reaches over the rect's edge.
uint8_t atlasAlpha(int x, int y) {
  if (x < 32 || x >= 64) return 255;
  int dx = x - 48, dy = y - 24;
  return dx * dx + dy * dy < 144 ? 255 : 0;
}

eng::Texture* makeTexture(int w, int h, const std::function<uint8_t(int, int)>& alpha) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
      p[0] = 40, p[1] = 160, p[2] = 90, p[3] = alpha(x, y);
    }
  return eng::Texture::createWithSurface(s, "");
}

struct Pose {
  const char* name;
  float rotation, skewX, scaleX, scaleY;
  Vec2 anchor;
  bool flipX, flipY, atlas, smooth;
};

const Pose kPoses[] = {
    {"plain", 0, 0, 1, 1, {0.5f, 0.5f}, false, false, false, true},
    {"rotated and skewed", 37, 20, 1, 1, {0.2f, 0.9f}, false, false, false, true},
    {"scaled up", -120, 0, 2.5f, 1.75f, {0, 0}, false, false, false, true},
    {"scaled down", 0, 0, 0.6f, 0.45f, {1, 1}, false, false, false, true},
    {"mirrored by scale", 90, 0, -1, 1, {0.5f, 0.5f}, false, false, false, true},
    {"negative both", 0, -15, -1.3f, -0.8f, {0.3f, 0.7f}, false, false, false, true},
    {"flipped", 0, 0, 1, 1, {0.5f, 0.5f}, true, true, false, true},
    {"nearest texel", 0, 0, 1.6f, 1.6f, {0.5f, 0.5f}, false, false, false, false},
    {"atlas frame", 45, 0, 1, 1, {0.5f, 0.5f}, false, false, true, true},
    {"atlas frame scaled", 0, 0, 1.5f, 1.5f, {0.5f, 0.5f}, true, false, true, true},
};

class HitTestEquivalence : public ::testing::TestWithParam<eng::RenderBackendKind> {
protected:
  void SetUp() override {
#if defined(__SANITIZE_ADDRESS__)
    // Mesa's GL driver leaks what it allocates by the time it is unloaded; the software back end
    // carries these cases under the sanitizers.
    if (GetParam() == eng::RenderBackendKind::Gl)
      GTEST_SKIP() << "Mesa's GL driver is not leak-clean under AddressSanitizer";
#endif
    auto& director = eng::Director::instance();
    director.reset();
    eng::RendererConfig config;
    config.backend = GetParam();
    config.viewWidth = 1024;
    config.viewHeight = 768;
    renderer_ = eng::createRenderer(config);
    ASSERT_TRUE(renderer_);
    const bool gl = GetParam() == eng::RenderBackendKind::Gl;
    if (gl && std::string(renderer_->backendName()) != "gl") GTEST_SKIP() << "no GL ES here";
    renderer_->setDesignSize(1024, 768);
    director.setRenderer(renderer_.get());
    director.setFrameSize({1024, 768});
    director.setDesignResolutionSize(1024, 768);
    picture_ = makeTexture(kW, kH, pictureAlpha);
    atlas_ = makeTexture(96, 48, atlasAlpha);
  }
  void TearDown() override {
    picture_.reset();
    atlas_.reset();
    eng::Director::instance().setRenderer(nullptr);
    renderer_.reset();
    eng::ReleasePool::instance().drain();
  }

  eng::RefPtr<Sprite> make(const Pose& pose) {
    eng::Texture* texture = pose.atlas ? atlas_.get() : picture_.get();
    texture->setSmooth(pose.smooth);
    Sprite* s = pose.atlas ? Sprite::createWithTexture(texture, eng::Rect(32, 0, 32, 48))
                           : Sprite::createWithTexture(texture);
    s->setPosition(300, 200);
    s->setRotation(pose.rotation);
    s->setSkewX(pose.skewX);
    s->setScaleX(pose.scaleX);
    s->setScaleY(pose.scaleY);
    s->setAnchorPoint(pose.anchor);
    s->setFlippedX(pose.flipX);
    s->setFlippedY(pose.flipY);
    return eng::RefPtr<Sprite>(s);
  }

  // Whether the drawn answer at `point` is exact enough to compare with. GL rasterises at pixel
  // centres exactly; SDL's software rasteriser snaps vertices to whole pixels, truncating toward
  // zero, so its drawing of the sprite (placed at -point) may sit up to a pixel off. There a
  // point is compared only when the mask gives the same answer a pixel either way.
  bool decidable(Sprite* sprite, Vec2 point) {
    if (GetParam() == eng::RenderBackendKind::Gl) return true;
    const bool answer = HitDetectHelper::hitTest(sprite, point);
    for (float dy : {-0.99f, 0.0f, 0.99f})
      for (float dx : {-0.99f, 0.0f, 0.99f})
        if (HitDetectHelper::hitTest(sprite, Vec2(point.x + dx, point.y + dy)) != answer)
          return false;
    return true;
  }

  std::unique_ptr<eng::Renderer> renderer_;
  eng::RefPtr<eng::Texture> picture_, atlas_;
};

// The local point the test samples for `local`: it reads (point + half a pixel) / scale, the
// centre of its one pixel (design and view are the same size here).
Vec2 pointSampling(Vec2 local, const Pose& pose) {
  return Vec2(local.x * pose.scaleX - 0.5f, local.y * pose.scaleY - 0.5f);
}

// Points at texel centres and half a texel either side of the edges that matter.
TEST_P(HitTestEquivalence, MaskAnswerEqualsTheDrawnAnswerOnATableOfCases) {
  // Sampled local points (y up); texel (x, row) has its centre at (x + 0.5, 47.5 - row).
  struct Point {
    const char* what;
    Vec2 local;
  };
  const Point picturePoints[] = {
      {"inside the block", {48.5f, 36.5f}},
      {"corner, transparent", {2.5f, 45.5f}},
      {"block's left edge, half a texel in", {32.25f, 40.5f}},
      {"block's left edge, half a texel out", {31.75f, 40.5f}},
      {"block's left edge, a texel out", {30.9f, 40.5f}},
      {"block's bottom edge, in", {50.5f, 24.25f}},
      {"block's bottom edge, out", {50.5f, 23.6f}},
      {"sprite's right edge, just in", {63.8f, 40.5f}},
      {"sprite's right edge, just out", {64.2f, 40.5f}},
      {"sprite's top edge, just in", {40.5f, 47.8f}},
      {"sprite's top edge, just out", {40.5f, 48.2f}},
      {"below the sprite", {40.5f, -0.4f}},
      {"half-transparent column", {9.5f, 20.5f}},
      {"beside the column", {13.6f, 20.5f}},
      {"alpha 1 texel", {20.5f, 17.5f}},
      {"alpha 2 texel", {24.5f, 17.5f}},
      {"between the faint texels", {22.5f, 17.5f}},
  };
  const Point atlasPoints[] = {
      {"disc centre", {16.5f, 24.5f}},
      {"frame's left edge, inside", {0.3f, 24.5f}},
      {"frame's right edge, inside", {31.7f, 24.5f}},
      {"left of the frame", {-0.3f, 24.5f}},
      {"frame corner", {0.5f, 0.5f}},
      {"disc rim", {16.5f, 36.2f}},
      {"outside the rim", {16.5f, 37.4f}},
  };
  int compared = 0, total = 0;
  for (const Pose& pose : kPoses) {
    auto sprite = make(pose);
    const Point* begin = pose.atlas ? atlasPoints : picturePoints;
    const Point* end = pose.atlas ? std::end(atlasPoints) : std::end(picturePoints);
    for (const Point* p = begin; p != end; ++p) {
      Vec2 point = pointSampling(p->local, pose);
      SCOPED_TRACE(testing::Message() << pose.name << ": " << p->what);
      ++total;
      if (!decidable(sprite.get(), point)) continue;
      ++compared;
      EXPECT_EQ(HitDetectHelper::hitTest(sprite.get(), point),
                HitDetectHelper::hitTestByDrawing(sprite.get(), point));
    }
  }
  EXPECT_GT(compared, total / 2) << "most cases are clear of the software rasteriser's snapping";
}

// A sweep at a step that lands everywhere between texel centres and edges, over the whole sprite
// and a margin.
TEST_P(HitTestEquivalence, MaskAnswerEqualsTheDrawnAnswerOverASweep) {
  const char* swept[] = {"plain", "scaled up", "negative both", "nearest texel", "atlas frame"};
  for (const Pose& pose : kPoses) {
    if (std::find_if(std::begin(swept), std::end(swept),
                     [&](const char* n) { return std::string(n) == pose.name; }) == std::end(swept))
      continue;
    auto sprite = make(pose);
    const float w = pose.atlas ? 32.0f : float(kW);
    int cases = 0, differ = 0, hits = 0;
    for (float y = -1.3f; y < float(kH) + 1; y += 1.37f)
      for (float x = -1.3f; x < w + 1; x += 1.37f) {
        Vec2 point = pointSampling(Vec2(x, y), pose);
        if (!decidable(sprite.get(), point)) continue;
        bool mask = HitDetectHelper::hitTest(sprite.get(), point);
        bool drawn = HitDetectHelper::hitTestByDrawing(sprite.get(), point);
        ++cases;
        hits += drawn;
        if (mask != drawn) {
          ++differ;
          ADD_FAILURE() << pose.name << " at local (" << x << ", " << y << "): mask " << mask
                        << ", drawn " << drawn;
          if (differ > 5) return;
        }
      }
    EXPECT_GT(hits, cases / 10) << pose.name << ": the sweep should cross visible texels";
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, HitTestEquivalence,
                         ::testing::Values(eng::RenderBackendKind::Software,
                                           eng::RenderBackendKind::Gl),
                         [](const auto& info) { return ::testing::PrintToString(info.param); });

} // namespace

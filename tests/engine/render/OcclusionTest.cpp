// Hidden-draw culling: which draws the box rules skip, and, drawn on both back ends, that a frame
// with culling has the same pixels as without it, while covered draws cost no draw call.
#include "RenderFixture.h"

#include "engine/render/Occlusion.h"
#include "engine/render/Texture.h"

#include <cmath>
#include <limits>

namespace rendertest {
namespace {

using eng::BlendMode;
using eng::DrawExtent;
using eng::PixelBox;
using eng::Texture;
using eng::Vec2;
using eng::Vertex;

std::vector<int> hiddenOf(const std::vector<DrawExtent>& draws, PixelBox area = {0, 0, 100, 100}) {
  std::vector<uint8_t> hidden(draws.size(), 7);
  eng::markHidden(draws.data(), draws.size(), area, hidden.data());
  return {hidden.begin(), hidden.end()};
}

DrawExtent box(float x0, float y0, float x1, float y1, bool paintsOver = false) {
  return {x0, y0, x1, y1, paintsOver};
}

TEST(MarkHidden, ADrawIsHiddenOnlyWhenALaterOccluderHoldsAllOfItWithAPixelToSpare) {
  struct Case {
    const char* name;
    std::vector<DrawExtent> draws;
    std::vector<int> hidden;
  };
  const DrawExtent back = box(10, 10, 90, 90, true); // surely writes pixels 11..88
  const Case cases[] = {
      {"inside", {box(20, 20, 40, 40), back}, {1, 0}},
      {"inside at the margin", {box(12.5f, 12.5f, 87.5f, 87.5f), back}, {1, 0}},
      {"a pixel too close to the edge", {box(11.5f, 20, 40, 40), back}, {0, 0}},
      {"the occluder's own box", {box(10, 10, 90, 90), back}, {0, 0}},
      {"partly over the edge", {box(80, 20, 95, 40), back}, {0, 0}},
      {"drawn after the occluder", {back, box(20, 20, 40, 40)}, {0, 0}},
      {"a later draw that blends", {box(20, 20, 40, 40), box(10, 10, 90, 90)}, {0, 0}},
      {"off the area", {box(-30, 10, -5, 20), box(120, 120, 130, 130)}, {1, 1}},
      {"just off the area keeps a pixel to spare", {box(-5, 10, -0.5f, 20)}, {0}},
      {"under two occluders, held by neither",
       {box(30, 20, 70, 40), box(10, 10, 50, 90, true), box(50, 10, 90, 90, true)},
       {0, 0, 0}},
      {"an occluder under another is hidden and holds nothing",
       {box(20, 20, 30, 30), box(15, 15, 40, 40, true), back},
       {1, 1, 0}},
      {"a chain of occluders",
       {box(20, 20, 30, 30), box(15, 15, 40, 40, true), box(60, 60, 80, 80),
        box(50, 50, 90, 90, true)},
       {1, 0, 1, 0}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(hiddenOf(c.draws), c.hidden) << c.name;
}

TEST(MarkHidden, TheAreaClipsDrawsAndOccludersAlike) {
  // A background larger than the target hides what hangs over the target's edge; one that
  // stops short of the edge does not.
  const PixelBox area{0, 0, 64, 48};
  EXPECT_EQ(hiddenOf({box(-20, 30, 20, 60), box(-100, -100, 200, 200, true)}, area),
            (std::vector<int>{1, 0}));
  EXPECT_EQ(hiddenOf({box(-20, 30, 20, 60), box(0, 0, 64, 48, true)}, area),
            (std::vector<int>{0, 0}));
  // An occluder wholly off the area hides nothing on it.
  EXPECT_EQ(hiddenOf({box(10, 10, 20, 20), box(70, 0, 200, 200, true)}, area),
            (std::vector<int>{0, 1}));
}

TEST(MarkHidden, BrokenOrHugeExtentsAreLeftToTheBackEnd) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const DrawExtent back = box(-1e9f, -1e9f, 1e9f, 1e9f, true);
  EXPECT_EQ(hiddenOf({box(nan, 0, 10, 10), box(0, 0, inf, 10), back}), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(hiddenOf({box(nan, 0, 10, 10, true), box(20, 20, 30, 30)}), (std::vector<int>{0, 0}));
}

TEST(MarkHidden, OnlyTheLargestOccludersAreKept) {
  // Twelve small occluders, each over its own small draw, then a large one at the end (seen
  // first, going back): the large one and the last seven small ones fill the room; the five
  // small ones before them are not kept (no larger than any kept), and the large one stays.
  std::vector<DrawExtent> draws;
  for (int i = 0; i < 12; ++i) {
    const float x = float(5 + 7 * i);
    draws.push_back(box(x + 2, 60, x + 3, 61));
    draws.push_back(box(x, 58, x + 6, 64, true));
  }
  draws.insert(draws.begin(), box(20, 10, 30, 20));
  draws.push_back(box(0, 0, 100, 50, true));
  const std::vector<int> hidden = hiddenOf(draws);
  EXPECT_EQ(hidden.front(), 1) << "under the large occluder";
  EXPECT_EQ(hidden.back(), 0);
  for (int i = 0; i < 12; ++i)
    EXPECT_EQ(hidden[size_t(1 + 2 * i)], i >= 5 ? 1 : 0) << "small draw " << i;
}

// --- drawn -------------------------------------------------------------------------------------

Vertex corner(Vec2 p, float u, float v, Color4B c) { return {p, u, v, c}; }

// A quad over design rectangle (x, y, w, h) turned `degrees` about its centre.
std::array<Vertex, 4> quadAt(float x, float y, float w, float h, Color4B colour = kWhite,
                             float degrees = 0) {
  const Vec2 centre(x + w / 2, y + h / 2);
  const float a = degrees * 3.14159265f / 180.0f, c = std::cos(a), s = std::sin(a);
  auto at = [&](float dx, float dy) {
    return Vec2(centre.x + dx * c - dy * s, centre.y + dx * s + dy * c);
  };
  return {corner(at(-w / 2, -h / 2), 0, 1, colour), corner(at(w / 2, -h / 2), 1, 1, colour),
          corner(at(-w / 2, h / 2), 0, 0, colour), corner(at(w / 2, h / 2), 1, 0, colour)};
}

// The same box turned by a quarter: each corner moves to the next one round the box.
std::array<Vertex, 4> quarterTurn(std::array<Vertex, 4> q) {
  const Vec2 bl = q[0].pos, br = q[1].pos, tl = q[2].pos, tr = q[3].pos;
  q[0].pos = br, q[1].pos = tr, q[3].pos = tl, q[2].pos = bl;
  return q;
}

class CullingTest : public RenderTest,
                    public ::testing::WithParamInterface<eng::RenderBackendKind> {
protected:
  void SetUp() override {
    RenderTest::SetUp();
#if defined(__SANITIZE_ADDRESS__)
    // NOTE: Mesa's GL driver is not leak-clean under AddressSanitizer (see TargetTest).
    if (GetParam() == eng::RenderBackendKind::Gl) GTEST_SKIP() << "GL under AddressSanitizer";
#endif
    makeRenderer(64, 48, 0, 0, GetParam());
    if (GetParam() == eng::RenderBackendKind::Gl && std::string(renderer_->backendName()) != "gl")
      GTEST_SKIP() << "no EGL here";
    // An opaque picture with detail, a translucent one, one with holes.
    auto& images = eng::TextureCache::instance();
    solid_ = images.addImage(writeImage("solid.png", 16, 16, [](int x, int y) {
      return Color4B{uint8_t(40 + 12 * x), uint8_t(200 - 9 * y), uint8_t((x * y) % 251), 255};
    }));
    glass_ = images.addImage(writeImage("glass.png", 8, 8, [](int x, int y) {
      return Color4B{uint8_t(200 - 20 * x), 90, uint8_t(25 * y), uint8_t(60 + 20 * x)};
    }));
    holed_ = images.addImage(writeImage("holed.png", 8, 8, [](int x, int y) {
      return (x + y) % 3 ? Color4B{250, 250, 10, 255} : Color4B{0, 0, 0, 0};
    }));
  }

  void TearDown() override {
    solid_ = glass_ = holed_ = nullptr;
    RenderTest::TearDown();
  }

  // Draws `scene` once with culling and once without; returns whether it culled anything,
  // after checking that both frames have the same pixels.
  template <class Scene> bool culls(const char* name, Scene scene) {
    SCOPED_TRACE(name);
    int calls[2] = {0, 0};
    std::vector<uint8_t> px[2];
    for (int cull = 0; cull < 2; ++cull) {
      renderer_->setCullHidden(cull == 1);
      renderer_->beginFrame(Color4B{30, 60, 90, 255});
      scene(*renderer_);
      renderer_->endFrame();
      calls[cull] = renderer_->drawCallsThisFrame();
      px[cull] = renderer_->readScreen();
    }
    renderer_->setCullHidden(true);
    EXPECT_FALSE(px[0].empty());
    EXPECT_TRUE(px[0] == px[1]) << "culling changed pixels";
    EXPECT_LE(calls[1], calls[0]);
    return calls[1] < calls[0];
  }

  void quad(eng::Renderer& r, Texture* t, BlendMode mode, const std::array<Vertex, 4>& q) {
    r.drawQuad(t, mode, q.data());
  }

  eng::RefPtr<Texture> solid_, glass_, holed_;
};

TEST_P(CullingTest, DrawsWhollyUnderALaterOpaqueQuadAreSkippedAndNothingElse) {
  auto under = [&](eng::Renderer& r) {
    quad(r, glass_.get(), BlendMode::Normal, quadAt(20, 15, 10, 10));
  };
  EXPECT_TRUE(culls("inside", [&](eng::Renderer& r) {
    under(r);
    quad(r, solid_.get(), BlendMode::Normal, quadAt(10, 5, 40, 35));
  }));
  EXPECT_TRUE(
      culls("under a scaled, mirrored background larger than the screen", [&](eng::Renderer& r) {
        quad(r, glass_.get(), BlendMode::Additive, quadAt(-4, 40, 10, 20));
        auto back = quadAt(-20, -20, 104, 88);
        std::swap(back[0].u, back[1].u);
        std::swap(back[2].u, back[3].u);
        quad(r, solid_.get(), BlendMode::Normal, back);
      }));
  EXPECT_TRUE(culls("a quarter turn still fills its box", [&](eng::Renderer& r) {
    under(r);
    quad(r, solid_.get(), BlendMode::Normal, quarterTurn(quadAt(10, 5, 40, 35)));
  }));
  EXPECT_TRUE(culls("the opaque blend replaces whatever its image holds", [&](eng::Renderer& r) {
    under(r);
    quad(r, holed_.get(), BlendMode::Opaque, quadAt(10, 5, 40, 35));
  }));
  EXPECT_TRUE(culls("triangles (a skeleton) under a background", [&](eng::Renderer& r) {
    const Vertex tri[3] = {corner({22, 12}, 0, 0, kWhite), corner({35, 14}, 1, 0, kWhite),
                           corner({28, 30}, 0.5f, 1, kWhite)};
    const uint16_t idx[3] = {0, 1, 2};
    r.drawTriangles(glass_.get(), BlendMode::Normal, tri, 3, idx, 3);
    quad(r, solid_.get(), BlendMode::Normal, quadAt(10, 5, 40, 35, Color4B{200, 255, 120, 255}));
  }));

  EXPECT_FALSE(culls("partly outside", [&](eng::Renderer& r) {
    quad(r, glass_.get(), BlendMode::Normal, quadAt(45, 15, 10, 10));
    quad(r, solid_.get(), BlendMode::Normal, quadAt(10, 5, 40, 35));
  }));
  EXPECT_FALSE(
      culls("an opaque quad turned by 30 degrees covers less than its box", [&](eng::Renderer& r) {
        quad(r, glass_.get(), BlendMode::Normal, quadAt(12, 6, 6, 6));
        quad(r, solid_.get(), BlendMode::Normal, quadAt(10, 5, 40, 35, kWhite, 30));
      }));
  EXPECT_FALSE(culls("an opaque image at 254", [&](eng::Renderer& r) {
    under(r);
    quad(r, solid_.get(), BlendMode::Normal, quadAt(10, 5, 40, 35, Color4B{255, 255, 255, 254}));
  }));
  for (BlendMode mode : {BlendMode::Additive, BlendMode::Multiply})
    EXPECT_FALSE(culls("an opaque image that adds or multiplies", [&](eng::Renderer& r) {
      under(r);
      quad(r, solid_.get(), mode, quadAt(10, 5, 40, 35));
    }));
  EXPECT_FALSE(culls("an image with holes", [&](eng::Renderer& r) {
    under(r);
    quad(r, holed_.get(), BlendMode::Normal, quadAt(10, 5, 40, 35));
  }));
  EXPECT_FALSE(culls("flat colour", [&](eng::Renderer& r) {
    under(r);
    quad(r, nullptr, BlendMode::Normal, quadAt(10, 5, 40, 35, Color4B{10, 200, 30, 255}));
  }));
}

TEST_P(CullingTest, QuadsOfOneBatchAreCulledOneByOne) {
  // Three quads of the opaque image in one batch: the first under the third, the second beside
  // it. One call either way; the culled frame is the same.
  EXPECT_FALSE(culls("one batch", [&](eng::Renderer& r) {
    quad(r, solid_.get(), BlendMode::Normal, quadAt(20, 15, 8, 8, Color4B{255, 0, 0, 255}, 20));
    quad(r, solid_.get(), BlendMode::Normal, quadAt(52, 2, 10, 10));
    quad(r, solid_.get(), BlendMode::Normal, quadAt(10, 5, 40, 35));
  }));
  EXPECT_EQ(renderer_->trianglesThisFrame(), 4);
  EXPECT_EQ(renderer_->drawCallsThisFrame(), 1);
}

TEST_P(CullingTest, CullingStaysWithinATargetAndStopsAtCustomCommands) {
  eng::RefPtr<Texture> target = Texture::createTarget(32, 32);
  const Color4B clear{0, 0, 0, 0};
  const eng::Viewport vp{eng::Rect(0, 0, 32, 32), eng::Rect(0, 0, 32, 32)};
  EXPECT_TRUE(culls("inside a target", [&](eng::Renderer& r) {
    r.beginTarget(target.get(), &clear, &vp);
    quad(r, glass_.get(), BlendMode::Normal, quadAt(8, 8, 8, 8));
    quad(r, solid_.get(), BlendMode::Normal, quadAt(2, 2, 28, 28));
    r.endTarget();
    quad(r, target.get(), BlendMode::Normal, quadAt(0, 0, 32, 32));
  }));
  // An opaque quad in the target hides nothing drawn on the screen before it began.
  EXPECT_FALSE(culls("across a target", [&](eng::Renderer& r) {
    quad(r, glass_.get(), BlendMode::Normal, quadAt(8, 8, 8, 8));
    r.beginTarget(target.get(), &clear, &vp);
    quad(r, solid_.get(), BlendMode::Normal, quadAt(2, 2, 28, 28));
    r.endTarget();
  }));
  // A custom command may read what is drawn before it.
  Color4B seen{0, 0, 0, 0};
  EXPECT_FALSE(culls("a read between", [&](eng::Renderer& r) {
    quad(r, glass_.get(), BlendMode::Normal, quadAt(8, 8, 8, 8));
    r.addCustomCommand([&] { seen = r.readPixel(12, 12); });
    quad(r, solid_.get(), BlendMode::Normal, quadAt(2, 2, 28, 28));
  }));
  EXPECT_FALSE(seen == (Color4B{30, 60, 90, 255})) << "the glass was drawn before the read";
}

// An image of one colour is sampled texel for texel whatever its smoothing: it must look exactly
// as the middle of a larger image of that colour does under linear filtering.
TEST_P(CullingTest, AnImageOfOneColourLooksTheSameUnfiltered) {
  auto& images = eng::TextureCache::instance();
  const Color4B colour{250, 120, 30, 200};
  Texture* flat = images.addImage(writeImage("flat.png", 4, 4, colour));
  // Not one colour (a corner differs), so filtered; its middle 16 x 16 texels are the colour.
  Texture* framed = images.addImage(writeImage("framed.png", 32, 32, [colour](int x, int y) {
    return x == 0 && y == 0 ? Color4B{0, 0, 255, 255} : colour;
  }));
  struct Case {
    const char* name;
    float x, y, w, h, degrees;
    Color4B tint;
  };
  const Case cases[] = {
      {"magnified off the pixel grid", 3.3f, 2.7f, 41.6f, 37.2f, 0, kWhite},
      {"shrunk", 20.25f, 10.5f, 2.5f, 3.25f, 0, kWhite},
      {"turned and tinted", 12.2f, 8.9f, 30, 22, 33, Color4B{90, 255, 180, 140}},
  };
  const bool software = GetParam() == eng::RenderBackendKind::Software;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // NOTE: the software back end fills an upright image of one colour instead of sampling it.
    if (software && c.degrees == 0) continue;
    std::vector<uint8_t> px[2];
    for (int i = 0; i < 2; ++i) {
      std::array<Vertex, 4> q = quadAt(c.x, c.y, c.w, c.h, c.tint, c.degrees);
      if (i == 1)
        for (Vertex& v : q) { // the middle half of the framed image
          v.u = 0.25f + v.u * 0.5f;
          v.v = 0.25f + v.v * 0.5f;
        }
      renderer_->beginFrame(Color4B{30, 60, 90, 255});
      quad(*renderer_, i == 0 ? flat : framed, BlendMode::Normal, q);
      renderer_->endFrame();
      px[i] = renderer_->readScreen();
    }
    EXPECT_TRUE(px[0] == px[1]);
  }
  // Known once decoded, drawn.
  EXPECT_NE(flat->uniformColour(), nullptr);
  EXPECT_EQ(framed->uniformColour(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(BackEnds, CullingTest,
                         ::testing::Values(eng::RenderBackendKind::Software,
                                           eng::RenderBackendKind::Gl),
                         [](const auto& info) {
                           return info.param == eng::RenderBackendKind::Gl ? "Gl" : "Software";
                         });

} // namespace
} // namespace rendertest

// The pixel-accurate hit test on the software renderer: transparent and faint pixels, sprites
// that are rotated, skewed, scaled, hidden or transparent, reuse of the shared target, and the
// assertion reports of getPixelValue.
#include "Classes/widgets/HitDetectHelper.h"

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/nodes/RenderTarget.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using eng::Sprite;
using eng::Vec2;

// The test picture, 100 x 80 texels: transparent, with an opaque red block in the top-right
// corner (local x 60..100, y 50..80, y up) and a faint black patch at local x 6..16, y 4..14.
// NOTE: the patch has alpha 2 of 255, not 1: SDL's software renderer, which these tests run on,
// blends straight alpha with a rounding that turns alpha 1 over transparent black into 0 (alpha 2
// reads back as 1). It is a patch, not one texel, because that rasteriser snaps vertices to whole
// pixels, so a point can land half a texel off. The hit test itself counts any non-zero byte.
constexpr int kW = 100, kH = 80;
constexpr Vec2 kOpaque{80, 65};     // inside the block
constexpr Vec2 kCorner{5, 75};      // top-left corner of the box: transparent
constexpr Vec2 kFaint{11, 9};       // the middle of the faint patch
constexpr Vec2 kBesideFaint{24, 9}; // transparent, right of the patch

class HitDetectTest : public ::testing::Test {
protected:
  void SetUp() override {
    auto& director = eng::Director::instance();
    director.reset();
    eng::RendererConfig config;
    config.backend = eng::RenderBackendKind::Software;
    config.viewWidth = 1024;
    config.viewHeight = 768;
    renderer_ = eng::createRenderer(config);
    ASSERT_TRUE(renderer_);
    renderer_->setDesignSize(1024, 768);
    director.setRenderer(renderer_.get());
    director.setFrameSize({1024, 768});
    director.setDesignResolutionSize(1024, 768);
    // The shared target and node live for the process; make them before counting live objects.
    HitDetectHelper::hitTestByDrawing(Sprite::create(), Vec2(0, 0));
    eng::ReleasePool::instance().drain();
    live_ = eng::Ref::liveCount();
  }
  void TearDown() override {
    eng::ReleasePool::instance().drain();
    EXPECT_EQ(eng::Ref::liveCount(), live_) << "engine objects left alive";
    eng::Director::instance().setRenderer(nullptr);
    renderer_.reset();
    eng::setAssertHook(nullptr);
    eng::setLogSink(nullptr);
  }

  static Sprite* picture() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        uint8_t* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
        int up = kH - 1 - y; // local y of this texel row
        bool block = x >= 60 && up >= 50;
        bool faint = x >= 6 && x < 16 && up >= 4 && up < 14;
        p[0] = block ? 255 : 0;
        p[1] = p[2] = 0;
        p[3] = block ? 255 : faint ? 2 : 0;
      }
    return Sprite::createWithTexture(eng::Texture::createWithSurface(s, "picture"));
  }

  std::unique_ptr<eng::Renderer> renderer_;
  long live_ = 0;
};

TEST_F(HitDetectTest, TransparentPixelsMissAndAnyDrawnPixelHits) {
  Sprite* s = picture();
  s->setPosition(400, 300);
  EXPECT_TRUE(HitDetectHelper::hitTest(s, kOpaque));
  EXPECT_FALSE(HitDetectHelper::hitTest(s, kCorner));
  EXPECT_TRUE(HitDetectHelper::hitTest(s, kFaint)) << "a pixel of alpha 1 after blending is a hit";
  EXPECT_FALSE(HitDetectHelper::hitTest(s, kBesideFaint));
  // Outside the sprite altogether.
  EXPECT_FALSE(HitDetectHelper::hitTest(s, Vec2(150, 65)));
  EXPECT_FALSE(HitDetectHelper::hitTest(s, Vec2(-20, -20)));
  // A hit in black: colour does not matter, alpha does.
  s->setColor(eng::Color3B::black());
  EXPECT_TRUE(HitDetectHelper::hitTest(s, kOpaque));
}

// Whatever the sprite's rotation, skew, position and anchor, the point is read in its own
// unrotated, unskewed space, and all of them are put back afterwards.
TEST_F(HitDetectTest, TransformedSpriteIsTestedInItsOwnSpaceAndRestored) {
  struct Case {
    float rotX, rotY, skewX, skewY;
    Vec2 pos, anchor;
  };
  const Case cases[] = {
      {0, 0, 0, 0, {512, 384}, {0.5f, 0.5f}},
      {90, 90, 0, 0, {200, 600}, {0.5f, 0.5f}},
      {37, 37, 15, -10, {700, 100}, {0.2f, 0.8f}},
      {-120, 45, 30, 0, {30, 30}, {1, 1}},
  };
  for (const Case& c : cases) {
    Sprite* s = picture();
    s->setRotationX(c.rotX);
    s->setRotationY(c.rotY);
    s->setSkewX(c.skewX);
    s->setSkewY(c.skewY);
    s->setPosition(c.pos);
    s->setAnchorPoint(c.anchor);
    SCOPED_TRACE(testing::Message() << "rotation " << c.rotX << "/" << c.rotY << " skew " << c.skewX
                                    << "/" << c.skewY);
    EXPECT_TRUE(HitDetectHelper::hitTest(s, kOpaque));
    EXPECT_FALSE(HitDetectHelper::hitTest(s, kCorner));
    EXPECT_TRUE(HitDetectHelper::hitTest(s, kFaint));
    EXPECT_EQ(s->getRotationX(), c.rotX);
    EXPECT_EQ(s->getRotationY(), c.rotY);
    EXPECT_EQ(s->getSkewX(), c.skewX);
    EXPECT_EQ(s->getSkewY(), c.skewY);
    EXPECT_EQ(s->getPosition(), c.pos);
    EXPECT_EQ(s->getAnchorPoint(), c.anchor);
    EXPECT_EQ(s->getScaleX(), 1.0f);
  }
}

// The scale is left as it is, so at scale s the local point p / s is read.
TEST_F(HitDetectTest, ScaleIsKeptForTheDrawing) {
  Sprite* s = picture();
  s->setScale(2);
  EXPECT_TRUE(HitDetectHelper::hitTest(s, kOpaque * 2));
  EXPECT_FALSE(HitDetectHelper::hitTest(s, Vec2(80, 70))) << "reads local (40, 35): transparent";
  EXPECT_EQ(s->getScale(), 2.0f);
}

TEST_F(HitDetectTest, InvisibleTransparentOrUntexturedSpriteIsNeverHit) {
  Sprite* s = picture();
  s->setVisible(false);
  EXPECT_FALSE(HitDetectHelper::hitTest(s, kOpaque));
  EXPECT_FALSE(s->isVisible());
  s->setVisible(true);
  s->setOpacity(0);
  EXPECT_FALSE(HitDetectHelper::hitTest(s, kOpaque));
  s->setOpacity(1); // faint but drawn
  EXPECT_TRUE(HitDetectHelper::hitTest(s, kOpaque));
  // A sprite without a texture draws nothing.
  EXPECT_FALSE(HitDetectHelper::hitTest(Sprite::create(), Vec2(0, 0)));
}

TEST_F(HitDetectTest, RepeatedTestsReuseTheTargetAndStartCleared) {
  Sprite* s = picture();
  eng::RenderTarget* target = HitDetectHelper::_sharedRenderTexture;
  HitDetectHelper::HitDetectHelperNode* node = HitDetectHelper::_helperNode;
  ASSERT_NE(target, nullptr);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(target->pixelWidth(), 1);
  EXPECT_EQ(target->pixelHeight(), 1);
  EXPECT_FALSE(target->isAutoDraw());
  // A hit, then a miss: the opaque pixel of the first test must not survive into the second.
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(HitDetectHelper::hitTestByDrawing(s, kOpaque));
    EXPECT_FALSE(HitDetectHelper::hitTestByDrawing(s, kCorner));
  }
  EXPECT_EQ(HitDetectHelper::_sharedRenderTexture, target);
  EXPECT_EQ(HitDetectHelper::_helperNode, node);
  EXPECT_TRUE(node->getPixelRead());
  EXPECT_EQ(node->getPixelValue(3), 0);
}

TEST_F(HitDetectTest, PixelValueBeforeAReadOrOutOfBoundsReportsAndGoesOn) {
  std::vector<std::string> asserts, errors;
  eng::setAssertHook([&](const char*, const char* function, int, const char* message) {
    asserts.push_back(std::string(function) + ": " + message);
  });
  eng::setLogSink([&](eng::LogLevel level, const char*, const std::string& text) {
    if (level == eng::LogLevel::Error) errors.push_back(text);
  });
  auto* node = HitDetectHelper::HitDetectHelperNode::create(Vec2(0, 0));
  ASSERT_NE(node, nullptr);
  EXPECT_FALSE(node->getPixelRead());
  EXPECT_EQ(node->getPixelPoint(), Vec2(0, 0));
  EXPECT_EQ(node->getPixelValue(0), 0);
  ASSERT_EQ(asserts.size(), 1u);
  EXPECT_EQ(asserts[0], "getPixelValue: Pixel not read yet.");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Pixel not read yet."), std::string::npos);
  EXPECT_NE(errors[0].find("getPixelValue"), std::string::npos);

  asserts.clear();
  node->setPixelRead(true);
  EXPECT_EQ(node->getPixelValue(4), 0);
  ASSERT_EQ(asserts.size(), 1u);
  EXPECT_EQ(asserts[0], "getPixelValue: Out of bounds.");

  // After a test the value is read without a report.
  asserts.clear();
  EXPECT_TRUE(HitDetectHelper::hitTestByDrawing(picture(), kOpaque));
  EXPECT_EQ(HitDetectHelper::_helperNode->getPixelValue(0), 255);
  EXPECT_TRUE(asserts.empty());
}

} // namespace

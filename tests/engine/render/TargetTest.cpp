// Render targets: the virtual viewport of a 1 x 1 target (the pixel hit test), keeping the
// screen's projection, pixel read-back from custom commands, screenshots and determinism.
#include "RenderFixture.h"

#include "engine/nodes/RenderTarget.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Texture.h"

#include <fstream>
#include <iterator>

namespace rendertest {
namespace {

using eng::Node;
using eng::RenderTarget;
using eng::Size;
using eng::Sprite;
using eng::Vec2;

class TargetTest : public RenderTest {};

// What the game's pixel hit test does: draw the node shifted so that the touched design point
// sits on the design origin, into a 1 x 1 target that stands for the window pixel there, and
// read that pixel from a custom command, in the middle of whatever else is going on.
Color4B pixelUnder(eng::Renderer& r, Sprite* s, Vec2 touch, Size window) {
  RenderTarget* target = RenderTarget::create(1, 1);
  target->setVirtualViewport(eng::Rect(0, 0, window.width, window.height),
                             eng::Rect(0, 0, float(r.viewWidth()), float(r.viewHeight())));
  Color4B clear = kClear;
  Color4B got{1, 2, 3, 4};
  target->begin(r, &clear);
  s->visit(r, eng::AffineTransform::translation(-touch.x, -touch.y), 0);
  r.addCustomCommand([&] { got = r.readPixel(0, 0); });
  target->end();
  r.render();
  return got;
}

TEST_F(TargetTest, OnePixelTargetReadsThePixelUnderTheDesignOrigin) {
  // A window of 64 x 32 design points shown on 32 x 32 pixels: one pixel is 2 x 1 points.
  eng::Renderer& r = makeRenderer(32, 32, 64, 32);
  Sprite* s = Sprite::create(writeImage("halves.png", 8, 4, [](int x, int) {
    return x < 4 ? kGreen : Color4B{255, 0, 0, 128};
  }));
  s->retain();
  s->setAnchorPoint(Vec2(0, 0));
  s->setPosition(10, 20); // covers design x 10..18, y 20..24; green on x 10..14
  const struct {
    Vec2 touch;
    Color4B expect;
  } cases[] = {
      {{11, 21}, kGreen}, {{12, 23}, kGreen}, {{16, 21}, {255, 0, 0, 128}},
      {{9, 21}, kClear},  {{12, 25}, kClear}, {{30, 5}, kClear},
  };
  for (const auto& c : cases) {
    Color4B got = pixelUnder(r, s, c.touch, {64, 32});
    SCOPED_TRACE(::testing::Message() << c.touch.x << "," << c.touch.y);
    // NOTE: straight-alpha blending into the cleared (transparent) target scales the colour by
    // the alpha; the alpha itself, which the hit test looks at, is exact to a unit.
    EXPECT_NEAR(got.a, c.expect.a, 1);
    EXPECT_NEAR(got.r, c.expect.r * c.expect.a / 255, 1);
    EXPECT_NEAR(got.g, c.expect.g * c.expect.a / 255, 1);
  }
  s->release();
}

TEST_F(TargetTest, HitTestInTheMiddleOfAFrameLeavesTheFrameAlone) {
  eng::Renderer& r = makeRenderer(16, 16);
  Sprite* s = Sprite::create(writeImage("red.png", 4, 4, kRed));
  s->setPosition(8, 8);
  Node* root = Node::create();
  root->addChild(s);
  r.beginFrame(kClear);
  root->visit(r, eng::AffineTransform::identity(), 0);
  EXPECT_EQ(pixelUnder(r, s, {8, 8}, {16, 16}), kRed);
  EXPECT_EQ(pixelUnder(r, s, {2, 2}, {16, 16}), kClear);
  r.endFrame();
  std::vector<uint8_t> mixed = r.readScreen();
  EXPECT_EQ(frame(root).px, mixed);
}

TEST_F(TargetTest, KeepingTheProjectionDrawsWhatTheScreenWouldShow) {
  eng::Renderer& r = makeRenderer(20, 10, 40, 40);
  Sprite* s = Sprite::create(writeImage("red.png", 6, 6, kRed));
  s->setPosition(12, 30);
  s->setRotation(20);
  Node* root = Node::create();
  root->addChild(s);
  Image screen = frame(root);

  RenderTarget* target = RenderTarget::create(20, 10);
  target->setKeepProjection(true);
  Color4B clear = kClear;
  Image copy{20, 10, {}};
  r.beginFrame(kBlue);
  target->begin(r, &clear);
  root->visit(r, eng::AffineTransform::identity(), 0);
  r.addCustomCommand([&] {
    for (int y = 9; y >= 0; --y)
      for (int x = 0; x < 20; ++x) {
        Color4B c = r.readPixel(x, y); // bottom-left origin: top row first is y = 9
        copy.px.insert(copy.px.end(), {c.r, c.g, c.b, c.a});
      }
  });
  target->end();
  r.endFrame();
  EXPECT_EQ(copy.px, screen.px);
  // The screen itself saw none of it.
  EXPECT_EQ(Image({20, 10, r.readScreen()}).at(5, 5), kBlue);
}

TEST_F(TargetTest, AutoDrawShowsTheTargetLikeASprite) {
  eng::Renderer& r = makeRenderer(8, 8);
  RenderTarget* target = RenderTarget::create(4, 4);
  target->setAnchorPoint(Vec2(0, 0));
  Sprite* s = Sprite::create(writeImage("red.png", 2, 2, kRed));
  s->setAnchorPoint(Vec2(0, 0)); // bottom-left 2 x 2 of the target (natural projection)
  Node* root = Node::create();
  root->addChild(target);

  r.beginFrame(kClear);
  Color4B clear = kGreen;
  target->begin(r, &clear);
  s->visit(r, eng::AffineTransform::identity(), 0);
  target->end();
  r.endFrame();
  EXPECT_EQ(frame(root).px, std::vector<uint8_t>(8 * 8 * 4, 0)) << "auto-draw is off";

  target->setAutoDraw(true);
  Image img = frame(root);
  EXPECT_EQ(img.at(0, 7), kRed); // bottom-left stays bottom-left
  EXPECT_EQ(img.at(3, 4), kGreen);
  EXPECT_EQ(img.at(0, 3), kClear); // outside the 4 x 4 node
}

TEST_F(TargetTest, ScreenshotsAreThePngOfTheViewAndRepeatable) {
  eng::Renderer& r = makeRenderer(40, 30, 80, 60);
  Node* root = Node::create();
  writeImage("a.png", 9, 7, [](int x, int y) {
    return Color4B{uint8_t(x * 25), uint8_t(y * 30), 90, 200};
  });
  for (int i = 0; i < 12; ++i) {
    Sprite* s = Sprite::create("a.png");
    s->setPosition(float(7 * i), float(5 * i));
    s->setRotation(float(17 * i));
    s->setOpacity(uint8_t(100 + 12 * i));
    root->addChild(s, i % 3);
  }
  auto shoot = [&](const std::string& file) {
    frame(root);
    EXPECT_TRUE(r.saveScreenshot(dir_ + "/" + file));
    std::ifstream in(dir_ + "/" + file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  std::string first = shoot("one.png");
  std::string second = shoot("two.png");
  EXPECT_FALSE(first.empty());
  EXPECT_EQ(first, second);
  SDL_Surface* png = IMG_Load((dir_ + "/one.png").c_str());
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(png->w, 40);
  EXPECT_EQ(png->h, 30);
  SDL_FreeSurface(png);

  // A second renderer of the same kind gives the same bytes.
  std::vector<uint8_t> pixels = frame(root).px;
  makeRenderer(40, 30, 80, 60);
  EXPECT_EQ(frame(root).px, pixels);
}

TEST_F(TargetTest, GlBackendWhenAvailableIsRepeatableToo) {
#if defined(__SANITIZE_ADDRESS__)
  // NOTE: Mesa's EGL/llvmpipe driver leaks a few allocations that LeakSanitizer reports after
  // the driver is unloaded; the software back end carries the pixel tests under the sanitizers.
  GTEST_SKIP() << "Mesa's GL driver is not leak-clean under AddressSanitizer";
#endif
  eng::RendererConfig config;
  config.backend = eng::RenderBackendKind::Gl;
  config.viewWidth = 32;
  config.viewHeight = 32;
  renderer_ = eng::createRenderer(config);
  ASSERT_TRUE(renderer_);
  if (std::string(renderer_->backendName()) != "gl") GTEST_SKIP() << "no EGL here";
  Sprite* s = Sprite::create(writeImage("red.png", 8, 8, kRed));
  s->setPosition(16, 16);
  s->setRotation(30);
  Image a = frame(s);
  EXPECT_EQ(a.at(16, 16), kRed);
  EXPECT_EQ(a.at(1, 1), kClear);
  EXPECT_EQ(frame(s).px, a.px);
  EXPECT_EQ(pixelUnder(*renderer_, s, {16, 16}, {32, 32}), kRed);
  EXPECT_EQ(pixelUnder(*renderer_, s, {2, 2}, {32, 32}), kClear);
}

} // namespace
} // namespace rendertest

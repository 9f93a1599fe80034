// Sprites drawn on small software targets: where their pixels land under position, anchor,
// rotation, skew and scale; what opacity, visibility, colour and drawing order do; batching.
#include "RenderFixture.h"

#include <algorithm>
#include <cstdlib>

#include "engine/nodes/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/scene/SceneDump.h"

#include <cmath>

namespace rendertest {
namespace {

using eng::Node;
using eng::Sprite;
using eng::Vec2;

class SpriteDrawTest : public RenderTest {};

TEST_F(SpriteDrawTest, RedSquareCoversExactlyItsPixels) {
  makeRenderer(16, 16);
  Node* root = Node::create();
  Sprite* s = Sprite::create(writeImage("red.png", 4, 4, kRed));
  s->setPosition(6, 6); // anchor (0.5, 0.5): design x 4..8, y 4..8
  root->addChild(s);
  Image img = frame(root);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      // Design y 4..8 (y up) is rows 8..11 counted from the top.
      bool inside = x >= 4 && x < 8 && y >= 8 && y < 12;
      EXPECT_EQ(img.at(x, y), inside ? kRed : kClear) << "pixel " << x << "," << y;
    }
}

// For every pixel whose centre is clearly inside or outside the sprite's quad (as its world
// transform says), the renderer must agree. NOTE: SDL's software rasteriser snaps vertices to
// whole pixels (the renderer rounds), so pixels within 0.8 px of an edge (1.5 px of a corner)
// may go either way.
void expectCoverage(const Image& img, const Sprite* s, float viewScaleX, float viewScaleY,
                    float designH) {
  eng::AffineTransform toWorld = s->getNodeToWorldTransform();
  eng::Size size = s->getContentSize();
  Vec2 corners[4] = {{0, 0}, {size.width, 0}, {size.width, size.height}, {0, size.height}};
  for (Vec2& c : corners) {
    Vec2 w = toWorld.apply(c);
    c = Vec2(w.x * viewScaleX, (designH - w.y) * viewScaleY); // view pixels, y down
  }
  // Signed distance to the nearest edge, positive inside, whatever the winding.
  float area = 0;
  for (int i = 0; i < 4; ++i) {
    Vec2 a = corners[i], b = corners[(i + 1) % 4];
    area += a.x * b.y - b.x * a.y;
  }
  auto depth = [&](Vec2 p) {
    float d = 1e9f;
    for (int i = 0; i < 4; ++i) {
      Vec2 a = corners[i], b = corners[(i + 1) % 4], e = b - a;
      float cross = e.x * (p.y - a.y) - e.y * (p.x - a.x);
      d = std::min(d, (area > 0 ? cross : -cross) / e.length());
    }
    return d;
  };
  int inside = 0;
  for (int y = 0; y < img.h; ++y)
    for (int x = 0; x < img.w; ++x) {
      Vec2 centre(float(x) + 0.5f, float(y) + 0.5f);
      float d = depth(centre);
      bool nearCorner = false;
      for (Vec2 c : corners)
        nearCorner = nearCorner || c.distance(centre) < 1.5f;
      if (nearCorner) continue;
      if (d > 0.8f) {
        ++inside;
        EXPECT_EQ(img.at(x, y), kRed) << "pixel " << x << "," << y;
      } else if (d < -0.8f) {
        EXPECT_EQ(img.at(x, y).a, 0) << "pixel " << x << "," << y;
      }
    }
  EXPECT_GT(inside, 4);
}

struct Placement {
  const char* name;
  Vec2 pos, anchor;
  float rotation, skewX, skewY, scaleX, scaleY;
};

TEST_F(SpriteDrawTest, TransformsPlacePixelsWhereTheMathsSays) {
  const Placement cases[] = {
      {"anchor bottom-left", {10, 10}, {0, 0}, 0, 0, 0, 1, 1},
      {"anchor top-right", {20, 20}, {1, 1}, 0, 0, 0, 1, 1},
      {"rotated 90 clockwise", {16, 16}, {0, 0}, 90, 0, 0, 1, 1},
      {"rotated 30", {16, 16}, {0.5f, 0.5f}, 30, 0, 0, 1, 1},
      {"rotated -45 scaled", {16, 12}, {0.5f, 0.5f}, -45, 0, 0, 1.5f, 0.75f},
      {"skew x 30", {12, 12}, {0, 0}, 0, 30, 0, 1, 1},
      {"skew y 20", {12, 8}, {0.5f, 0.5f}, 0, 0, 20, 1, 1},
      {"flipped by negative scale", {20, 16}, {0, 0}, 0, 0, 0, -1, 1},
  };
  // A view of 32 x 32 pixels showing 32 x 32 points, then the same with a stretched view
  // (exact fit: each axis on its own).
  for (auto [vw, vh] : {std::pair{32, 32}, std::pair{64, 48}}) {
    makeRenderer(vw, vh, 32, 32);
    writeImage("bar.png", 8, 4, kRed);
    for (const Placement& c : cases) {
      SCOPED_TRACE(::testing::Message() << c.name << " view " << vw << "x" << vh);
      Node* root = Node::create();
      Sprite* s = Sprite::create("bar.png");
      s->setPosition(c.pos);
      s->setAnchorPoint(c.anchor);
      s->setRotation(c.rotation);
      s->setSkewX(c.skewX);
      s->setSkewY(c.skewY);
      s->setScale(c.scaleX, c.scaleY);
      root->addChild(s);
      Image img = frame(root);
      expectCoverage(img, s, float(vw) / 32, float(vh) / 32, 32);
    }
    renderer_.reset();
    eng::ReleasePool::instance().drain();
  }
}

TEST_F(SpriteDrawTest, RotationIsClockwise) {
  makeRenderer(16, 16);
  Node* root = Node::create();
  Sprite* s = Sprite::create(writeImage("bar.png", 6, 2, kRed));
  s->setAnchorPoint(Vec2(0, 0.5f));
  s->setPosition(8, 8);
  s->setRotation(90); // the bar now points down from (8, 8)
  root->addChild(s);
  Image img = frame(root);
  EXPECT_EQ(img.at(8, 11), kRed); // design (8.5, 4.5): below the pivot
  EXPECT_EQ(img.at(8, 5).a, 0);   // design (8.5, 10.5): above it stays empty
}

TEST_F(SpriteDrawTest, InvisibleOrTransparentDrawsNothing) {
  makeRenderer(8, 8);
  writeImage("red.png", 4, 4, kRed);
  auto scene = [&](auto configure) {
    Node* root = Node::create();
    Node* parent = Node::create();
    Sprite* s = Sprite::create("red.png");
    s->setPosition(4, 4);
    parent->addChild(s);
    root->addChild(parent);
    configure(parent, s);
    return frame(root);
  };
  Image shown = scene([](Node*, Sprite*) {});
  EXPECT_EQ(shown.at(4, 4), kRed);
  EXPECT_EQ(renderer_->drawCallsThisFrame(), 1);

  for (int which = 0; which < 3; ++which) {
    SCOPED_TRACE(which);
    Image img = scene([which](Node* parent, Sprite* s) {
      if (which == 0) s->setOpacity(0);
      if (which == 1) s->setVisible(false);
      if (which == 2) parent->setVisible(false);
    });
    EXPECT_EQ(img.px, std::vector<uint8_t>(img.px.size(), 0));
    EXPECT_EQ(renderer_->drawCallsThisFrame(), 0);
  }
}

TEST_F(SpriteDrawTest, ColourAndOpacityModulateStraightAlpha) {
  makeRenderer(8, 8);
  Node* root = Node::create();
  Sprite* back = Sprite::create(writeImage("blue.png", 8, 8, kBlue));
  back->setPosition(4, 4);
  Sprite* s = Sprite::create(writeImage("white.png", 8, 8, kWhite));
  s->setPosition(4, 4);
  s->setColor({255, 0, 0});
  s->setOpacity(128);
  root->addChild(back);
  root->addChild(s);
  Color4B c = frame(root).at(3, 3);
  // Half red over blue: src * a + dst * (1 - a).
  EXPECT_NEAR(c.r, 128, 2);
  EXPECT_EQ(c.g, 0);
  EXPECT_NEAR(c.b, 127, 2);
  EXPECT_EQ(c.a, 255);

  // Texel alpha blends the same way, and multiplies with the opacity.
  s->setColor({255, 255, 255});
  s->setTexture(writeImage("halfred.png", 8, 8, Color4B{255, 0, 0, 128}));
  root->addChild(Sprite::create()); // a sprite without an image draws nothing
  for (auto [opacity, red] : {std::pair{255, 128}, std::pair{128, 64}}) {
    s->setOpacity(uint8_t(opacity));
    c = frame(root).at(3, 3);
    EXPECT_NEAR(c.r, red, 2);
    EXPECT_NEAR(c.b, 255 - red, 2);
    EXPECT_NEAR(c.a, 255, 2);
  }
}

TEST_F(SpriteDrawTest, ZOrderThenInsertionOrderDecideOverlap) {
  makeRenderer(8, 8);
  writeImage("red.png", 8, 8, kRed);
  writeImage("green.png", 8, 8, kGreen);
  writeImage("blue.png", 8, 8, kBlue);
  auto top = [&](int zRed, int zGreen, int zBlue) {
    Node* root = Node::create();
    const char* files[] = {"red.png", "green.png", "blue.png"};
    int zs[] = {zRed, zGreen, zBlue};
    for (int i = 0; i < 3; ++i) {
      Sprite* s = Sprite::create(files[i]);
      s->setPosition(4, 4);
      root->addChild(s, zs[i]);
    }
    return frame(root).at(4, 4);
  };
  EXPECT_EQ(top(0, 0, 0), kBlue); // equal z: the last added is on top
  EXPECT_EQ(top(5, 0, 0), kRed);
  EXPECT_EQ(top(0, 1, 1), kBlue);
  EXPECT_EQ(top(0, 2, 1), kGreen);
  EXPECT_EQ(top(-1, -2, -3), kRed);

  // A child with negative z goes under its parent, one with z >= 0 over it.
  Node* root = Node::create();
  Sprite* parent = Sprite::create("green.png");
  parent->setAnchorPoint(Vec2(0, 0));
  Sprite* under = Sprite::create("red.png");
  Sprite* over = Sprite::create("blue.png");
  under->setAnchorPoint(Vec2(0, 0));
  over->setAnchorPoint(Vec2(0, 0));
  over->setPosition(4, 0); // right half only
  parent->addChild(under, -1);
  parent->addChild(over, 0);
  root->addChild(parent);
  Image img = frame(root);
  EXPECT_EQ(img.at(1, 4), kGreen);
  EXPECT_EQ(img.at(6, 4), kBlue);
}

TEST_F(SpriteDrawTest, ImageSwapKeepsPlacementAndTakesTheNewSize) {
  makeRenderer(32, 32);
  Sprite* s = Sprite::create(writeImage("small.png", 4, 4, kRed));
  s->setPosition(16, 16);
  s->setAnchorPoint(Vec2(0, 1));
  s->setScale(2);
  s->setTexture(writeImage("wide.png", 10, 6, kBlue));
  EXPECT_EQ(s->getPosition(), Vec2(16, 16));
  EXPECT_EQ(s->getAnchorPoint(), Vec2(0, 1));
  EXPECT_EQ(s->getScale(), 2);
  EXPECT_EQ(s->getContentSize(), eng::Size(10, 6));
  EXPECT_EQ(s->getImageFile(), "wide.png");
  EXPECT_EQ(s->getBoundingBox(), eng::Rect(16, 4, 20, 12));

  // A rectangle of a texture: only those texels, at their size.
  Sprite* part = Sprite::createWithTexture(
      eng::TextureCache::instance().addImage(
          writeImage("halves.png", 8, 4, [](int x, int) { return x < 4 ? kRed : kGreen; })),
      eng::Rect(4, 0, 4, 4));
  part->setAnchorPoint(Vec2(0, 0));
  EXPECT_EQ(part->getContentSize(), eng::Size(4, 4));
  Node* root = Node::create();
  root->addChild(part);
  Image img = frame(root);
  EXPECT_EQ(img.at(0, 31), kGreen);
  EXPECT_EQ(img.at(3, 28), kGreen);
  EXPECT_EQ(img.at(4, 31).a, 0);

  std::string json = eng::dumpNode(part);
  EXPECT_NE(json.find("\"image\":\"halves.png\""), std::string::npos) << json;
}

TEST_F(SpriteDrawTest, ConsecutiveDrawsOfOneTextureAndBlendBatch) {
  makeRenderer(32, 32);
  writeImage("a.png", 2, 2, kRed);
  writeImage("b.png", 2, 2, kBlue);
  auto calls = [&](auto pick) {
    Node* root = Node::create();
    for (int i = 0; i < 10; ++i) {
      Sprite* s = Sprite::create(pick(i) ? "a.png" : "b.png");
      s->setPosition(float(3 * i + 1), 4);
      if (pick(i) == 2) s->setBlendMode(eng::BlendMode::Additive);
      root->addChild(s);
    }
    frame(root);
    return renderer_->drawCallsThisFrame();
  };
  EXPECT_EQ(calls([](int) { return 1; }), 1);
  EXPECT_EQ(renderer_->trianglesThisFrame(), 20);
  EXPECT_EQ(calls([](int i) { return i < 5 ? 1 : 0; }), 2);
  EXPECT_EQ(calls([](int i) { return i % 2; }), 10);
  EXPECT_EQ(calls([](int i) { return i < 5 ? 1 : 2; }), 2); // same texture, other blend mode
}

TEST_F(SpriteDrawTest, BlendModes) {
  makeRenderer(4, 4);
  Node* root = Node::create();
  Sprite* back = Sprite::create(writeImage("grey.png", 4, 4, Color4B{100, 100, 100, 255}));
  Sprite* top = Sprite::create(writeImage("halfred.png", 4, 4, Color4B{200, 50, 0, 128}));
  back->setPosition(2, 2);
  top->setPosition(2, 2);
  root->addChild(back);
  root->addChild(top);
  struct Case {
    eng::BlendMode mode;
    Color4B expect;
  } cases[] = {
      {eng::BlendMode::Normal, {150, 75, 50, 255}},     // 200*.5+100*.5, 50*.5+100*.5, 100*.5
      {eng::BlendMode::Additive, {200, 125, 100, 255}}, // 100 + 200*.5, 100 + 50*.5, 100
      {eng::BlendMode::Multiply, {78, 20, 0, 255}},     // 100 * 200/255, 100 * 50/255, 0
      {eng::BlendMode::Opaque, {200, 50, 0, 128}},
  };
  for (const Case& c : cases) {
    top->setBlendMode(c.mode);
    Color4B got = frame(root).at(1, 1);
    SCOPED_TRACE(int(c.mode));
    EXPECT_NEAR(got.r, c.expect.r, 2);
    EXPECT_NEAR(got.g, c.expect.g, 2);
    EXPECT_NEAR(got.b, c.expect.b, 2);
    EXPECT_NEAR(got.a, c.expect.a, 2);
  }
}

// On the software back end an upright sprite is copied as a rectangle rather than drawn as two
// triangles; the pixels are the triangles' within two steps of rounding, or within a pixel's
// shift where an edge or a filtered gradient falls a fraction of a pixel apart: for every
// blend, a tint, a fade, scales and a cut of the texture, and images of one colour throughout.
// An opaque image at full opacity is copied rather than blended: its pixels are its texels,
// alpha 255 even over a transparent target. One transparent texel, or any fading, blends again.
TEST_F(SpriteDrawTest, OpaqueImagesCoverExactlyAndAnythingLessStillBlends) {
  makeRenderer(16, 16);
  auto halves = [](bool hole) {
    return [hole](int x, int y) {
      if (hole && x == 1 && y == 1) return kClear;
      return x < 4 ? Color4B{200, 10, 30, 255} : Color4B{20, 220, 40, 255};
    };
  };
  writeImage("opaque.png", 8, 8, halves(false));
  writeImage("holed.png", 8, 8, halves(true));
  writeImage("blue.png", 16, 8, Color4B{0, 0, 255, 128});
  const Color4B left{200, 10, 30, 255}, right{20, 220, 40, 255};
  struct Case {
    const char* name;
    float rotation, scale; // 0 and 1: a rectangle copy; else triangles or a scaled copy
  };
  for (const Case& c : {Case{"upright", 0, 1}, Case{"scaled", 0, 1.5f}, Case{"turned", 180, 1}}) {
    SCOPED_TRACE(c.name);
    Node* root = Node::create();
    Sprite* back = Sprite::create("blue.png"); // half transparent, over the top half only
    back->setAnchorPoint(Vec2(0, 0));
    back->setPosition(0, 8);
    Sprite* s = Sprite::create("opaque.png");
    s->setPosition(8, 8);
    s->setRotation(c.rotation);
    s->setScale(c.scale);
    root->addChild(back);
    root->addChild(s);
    const bool turned = c.rotation != 0;
    Image img = frame(root);
    for (int y : {6, 9}) { // over the transparent target, and over the blue
      EXPECT_EQ(img.at(6, y), turned ? right : left) << y;
      EXPECT_EQ(img.at(9, y), turned ? left : right) << y;
    }
    s->setOpacity(254);
    img = frame(root);
    EXPECT_EQ(img.at(6, 9).a, 254) << "faded over the transparent half";
    EXPECT_NE(img.at(6, 6).b, 0) << "faded over the blue";
    s->setOpacity(255);
    s->setVisible(false);
    const Image bare = frame(root);
    s->setVisible(true);
    s->setTexture("holed.png");
    img = frame(root);
    // Texel (1, 1) from the top-left lands at pixel (5, 5), or (10, 10) turned: what is below
    // shows through it.
    const int hole = turned ? 10 : 5;
    if (c.scale == 1) {
      EXPECT_EQ(img.at(hole, hole), bare.at(hole, hole));
    }
    EXPECT_EQ(img.at(9, 6), turned ? left : right);
  }
}

TEST_F(SpriteDrawTest, UprightSpritesCopiedAsRectanglesMatchTheirTriangles) {
  eng::Renderer& r = makeRenderer(64, 48);
  writeImage("pattern.png", 10, 6, [](int x, int y) {
    return Color4B{uint8_t(25 * x), uint8_t(40 * y), 200, uint8_t(x < 5 ? 255 : 90)};
  });
  writeImage("back.png", 64, 48, Color4B{30, 90, 60, 255});
  // One colour throughout, like a flash or a dimmer: filled rather than copied.
  writeImage("flat.png", 8, 8, Color4B{250, 240, 200, 220});
  struct Case {
    const char* name;
    const char* file;
    eng::BlendMode mode;
    Color4B tint;
    float scaleX, scaleY;
    eng::Rect cut; // texels; empty for the whole image
  };
  const Case cases[] = {
      {"normal", "pattern.png", eng::BlendMode::Normal, {255, 255, 255, 255}, 1, 1, {}},
      {"faded and tinted",
       "pattern.png",
       eng::BlendMode::Normal,
       {255, 120, 40, 128},
       3.3f,
       2.7f,
       {}},
      {"additive", "pattern.png", eng::BlendMode::Additive, {255, 255, 255, 200}, 2, 2, {}},
      {"multiply", "pattern.png", eng::BlendMode::Multiply, {255, 255, 255, 255}, 1.5f, 4, {}},
      {"opaque", "pattern.png", eng::BlendMode::Opaque, {255, 255, 255, 255}, 6.4f, 8, {}},
      {"cut",
       "pattern.png",
       eng::BlendMode::Normal,
       {255, 255, 255, 255},
       4,
       4,
       eng::Rect(3, 1, 5, 4)},
      {"flat, fading", "flat.png", eng::BlendMode::Normal, {255, 255, 255, 90}, 5, 4, {}},
      {"flat, tinted", "flat.png", eng::BlendMode::Normal, {100, 200, 255, 255}, 3, 3, {}},
      {"flat, additive", "flat.png", eng::BlendMode::Additive, {255, 255, 255, 255}, 4, 2, {}},
      {"flat, multiply", "flat.png", eng::BlendMode::Multiply, {255, 255, 255, 255}, 4, 2, {}},
      {"flat, opaque", "flat.png", eng::BlendMode::Opaque, {255, 255, 255, 160}, 4, 2, {}},
      {"solid background",
       "back.png",
       eng::BlendMode::Normal,
       {255, 255, 255, 255},
       0.5f,
       0.5f,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    eng::Texture* texture = eng::TextureCache::instance().addImage(c.file);
    Sprite* sprite = c.cut.size.width > 0 ? Sprite::createWithTexture(texture, c.cut)
                                          : Sprite::createWithTexture(texture);
    sprite->setPosition(31.3f, 23.6f);
    sprite->setScale(c.scaleX, c.scaleY);
    sprite->setBlendMode(c.mode);
    sprite->setColor({c.tint.r, c.tint.g, c.tint.b});
    sprite->setOpacity(c.tint.a);
    Node* root = Node::create();
    Sprite* back = Sprite::create("back.png");
    back->setAnchorPoint(Vec2(0, 0));
    root->addChild(back);
    root->addChild(sprite);
    Image copied = frame(root);

    // The same quad as plain triangles, which are never copied.
    const eng::AffineTransform t = sprite->getNodeToParentTransform();
    const eng::Size size = sprite->getContentSize();
    const eng::Rect rect = sprite->getTextureRect();
    const float tw = float(texture->width()), th = float(texture->height());
    const float u0 = rect.minX() / tw, u1 = rect.maxX() / tw;
    const float v0 = rect.maxY() / th, v1 = rect.minY() / th;
    const eng::Vertex quad[4] = {{t.apply(Vec2(0, 0)), u0, v0, c.tint},
                                 {t.apply(Vec2(size.width, 0)), u1, v0, c.tint},
                                 {t.apply(Vec2(0, size.height)), u0, v1, c.tint},
                                 {t.apply(Vec2(size.width, size.height)), u1, v1, c.tint}};
    const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
    r.beginFrame(kClear);
    back->visit(r, eng::AffineTransform::identity(), 0);
    r.drawTriangles(texture, c.mode, quad, 4, indices, 6);
    r.endFrame();
    Image triangles{r.viewWidth(), r.viewHeight(), r.readScreen()};

    auto distance = [](Color4B a, Color4B b) {
      return std::max(
          {std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
    };
    int off = 0;
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x) {
        Color4B a = copied.at(x, y);
        if (distance(a, triangles.at(x, y)) <= 2) continue;
        // An edge or a filtered gradient may fall a fraction of a pixel apart: the pixel then
        // nearly matches one beside it, one way or the other.
        auto nearby = [&](const Image& in, Color4B c) {
          for (int ny = std::max(0, y - 1); ny <= std::min(47, y + 1); ++ny)
            for (int nx = std::max(0, x - 1); nx <= std::min(63, x + 1); ++nx)
              if (distance(c, in.at(nx, ny)) <= 8) return true;
          return false;
        };
        bool near = nearby(triangles, a) || nearby(copied, triangles.at(x, y));
        if (!near && ++off <= 3)
          ADD_FAILURE() << "pixel (" << x << ", " << y << ") differs from the triangles'";
      }
  }
}

} // namespace
} // namespace rendertest

// The blended rectangle fill of the software back end: the same bytes as SDL's own fill, for
// every alpha over pixels of every kind, and only inside the rectangle it is given; drawn, a
// dimmer of one colour blends exactly the part of it on the screen or target.
#include "RenderFixture.h"

#include "engine/nodes/Sprite.h"
#include "engine/render/BlendFill.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

namespace {

using eng::Color4B;

// Rows of random RGBA pixels, every byte value present, with some fully clear and fully solid.
SDL_Surface* noise(int w, int h, uint32_t seed) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  std::mt19937 random(seed);
  for (int y = 0; y < h; ++y) {
    auto* row = static_cast<uint8_t*>(s->pixels) + y * s->pitch;
    for (int i = 0; i < w * 4; ++i)
      row[i] = uint8_t(random());
    row[3] = 0;
    row[7] = 255;
  }
  return s;
}

TEST(BlendFill, GivesSdlsOwnBytesForEveryAlpha) {
  // 37 pixels a row: four-pixel blocks and a tail.
  const int w = 37, h = 9;
  const SDL_Rect rect{3, 2, 30, 6};
  for (int a = 1; a < 255; ++a) {
    const Color4B colour{uint8_t(a * 7), uint8_t(255 - a), uint8_t(a * 13 + 5), uint8_t(a)};
    SDL_Surface* theirs = noise(w, h, uint32_t(a));
    SDL_Surface* ours = noise(w, h, uint32_t(a));
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(theirs);
    ASSERT_NE(r, nullptr);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r, colour.r, colour.g, colour.b, colour.a);
    SDL_RenderFillRect(r, &rect);
    SDL_RenderFlush(r);
    SDL_DestroyRenderer(r);
    auto* start = static_cast<uint8_t*>(ours->pixels) + rect.y * ours->pitch + rect.x * 4;
    eng::blendFillRgba(start, ours->pitch, rect.w, rect.h, colour);
    for (int y = 0; y < h; ++y)
      ASSERT_EQ(std::memcmp(static_cast<uint8_t*>(theirs->pixels) + y * theirs->pitch,
                            static_cast<uint8_t*>(ours->pixels) + y * ours->pitch, size_t(w) * 4),
                0)
          << "alpha " << a << ", row " << y;
    SDL_FreeSurface(theirs);
    SDL_FreeSurface(ours);
  }
}

TEST(BlendFill, NothingToFillLeavesThePixels) {
  std::vector<uint8_t> px(16, 77);
  eng::blendFillRgba(px.data(), 16, 0, 1, Color4B{1, 2, 3, 100});
  eng::blendFillRgba(px.data(), 16, 4, 0, Color4B{1, 2, 3, 100});
  eng::blendFillRgba(nullptr, 16, 4, 1, Color4B{1, 2, 3, 100});
  EXPECT_EQ(px, std::vector<uint8_t>(16, 77));
}

class DimmerTest : public rendertest::RenderTest {};

TEST_F(DimmerTest, ADimmerBlendsWhatIsUnderItOnTheScreenAndNothingElse) {
  makeRenderer(40, 30);
  writeImage("picture.png", 40, 30, [](int x, int y) {
    return Color4B{uint8_t(6 * x), uint8_t(8 * y), uint8_t(x * y), uint8_t(255 - 3 * x)};
  });
  writeImage("black.png", 4, 4, Color4B{10, 20, 30, 255});
  struct Case {
    const char* name;
    float x, y, scaleX, scaleY; // the dimmer's bottom-left corner (design y up) and scale
  };
  for (const Case& c :
       {Case{"inside", 5, 4, 5, 4}, Case{"over the left and top edges", -6, 12, 6, 6},
        Case{"over the whole screen", -10, -10, 20, 20}}) {
    SCOPED_TRACE(c.name);
    eng::Node* root = eng::Node::create();
    eng::Sprite* picture = eng::Sprite::create("picture.png");
    picture->setAnchorPoint(eng::Vec2(0, 0));
    root->addChild(picture);
    const rendertest::Image bare = frame(root);
    eng::Sprite* dimmer = eng::Sprite::create("black.png");
    dimmer->setAnchorPoint(eng::Vec2(0, 0));
    dimmer->setPosition(c.x, c.y);
    dimmer->setScale(c.scaleX, c.scaleY);
    dimmer->setOpacity(170);
    root->addChild(dimmer);
    const rendertest::Image dimmed = frame(root);
    // The dimmer's pixels, rows from the top.
    const int x0 = std::max(0, int(c.x)), x1 = std::min(40, int(c.x + 4 * c.scaleX));
    const int top = std::max(0, 30 - int(c.y + 4 * c.scaleY)), bottom = std::min(30, 30 - int(c.y));
    std::vector<uint8_t> expected = bare.px;
    eng::blendFillRgba(expected.data() + (size_t(top) * 40 + size_t(x0)) * 4, 40 * 4, x1 - x0,
                       bottom - top, Color4B{10, 20, 30, 170});
    EXPECT_TRUE(dimmed.px == expected);
  }
}

} // namespace

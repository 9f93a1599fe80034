// The texture cache: sharing by path, dropping unused textures, and bad image files.
#include "RenderFixture.h"

#include "engine/nodes/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"

namespace rendertest {
namespace {

using eng::Sprite;
using eng::Texture;
using eng::TextureCache;

class TextureTest : public RenderTest {};

TEST_F(TextureTest, CachedByPathAndDroppedWhenUnused) {
  writeImage("a.png", 3, 2, kRed);
  TextureCache& cache = TextureCache::instance();
  Texture* a = cache.addImage("a.png");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->width(), 3);
  EXPECT_EQ(a->height(), 2);
  EXPECT_EQ(cache.addImage("a.png"), a);
  // The same file under its full path is the same texture.
  EXPECT_EQ(cache.addImage(dir_ + "/a.png"), a);
  EXPECT_EQ(cache.size(), 1u);

  Sprite* s = Sprite::create("a.png");
  s->retain();
  eng::ReleasePool::instance().drain();
  EXPECT_EQ(s->getTexture(), a);
  EXPECT_EQ(cache.purgeUnused(), 0u); // the sprite still uses it
  s->release();
  EXPECT_EQ(cache.purgeUnused(), 1u);
  EXPECT_EQ(cache.get("a.png"), nullptr);
  EXPECT_EQ(cache.size(), 0u);
}

TEST_F(TextureTest, SceneChangePurgesUnusedTextures) {
  writeImage("a.png", 2, 2, kRed);
  TextureCache::instance().addImage("a.png");
  eng::ReleasePool::instance().drain(); // only the cache holds it now
  eng::Director& director = eng::Director::instance();
  director.runWithScene(eng::Scene::create());
  director.mainLoop(false);
  EXPECT_EQ(TextureCache::instance().size(), 0u);
}

TEST_F(TextureTest, BadImagesGiveOneErrorAndAVisiblePlaceholder) {
  makeRenderer(64, 64);
  writeFile("corrupt.png", "\x89PNG\r\n\x1a\nthis is not a png at all");
  writeFile("empty.png", "");
  for (const char* name : {"corrupt.png", "empty.png", "missing.png"}) {
    SCOPED_TRACE(name);
    assetErrors_ = 0;
    Sprite* s = Sprite::create(name);
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->getTexture(), nullptr);
    EXPECT_TRUE(s->getTexture()->isPlaceholder());
    EXPECT_EQ(s->getContentSize(), eng::Size(64, 64));
    EXPECT_EQ(s->getImageFile(), name);
    EXPECT_EQ(assetErrors_, 1);
    Sprite::create(name); // the placeholder is cached: no second error
    EXPECT_EQ(assetErrors_, 1);

    s->setPosition(32, 32);
    Image img = frame(s);
    // Magenta and black squares of 8 pixels.
    EXPECT_EQ(img.at(1, 1), (Color4B{255, 0, 255, 255}));
    EXPECT_EQ(img.at(9, 1), (Color4B{0, 0, 0, 255}));
    EXPECT_EQ(img.at(9, 9), (Color4B{255, 0, 255, 255}));
  }
  // Embedded image data goes the same way.
  assetErrors_ = 0;
  Texture* t = TextureCache::instance().addImageData("file.plist#star.png", {1, 2, 3});
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(t->isPlaceholder());
  EXPECT_EQ(assetErrors_, 1);
}

TEST_F(TextureTest, TexturesOutliveTheRendererThatDrewThem) {
  writeImage("red.png", 4, 4, kRed);
  Sprite* s = Sprite::create("red.png");
  s->retain();
  s->setPosition(2, 2);
  for (int round = 0; round < 3; ++round) {
    // Each renderer uploads the texture again; the one before it is gone.
    makeRenderer(4, 4);
    EXPECT_EQ(frame(s).at(1, 1), kRed) << round;
  }
  s->release();
}

} // namespace
} // namespace rendertest

namespace rendertest {
namespace {

class TextureMemoryTest : public RenderTest {};

// An image file's pixels are let go once uploaded; another renderer drawing it later gets them
// decoded again from the file, and the alpha mask stays for hit tests throughout.
TEST_F(TextureMemoryTest, FilePixelsAreDroppedAfterUploadAndDecodedAgainWhenNeeded) {
  writeImage("half.png", 4, 2, [](int x, int) {
    return x < 2 ? Color4B{0, 200, 0, 255} : Color4B{0, 0, 0, 0};
  });
  Sprite* s = Sprite::create("half.png");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->getContentSize(), eng::Size(4, 2)) << "the size is known before the decode ends";
  Texture* t = s->getTexture();
  EXPECT_EQ(t->alphaAt(0, 0), 255);
  EXPECT_EQ(t->alphaAt(3, 1), 0);
  EXPECT_EQ(t->alphaAt(-5, 9), 255) << "outside clamps to the nearest edge texel";
  EXPECT_TRUE(t->holdsPixels());

  s->setPosition(2, 1);
  makeRenderer(4, 2);
  Image first = frame(s);
  EXPECT_EQ(first.at(0, 0), (Color4B{0, 200, 0, 255}));
  EXPECT_FALSE(t->holdsPixels()) << "the renderer holds the pixels now";
  EXPECT_EQ(t->alphaAt(1, 0), 255);
  EXPECT_EQ(t->alphaAt(2, 0), 0);

  makeRenderer(4, 2); // the first renderer goes, and its texture with it
  Image second = frame(s);
  EXPECT_EQ(second.px, first.px);
  EXPECT_FALSE(t->holdsPixels());
  EXPECT_EQ(assetErrors_, 0);

  // Pixels set in code have no file to come back from: they are kept.
  SDL_Surface* made = SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, SDL_PIXELFORMAT_RGBA32);
  Texture* code = Texture::createWithSurface(made, "");
  Sprite* c = Sprite::createWithTexture(code);
  c->setPosition(1, 1);
  frame(c);
  EXPECT_TRUE(code->holdsPixels());
}

// A PNG whose header is sound but whose data is cut is found out when its pixels are first
// needed: one asset_error then, and the checker at the size the sprite was laid out with.
TEST_F(TextureMemoryTest, ACutPngReportsOnceWhenFirstDrawnAndShowsTheCheckerAtItsSize) {
  writeImage("whole.png", 16, 16, kRed);
  FILE* f = fopen((dir_ + "/whole.png").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  std::string bytes(40, '\0'); // signature, header and a little of the data
  ASSERT_EQ(fread(bytes.data(), 1, bytes.size(), f), bytes.size());
  fclose(f);
  writeFile("cut.png", bytes);

  makeRenderer(16, 16);
  Sprite* s = Sprite::create("cut.png");
  EXPECT_EQ(s->getContentSize(), eng::Size(16, 16));
  s->setPosition(8, 8);
  Image img = frame(s);
  EXPECT_EQ(assetErrors_, 1);
  EXPECT_TRUE(s->getTexture()->isPlaceholder());
  EXPECT_EQ(img.at(1, 1), (Color4B{255, 0, 255, 255}));
  EXPECT_EQ(img.at(9, 1), (Color4B{0, 0, 0, 255}));
  frame(s);
  EXPECT_EQ(s->getTexture()->alphaAt(3, 3), 255);
  EXPECT_EQ(assetErrors_, 1) << "reported once";
}

} // namespace
} // namespace rendertest

namespace rendertest {
namespace {

// Preloaded images are the ones the sprites made later get, already decoded or decoding.
TEST_F(TextureMemoryTest, PreloadedImagesAreTheOnesLaterSpritesUse) {
  writeImage("a.png", 8, 8, kRed);
  writeImage("b.png", 4, 4, kRed);
  TextureCache& cache = TextureCache::instance();
  cache.preload({"a.png", "b.png", "missing.png"});
  EXPECT_EQ(cache.size(), 3u);
  EXPECT_EQ(assetErrors_, 1) << "a missing file is reported when preloaded, once";
  Texture* a = cache.get("a.png");
  ASSERT_NE(a, nullptr);
  Sprite* s = Sprite::create("a.png");
  EXPECT_EQ(s->getTexture(), a);
  EXPECT_EQ(s->getContentSize(), eng::Size(8, 8));
  EXPECT_EQ(a->alphaAt(4, 4), 255);
  Sprite::create("missing.png");
  EXPECT_EQ(assetErrors_, 1);
}

// A sprite with nothing on the target (off screen, or scaled to nothing) is not drawn, so its
// image is not uploaded until it shows.
TEST_F(TextureMemoryTest, OffScreenSpritesAreNotUploadedUntilTheyShow) {
  writeImage("a.png", 8, 8, kRed);
  makeRenderer(32, 32);
  Sprite* s = Sprite::create("a.png");
  Texture* t = s->getTexture();
  t->alphaAt(0, 0); // decoded
  for (eng::Vec2 away : {eng::Vec2(-4.5f, 16), eng::Vec2(40, 16), eng::Vec2(16, 36.5f)}) {
    s->setPosition(away);
    frame(s);
    EXPECT_EQ(renderer_->drawCallsThisFrame(), 0);
    EXPECT_TRUE(t->holdsPixels()) << "not uploaded";
  }
  s->setPosition(16, 16);
  s->setScale(0);
  frame(s);
  EXPECT_TRUE(t->holdsPixels());
  s->setScale(1);
  s->setPosition(-3.5f, 16); // one column on screen
  Image img = frame(s);
  EXPECT_EQ(renderer_->drawCallsThisFrame(), 1);
  EXPECT_FALSE(t->holdsPixels());
  EXPECT_EQ(img.at(0, 16), kRed);
}

} // namespace
} // namespace rendertest

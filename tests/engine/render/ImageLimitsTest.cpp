// Images that lie about their size: refused from their header before any decoding, with one
// asset_error and the checker, on every way an image comes in (a file, embedded bytes).
#include "RenderFixture.h"
#include "support/LyingPng.h"

#include "engine/nodes/Sprite.h"
#include "engine/render/ImageDecoder.h"
#include "engine/render/ImageLimits.h"
#include "engine/render/Texture.h"

#include <fstream>
#include <sstream>

namespace rendertest {
namespace {

using eng::ImageLimits;
using eng::Sprite;
using eng::Texture;
using eng::TextureCache;
using pipit::test::pngClaiming;

class ImageLimitsTest : public RenderTest {
protected:
  std::string realPng() {
    writeImage("real.png", 16, 16, kRed);
    std::ifstream in(dir_ + "/real.png", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
};

struct Lie {
  const char* name;
  uint32_t width, height;
};
// Over the largest side, over the pixel budget with both sides allowed, and sizes no decoder
// could hold at all.
constexpr Lie kOverLimits[] = {
    {"side", ImageLimits::kMaxSide + 1, 16},
    {"tall", 1, 20000},
    {"budget", 2049, 2049},
    {"huge", 20000, 20000},
    {"most", 65535, 65535},
    {"sign", 0x80000000u, 0x80000000u},
    {"zero", 0, 16},
};

TEST_F(ImageLimitsTest, OverTheLimitsIsRefusedFromTheHeaderOnEveryPath) {
  makeRenderer(64, 64);
  std::string png = realPng();
  for (const Lie& lie : kOverLimits) {
    SCOPED_TRACE(lie.name);
    std::string bytes = pngClaiming(png, lie.width, lie.height);
    // The decoder itself refuses first: the workers and the browser go through it.
    eng::DecodedImage decoded = eng::decodeImage({bytes.begin(), bytes.end()});
    EXPECT_EQ(decoded.surface, nullptr);
    EXPECT_FALSE(decoded.why.empty());

    std::string file = std::string(lie.name) + ".png";
    writeFile(file, bytes);
    assetErrors_ = 0;
    Sprite* s = Sprite::create(file);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->getTexture()->isPlaceholder());
    EXPECT_EQ(s->getContentSize(), eng::Size(64, 64)) << "the checker, not the claimed size";
    s->setPosition(32, 32);
    frame(s);
    EXPECT_EQ(assetErrors_, 1);

    assetErrors_ = 0;
    Texture* t =
        TextureCache::instance().addImageData(file + "#embedded", {bytes.begin(), bytes.end()});
    EXPECT_TRUE(t->isPlaceholder());
    EXPECT_EQ(t->width(), 64);
    EXPECT_EQ(assetErrors_, 1);
  }
}

TEST_F(ImageLimitsTest, ALieWithinTheLimitsShowsTheCheckerAtTheSizeItClaims) {
  makeRenderer(64, 64);
  writeFile("lie.png", pngClaiming(realPng(), 1024, 1024));
  Sprite* s = Sprite::create("lie.png");
  EXPECT_EQ(s->getContentSize(), eng::Size(1024, 1024));
  s->setPosition(32, 32);
  Image img = frame(s);
  EXPECT_EQ(assetErrors_, 1);
  EXPECT_TRUE(s->getTexture()->isPlaceholder());
  EXPECT_EQ(img.at(1, 1), (Color4B{255, 0, 255, 255}));
  // A real image at the largest side and budget still loads.
  writeImage("edge.png", ImageLimits::kMaxSide, 4, kBlue);
  Sprite* edge = Sprite::create("edge.png");
  EXPECT_FALSE(edge->getTexture()->isPlaceholder());
  EXPECT_EQ(edge->getContentSize(), eng::Size(float(ImageLimits::kMaxSide), 4));
  EXPECT_EQ(assetErrors_, 1);
}

TEST_F(ImageLimitsTest, TheImagesHeldAtOnceStayWithinTheScreenBudget) {
  makeRenderer(64, 64);
  // Images of the largest allowed size, claimed: they count at the size they claim.
  std::string lie = pngClaiming(realPng(), 2048, 2048);
  const int fit = int(ImageLimits::kScreenPixels / (2048 * 2048));
  std::vector<Sprite*> held;
  for (int i = 0; i <= fit; ++i) {
    std::string file = "many" + std::to_string(i) + ".png";
    writeFile(file, lie);
    Sprite* s = Sprite::create(file);
    s->retain();
    held.push_back(s);
  }
  EXPECT_EQ(held.back()->getContentSize(), eng::Size(64, 64)) << "over the budget";
  EXPECT_EQ(held[size_t(fit) - 1]->getContentSize(), eng::Size(2048, 2048));
  EXPECT_EQ(assetErrors_, 1) << "only the refused one reports before drawing";
  for (Sprite* s : held)
    s->release();
  // Once they are let go, the budget is free again.
  eng::ReleasePool::instance().drain();
  TextureCache::instance().purgeUnused();
  writeImage("after.png", 8, 8, kGreen);
  EXPECT_FALSE(Sprite::create("after.png")->getTexture()->isPlaceholder());
}

} // namespace
} // namespace rendertest

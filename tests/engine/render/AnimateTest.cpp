// The frame animation action: which image shows when, at 1/60 s steps.
#include "RenderFixture.h"

#include "engine/nodes/Animate.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Texture.h"

namespace rendertest {
namespace {

using eng::Animate;
using eng::Sprite;

class AnimateTest : public RenderTest {
protected:
  // Runs the action on `s` for `frames` steps of 1/60 s and returns the image shown after each.
  std::vector<std::string> run(Animate* a, Sprite* s, int frames) {
    std::vector<std::string> shown;
    a->startWithTarget(s);
    for (int i = 0; i < frames && !a->isDone(); ++i) {
      a->step(1.0f / 60.0f);
      shown.push_back(s->getImageFile());
    }
    if (a->isDone()) a->stop();
    return shown;
  }
};

TEST_F(AnimateTest, ShowsEachFrameForItsDelay) {
  writeImage("f0.png", 2, 2, kRed);
  writeImage("f1.png", 4, 3, kGreen);
  writeImage("f2.png", 2, 2, kBlue);
  writeImage("start.png", 5, 5, kWhite);
  Sprite* s = Sprite::create("start.png");
  s->setPosition(7, 9);
  s->setScale(2);
  Animate* a = Animate::create({"f0.png", "f1.png", "f2.png"}, 0.1f);
  EXPECT_FLOAT_EQ(a->getDuration(), 0.3f);
  std::vector<std::string> shown = run(a, s, 100);
  // 18 frames of 1/60 s: six of each image, the boundaries not a frame late.
  ASSERT_EQ(shown.size(), 18u);
  for (size_t i = 0; i < shown.size(); ++i) {
    const char* expect = i < 5 ? "f0.png" : i < 11 ? "f1.png" : "f2.png";
    EXPECT_EQ(shown[i], expect) << "step " << i + 1;
  }
  EXPECT_EQ(s->getImageFile(), "f2.png"); // the last frame stays
  EXPECT_EQ(s->getPosition(), eng::Vec2(7, 9));
  EXPECT_EQ(s->getScale(), 2);
}

TEST_F(AnimateTest, RestoresTheOriginalAndReverses) {
  writeImage("f0.png", 2, 2, kRed);
  writeImage("f1.png", 2, 2, kGreen);
  writeImage("start.png", 5, 5, kWhite);
  Sprite* s = Sprite::create("start.png");
  run(Animate::create({"f0.png", "f1.png"}, 0.05f, true), s, 100);
  EXPECT_EQ(s->getImageFile(), "start.png");
  EXPECT_EQ(s->getContentSize(), eng::Size(5, 5));

  Animate* back = Animate::create({"f0.png", "f1.png"}, 0.05f)->reverse();
  std::vector<std::string> shown = run(back, s, 2);
  EXPECT_EQ(shown.front(), "f1.png");

  // A missing frame shows the placeholder; a non-sprite target is left alone.
  assetErrors_ = 0;
  run(Animate::create({"gone.png"}, 0.05f), s, 10);
  EXPECT_TRUE(s->getTexture()->isPlaceholder());
  EXPECT_EQ(assetErrors_, 1);
  eng::Node* plain = eng::Node::create();
  Animate* onNode = Animate::create({"f0.png"}, 0.05f);
  onNode->startWithTarget(plain);
  for (int i = 0; i < 5; ++i)
    onNode->step(1.0f / 60.0f);
  EXPECT_TRUE(onNode->isDone());
  onNode->stop();
}

} // namespace
} // namespace rendertest

// Labels: measured size from the text, wrapping in a box, alignment, outline, colour, and a
// font that cannot be loaded.
#include "RenderFixture.h"

#include "engine/nodes/Label.h"
#include "engine/render/Texture.h"
#include "engine/scene/SceneDump.h"

namespace rendertest {
namespace {

using eng::Label;
using eng::TextHAlign;
using eng::TextVAlign;
using eng::Vec2;

class LabelTest : public RenderTest {};

TEST_F(LabelTest, WidthGrowsWithTheText) {
  Label* a = Label::create("Hi", kFont, 24);
  Label* b = Label::create("Hi there", kFont, 24);
  Label* big = Label::create("Hi", kFont, 48);
  EXPECT_GT(a->getContentSize().width, 0);
  EXPECT_GT(b->getContentSize().width, a->getContentSize().width * 2);
  EXPECT_EQ(a->getContentSize().height, b->getContentSize().height);
  EXPECT_GT(big->getContentSize().height, a->getContentSize().height * 1.5f);

  a->setString("Hi there");
  EXPECT_EQ(a->getContentSize(), b->getContentSize());
  a->setString("");
  EXPECT_EQ(a->getTexture(), nullptr);
  EXPECT_EQ(a->getContentSize().width, 0);
  EXPECT_EQ(assetErrors_, 0);
}

TEST_F(LabelTest, ABoxWidthWrapsAtWords) {
  const std::string text = "one two three four five six";
  Label* line = Label::create(text, kFont, 20);
  Label* box = Label::create(text, kFont, 20, 100);
  EXPECT_GT(line->getContentSize().width, 100);
  EXPECT_EQ(box->getContentSize().width, 100);
  EXPECT_LE(box->getTextSize().width, 100);
  EXPECT_GE(box->getContentSize().height, line->getContentSize().height * 3);
  // An explicit newline breaks a line without a box too.
  Label* two = Label::create("one\ntwo", kFont, 20);
  EXPECT_GE(two->getContentSize().height, line->getContentSize().height * 2);

  // A box height is the content height whatever the text needs.
  box->setDimensions(100, 300);
  EXPECT_EQ(box->getContentSize(), eng::Size(100, 300));
}

TEST_F(LabelTest, OutlineWidensTheResult) {
  Label* plain = Label::create("Pipit", kFont, 24);
  Label* outlined = Label::create("Pipit", kFont, 24);
  outlined->enableOutline({0, 0, 255, 255}, 3);
  EXPECT_EQ(outlined->getContentSize().width, plain->getContentSize().width + 6);
  EXPECT_EQ(outlined->getContentSize().height, plain->getContentSize().height + 6);
  outlined->disableOutline();
  EXPECT_EQ(outlined->getContentSize(), plain->getContentSize());
}

// Columns of the frame that hold any opaque-ish pixel.
std::pair<int, int> inkColumns(const Image& img) {
  int first = img.w, last = -1;
  for (int y = 0; y < img.h; ++y)
    for (int x = 0; x < img.w; ++x)
      if (img.at(x, y).a > 100) {
        first = std::min(first, x);
        last = std::max(last, x);
      }
  return {first, last};
}

TEST_F(LabelTest, AlignmentPlacesTheTextInTheBox) {
  makeRenderer(200, 60);
  Label* label = Label::create("ab", kFont, 20, 200, TextHAlign::Left, TextVAlign::Center);
  label->setAnchorPoint(Vec2(0, 0));
  label->setDimensions(200, 60);
  auto [l0, l1] = inkColumns(frame(label));
  label->setAlignment(TextHAlign::Right);
  auto [r0, r1] = inkColumns(frame(label));
  label->setAlignment(TextHAlign::Center);
  auto [c0, c1] = inkColumns(frame(label));
  EXPECT_LT(l1, 60);
  EXPECT_GT(r0, 140);
  EXPECT_NEAR((c0 + c1) / 2, 100, 6);
  EXPECT_NEAR(r1 - r0, l1 - l0, 2);

  // Vertical: top, centre and bottom of the 60 point box.
  auto inkRows = [](const Image& img) {
    int first = img.h, last = -1;
    for (int y = 0; y < img.h; ++y)
      for (int x = 0; x < img.w; ++x)
        if (img.at(x, y).a > 100) first = std::min(first, y), last = std::max(last, y);
    return (first + last) / 2;
  };
  label->setAlignment(TextHAlign::Left, TextVAlign::Top);
  int top = inkRows(frame(label));
  label->setAlignment(TextHAlign::Left, TextVAlign::Bottom);
  int bottom = inkRows(frame(label));
  label->setAlignment(TextHAlign::Left, TextVAlign::Center);
  int centre = inkRows(frame(label));
  EXPECT_LT(top, 25);
  EXPECT_GT(bottom, 35);
  EXPECT_NEAR(centre, 30, 5);
}

TEST_F(LabelTest, TextColourOutlineColourAndNodeColour) {
  makeRenderer(120, 60);
  Label* label = Label::create("MMM", kFont, 40);
  label->setPosition(60, 30);
  label->setTextColor({255, 0, 0, 255});
  label->enableOutline({0, 0, 255, 255}, 4);
  Image img = frame(label);
  int red = 0, blue = 0;
  for (int y = 0; y < img.h; ++y)
    for (int x = 0; x < img.w; ++x) {
      Color4B c = img.at(x, y);
      red += c == kRed;
      blue += c == kBlue;
    }
  EXPECT_GT(red, 50);
  EXPECT_GT(blue, 50);
  // The node colour modulates both.
  label->setColor({0, 255, 255});
  img = frame(label);
  for (int y = 0; y < img.h; ++y)
    for (int x = 0; x < img.w; ++x)
      EXPECT_EQ(img.at(x, y).r, 0);
}

TEST_F(LabelTest, MissingFontGivesOneErrorAndDrawsNothing) {
  makeRenderer(64, 32);
  writeFile("notafont.ttf", "definitely not a font");
  for (const char* font : {"nosuch.ttf", "notafont.ttf"}) {
    SCOPED_TRACE(font);
    assetErrors_ = 0;
    Label* label = Label::create("hello", font, 20);
    ASSERT_NE(label, nullptr);
    label->setString("other"); // the failure is remembered: no second error
    Label::create("again", font, 30);
    EXPECT_EQ(assetErrors_, 1);
    EXPECT_EQ(label->getTexture(), nullptr);
    label->setPosition(32, 16);
    Image img = frame(label);
    EXPECT_EQ(img.px, std::vector<uint8_t>(img.px.size(), 0));
    EXPECT_EQ(renderer_->drawCallsThisFrame(), 0);
  }
}

TEST_F(LabelTest, DumpShowsTheText) {
  Label* label = Label::create("Sing \"la\"", kFont, 20);
  std::string json = eng::dumpNode(label);
  EXPECT_NE(json.find(R"("text":"Sing \"la\"")"), std::string::npos) << json;
}

} // namespace
} // namespace rendertest

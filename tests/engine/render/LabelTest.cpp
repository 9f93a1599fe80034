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

TEST_F(LabelTest, ALineThatFitsTheBoxExactlyKeepsItsLastWord) {
  // A song title in its 380 point box: "Twinkle Twinkle" fits on the first line only when the
  // space after it is not counted.
  const float lineHeight = Label::create("Twinkle", kFont, 41)->getContentSize().height;
  const float exact = Label::create("Twinkle Twinkle", kFont, 41)->getContentSize().width;
  ASSERT_LE(exact, 380);
  struct Case {
    const char* text;
    float box;
    int lines;
  } cases[] = {
      {"Twinkle Twinkle Little Star", 380, 2},
      {"Twinkle Twinkle Little Star", exact, 2}, // the first line fills the box to the point
      {"Twinkle Twinkle Little Star", exact - 1, 3},
      {"Twinkle  Twinkle Little Star", 380, 3}, // two spaces do not fit where one does
      {"Mary Had a Little Lamb", 380, 2},
      {"Happy Birthday", 380, 1},
      {"Twinkle Twinkle\nLittle Star", 380, 2},
      {"TwinkleTwinkleTwinkle", 380, 2}, // a word wider than the box is cut
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Label* label = Label::create(c.text, kFont, 41, c.box, TextHAlign::Center, TextVAlign::Center);
    EXPECT_EQ(label->getContentSize().height, lineHeight * c.lines);
    EXPECT_LE(label->getTextSize().width, c.box);
  }
  // With an outline every line keeps its place: the block only grows by the outline.
  Label* outlined = Label::create("Twinkle Twinkle Little Star", kFont, 41, 380);
  outlined->enableOutline({0, 0, 0, 255}, 3);
  EXPECT_EQ(outlined->getTextSize().height, lineHeight * 2 + 6);
}

TEST_F(LabelTest, WrappedLinesAreAlignedInTheBox) {
  // Two lines of different widths: left-aligned they start together, right-aligned they end
  // together, centred their middles meet.
  makeRenderer(200, 80);
  Label* label = Label::create("MMMMMM M", kFont, 20, 90, TextHAlign::Left, TextVAlign::Top);
  ASSERT_EQ(label->getContentSize().height,
            2 * Label::create("M", kFont, 20)->getContentSize().height);
  label->setAnchorPoint(Vec2(0, 0));
  label->setPosition(50, 0);
  const int split = int(label->getContentSize().height / 2); // first line: rows above
  // First and last inked column within rows [from, to).
  auto rowsInk = [](const Image& img, int from, int to) {
    int first = img.w, last = -1;
    for (int y = std::max(0, from); y < std::min(img.h, to); ++y)
      for (int x = 0; x < img.w; ++x)
        if (img.at(x, y).a > 100) first = std::min(first, x), last = std::max(last, x);
    return std::pair<int, int>(first, last);
  };
  for (TextHAlign align : {TextHAlign::Left, TextHAlign::Center, TextHAlign::Right}) {
    label->setAlignment(align);
    Image img = frame(label);
    int top = img.h - int(label->getContentSize().height); // the box's top row in the image
    auto [a0, a1] = rowsInk(img, top, top + split);
    auto [b0, b1] = rowsInk(img, top + split, img.h);
    ASSERT_LT(b0, b1);
    EXPECT_GT(a1 - a0, 3 * (b1 - b0)); // the six M over the single one
    if (align == TextHAlign::Left) {
      EXPECT_NEAR(a0, b0, 2);
    } else if (align == TextHAlign::Right) {
      EXPECT_NEAR(a1, b1, 2);
    } else {
      EXPECT_NEAR(a0 + a1, b0 + b1, 3);
    }
  }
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

// The size is measured without rendering; the texture, rendered when first needed, must be
// exactly that size, or the text would be stretched into its quad.
TEST_F(LabelTest, TheMeasuredSizeIsTheRenderedSize) {
  struct Case {
    const char* text;
    float size, box;
    int outline;
  } cases[] = {
      {"Pipit", 24, 0, 0},
      {"Pipit", 24, 0, 3},
      {"Twinkle Twinkle Little Star", 41, 380, 0},
      {"Twinkle Twinkle Little Star", 41, 380, 4},
      {"one\n\nthree", 20, 0, 2}, // an empty line keeps its place
      {"trailing ", 30, 0, 0},
      {"gjpqy ÀÉÎ", 33, 0, 1},
      {"TwinkleTwinkleTwinkle", 41, 200, 0}, // a word cut between characters
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Label* label = Label::create(c.text, kFont, c.size, c.box);
    label->enableOutline({0, 0, 0, 255}, c.outline);
    const eng::Size measured = label->getTextSize();
    eng::Texture* texture = label->getTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getContentSize(), measured);
    EXPECT_EQ(label->getTexture(), texture) << "rendered once until something changes";
    label->setTextColor({255, 0, 0, 255});
    EXPECT_NE(label->getTexture(), nullptr);
    EXPECT_EQ(label->getTexture()->getContentSize(), measured);
  }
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

// A node that draws a line or block of text in a TTF/OTF font.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Node.h"

#include <string>
#include <vector>

namespace eng {

class Texture;

enum class TextHAlign { Left, Center, Right };
enum class TextVAlign { Top, Center, Bottom };

// The text is laid out (broken into lines and measured) whenever it, the font, the box or the
// outline changes, and rendered to a texture only when it is next drawn or its texture is asked
// for, so a label set up by several calls renders once and a hidden one not at all. Content
// size: the measured text, or the box where one is set (box width, and the box height if given).
// With a box width the text wraps at word boundaries (a line takes every word that fits without the
// space after it; a word wider than the box is cut); lines are aligned horizontally, and the
// block is placed in the box by both alignments. A font that cannot be loaded gives one
// asset_error and a label that draws nothing.
class Label : public Node {
public:
  static Label* create(const std::string& text, const std::string& fontFile, float pointSize,
                       float boxWidth = 0, TextHAlign hAlign = TextHAlign::Left,
                       TextVAlign vAlign = TextVAlign::Top);
  bool init() override;
  bool init(const std::string& text, const std::string& fontFile, float pointSize, float boxWidth,
            TextHAlign hAlign, TextVAlign vAlign);

  void setString(const std::string& text);
  const std::string& getString() const { return text_; }
  float getFontSize() const { return pointSize_; }
  // Box width (0: no wrapping) and height (0: as tall as the text).
  void setDimensions(float width, float height);
  float getBoxWidth() const { return boxWidth_; }
  void setAlignment(TextHAlign h, TextVAlign v);
  void setAlignment(TextHAlign h) { setAlignment(h, vAlign_); }
  // The colour of the glyphs (the node colour and opacity modulate it, as for a sprite).
  void setTextColor(Color4B color);
  Color4B getTextColor() const { return textColor_; }
  // A border of `width` pixels in `color` around every glyph; width 0 turns it off.
  void enableOutline(Color4B color, int width);
  void disableOutline() { enableOutline(outlineColor_, 0); }
  int getOutlineWidth() const { return outline_; }

  // The rendered text (null when there is nothing to draw), rendered now if it is out of date.
  Texture* getTexture() const;
  // The size of the rendered text, which may differ from the content size when a box is set.
  Size getTextSize() const { return textSize_; }

  void draw(Renderer& renderer, const AffineTransform& transform, uint32_t flags) override;
  void dumpFields(DumpFields& out) const override;

private:
  // Breaks the text into lines and measures them, then resize().
  void layout();
  // The text size (widest line and line count, grown by the outline) and the content size; the
  // texture is out of date from here on.
  void resize();
  // Renders the texture when it is out of date.
  void render() const;

  std::string text_;
  std::string font_;
  float pointSize_ = 12;
  float boxWidth_ = 0, boxHeight_ = 0;
  TextHAlign hAlign_ = TextHAlign::Left;
  TextVAlign vAlign_ = TextVAlign::Top;
  Color4B textColor_{255, 255, 255, 255};
  Color4B outlineColor_{0, 0, 0, 255};
  int outline_ = 0;
  std::vector<std::string> lines_; // the laid-out lines
  int widest_ = 0;                 // pixels of the widest line, without the outline
  mutable RefPtr<Texture> texture_;
  mutable bool stale_ = false; // the texture does not show the current text, colour or layout
  Size textSize_;
  bool ready_ = false; // init has run: setters lay out from then on
};

} // namespace eng

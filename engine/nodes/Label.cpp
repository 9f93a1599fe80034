#include "engine/nodes/Label.h"

#include "engine/nodes/FontCache.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/SceneDump.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <cmath>

namespace eng {

namespace {

int wrapAlign(TextHAlign h) {
  switch (h) {
  case TextHAlign::Left: return TTF_WRAPPED_ALIGN_LEFT;
  case TextHAlign::Center: return TTF_WRAPPED_ALIGN_CENTER;
  case TextHAlign::Right: return TTF_WRAPPED_ALIGN_RIGHT;
  }
  return TTF_WRAPPED_ALIGN_LEFT;
}

SDL_Surface* renderText(TTF_Font* font, const std::string& text, Color4B c, int wrap,
                        TextHAlign align) {
  TTF_SetFontWrappedAlign(font, wrapAlign(align));
  // Wrapped rendering also breaks lines at '\n' when no width is given (wrap 0).
  return TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{c.r, c.g, c.b, c.a},
                                        Uint32(std::max(0, wrap)));
}

} // namespace

Label* Label::create(const std::string& text, const std::string& fontFile, float pointSize,
                     float boxWidth, TextHAlign hAlign, TextVAlign vAlign) {
  return makeAutoreleased<Label>(text, fontFile, pointSize, boxWidth, hAlign, vAlign);
}

bool Label::init() {
  if (!Node::init()) return false;
  setAnchorPoint(Vec2(0.5f, 0.5f));
  return true;
}

bool Label::init(const std::string& text, const std::string& fontFile, float pointSize,
                 float boxWidth, TextHAlign hAlign, TextVAlign vAlign) {
  if (!init()) return false;
  text_ = text;
  font_ = fontFile;
  pointSize_ = pointSize;
  boxWidth_ = std::max(0.0f, boxWidth);
  hAlign_ = hAlign;
  vAlign_ = vAlign;
  ready_ = true;
  rebuild();
  return true;
}

void Label::setString(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  rebuild();
}

void Label::setFont(const std::string& fontFile, float pointSize) {
  font_ = fontFile;
  pointSize_ = pointSize;
  rebuild();
}

void Label::setDimensions(float width, float height) {
  boxWidth_ = std::max(0.0f, width);
  boxHeight_ = std::max(0.0f, height);
  rebuild();
}

void Label::setAlignment(TextHAlign h, TextVAlign v) {
  hAlign_ = h;
  vAlign_ = v;
  rebuild();
}

void Label::setTextColor(Color4B color) {
  textColor_ = color;
  rebuild();
}

void Label::enableOutline(Color4B color, int width) {
  outlineColor_ = color;
  outline_ = std::max(0, width);
  rebuild();
}

void Label::rebuild() {
  if (!ready_) return;
  texture_.reset();
  textSize_ = Size();
  int size = int(std::lround(pointSize_));
  TTF_Font* font = FontCache::instance().get(font_, size);
  SDL_Surface* surface = nullptr;
  if (font && !text_.empty()) {
    int wrap = int(std::floor(boxWidth_));
    surface = renderText(font, text_, textColor_, wrap, hAlign_);
    TTF_Font* outlined = outline_ > 0 ? FontCache::instance().get(font_, size, outline_) : nullptr;
    if (surface && outlined) {
      // The outline is drawn as the glyphs grown by `outline_` pixels on every side; the plain
      // glyphs go on top of it, inset by the same amount.
      SDL_Surface* under =
          renderText(outlined, text_, outlineColor_, wrap > 0 ? wrap + 2 * outline_ : 0, hAlign_);
      if (under) {
        SDL_Rect at{outline_, outline_, surface->w, surface->h};
        if (hAlign_ != TextHAlign::Left) {
          int slack = under->w - 2 * outline_ - surface->w;
          at.x += hAlign_ == TextHAlign::Center ? slack / 2 : slack;
        }
        SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_BLEND);
        SDL_BlitSurface(surface, nullptr, under, &at);
        SDL_FreeSurface(surface);
        surface = under;
      }
    }
  }
  if (surface) {
    texture_ = Texture::createWithSurface(surface, "");
    if (texture_) textSize_ = texture_->getContentSize();
  }
  float w = boxWidth_ > 0 ? boxWidth_ : textSize_.width;
  float h = boxHeight_ > 0 ? boxHeight_ : textSize_.height;
  setContentSize(Size(w, h));
}

void Label::draw(Renderer& renderer, const AffineTransform& transform, uint32_t flags) {
  uint8_t alpha = getDisplayedOpacity();
  if (!texture_ || alpha == 0) return;
  Size box = getContentSize();
  float w = textSize_.width, h = textSize_.height;
  float x = hAlign_ == TextHAlign::Left     ? 0
            : hAlign_ == TextHAlign::Center ? std::floor((box.width - w) * 0.5f)
                                            : box.width - w;
  float y = vAlign_ == TextVAlign::Bottom   ? 0
            : vAlign_ == TextVAlign::Center ? std::floor((box.height - h) * 0.5f)
                                            : box.height - h;
  Color3B c = getDisplayedColor();
  Color4B color{c.r, c.g, c.b, alpha};
  Vertex quad[4] = {
      {transform.apply(Vec2(x, y)), 0, 1, color},
      {transform.apply(Vec2(x + w, y)), 1, 1, color},
      {transform.apply(Vec2(x, y + h)), 0, 0, color},
      {transform.apply(Vec2(x + w, y + h)), 1, 0, color},
  };
  renderer.drawQuad(texture_.get(), BlendMode::Normal, quad);
}

void Label::dumpFields(DumpFields& out) const {
  Node::dumpFields(out);
  out.str("text", text_);
}

} // namespace eng

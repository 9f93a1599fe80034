#include "engine/nodes/Label.h"

#include "engine/nodes/FontCache.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/SceneDump.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

namespace {

int widthOf(TTF_Font* font, const std::string& s) {
  return FontCache::instance().textWidth(font, s);
}

// Byte length of the longest prefix of `word` (whole UTF-8 characters, at least one) that fits
// in `wrap` pixels.
size_t fittingPrefix(TTF_Font* font, const std::string& word, int wrap) {
  size_t best = 0;
  for (size_t end = 1; end <= word.size(); ++end) {
    if (end < word.size() && (uint8_t(word[end]) & 0xC0) == 0x80) continue; // inside a character
    if (best > 0 && widthOf(font, word.substr(0, end)) > wrap) break;
    best = end;
  }
  return best;
}

// The lines of `text` in a box `wrap` pixels wide (0: break only at '\n'). Greedy at spaces: a
// line takes every word that fits without the space after it, the space it breaks at is dropped,
// and a word wider than the box is cut between characters.
// NOTE: SDL_ttf's own wrapping counts the space after the last word, so a line that fits exactly
// ("Twinkle Twinkle" in 380 points at size 41) would break one word early.
std::vector<std::string> breakLines(TTF_Font* font, const std::string& text, int wrap) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    size_t nl = text.find('\n', start);
    std::string paragraph = text.substr(start, nl == std::string::npos ? nl : nl - start);
    if (!paragraph.empty() && paragraph.back() == '\r') paragraph.pop_back();
    if (wrap <= 0 || widthOf(font, paragraph) <= wrap) {
      lines.push_back(paragraph);
    } else {
      std::string line;
      bool open = false; // `line` holds at least one word
      size_t pos = 0;
      while (pos <= paragraph.size()) {
        size_t space = paragraph.find(' ', pos);
        std::string word = paragraph.substr(pos, space == std::string::npos ? space : space - pos);
        std::string candidate;
        if (open) candidate.append(line).append(" ");
        candidate += word;
        if (!open || widthOf(font, candidate) <= wrap) {
          line = std::move(candidate);
        } else if (!word.empty()) { // (an empty word is a second space at the break: dropped)
          lines.push_back(line);
          line = word;
        }
        while (widthOf(font, line) > wrap) { // a word wider than the box
          size_t cut = fittingPrefix(font, line, wrap);
          lines.push_back(line.substr(0, cut));
          line.erase(0, cut);
        }
        open = !line.empty();
        if (space == std::string::npos) break;
        pos = space + 1;
      }
      lines.push_back(line);
    }
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return lines;
}

// `src` over `dst` at (x, y), straight alpha on both sides (a plain SDL blend onto transparent
// pixels would darken the anti-aliased edges). Both surfaces are ARGB8888.
void compositeOver(SDL_Surface* src, SDL_Surface* dst, int x, int y) {
  for (int sy = 0; sy < src->h; ++sy) {
    int dy = y + sy;
    if (dy < 0 || dy >= dst->h) continue;
    const auto* in = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(src->pixels) +
                                                       sy * src->pitch);
    auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(dst->pixels) + dy * dst->pitch);
    for (int sx = 0; sx < src->w; ++sx) {
      int dx = x + sx;
      if (dx < 0 || dx >= dst->w) continue;
      uint32_t s = in[sx], d = out[dx];
      // Most texels of a line are empty or solid, or land where nothing is yet: those leave
      // exactly what the blend below would.
      const uint32_t srcAlpha = s >> 24;
      if (srcAlpha == 0) continue;
      if (srcAlpha == 255 || (d >> 24) == 0) {
        out[dx] = s;
        continue;
      }
      float sa = float(s >> 24) / 255.f, da = float(d >> 24) / 255.f;
      float oa = sa + da * (1 - sa);
      if (oa <= 0) continue;
      uint32_t result = uint32_t(std::lround(oa * 255.f)) << 24;
      for (int shift : {16, 8, 0}) {
        float sc = float((s >> shift) & 0xFF), dc = float((d >> shift) & 0xFF);
        float c = (sc * sa + dc * da * (1 - sa)) / oa;
        result |= uint32_t(std::clamp(std::lround(c), 0L, 255L)) << shift;
      }
      out[dx] = result;
    }
  }
}

SDL_Surface* renderLine(TTF_Font* font, const std::string& line, Color4B c) {
  if (line.empty()) return nullptr;
  SDL_Surface* s = TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{c.r, c.g, c.b, c.a});
  if (s && s->format->format != SDL_PIXELFORMAT_ARGB8888) {
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    s = converted;
  }
  return s;
}

// The font that draws a label's outline, `outline` pixels wider than `font`, or null without one.
TTF_Font* outlineFont(const std::string& file, int size, int outline) {
  return outline > 0 ? FontCache::instance().get(file, size, outline) : nullptr;
}

// `lines` as one image: `font`'s line skip apart, each aligned within the widest; with `outlined`
// (the same font grown by `outline` pixels) every glyph sits on its outline. Its size is what
// Label::resize measures: each line's rendered width is the width TTF_SizeUTF8 gives it.
SDL_Surface* renderText(TTF_Font* font, TTF_Font* outlined, int outline,
                        const std::vector<std::string>& lines, Color4B color, Color4B outlineColor,
                        TextHAlign align) {
  std::vector<SDL_Surface*> plain, under;
  int widest = 0;
  for (const std::string& line : lines) {
    plain.push_back(renderLine(font, line, color));
    under.push_back(outlined ? renderLine(outlined, line, outlineColor) : nullptr);
    if (plain.back()) widest = std::max(widest, plain.back()->w);
  }
  const int o = outlined ? outline : 0;
  SDL_Surface* canvas = nullptr;
  if (widest > 0) {
    const int skip = TTF_FontLineSkip(font);
    const int h = int(lines.size() - 1) * skip + TTF_FontHeight(font) + 2 * o;
    canvas = SDL_CreateRGBSurfaceWithFormat(0, widest + 2 * o, h, 32, SDL_PIXELFORMAT_ARGB8888);
  }
  if (canvas) {
    SDL_FillRect(canvas, nullptr, 0);
    auto lineX = [&](size_t i) {
      int slack = widest - (plain[i] ? plain[i]->w : 0);
      return align == TextHAlign::Left ? 0 : align == TextHAlign::Center ? slack / 2 : slack;
    };
    const int skip = TTF_FontLineSkip(font);
    // Every outline first, so a line's outline never covers the glyphs of the line above.
    for (size_t i = 0; i < lines.size(); ++i)
      if (under[i]) compositeOver(under[i], canvas, lineX(i), int(i) * skip);
    for (size_t i = 0; i < lines.size(); ++i)
      if (plain[i]) compositeOver(plain[i], canvas, lineX(i) + o, int(i) * skip + o);
  }
  for (SDL_Surface* s : plain)
    SDL_FreeSurface(s);
  for (SDL_Surface* s : under)
    SDL_FreeSurface(s);
  return canvas;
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
  layout();
  return true;
}

void Label::setString(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  layout();
}

void Label::setDimensions(float width, float height) {
  boxWidth_ = std::max(0.0f, width);
  boxHeight_ = std::max(0.0f, height);
  layout();
}

void Label::setAlignment(TextHAlign h, TextVAlign v) {
  hAlign_ = h;
  vAlign_ = v;
  stale_ = true;
}

void Label::setTextColor(Color4B color) {
  textColor_ = color;
  stale_ = true;
}

void Label::enableOutline(Color4B color, int width) {
  outlineColor_ = color;
  outline_ = std::max(0, width);
  resize();
}

void Label::layout() {
  if (!ready_) return;
  lines_.clear();
  widest_ = 0;
  TTF_Font* font = FontCache::instance().get(font_, int(std::lround(pointSize_)));
  if (font && !text_.empty()) {
    lines_ = breakLines(font, text_, int(std::floor(boxWidth_)));
    for (const std::string& line : lines_)
      widest_ = std::max(widest_, widthOf(font, line));
  }
  resize();
}

void Label::resize() {
  if (!ready_) return;
  stale_ = true;
  textSize_ = Size();
  const int size = int(std::lround(pointSize_));
  if (TTF_Font* font = widest_ > 0 ? FontCache::instance().get(font_, size) : nullptr) {
    const int o = outlineFont(font_, size, outline_) ? outline_ : 0;
    const int h = int(lines_.size() - 1) * TTF_FontLineSkip(font) + TTF_FontHeight(font) + 2 * o;
    textSize_ = Size(float(widest_ + 2 * o), float(h));
  }
  float w = boxWidth_ > 0 ? boxWidth_ : textSize_.width;
  float h = boxHeight_ > 0 ? boxHeight_ : textSize_.height;
  setContentSize(Size(w, h));
}

void Label::render() const {
  if (!stale_) return;
  stale_ = false;
  texture_.reset();
  const int size = int(std::lround(pointSize_));
  TTF_Font* font = widest_ > 0 ? FontCache::instance().get(font_, size) : nullptr;
  if (!font) return;
  SDL_Surface* surface = renderText(font, outlineFont(font_, size, outline_), outline_, lines_,
                                    textColor_, outlineColor_, hAlign_);
  if (surface) texture_ = Texture::createWithSurface(surface, "");
}

Texture* Label::getTexture() const {
  render();
  return texture_.get();
}

void Label::draw(Renderer& renderer, const AffineTransform& transform, uint32_t flags) {
  uint8_t alpha = getDisplayedOpacity();
  if (alpha == 0) return;
  render();
  if (!texture_) return;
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

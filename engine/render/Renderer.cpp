#include "engine/render/Renderer.h"

#include "engine/core/Log.h"
#include "engine/render/BlendFill.h"
#include "engine/render/GlBackend.h"
#include "engine/render/Occlusion.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/SoftwareBackend.h"
#include "engine/render/Texture.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace eng {

namespace {

constexpr size_t kMaxBatchVertices = 65535; // indices are 16 bit

SDL_BlendMode toSdl(BlendMode mode) {
  switch (mode) {
  case BlendMode::Normal: return SDL_BLENDMODE_BLEND;
  case BlendMode::Additive: return SDL_BLENDMODE_ADD;
  case BlendMode::Multiply: return SDL_BLENDMODE_MOD;
  case BlendMode::Opaque: return SDL_BLENDMODE_NONE;
  }
  return SDL_BLENDMODE_BLEND;
}

} // namespace

struct Renderer::Command {
  enum Kind { Triangles, Custom, BeginTarget, EndTarget } kind = Triangles;
  RefPtr<Texture> texture; // triangles: the image (or null); begin: the target
  BlendMode mode = BlendMode::Normal;
  std::vector<Vertex> vertices;
  std::vector<uint16_t> indices;
  bool quads = true; // triangles: every 4 vertices and 6 indices are one drawQuad
  std::function<void()> fn;
  std::optional<Color4B> clear;
  std::optional<Viewport> viewport;
  // Triangles, while their run executes: where their pixel positions start in runXY_ and their
  // draws (one a quad, or one for the whole command) in runHidden_.
  size_t firstXY = 0, firstDraw = 0;
};

// A target bound while the queue executes, with the projection onto it. The area is the part of
// the target that is drawn on and read, in pixels from its bottom-left corner: the whole target,
// except for a letterboxed window, where it is the view.
struct Renderer::Bound {
  Texture* target = nullptr;
  int width = 0, height = 0;
  int areaX = 0, areaY = 0, areaW = 0, areaH = 0;
  Viewport viewport;
  // The area as SDL counts pixels, from the top row down.
  SDL_Rect sdlArea() const { return {areaX, height - areaY - areaH, areaW, areaH}; }
};

Renderer::Renderer(std::unique_ptr<RenderBackend> backend, int viewWidth, int viewHeight)
    : backend_(std::move(backend)), viewW_(std::max(1, viewWidth)), viewH_(std::max(1, viewHeight)),
      design_(float(viewW_), float(viewH_)) {}

Renderer::~Renderer() {
  clearStack();
  if (screen_) screen_->release();
  if (backend_ && backend_->renderer()) Texture::forgetRenderer(backend_->renderer());
}

SDL_Renderer* Renderer::sdlRenderer() const { return backend_ ? backend_->renderer() : nullptr; }

const char* Renderer::backendName() const { return backend_ ? backend_->name() : "none"; }

bool Renderer::filtersTextures(bool scaled) const {
  return backend_ && backend_->filtersTextures(scaled);
}

// --- queueing -----------------------------------------------------------------------------------

void Renderer::drawTriangles(Texture* texture, BlendMode mode, const Vertex* vertices,
                             int vertexCount, const uint16_t* indices, int indexCount) {
  queueTriangles(texture, mode, vertices, vertexCount, indices, indexCount, false);
}

void Renderer::queueTriangles(Texture* texture, BlendMode mode, const Vertex* vertices,
                              int vertexCount, const uint16_t* indices, int indexCount, bool quad) {
  if (vertexCount <= 0 || indexCount <= 0 || !vertices || !indices) return;
  // Batching: triangles that follow triangles of the same texture and blend mode join them.
  Command* batch = nullptr;
  if (!queue_.empty()) {
    Command& last = queue_.back();
    if (last.kind == Command::Triangles && last.texture.get() == texture && last.mode == mode &&
        last.vertices.size() + size_t(vertexCount) <= kMaxBatchVertices)
      batch = &last;
  }
  if (!batch) {
    queue_.emplace_back();
    batch = &queue_.back();
    batch->kind = Command::Triangles;
    batch->texture = texture;
    batch->mode = mode;
  }
  batch->quads = batch->quads && quad;
  size_t base = batch->vertices.size();
  batch->vertices.insert(batch->vertices.end(), vertices, vertices + vertexCount);
  for (int i = 0; i < indexCount; ++i) {
    if (indices[i] >= vertexCount) {
      ENG_ASSERT(false, "drawTriangles: index out of range");
      batch->vertices.resize(base);
      batch->indices.resize(batch->indices.size() - size_t(i));
      return;
    }
    batch->indices.push_back(uint16_t(base + indices[i]));
  }
}

void Renderer::drawQuad(Texture* texture, BlendMode mode, const Vertex quad[4]) {
  static constexpr uint16_t kQuad[6] = {0, 1, 2, 2, 1, 3};
  queueTriangles(texture, mode, quad, 4, kQuad, 6, true);
}

void Renderer::addCustomCommand(std::function<void()> fn) {
  Command c;
  c.kind = Command::Custom;
  c.fn = std::move(fn);
  queue_.push_back(std::move(c));
}

void Renderer::beginTarget(Texture* target, const Color4B* clear, const Viewport* viewport) {
  if (!target || !target->isTarget()) {
    ENG_ASSERT(false, "beginTarget: not a render target");
    return;
  }
  Command c;
  c.kind = Command::BeginTarget;
  c.texture = target;
  if (clear) c.clear = *clear;
  if (viewport) c.viewport = *viewport;
  queue_.push_back(std::move(c));
}

void Renderer::endTarget() {
  Command c;
  c.kind = Command::EndTarget;
  queue_.push_back(std::move(c));
}

// --- frame --------------------------------------------------------------------------------------

bool Renderer::direct() const { return backend_ && backend_->window(); }

bool Renderer::letterboxed() const {
  return direct() && surfaceW_ > 0 && surfaceH_ > 0 &&
         (surfaceW_ != viewW_ || surfaceH_ != viewH_) && viewLeft_ >= 0 && viewBottom_ >= 0 &&
         viewLeft_ + viewW_ <= surfaceW_ && viewBottom_ + viewH_ <= surfaceH_;
}

void Renderer::ensureScreen() {
  if (direct()) return; // a window is its own screen target
  if (screen_ && screen_->width() == viewW_ && screen_->height() == viewH_) return;
  if (screen_) screen_->release();
  screen_ = Texture::createTarget(viewW_, viewH_);
  if (screen_) screen_->retain();
}

Renderer::Bound Renderer::screenBound() const {
  Bound screen;
  screen.target = direct() ? nullptr : screen_;
  const bool boxed = letterboxed();
  screen.width = boxed ? surfaceW_ : viewW_;
  screen.height = boxed ? surfaceH_ : viewH_;
  screen.areaX = boxed ? viewLeft_ : 0;
  screen.areaY = boxed ? viewBottom_ : 0;
  screen.areaW = viewW_;
  screen.areaH = viewH_;
  screen.viewport = {Rect(0, 0, design_.width, design_.height),
                     Rect(float(screen.areaX), float(screen.areaY), float(viewW_), float(viewH_))};
  return screen;
}

Renderer::Bound Renderer::top() const { return stack_.empty() ? screenBound() : stack_.back(); }

void Renderer::bindTop() {
  SDL_Renderer* r = sdlRenderer();
  const Bound b = top();
  SDL_SetRenderTarget(r, b.target ? b.target->sdlTexture(r) : nullptr);
  // A texture target starts unclipped; the window keeps the clip to its view.
  if (!b.target && direct()) {
    const SDL_Rect view = b.sdlArea();
    SDL_RenderSetClipRect(r, letterboxed() ? &view : nullptr);
  }
}

void Renderer::clearStack() {
  for (Bound& b : stack_)
    b.target->release();
  stack_.clear();
}

void Renderer::beginFrame(Color4B clear) {
  drawCalls_ = triangles_ = 0;
  clearStack();
  ensureScreen();
  SDL_Renderer* r = sdlRenderer();
  if (!r) return;
  bindTop();
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
  if (letterboxed()) {
    // The clear fills the whole surface whatever the clip: the bars first, then the view.
    SDL_SetRenderDrawColor(r, border_.r, border_.g, border_.b, border_.a);
    SDL_RenderClear(r);
    const SDL_Rect view = screenBound().sdlArea();
    SDL_SetRenderDrawColor(r, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderFillRect(r, &view);
    return;
  }
  SDL_SetRenderDrawColor(r, clear.r, clear.g, clear.b, clear.a);
  SDL_RenderClear(r);
}

void Renderer::render() {
  if (!sdlRenderer()) {
    queue_.clear();
    return;
  }
  ensureScreen();
  // Commands may queue more commands (a custom command that draws); run until none are left.
  while (!queue_.empty()) {
    std::vector<Command> commands;
    commands.swap(queue_);
    hurryDecodes(commands);
    bindTop();
    for (size_t i = 0; i < commands.size(); ++i) {
      // Triangles in a row go to one target, bound as the first of them starts.
      if (commands[i].kind == Command::Triangles &&
          (i == 0 || commands[i - 1].kind != Command::Triangles)) {
        size_t end = i;
        while (end < commands.size() && commands[end].kind == Command::Triangles)
          ++end;
        prepareRun(commands, i, end);
      }
      execute(commands[i]);
    }
  }
}

bool Renderer::replaces(const Command& c) {
  // An opaque image at full opacity in the normal blend leaves exactly its own texels, as a plain
  // copy does.
  if (c.mode == BlendMode::Opaque) return true;
  return c.mode == BlendMode::Normal && c.texture && c.texture->isOpaque() &&
         std::all_of(c.vertices.begin(), c.vertices.end(),
                     [](const Vertex& v) { return v.color.a == 255; });
}

void Renderer::prepareRun(std::vector<Command>& commands, size_t first, size_t last) {
  const Bound b = top();
  const Viewport& vp = b.viewport;
  float sx = vp.design.size.width != 0 ? vp.pixels.size.width / vp.design.size.width : 0;
  float sy = vp.design.size.height != 0 ? vp.pixels.size.height / vp.design.size.height : 0;
  // Design point -> pixel of the target (y up) -> SDL's pixel (y down from the top row).
  const float bias = backend_->vertexBias();
  runXY_.clear();
  runDraws_.clear();
  for (size_t i = first; i < last; ++i) {
    Command& c = commands[i];
    c.firstXY = runXY_.size();
    c.firstDraw = runDraws_.size();
    for (const Vertex& v : c.vertices) {
      float px = (v.pos.x - vp.design.origin.x) * sx + vp.pixels.origin.x;
      float py = (v.pos.y - vp.design.origin.y) * sy + vp.pixels.origin.y;
      runXY_.push_back(px + bias);
      runXY_.push_back(float(b.height) - py + bias);
    }
    const float* xy = runXY_.data() + c.firstXY;
    auto extent = [&](size_t from, size_t to) {
      DrawExtent d;
      d.minX = d.maxX = xy[2 * from];
      d.minY = d.maxY = xy[2 * from + 1];
      for (size_t k = from + 1; k < to; ++k) {
        d.minX = std::min(d.minX, xy[2 * k]);
        d.maxX = std::max(d.maxX, xy[2 * k]);
        d.minY = std::min(d.minY, xy[2 * k + 1]);
        d.maxY = std::max(d.maxY, xy[2 * k + 1]);
      }
      return d;
    };
    if (!c.quads || c.vertices.size() % 4 != 0) {
      if (!c.vertices.empty()) runDraws_.push_back(extent(0, c.vertices.size()));
      continue;
    }
    const bool opaque = replaces(c);
    for (size_t q = 0; q < c.vertices.size() / 4; ++q) {
      DrawExtent d = extent(q * 4, q * 4 + 4);
      d.paintsOver = opaque && uprightRect(xy + q * 8, d);
      runDraws_.push_back(d);
    }
  }
  runHidden_.assign(runDraws_.size(), 0);
  if (!cullHidden_) return;
  const SDL_Rect area = b.sdlArea();
  markHidden(runDraws_.data(), runDraws_.size(), {area.x, area.y, area.x + area.w, area.y + area.h},
             runHidden_.data());
}

bool Renderer::uprightRect(const float* p, const DrawExtent& d) {
  // Corners bottom-left, bottom-right, top-left, top-right: the quad's triangles (0, 1, 2) and
  // (2, 1, 3) tile the box when every corner is a corner of the box and 1, 2 are opposite, as
  // are 0, 3 (upright, mirrored or turned by a quarter).
  for (int i = 0; i < 4; ++i)
    if ((p[2 * i] != d.minX && p[2 * i] != d.maxX) ||
        (p[2 * i + 1] != d.minY && p[2 * i + 1] != d.maxY))
      return false;
  auto opposite = [p](int a, int b) {
    return p[2 * a] != p[2 * b] && p[2 * a + 1] != p[2 * b + 1];
  };
  return d.maxX > d.minX && d.maxY > d.minY && opposite(1, 2) && opposite(0, 3);
}

void Renderer::hurryDecodes(const std::vector<Command>& commands) {
  // Images still decoding that this batch of commands shows on screen go to the front of the
  // decoders' queue, so the workers decode them alongside the draw that waits for them. Only a
  // matter of order: judged against the screen's projection, whatever target is bound.
  const float w = design_.width, h = design_.height;
  for (const Command& c : commands) {
    if (c.kind != Command::Triangles || !c.texture || c.vertices.empty()) continue;
    float minX = c.vertices[0].pos.x, maxX = minX, minY = c.vertices[0].pos.y, maxY = minY;
    for (const Vertex& v : c.vertices) {
      minX = std::min(minX, v.pos.x);
      maxX = std::max(maxX, v.pos.x);
      minY = std::min(minY, v.pos.y);
      maxY = std::max(maxY, v.pos.y);
    }
    if (maxX > 0 && minX < w && maxY > 0 && minY < h && maxX > minX && maxY > minY)
      c.texture->hurryDecode();
  }
}

void Renderer::endFrame() {
  render();
  if (!stack_.empty()) {
    ENG_ASSERT(false, "endFrame: a render target was begun and never ended");
    clearStack();
  }
  SDL_Renderer* r = sdlRenderer();
  SDL_Window* window = backend_ ? backend_->window() : nullptr;
  if (r && !window) backend_->finish();
  if (r && window) SDL_RenderPresent(r);
}

void Renderer::setViewSize(int widthPx, int heightPx) {
  viewW_ = std::max(1, widthPx);
  viewH_ = std::max(1, heightPx);
}

void Renderer::setSurface(int widthPx, int heightPx, int left, int bottom, Color4B border) {
  surfaceW_ = widthPx;
  surfaceH_ = heightPx;
  viewLeft_ = left;
  viewBottom_ = bottom;
  border_ = border;
}

void Renderer::setDesignSize(float width, float height) {
  if (width > 0 && height > 0) design_ = Size(width, height);
}

void Renderer::execute(Command& c) {
  SDL_Renderer* r = sdlRenderer();
  switch (c.kind) {
  case Command::Triangles: drawGeometry(c); break;
  case Command::Custom:
    if (c.fn) c.fn();
    // The callback may have rendered (a nested render()) and moved the binding.
    bindTop();
    break;
  case Command::BeginTarget: {
    Bound b;
    b.target = c.texture.get();
    b.width = b.areaW = b.target->width();
    b.height = b.areaH = b.target->height();
    // The screen's projection without the letterbox: the view's pixels from the corner.
    b.viewport = c.viewport ? *c.viewport : top().viewport;
    if (!c.viewport && stack_.empty()) b.viewport.pixels = Rect(0, 0, float(viewW_), float(viewH_));
    // The binding outlives the command; the texture stays alive through the stack's owner.
    c.texture->retain();
    stack_.push_back(b);
    bindTop();
    if (c.clear) {
      SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(r, c.clear->r, c.clear->g, c.clear->b, c.clear->a);
      SDL_RenderClear(r);
    }
    break;
  }
  case Command::EndTarget:
    if (stack_.empty()) {
      ENG_ASSERT(false, "endTarget without beginTarget");
      break;
    }
    stack_.back().target->release();
    stack_.pop_back();
    bindTop();
    break;
  }
}

void Renderer::drawGeometry(const Command& c) {
  if (c.indices.empty()) return;
  SDL_Renderer* r = sdlRenderer();
  const Bound b = top();
  const float* xy = runXY_.data() + c.firstXY;
  const uint8_t* hidden = runHidden_.data() + c.firstDraw;
  // Nothing of the batch on the target's area (an off-screen layer, a node scaled to nothing, a
  // letterbox's bar), or all of it painted over later: skip it before its texture is needed, so
  // an image never shown is never uploaded.
  float minX = xy[0], maxX = minX, minY = xy[1], maxY = minY;
  for (size_t i = 1; i < c.vertices.size(); ++i) {
    minX = std::min(minX, xy[2 * i]);
    maxX = std::max(maxX, xy[2 * i]);
    minY = std::min(minY, xy[2 * i + 1]);
    maxY = std::max(maxY, xy[2 * i + 1]);
  }
  const SDL_Rect area = b.sdlArea();
  if (!(maxX > float(area.x) && minX < float(area.x + area.w) && maxY > float(area.y) &&
        minY < float(area.y + area.h) && maxX > minX && maxY > minY))
    return;
  const size_t draws = c.quads ? c.indices.size() / 6 : 1;
  const size_t shown = size_t(std::count(hidden, hidden + draws, 0));
  if (shown == 0) return;
  SDL_Texture* texture = nullptr;
  if (c.texture) {
    texture = c.texture->sdlTexture(r);
    if (!texture) return;
    // What replaces the pixels below goes down unblended: both back ends copy several times
    // faster than they blend (a full-screen background is a quarter of a frame's pixels).
    SDL_SetTextureBlendMode(texture, toSdl(replaces(c) ? BlendMode::Opaque : c.mode));
  } else {
    SDL_SetRenderDrawBlendMode(r, toSdl(c.mode));
  }
  static_assert(sizeof(Color4B) == sizeof(SDL_Color), "vertex colours are passed to SDL as is");
  const Vertex* v = c.vertices.data();
  const int stride = int(sizeof(Vertex));
  auto geometry = [&](const uint16_t* indices, size_t count) {
    if (count == 0) return;
    SDL_RenderGeometryRaw(r, texture, xy, int(2 * sizeof(float)),
                          reinterpret_cast<const SDL_Color*>(&v->color), stride, &v->u, stride,
                          int(c.vertices.size()), indices, int(count), int(sizeof(uint16_t)));
  };
  // Indices [first, last) as triangles.
  auto triangles = [&](size_t first, size_t last) {
    if (first < last) geometry(c.indices.data() + first, last - first);
  };
  ++drawCalls_;
  triangles_ += int(c.quads ? shown * 2 : c.indices.size() / 3);
  if (!texture || !c.quads || !backend_->copiesRects()) {
    if (shown == draws) {
      triangles(0, c.indices.size());
      return;
    }
    // The quads left, in order, in one call.
    visibleIndices_.clear();
    for (size_t q = 0; q < draws; ++q)
      if (!hidden[q])
        visibleIndices_.insert(visibleIndices_.end(), c.indices.begin() + long(q * 6),
                               c.indices.begin() + long(q * 6 + 6));
    geometry(visibleIndices_.data(), visibleIndices_.size());
    return;
  }
  // Quads in order: runs that cannot be copied go down as triangles between the copies.
  // Copies filter like the triangles: by the texture's own scale mode.
  size_t run = 0;
  const size_t quads = c.indices.size() / 6;
  for (size_t q = 0; q < quads; ++q) {
    int rects[8];
    if (hidden[q]) {
      triangles(run * 6, q * 6);
      run = q + 1;
      continue;
    }
    if (!quadAsRects(c, q, rects)) continue;
    triangles(run * 6, q * 6);
    run = q + 1;
    const Color4B& colour = c.vertices[q * 4].color;
    SDL_Rect src{rects[0], rects[1], rects[2], rects[3]},
        dst{rects[4], rects[5], rects[6], rects[7]};
    if (const Color4B* texel = c.texture->uniformColour()) {
      // One colour throughout (a flash, a dimmer): a filled rectangle, several times cheaper
      // than a blit that modulates every texel.
      auto times = [](uint8_t a, uint8_t b) { return uint8_t((a * b + 127) / 255); };
      const uint8_t alpha = times(texel->a, colour.a);
      // Fully opaque in the normal blend replaces what is there: a plain fill.
      const bool solid = c.mode == BlendMode::Normal && alpha == 255;
      if (c.mode == BlendMode::Normal && alpha == 0) continue;
      const Color4B fill{times(texel->r, colour.r), times(texel->g, colour.g),
                         times(texel->b, colour.b), alpha};
      if (c.mode == BlendMode::Normal && !solid && blendFillTarget(b, dst, fill)) continue;
      SDL_SetRenderDrawBlendMode(r, solid ? SDL_BLENDMODE_NONE : toSdl(c.mode));
      SDL_SetRenderDrawColor(r, fill.r, fill.g, fill.b, fill.a);
      SDL_RenderFillRect(r, &dst);
      continue;
    }
    SDL_SetTextureColorMod(texture, colour.r, colour.g, colour.b);
    SDL_SetTextureAlphaMod(texture, colour.a);
    SDL_RenderCopy(r, texture, &src, &dst);
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
  }
  triangles(run * 6, quads * 6);
}

bool Renderer::blendFillTarget(const Bound& b, const SDL_Rect& rect, Color4B colour) {
  // Only a target texture's pixels can be read and written back; a window's surface is SDL's.
  if (!b.target) return false;
  SDL_Renderer* r = sdlRenderer();
  const SDL_Rect area = b.sdlArea();
  SDL_Rect box;
  if (!SDL_IntersectRect(&rect, &area, &box)) return true;
  SDL_Texture* target = b.target->sdlTexture(r);
  const int pitch = box.w * 4;
  fillPixels_.resize(size_t(pitch) * size_t(box.h));
  if (!target ||
      SDL_RenderReadPixels(r, &box, SDL_PIXELFORMAT_RGBA32, fillPixels_.data(), pitch) != 0)
    return false;
  blendFillRgba(fillPixels_.data(), pitch, box.w, box.h, colour);
  return SDL_UpdateTexture(target, &box, fillPixels_.data(), pitch) == 0;
}

bool Renderer::quadAsRects(const Command& c, size_t index, int rects[8]) const {
  const Vertex* v = &c.vertices[index * 4]; // bottom-left, bottom-right, top-left, top-right
  const float* p = runXY_.data() + c.firstXY + index * 8; // the same in SDL pixels, y down
  // Upright: left and right edges vertical, top and bottom horizontal; unmirrored: left < right,
  // top < bottom on screen and in the texture.
  if (p[0] != p[4] || p[2] != p[6] || p[1] != p[3] || p[5] != p[7]) return false;
  if (v[0].u != v[2].u || v[1].u != v[3].u || v[0].v != v[1].v || v[2].v != v[3].v) return false;
  if (!(p[2] > p[0]) || !(p[1] > p[5]) || !(v[1].u > v[0].u) || !(v[0].v > v[2].v)) return false;
  for (int i = 1; i < 4; ++i)
    if (std::memcmp(&v[i].color, &v[0].color, sizeof(Color4B)) != 0) return false;
  // Whole texels only: the copy takes an integer source rectangle.
  const float tw = float(c.texture->width()), th = float(c.texture->height());
  const float texels[4] = {v[0].u * tw, v[2].v * th, v[1].u * tw, v[0].v * th};
  int src[4];
  for (int i = 0; i < 4; ++i) {
    src[i] = int(std::lround(texels[i]));
    if (std::fabs(texels[i] - float(src[i])) > 1e-3f) return false;
  }
  // The same pixel edges as the triangles: the bias is already in p, and SDL truncates.
  const int x0 = int(std::floor(p[0])), x1 = int(std::floor(p[2]));
  const int y0 = int(std::floor(p[5])), y1 = int(std::floor(p[1]));
  if (x1 <= x0 || y1 <= y0 || src[2] <= src[0] || src[3] <= src[1]) return false;
  const int out[8] = {src[0], src[1], src[2] - src[0], src[3] - src[1], x0, y0, x1 - x0, y1 - y0};
  std::memcpy(rects, out, sizeof(out));
  return true;
}

// --- read-back ----------------------------------------------------------------------------------

Color4B Renderer::readPixel(int x, int y) {
  SDL_Renderer* r = sdlRenderer();
  const Bound b = top();
  if (!r || x < 0 || y < 0 || x >= b.areaW || y >= b.areaH) return {0, 0, 0, 0};
  SDL_Rect rect{b.areaX + x, b.height - 1 - (b.areaY + y), 1, 1};
  uint8_t px[4] = {0, 0, 0, 0};
  if (SDL_RenderReadPixels(r, &rect, SDL_PIXELFORMAT_RGBA32, px, 4) != 0) return {0, 0, 0, 0};
  return {px[0], px[1], px[2], px[3]};
}

std::vector<uint8_t> Renderer::readScreen() {
  SDL_Renderer* r = sdlRenderer();
  if (!r || (!direct() && !screen_)) return {};
  SDL_Texture* previous = SDL_GetRenderTarget(r);
  const Bound screen = screenBound();
  SDL_SetRenderTarget(r, screen.target ? screen.target->sdlTexture(r) : nullptr);
  const SDL_Rect view = screen.sdlArea();
  std::vector<uint8_t> pixels(size_t(viewW_) * size_t(viewH_) * 4);
  int failed = SDL_RenderReadPixels(r, &view, SDL_PIXELFORMAT_RGBA32, pixels.data(), viewW_ * 4);
  SDL_SetRenderTarget(r, previous);
  if (failed) {
    ENG_LOGE("render", "reading the screen failed: %s", SDL_GetError());
    return {};
  }
  return pixels;
}

const std::array<uint8_t, 256>& Renderer::blendedAlpha() {
  if (blendedAlpha_) return *blendedAlpha_;
  std::array<uint8_t, 256> table;
  for (int a = 0; a < 256; ++a)
    table[size_t(a)] = uint8_t(a);
  SDL_Renderer* r = sdlRenderer();
  // White texels of every alpha, one a pixel, drawn the way a sprite is.
  SDL_Surface* ramp = SDL_CreateRGBSurfaceWithFormat(0, 256, 1, 32, SDL_PIXELFORMAT_RGBA32);
  if (ramp)
    for (int a = 0; a < 256; ++a) {
      uint8_t* p = static_cast<uint8_t*>(ramp->pixels) + a * 4;
      p[0] = p[1] = p[2] = 255;
      p[3] = uint8_t(a);
    }
  RefPtr<Texture> source = ramp ? Texture::createWithSurface(ramp, "") : nullptr;
  RefPtr<Texture> target = Texture::createTarget(256, 1);
  if (!r || !source || !target) return *(blendedAlpha_ = table);
  source->setSmooth(false);
  const Color4B clear{0, 0, 0, 0}, white{255, 255, 255, 255};
  const Viewport vp{Rect(0, 0, 256, 1), Rect(0, 0, 256, 1)};
  const Vertex quad[4] = {{Vec2(0, 0), 0, 1, white},
                          {Vec2(256, 0), 1, 1, white},
                          {Vec2(0, 1), 0, 0, white},
                          {Vec2(256, 1), 1, 0, white}};
  std::vector<uint8_t> row(256 * 4);
  bool read = false;
  beginTarget(target.get(), &clear, &vp);
  drawQuad(source.get(), BlendMode::Normal, quad);
  addCustomCommand([&] {
    SDL_Rect rect{0, 0, 256, 1};
    read = SDL_RenderReadPixels(r, &rect, SDL_PIXELFORMAT_RGBA32, row.data(), 256 * 4) == 0;
  });
  endTarget();
  render();
  if (read)
    for (int a = 0; a < 256; ++a)
      table[size_t(a)] = row[size_t(a) * 4 + 3];
  return *(blendedAlpha_ = table);
}

bool Renderer::saveScreenshot(const std::string& path) {
  std::vector<uint8_t> pixels = readScreen();
  if (pixels.empty()) return false;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), viewW_, viewH_, 32, viewW_ * 4,
                                                      SDL_PIXELFORMAT_RGBA32);
  bool ok = s && IMG_SavePNG(s, path.c_str()) == 0;
  if (!ok) ENG_LOGE("render", "cannot write screenshot %s: %s", path.c_str(), SDL_GetError());
  if (s) SDL_FreeSurface(s);
  return ok;
}

// --- factory ------------------------------------------------------------------------------------

std::unique_ptr<Renderer> createRenderer(const RendererConfig& config) {
  std::unique_ptr<RenderBackend> backend;
  if (config.backend == RenderBackendKind::Gl) {
    const char* why = "";
    backend = GlBackend::create(config.window, config.vsync, &why);
    if (!backend)
      ENG_LOGW("render", "gl renderer unavailable (%s); using the software renderer", why);
  }
  if (!backend) backend = SoftwareBackend::create(config.window);
  if (!backend) return nullptr;
  return std::make_unique<Renderer>(std::move(backend), config.viewWidth, config.viewHeight);
}

} // namespace eng

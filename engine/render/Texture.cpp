#include "engine/render/Texture.h"

#include "engine/core/Log.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>
#include <unordered_set>

namespace eng {

namespace {

// Every live texture, so a renderer going away can take its SDL textures with it.
std::unordered_set<Texture*>& liveTextures() {
  // Allocated once and not deleted, so a texture destroyed during static destruction can still
  // erase itself.
  static auto* set = new std::unordered_set<Texture*>();
  return *set;
}

// Takes ownership of the input: it comes back as is, or is freed after conversion. A failed
// conversion therefore yields null with nothing left for the caller to free.
SDL_Surface* toRgba(SDL_Surface* surface) {
  if (!surface) return nullptr;
  if (surface->format->format == SDL_PIXELFORMAT_RGBA32) return surface;
  SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(surface);
  return converted;
}

// The placeholder's magenta/black checker, 8-texel cells, at any size.
SDL_Surface* checker(int width, int height) {
  constexpr int kCell = 8;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return nullptr;
  for (int y = 0; y < height; ++y) {
    auto* row = static_cast<uint8_t*>(s->pixels) + y * s->pitch;
    for (int x = 0; x < width; ++x) {
      // Even cell sums are magenta: pixel (9, 3) is in cell (1, 0), sum 1, so black; (9, 12) is in
      // cell (1, 1), sum 2, so magenta.
      bool magenta = ((x / kCell) + (y / kCell)) % 2 == 0;
      uint8_t* p = row + x * 4;
      p[0] = magenta ? 255 : 0;
      p[1] = 0;
      p[2] = magenta ? 255 : 0;
      p[3] = 255;
    }
  }
  return s;
}

size_t& droppedBytes() {
  static size_t bytes = 0;
  return bytes;
}

} // namespace

Texture::Texture() { liveTextures().insert(this); }

// Reading resets the count, so each freed byte is reported once.
size_t Texture::takeDroppedBytes() {
  size_t bytes = droppedBytes();
  droppedBytes() = 0;
  return bytes;
}

Texture::~Texture() {
  liveTextures().erase(this);
  dropSdlTexture();
  pending_.cancel();
  if (surface_) SDL_FreeSurface(surface_);
}

// Owns the surface on every path, including failure; a null surface makes setSurface() fail and
// gives null.
Texture* Texture::createWithSurface(SDL_Surface* surface, const std::string& name) {
  auto* texture = new (std::nothrow) Texture();
  if (!texture) {
    SDL_FreeSurface(surface);
    return nullptr;
  }
  texture->name_ = name;
  if (!texture->setSurface(surface)) {
    delete texture;
    return nullptr;
  }
  texture->autorelease();
  return texture;
}

Texture* Texture::createDecoding(ImageBytes bytes, int width, int height, const std::string& name) {
  if (!bytes || width <= 0 || height <= 0) return nullptr;
  auto* texture = new (std::nothrow) Texture();
  if (!texture) return nullptr;
  texture->name_ = name;
  texture->width_ = width;
  texture->height_ = height;
  // Must come before the next line, which moves bytes away. sdlTexture() decodes from this
  // reference again after the pixels are freed.
  texture->encoded_ = bytes;
  texture->pending_ = PendingImage(std::move(bytes));
  texture->autorelease();
  return texture;
}

Texture* Texture::createPlaceholder(const std::string& name) {
  constexpr int kSize = 64;
  Texture* texture = createWithSurface(checker(kSize, kSize), name);
  if (texture) texture->placeholder_ = true;
  return texture;
}

// Only the size is recorded here; sdlTexture() creates the render target on first use.
Texture* Texture::createTarget(int width, int height) {
  if (width <= 0 || height <= 0) return nullptr;
  auto* texture = new (std::nothrow) Texture();
  if (!texture) return nullptr;
  texture->target_ = true;
  texture->width_ = width;
  texture->height_ = height;
  texture->autorelease();
  return texture;
}

bool Texture::setSurface(SDL_Surface* surface) {
  surface = toRgba(surface);
  if (!surface || target_) {
    if (surface) SDL_FreeSurface(surface);
    return false;
  }
  pending_.cancel();
  // Without encoded bytes, sdlTexture() keeps surface_ after uploading, as nothing else could
  // rebuild it.
  encoded_.reset(); // these pixels came from elsewhere
  adopt(surface);
  dropSdlTexture(); // uploaded again on the next draw
  return true;
}

// Takes over an RGBA32 surface, which must not be the one already held, since that is freed first.
// The given alpha is used only if it has one byte per pixel; otherwise it is computed from the
// surface.
void Texture::adopt(SDL_Surface* surface, std::vector<uint8_t> alpha) {
  if (surface_) SDL_FreeSurface(surface_);
  surface_ = surface;
  width_ = surface->w;
  height_ = surface->h;
  alpha_ = alpha.size() == size_t(width_) * size_t(height_) ? std::move(alpha) : alphaOf(surface);
  // A mask of one value (opaque backgrounds, flashes) is kept as that value.
  alphaAll_ = -1;
  if (!alpha_.empty() &&
      std::all_of(alpha_.begin(), alpha_.end(), [&](uint8_t a) { return a == alpha_[0]; })) {
    alphaAll_ = alpha_[0];
    alpha_ = {};
  }
  // One colour throughout? Most images differ within their first row, so this is cheap.
  const auto* first = static_cast<const uint8_t*>(surface->pixels);
  uniform_ = width_ > 0 && height_ > 0;
  for (int y = 0; y < height_ && uniform_; ++y) {
    const auto* row = first + y * surface->pitch;
    for (int x = 0; x < width_ && uniform_; ++x)
      uniform_ = std::memcmp(row + x * 4, first, 4) == 0;
  }
  if (uniform_) uniformColour_ = {first[0], first[1], first[2], first[3]};
}

void Texture::resolve() {
  if (!pending_.valid()) return;
  DecodedImage decoded = pending_.take();
  SDL_Surface* surface = decoded.surface;
  // The size passed to createDecoding() is already in use, so an image that disagrees with it is
  // rejected, not adopted.
  if (surface && (surface->w != width_ || surface->h != height_)) {
    SDL_FreeSurface(surface);
    surface = nullptr;
    decoded.why = "image size differs from its header";
  }
  if (!surface) {
    // Too late for the cache's placeholder: sprites already use this size. Show the checker
    // at it, and report the file once.
    assetError(name_, decoded.why);
    placeholder_ = true;
    // Stops sdlTexture() from freeing the checker after upload and decoding the bad file again.
    encoded_.reset();
    surface = checker(width_, height_);
    if (!surface) return;
    // Any mask from the failed decode would not match the checker, so adopt() computes a new one.
    decoded.alpha.clear();
  }
  adopt(surface, std::move(decoded.alpha));
}

// Answers from the mask, which outlives surface_, so it works after the pixels are freed.
// Coordinates outside the image use the nearest edge: at width 10, (-5, 2) reads index 20.
uint8_t Texture::alphaAt(int x, int y) {
  resolve();
  if (alphaAll_ >= 0) return uint8_t(alphaAll_);
  if (alpha_.empty()) return 0;
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  return alpha_[size_t(y) * size_t(width_) + size_t(x)];
}

void Texture::setSmooth(bool smooth) {
  smooth_ = smooth;
  if (sdl_) applyScaleMode();
}

void Texture::applyScaleMode() {
  // An image of one colour samples to that colour whichever way it is filtered; the nearest
  // texel is one fetch a pixel instead of four (a full-screen dimmer on a GL driver that shades
  // on the CPU).
  const bool linear = smooth_ && !uniform_;
  SDL_SetTextureScaleMode(sdl_, linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
}

void Texture::dropSdlTexture() {
  if (sdl_) SDL_DestroyTexture(sdl_);
  sdl_ = nullptr;
  owner_ = nullptr;
}

SDL_Texture* Texture::sdlTexture(SDL_Renderer* renderer) {
  if (sdl_ && owner_ == renderer) return sdl_;
  dropSdlTexture();
  if (!renderer) return nullptr;
  if (target_) {
    sdl_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width_,
                             height_);
    if (sdl_) {
      SDL_Texture* previous = SDL_GetRenderTarget(renderer);
      SDL_SetRenderTarget(renderer, sdl_);
      SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
      SDL_RenderClear(renderer);
      SDL_SetRenderTarget(renderer, previous);
    }
  } else {
    resolve();
    if (!surface_ && encoded_) {
      // Dropped after an upload to another renderer: decode the file again.
      DecodedImage decoded = decodeImage(*encoded_);
      if (decoded.surface) adopt(decoded.surface, std::move(decoded.alpha));
    }
    if (surface_) sdl_ = SDL_CreateTextureFromSurface(renderer, surface_);
    // The renderer holds the pixels now; an image that can be decoded again lets its own go.
    if (sdl_ && encoded_) {
      droppedBytes() += size_t(surface_->pitch) * size_t(surface_->h);
      SDL_FreeSurface(surface_);
      surface_ = nullptr;
    }
  }
  if (!sdl_) {
    ENG_LOGE("render", "cannot make a %dx%d texture for '%s': %s", width_, height_, name_.c_str(),
             SDL_GetError());
    return nullptr;
  }
  owner_ = renderer;
  applyScaleMode();
  return sdl_;
}

// Call before the renderer is destroyed: SDL frees a renderer's textures with it, which would
// leave sdl_ dangling. Dropping does not change the set, so the loop stays valid.
void Texture::forgetRenderer(SDL_Renderer* renderer) {
  for (Texture* texture : liveTextures())
    if (texture->owner_ == renderer) texture->dropSdlTexture();
}

} // namespace eng

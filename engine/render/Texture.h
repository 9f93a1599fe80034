// An image the renderer can draw: RGBA pixels uploaded to whichever SDL renderer draws them, or
// an off-screen render target that lives on one renderer.
//
// An image made from file bytes may be decoded on a worker thread (createDecoding): its size is
// known at once, its pixels are waited for the first time they are needed (drawn, or its alpha
// read). Such an image drops its pixels once uploaded and keeps only the file bytes, to decode
// again should another renderer draw it. Every image keeps an alpha mask (one byte a texel) for
// hit tests.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/ImageDecoder.h"

#include <string>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace eng {

class Texture : public Ref {
public:
  // Takes ownership of `surface` (converted to RGBA if it is not). Autoreleased; null only when
  // `surface` is null or cannot be converted. `name` is the file it came from, or "".
  static Texture* createWithSurface(SDL_Surface* surface, const std::string& name);
  // A `width` x `height` image (the size its header declares) decoded from `bytes` on a worker
  // thread. Should the decode fail, the failure is reported as an asset_error when the pixels
  // are first needed and the image shows the placeholder's checker at that size.
  static Texture* createDecoding(ImageBytes bytes, int width, int height, const std::string& name);
  // A visible stand-in for an image that could not be loaded: a 64 x 64 magenta/black checker.
  static Texture* createPlaceholder(const std::string& name);
  // An off-screen target of `width` x `height` pixels, transparent until drawn into.
  static Texture* createTarget(int width, int height);
  ~Texture() override;

  int width() const { return width_; }
  int height() const { return height_; }
  Size getContentSize() const { return Size(float(width_), float(height_)); }
  const std::string& name() const { return name_; }
  bool isPlaceholder() const { return placeholder_; }
  bool isTarget() const { return target_; }
  // Linear filtering (the default) or nearest texel.
  void setSmooth(bool smooth);
  bool isSmooth() const { return smooth_; }
  // Alpha of texel (x, y), counted from the top-left corner; coordinates outside are clamped to
  // the edge. 0 for render targets (their pixels live on the renderer).
  uint8_t alphaAt(int x, int y);
  bool hasAlphaMask() const { return !target_; }
  // The colour of every texel when they are all the same (a flash, a dimmer), else null.
  const Color4B* uniformColour() const { return uniform_ ? &uniformColour_ : nullptr; }
  // Every texel fully opaque (known once the pixels are decoded; false for render targets).
  bool isOpaque() const { return alphaAll_ == 255; }
  // Asks for a pending decode to be done before the others waiting: the image is drawn soon.
  void hurryDecode() { pending_.hurry(); }
  // Whether the RGBA pixels are held in memory right now (tests and benchmarks).
  bool holdsPixels() const { return surface_ != nullptr; }

  // Replaces the pixels (a label's text changed); takes ownership of `surface`.
  bool setSurface(SDL_Surface* surface);

  // The SDL texture on `renderer`, uploaded when the texture was last drawn by another renderer.
  // NOTE: a render target's pixels exist only on the renderer that drew them; on another one it
  // starts transparent again. Null when SDL refuses.
  SDL_Texture* sdlTexture(SDL_Renderer* renderer);
  // Bytes of pixels let go after upload since the last call (the texture cache hands them back
  // to the system at a scene change).
  static size_t takeDroppedBytes();
  // Forgets every SDL texture made on `renderer`, which is about to be destroyed.
  static void forgetRenderer(SDL_Renderer* renderer);

private:
  Texture();
  void dropSdlTexture();
  // Sets the SDL texture's filtering from smooth_ (nearest for an image of one colour).
  void applyScaleMode();
  // Waits for a pending decode and takes its result.
  void resolve();
  // Takes ownership of an RGBA32 surface and keeps its alpha mask (`alpha` when it is already
  // made, else made here).
  void adopt(SDL_Surface* surface, std::vector<uint8_t> alpha = {});

  int width_ = 0, height_ = 0;
  std::string name_;
  bool placeholder_ = false;
  bool target_ = false;
  bool smooth_ = true;
  SDL_Surface* surface_ = nullptr; // RGBA32; null for targets and once dropped after upload
  std::vector<uint8_t> alpha_;     // width_ * height_, rows top first; empty when...
  int alphaAll_ = -1;              // ...every texel has this alpha (an opaque background)
  ImageBytes encoded_;             // the file, when the pixels can be decoded again from it
  bool uniform_ = false;
  Color4B uniformColour_;
  PendingImage pending_;
  SDL_Texture* sdl_ = nullptr;
  SDL_Renderer* owner_ = nullptr; // the renderer `sdl_` belongs to
};

} // namespace eng

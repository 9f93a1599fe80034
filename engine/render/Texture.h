// An image the renderer can draw: RGBA pixels kept in memory and uploaded to whichever SDL
// renderer draws them, or an off-screen render target that lives on one renderer.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <string>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace eng {

class Texture : public Ref {
public:
  // Takes ownership of `surface` (converted to RGBA if it is not). Autoreleased; null only when
  // `surface` is null or cannot be converted. `name` is the file it came from, or "".
  static Texture* createWithSurface(SDL_Surface* surface, const std::string& name);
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

  // Replaces the pixels (a label's text changed); takes ownership of `surface`.
  bool setSurface(SDL_Surface* surface);

  // The SDL texture on `renderer`, uploaded when the texture was last drawn by another renderer.
  // NOTE: a render target's pixels exist only on the renderer that drew them; on another one it
  // starts transparent again. Null when SDL refuses.
  SDL_Texture* sdlTexture(SDL_Renderer* renderer);
  // Forgets every SDL texture made on `renderer`, which is about to be destroyed.
  static void forgetRenderer(SDL_Renderer* renderer);

private:
  Texture();
  void dropSdlTexture();

  int width_ = 0, height_ = 0;
  std::string name_;
  bool placeholder_ = false;
  bool target_ = false;
  bool smooth_ = true;
  SDL_Surface* surface_ = nullptr; // RGBA32; null for targets
  SDL_Texture* sdl_ = nullptr;
  SDL_Renderer* owner_ = nullptr; // the renderer `sdl_` belongs to
};

} // namespace eng

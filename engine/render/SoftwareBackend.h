// The software back end: SDL's renderer on an SDL_Surface (headless: no display, no GL), or SDL's
// software renderer on a window.
#pragma once

#include "engine/render/RenderBackend.h"

#include <memory>

struct SDL_Surface;

namespace eng {

class SoftwareBackend : public RenderBackend {
public:
  // Null when SDL cannot make the renderer (the reason is logged).
  static std::unique_ptr<SoftwareBackend> create(SDL_Window* window);
  ~SoftwareBackend() override;

  const char* name() const override { return "software"; }
  SDL_Renderer* renderer() const override { return renderer_; }
  SDL_Window* window() const override { return window_; }
  // NOTE: SDL's software renderer truncates vertex positions to whole pixels; half a pixel
  // turns that into rounding, so edges land within half a pixel of where they belong.
  float vertexBias() const override { return 0.5f; }
  // NOTE: SDL's software triangles go texel by texel through a generic rasteriser; a rectangle
  // copy is a (scaled) blit, several times faster for full-screen images.
  bool copiesRects() const override { return true; }
  // NOTE: SDL's software renderer filters smooth textures in triangles and scaled copies, but
  // copies an upright image at its own size texel for texel (the default filtersTextures).

private:
  SoftwareBackend() = default;
  SDL_Window* window_ = nullptr;
  // NOTE: headless frames are drawn into the renderer's target textures; the surface the
  // renderer is made on only has to exist, so it is 1 x 1.
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
};

} // namespace eng

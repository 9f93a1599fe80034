// The GL back end: SDL's GL ES 2 renderer. In a window it runs on the GPU; headless it runs on
// a hidden window of SDL's offscreen video driver through EGL (Mesa's llvmpipe without a GPU).
#pragma once

#include "engine/render/RenderBackend.h"

#include <memory>

namespace eng {

class GlBackend : public RenderBackend {
public:
  // Null when GL ES cannot be had here (the reason is returned through `why`).
  static std::unique_ptr<GlBackend> create(SDL_Window* window, bool vsync, const char** why);
  ~GlBackend() override;

  const char* name() const override { return "gl"; }
  SDL_Renderer* renderer() const override { return renderer_; }
  SDL_Window* window() const override { return ownsWindow_ ? nullptr : window_; }
  void finish() override;
  bool filtersTextures(bool) const override { return true; }

private:
  GlBackend() = default;
  SDL_Window* window_ = nullptr;
  bool ownsWindow_ = false; // the hidden window of headless rendering
  SDL_Renderer* renderer_ = nullptr;
  void (*glFinish_)() = nullptr; // looked up once the context exists
};

} // namespace eng

#include "engine/render/GlBackend.h"

#include <SDL2/SDL.h>

#include <string>

namespace eng {

namespace {

// SDL picks its render driver from a process-wide hint; set it for one call only, so a later
// software renderer on a window is not turned into a GL one.
SDL_Renderer* createGlesRenderer(SDL_Window* window, bool vsync) {
  const char* old = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  std::string saved = old ? old : "";
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
  Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, flags);
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, old ? saved.c_str() : nullptr);
  if (!renderer) return nullptr;
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || std::string(info.name) != "opengles2") {
    SDL_DestroyRenderer(renderer);
    return nullptr;
  }
  return renderer;
}

} // namespace

std::unique_ptr<GlBackend> GlBackend::create(SDL_Window* window, bool vsync, const char** why) {
  static std::string reason;
  std::unique_ptr<GlBackend> backend(new GlBackend());
  if (!window) {
    // Headless: no display is needed, only EGL, which the offscreen video driver uses.
    // NOTE: the video subsystem stays up once started: several renderers may share it.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
      SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
      int failed = SDL_InitSubSystem(SDL_INIT_VIDEO);
      SDL_ResetHint(SDL_HINT_VIDEODRIVER);
      if (failed) {
        reason = std::string("offscreen video driver: ") + SDL_GetError();
        *why = reason.c_str();
        return nullptr;
      }
    }
    window =
        SDL_CreateWindow("pipit-offscreen", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) {
      reason = std::string("offscreen window: ") + SDL_GetError();
      *why = reason.c_str();
      return nullptr;
    }
    backend->ownsWindow_ = true;
    vsync = false;
  }
  backend->window_ = window;
  backend->renderer_ = createGlesRenderer(window, vsync);
  if (!backend->renderer_) {
    reason = std::string("GL ES renderer: ") + SDL_GetError();
    *why = reason.c_str();
    return nullptr;
  }
  backend->glFinish_ = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
  return backend;
}

void GlBackend::finish() {
  // SDL batches its own commands: hand them to GL first, with the renderer's context current.
  SDL_RenderFlush(renderer_);
  if (glFinish_) glFinish_();
}

GlBackend::~GlBackend() {
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (ownsWindow_ && window_) SDL_DestroyWindow(window_);
}

} // namespace eng

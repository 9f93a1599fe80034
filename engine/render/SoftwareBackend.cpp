/*
 * Wraps SDL's software renderer, made on the given window or on a private surface when there is
 * none.
 */
#include "engine/render/SoftwareBackend.h"

#include "engine/core/Log.h"

#include <SDL2/SDL.h>

namespace eng {

std::unique_ptr<SoftwareBackend> SoftwareBackend::create(SDL_Window* window) {
  std::unique_ptr<SoftwareBackend> backend(new SoftwareBackend());
  backend->window_ = window;
  if (window) {
    backend->renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  } else {
    backend->surface_ = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_RGBA32);
    if (backend->surface_) backend->renderer_ = SDL_CreateSoftwareRenderer(backend->surface_);
  }
  if (!backend->renderer_) {
    ENG_LOGE("render", "software renderer unavailable: %s", SDL_GetError());
    // Returning here destroys the half-built backend, whose destructor frees the surface if only
    // the renderer failed.
    return nullptr;
  }
  return backend;
}

SoftwareBackend::~SoftwareBackend() {
  // The renderer draws on surface_, so it goes first. The window is left alone.
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

} // namespace eng

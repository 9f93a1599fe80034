// The small interface a renderer back end provides: an SDL renderer to draw with, and whether
// finished frames are shown in a window. Engine internals: the game never sees a back end.
#pragma once

struct SDL_Renderer;
struct SDL_Window;

namespace eng {

class RenderBackend {
public:
  virtual ~RenderBackend() = default;
  // "gl" or "software".
  virtual const char* name() const = 0;
  virtual SDL_Renderer* renderer() const = 0;
  // The window frames are presented in, or null when headless.
  virtual SDL_Window* window() const = 0;
  // Added to pixel positions before SDL sees them (see the software back end).
  virtual float vertexBias() const { return 0.0f; }
  // Waits until everything drawn so far has reached the target. Called at the end of a frame
  // that is not presented: a GL driver would otherwise queue frames without bound until the next
  // read-back, holding their memory and hiding the draw time.
  virtual void finish() {}
  // Whether a smooth texture drawn upright is sampled between texels (linear filtering) rather
  // than texel for texel; `scaled` when its texels do not land one to a pixel.
  virtual bool filtersTextures(bool scaled) const { return scaled; }
  // Whether upright, unmirrored textured quads are cheaper as rectangle copies than as triangles.
  virtual bool copiesRects() const { return false; }
};

} // namespace eng

// The renderer: a queue of drawing commands executed in order by `render()`.
//
// Commands: triangles (texture or none, blend mode, vertices with position in design points,
// UV and straight-alpha colour), custom callbacks, and render-target begin/end. Nodes queue
// commands from Node::draw; a back end (SDL's GL ES renderer or its software surface renderer)
// draws them through SDL_RenderGeometry. Consecutive triangles with one texture and blend mode go
// down in one call. The design -> pixel projection (exact fit, y flipped) lives here. In a window
// the frame is drawn straight into the window's surface, where the view may sit inside bars of one
// colour (a letterbox); headless it is drawn into a texture of the view's size, kept for read-back.
// Depends on engine/core and SDL2 (SDL_image for screenshots). Engine thread only.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Occlusion.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Window;

namespace eng {

class Texture;
class RenderBackend;

enum class BlendMode {
  Normal,   // straight alpha: src * a + dst * (1 - a)
  Additive, // src * a + dst
  Multiply, // src * dst
  Modulate = Multiply,
  Opaque, // src replaces dst
};

struct Vertex {
  Vec2 pos; // design points (world)
  float u = 0, v = 0;
  Color4B color; // straight alpha
};

// Which design rectangle lands on which pixel rectangle of the bound target. Pixel rectangles
// count from the target's bottom-left corner, y up, like design points, so a 1 x 1 target given
// design (0, 0, winW, winH) -> pixels (0, 0, viewW, viewH) holds the window pixel at the design
// origin.
struct Viewport {
  Rect design;
  Rect pixels;
};

enum class RenderBackendKind { Gl, Software };

struct RendererConfig {
  RenderBackendKind backend = RenderBackendKind::Software;
  // A window to present into, or null for headless (nothing is ever presented).
  SDL_Window* window = nullptr;
  int viewWidth = 1024, viewHeight = 768;
  // Window only: let SDL wait for the display's refresh when presenting.
  bool vsync = true;
};

class Renderer {
public:
  // Use createRenderer(); the renderer owns its back end.
  Renderer(std::unique_ptr<RenderBackend> backend, int viewWidth, int viewHeight);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // --- queueing ---------------------------------------------------------------------------------
  // Queues triangles; vertices are copied. `texture` may be null for flat colour.
  void drawTriangles(Texture* texture, BlendMode mode, const Vertex* vertices, int vertexCount,
                     const uint16_t* indices, int indexCount);
  // Queues one quad given as bottom-left, bottom-right, top-left, top-right.
  void drawQuad(Texture* texture, BlendMode mode, const Vertex quad[4]);
  // Queues a callback that runs, in order, while the queue executes.
  void addCustomCommand(std::function<void()> fn);
  // Queues a switch to the off-screen `target` (a texture made by Texture::createTarget). With
  // `clear` the target is first filled with that colour. With `viewport` null the projection
  // of the target that is bound when the command runs is kept; otherwise it is replaced.
  void beginTarget(Texture* target, const Color4B* clear, const Viewport* viewport);
  // Queues the switch back to the target (and projection) that was bound before.
  void endTarget();

  // --- frame ------------------------------------------------------------------------------------
  // Frame protocol used by the director: clear the screen target, queue (visit), render, present.
  void beginFrame(Color4B clear);
  // Executes everything queued so far, in order (also called in the middle of a frame).
  void render();
  // Executes what is left and shows the frame (window) or keeps it for read-back (headless).
  void endFrame();
  // The view (window or headless surface) in pixels; the design area is mapped onto it exactly.
  void setViewSize(int widthPx, int heightPx);
  // Window only: the window's drawing surface when it is larger than the view. The view sits
  // `left`, `bottom` pixels in from the surface's bottom-left corner, nothing is drawn outside it,
  // and the rest of the surface is filled with `border` each frame. A view that does not fit the
  // surface, or a surface of the view's own size, draws on the whole surface.
  void setSurface(int widthPx, int heightPx, int left, int bottom, Color4B border);
  void setDesignSize(float width, float height);
  int viewWidth() const { return viewW_; }
  int viewHeight() const { return viewH_; }
  Size designSize() const { return design_; }

  // --- read-back --------------------------------------------------------------------------------
  // RGBA of pixel (x, y) of the target bound right now (the screen: the view), counted from its
  // bottom-left corner.
  // Meaningful inside a custom command (the target bound at that point of the queue) and after
  // render()/endFrame() (the screen). Outside the target: transparent black.
  Color4B readPixel(int x, int y);
  // The whole view as RGBA rows, top row first; empty on failure. In a window it reads the
  // window's surface as it is: after a frame is presented that still holds in a browser until its
  // animation frame ends, but not on a desktop, whose presented buffer is undefined.
  std::vector<uint8_t> readScreen();
  // What a texel of alpha a (the index) leaves in a cleared, transparent target when drawn with
  // the normal blend at full opacity: the back end's own rounding, measured once by drawing every
  // alpha value, then kept. Executes what is queued so far, like render().
  const std::array<uint8_t, 256>& blendedAlpha();
  // Writes the last frame as a PNG of the view's pixel size; false (and a log line) on failure.
  bool saveScreenshot(const std::string& path);

  // Whether draws that cannot change a pixel (off the target, or wholly under a later opaque
  // upright quad of the same target with nothing run in between) are skipped; on by default.
  void setCullHidden(bool cull) { cullHidden_ = cull; }

  // --- introspection ----------------------------------------------------------------------------
  const char* backendName() const;
  // Whether a smooth texture drawn upright is sampled with linear filtering here (else texel for
  // texel); `scaled` when its texels do not land one to a pixel.
  bool filtersTextures(bool scaled) const;
  // Batches drawn and their triangles since beginFrame. A batch is one SDL geometry call, except
  // on the software back end, where each upright quad in it is copied as a rectangle.
  int drawCallsThisFrame() const { return drawCalls_; }
  int trianglesThisFrame() const { return triangles_; }
  // The SDL renderer textures are uploaded to (engine internals only).
  SDL_Renderer* sdlRenderer() const;

private:
  struct Command;
  struct Bound;
  void execute(Command& command);
  void drawGeometry(const Command& command);
  void hurryDecodes(const std::vector<Command>& commands);
  void queueTriangles(Texture* texture, BlendMode mode, const Vertex* vertices, int vertexCount,
                      const uint16_t* indices, int indexCount, bool quad);
  // Projects a run of triangle commands [first, last) onto the target bound now (into runXY_)
  // and marks which of their draws cannot change a pixel (runHidden_): off the target's area,
  // or painted over by a later opaque quad of the run.
  void prepareRun(std::vector<Command>& commands, size_t first, size_t last);
  // Whether the command's pixels replace what is below them (drawn without blending).
  static bool replaces(const Command& command);
  // Whether quad corners `p` (pixels) fill their extent `d` exactly: an axis-aligned rectangle.
  static bool uprightRect(const float* p, const DrawExtent& d);
  // The source and destination pixel rectangles of quad `index` of a batch of quads (pixel
  // positions in runXY_); false unless it is upright, unmirrored, evenly coloured and on
  // whole texels, so that a rectangle copy draws it.
  bool quadAsRects(const Command& command, size_t index, int rects[8]) const;
  // Software only: blends `colour` over `rect` (SDL pixels) of target `b` in the normal blend by
  // reading its pixels back, blending them here and writing them again, with the rounding of
  // SDL's own fill at a fraction of its cost a pixel. False when `b` is not a texture or SDL
  // refuses (nothing is drawn then).
  bool blendFillTarget(const Bound& b, const SDL_Rect& rect, Color4B colour);
  void bindTop();
  void clearStack();
  void ensureScreen();
  Bound top() const;
  Bound screenBound() const;
  // Whether frames go straight into a window's surface (else into the screen texture).
  bool direct() const;
  // Whether a direct frame leaves bars around the view.
  bool letterboxed() const;

  std::unique_ptr<RenderBackend> backend_;
  int viewW_, viewH_;
  // The window's surface around the view, and the view's corner in it (see setSurface).
  int surfaceW_ = 0, surfaceH_ = 0, viewLeft_ = 0, viewBottom_ = 0;
  Color4B border_{0, 0, 0, 255};
  Size design_;
  std::vector<Command> queue_;
  std::vector<Bound> stack_;  // targets bound while executing; the screen when empty
  Texture* screen_ = nullptr; // retained: the headless frame is drawn here
  int drawCalls_ = 0, triangles_ = 0;
  // The run of triangle commands being drawn: pixel positions, each draw's extent, and whether
  // it is skipped; reused from run to run.
  std::vector<float> runXY_;
  std::vector<DrawExtent> runDraws_;
  std::vector<uint8_t> runHidden_;
  bool cullHidden_ = true;
  std::vector<uint16_t> visibleIndices_; // a batch's indices without its skipped quads
  std::vector<uint8_t> fillPixels_;      // the pixels a software fill blends
  std::optional<std::array<uint8_t, 256>> blendedAlpha_;
};

// Makes a renderer of the given back end. `Gl` falls back to `Software` with one log line when
// GL ES cannot be had (headless: no EGL); null only when not even the software renderer can be
// made.
std::unique_ptr<Renderer> createRenderer(const RendererConfig& config);

} // namespace eng

// The renderer: a queue of drawing commands executed in order by `render()`.
//
// Commands: triangles (texture or none, blend mode, vertices with position in design points,
// UV and straight-alpha colour), custom callbacks, and render-target begin/end. Nodes queue
// commands from Node::draw; the back end (SDL's renderer, GL ES or a software surface) draws them.
// Consecutive triangles with one texture and blend mode go down in one call. Engine thread only.
#pragma once

#include "engine/core/Math.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace eng {

class Texture;
class RenderTarget;

enum class BlendMode {
  Normal,   // straight alpha: src * a + dst * (1 - a)
  Additive, // src * a + dst
  Multiply, // src * dst
  Modulate = Multiply,
  Opaque,   // src replaces dst
};

struct Vertex {
  Vec2 pos;       // design points (world)
  float u = 0, v = 0;
  Color4B color;  // straight alpha
};

class Renderer {
public:
  virtual ~Renderer() = default;

  // Queues triangles; vertices are copied. `texture` may be null for flat colour.
  void drawTriangles(Texture* texture, BlendMode mode, const Vertex* vertices, int vertexCount,
                     const uint16_t* indices, int indexCount);
  // Queues one quad given as bottom-left, bottom-right, top-left, top-right.
  void drawQuad(Texture* texture, BlendMode mode, const Vertex quad[4]);
  // Queues a callback that runs, in order, while the queue executes.
  void addCustomCommand(std::function<void()> fn);

  // Frame protocol used by the director: clear the screen target, queue (visit), render, present.
  virtual void beginFrame(Color4B clear) = 0;
  // Executes everything queued so far, in order (also called in the middle of a frame).
  virtual void render() = 0;
  // Executes what is left and shows the frame (window) or keeps it for read-back (headless).
  virtual void endFrame() = 0;
  // The view (window or headless surface) in pixels; the design area is mapped onto it exactly.
  virtual void setViewSize(int widthPx, int heightPx) = 0;
  virtual void setDesignSize(float width, float height) = 0;
};

} // namespace eng

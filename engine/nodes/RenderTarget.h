// A node that owns an off-screen texture of W x H pixels to draw into.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

#include <optional>

namespace eng {

class Texture;

// begin() and end() queue the switch to the target and back in the renderer (the director's,
// unless one is given); whatever is visited in between lands in the texture when the renderer
// executes the queue. The projection onto the target is, in order of preference: the current
// one kept (setKeepProjection), the virtual viewport, or one pixel per design point from the
// target's bottom-left corner. The content size is W x H points; with auto-draw on (it is off by
// default) the node draws the texture there like a sprite.
class RenderTarget : public Node {
public:
  static RenderTarget* create(int widthPx, int heightPx);
  bool init() override;
  bool init(int widthPx, int heightPx);

  // Which design rectangle maps to which pixel rectangle of the target (pixels from its
  // bottom-left corner, y up), e.g. design (0, 0, winW, winH) onto (0, 0, viewW, viewH) makes a
  // 1 x 1 target hold the window pixel at the design origin.
  void setVirtualViewport(const Rect& design, const Rect& pixels);
  // Draw with the projection of the target bound when begin() runs (normally the screen's).
  void setKeepProjection(bool keep) { keepProjection_ = keep; }
  void setAutoDraw(bool on) { autoDraw_ = on; }
  bool isAutoDraw() const { return autoDraw_; }

  // Binds the target, cleared to `clear` first, or keeping what it holds.
  void begin(Color4B clear);
  void begin();
  void begin(Renderer& renderer, const Color4B* clear);
  // Goes back to what was bound before begin().
  void end();

  Texture* getTexture() const { return texture_.get(); }
  int pixelWidth() const;
  int pixelHeight() const;

  void draw(Renderer& renderer, const AffineTransform& transform, uint32_t flags) override;

private:
  RefPtr<Texture> texture_;
  std::optional<Viewport> viewport_;
  bool keepProjection_ = false;
  bool autoDraw_ = false;
  Renderer* begun_ = nullptr; // the renderer of the begin() awaiting its end()
};

} // namespace eng

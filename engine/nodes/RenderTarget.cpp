/*
 * Redirects drawing into an owned texture by queueing commands: begin() picks a projection and
 * queues the bind, end() queues the return. begun_ pairs the two calls, so they must alternate,
 * and a pair left open makes the renderer's endFrame() assert. Nothing lands in the texture until
 * the renderer runs its queue.
 */
#include "engine/nodes/RenderTarget.h"

#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"

namespace eng {

RenderTarget* RenderTarget::create(int widthPx, int heightPx) {
  return makeAutoreleased<RenderTarget>(widthPx, heightPx);
}

bool RenderTarget::init() { return Node::init(); }

bool RenderTarget::init(int widthPx, int heightPx) {
  if (!init()) return false;
  texture_ = Texture::createTarget(widthPx, heightPx);
  if (!texture_) {
    ENG_LOGE("render", "render target of %dx%d pixels refused", widthPx, heightPx);
    return false;
  }
  setContentSize(Size(float(widthPx), float(heightPx)));
  return true;
}

// Zero as long as init(widthPx, heightPx) has not made a texture.
int RenderTarget::pixelWidth() const { return texture_ ? texture_->width() : 0; }
int RenderTarget::pixelHeight() const { return texture_ ? texture_->height() : 0; }

void RenderTarget::setVirtualViewport(const Rect& design, const Rect& pixels) {
  viewport_ = Viewport{design, pixels};
}

void RenderTarget::begin(Color4B clear) {
  if (Renderer* r = Director::instance().getRenderer()) begin(*r, &clear);
}

void RenderTarget::begin() {
  if (Renderer* r = Director::instance().getRenderer()) begin(*r, nullptr);
}

void RenderTarget::begin(Renderer& renderer, const Color4B* clear) {
  if (begun_) {
    ENG_ASSERT(false, "RenderTarget::begin twice without end");
    return;
  }
  Viewport natural{Rect(0, 0, float(pixelWidth()), float(pixelHeight())),
                   Rect(0, 0, float(pixelWidth()), float(pixelHeight()))};
  // A null viewport makes the renderer reuse the projection bound when the command executes. The
  // pointer may refer to a local because beginTarget() copies the viewport.
  const Viewport* vp = keepProjection_ ? nullptr : viewport_ ? &*viewport_ : &natural;
  renderer.beginTarget(texture_.get(), clear, vp);
  // Remembered so that end() reaches this same queue, whichever renderer the director has by then.
  begun_ = &renderer;
}

void RenderTarget::end() {
  if (!begun_) {
    // Without any renderer begin() queued nothing, and there is nothing to end.
    if (Director::instance().getRenderer()) ENG_ASSERT(false, "RenderTarget::end without begin");
    return;
  }
  begun_->endTarget();
  begun_ = nullptr;
}

void RenderTarget::draw(Renderer& renderer, const AffineTransform& transform, uint32_t flags) {
  uint8_t alpha = getDisplayedOpacity();
  if (!autoDraw_ || !texture_ || alpha == 0) return;
  Size s = getContentSize();
  Color3B c = getDisplayedColor();
  Color4B color{c.r, c.g, c.b, alpha};
  // v is 1 along the bottom edge because the renderer maps y = 0 to the last row of a target.
  Vertex quad[4] = {
      {transform.apply(Vec2(0, 0)), 0, 1, color},
      {transform.apply(Vec2(s.width, 0)), 1, 1, color},
      {transform.apply(Vec2(0, s.height)), 0, 0, color},
      {transform.apply(Vec2(s.width, s.height)), 1, 0, color},
  };
  renderer.drawQuad(texture_.get(), BlendMode::Normal, quad);
}

} // namespace eng

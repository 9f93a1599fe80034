// Pixel-accurate hit test: is a visible pixel of a sprite under a point of its own space?
//
// The answer is what drawing the sprite off screen into one shared 1 x 1 render target, placed so
// that the point lands on that pixel, and reading the pixel back would give. When nothing but the
// sprite's own texels can decide that pixel (a plain sprite without children, drawn at full
// opacity with the normal blend), it is worked out on the CPU from the texture's alpha mask: the
// point goes through the sprite's scale, texture rect and flips to a texel, sampled the way the
// renderer samples it. Everything else is drawn and read back inside the renderer's queue.
// Depends on the engine's RenderTarget, Renderer, Sprite and Texture. The target and the helper
// node are made by the first test and kept for the life of the process. Engine thread only, and
// not reentrant.
#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Node.h"

#include <cstdint>
#include <functional>

namespace eng {
class Renderer;
class RenderTarget;
class Sprite;
} // namespace eng

class HitDetectHelper {
public:
  // A node that is never added to a scene: drawn after the sprite, it queues the read of one
  // pixel of whatever target is bound at that point of the renderer's queue.
  class HitDetectHelperNode : public eng::Node {
  public:
    // Null when initialisation fails; otherwise autoreleased.
    static HitDetectHelperNode* create(const eng::Vec2& point);
    using eng::Node::init; // the plain form stays callable beside this one
    bool init(const eng::Vec2& point);
    // Forgets the last read: not read, buffer 0, 0, 0, 0.
    void reset();

    ~HitDetectHelperNode() override;
    void draw(eng::Renderer& renderer, const eng::AffineTransform& transform,
              uint32_t flags) override;
    virtual bool getPixelRead() const { return _pixelRead; }
    virtual void setPixelRead(bool read) { _pixelRead = read; }
    virtual eng::Vec2 getPixelPoint() const { return _pixelPoint; }

    // Runs inside the renderer's queue: reads the pixel at _pixelPoint (truncated) of the bound
    // target as red, green, blue, alpha.
    void readPixel();
    // Byte 0..3 (red, green, blue, alpha) of the pixel read. Before a read, or with an index above
    // 3, it reports through the assertion hook and goes on; above 3 it returns 0.
    uint8_t getPixelValue(unsigned index);

  private:
    std::function<void()> _customCommand;
    uint8_t _pixelBuffer[4] = {0, 0, 0, 0};
    bool _pixelRead = false;
    eng::Vec2 _pixelPoint;
    // The renderer whose queue holds the pending read (set by draw, used by readPixel).
    eng::Renderer* renderer_ = nullptr;
  };

  // True when `sprite`, drawn with its current scale, colour and opacity, covers `point` (in the
  // sprite's node space) with a pixel whose red, green, blue or alpha is not zero. The sprite's
  // position, anchor, rotations and skews are restored before it returns. False without a
  // renderer, for a null sprite, and for an invisible or fully transparent one.
  static bool hitTest(eng::Sprite* sprite, const eng::Vec2& point);
  // The same test, always drawn and read back (the reference the CPU answer matches).
  static bool hitTestByDrawing(eng::Sprite* sprite, const eng::Vec2& point);

  // Shared by every test, retained, never released; null until the first test.
  static eng::RenderTarget* _sharedRenderTexture;
  static HitDetectHelperNode* _helperNode;
};

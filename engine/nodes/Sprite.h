// A node that draws an image (or a rectangle of one) as one quad.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

#include <string>

namespace eng {

class Texture;

class Sprite : public Node {
public:
  // The image in `file` through the texture cache. Never null for a missing or corrupt file:
  // the sprite shows the cache's checker placeholder (after one asset_error).
  static Sprite* create(const std::string& file);
  // A sprite without an image (draws nothing until given one).
  static Sprite* create();
  // The whole texture, or the rectangle `rect` of it in texels (origin top-left, y down).
  static Sprite* createWithTexture(Texture* texture);
  static Sprite* createWithTexture(Texture* texture, const Rect& rect);

  bool init() override;
  bool init(const std::string& file);
  bool init(Texture* texture, const Rect& rect, bool wholeTexture);

  // Swaps the image; position, anchor, scale and the rest stay, the content size follows.
  void setTexture(const std::string& file);
  void setTexture(Texture* texture);
  void setTexture(Texture* texture, const Rect& rect);
  Texture* getTexture() const { return texture_.get(); }
  // The part of the texture drawn, in texels (origin top-left); the content size becomes its size.
  void setTextureRect(const Rect& rect);
  const Rect& getTextureRect() const { return rect_; }
  // The file the image came from ("" for textures made in code).
  const std::string& getImageFile() const;

  void setFlippedX(bool flipped) { flipX_ = flipped; }
  void setFlippedY(bool flipped) { flipY_ = flipped; }
  bool isFlippedX() const { return flipX_; }
  bool isFlippedY() const { return flipY_; }
  // Normal (straight alpha) by default.
  void setBlendMode(BlendMode mode) { blend_ = mode; }
  BlendMode getBlendMode() const { return blend_; }

  void draw(Renderer& renderer, const AffineTransform& transform, uint32_t flags) override;
  void dumpFields(DumpFields& out) const override;

private:
  RefPtr<Texture> texture_;
  Rect rect_;
  bool flipX_ = false, flipY_ = false;
  BlendMode blend_ = BlendMode::Normal;
};

} // namespace eng

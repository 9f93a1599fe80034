/*
 * Draws a texel rectangle of a texture as one tinted quad. Each way of giving a sprite an image
 * ends in setTexture(texture, rect), which goes through setTextureRect() so that rect_ and the
 * content size change together. draw() takes the quad's corners from the content size and its
 * texture coordinates from rect_.
 */
#include "engine/nodes/Sprite.h"

#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/SceneDump.h"

namespace eng {

Sprite* Sprite::create(const std::string& file) { return makeAutoreleased<Sprite>(file); }

Sprite* Sprite::create() { return makeAutoreleased<Sprite>(); }

Sprite* Sprite::createWithTexture(Texture* texture) {
  return makeAutoreleased<Sprite>(texture, Rect(), true);
}

Sprite* Sprite::createWithTexture(Texture* texture, const Rect& rect) {
  return makeAutoreleased<Sprite>(texture, rect, false);
}

bool Sprite::init() {
  if (!Node::init()) return false;
  setAnchorPoint(Vec2(0.5f, 0.5f));
  return true;
}

bool Sprite::init(const std::string& file) {
  if (!init()) return false;
  setTexture(file);
  return true;
}

bool Sprite::init(Texture* texture, const Rect& rect, bool wholeTexture) {
  if (!init()) return false;
  // The flag, not an empty `rect`, asks for the whole texture; `rect` is ignored then.
  if (wholeTexture)
    setTexture(texture);
  else
    setTexture(texture, rect);
  return true;
}

void Sprite::setTexture(const std::string& file) {
  setTexture(TextureCache::instance().addImage(file));
}

void Sprite::setTexture(Texture* texture) {
  Rect whole = texture ? Rect(Vec2(), texture->getContentSize()) : Rect();
  setTexture(texture, whole);
}

void Sprite::setTexture(Texture* texture, const Rect& rect) {
  texture_ = texture;
  setTextureRect(rect);
}

void Sprite::setTextureRect(const Rect& rect) {
  rect_ = rect;
  setContentSize(rect.size);
}

const std::string& Sprite::getImageFile() const {
  // Static, so the returned reference stays valid for a sprite without a texture.
  static const std::string kNone;
  return texture_ ? texture_->name() : kNone;
}

void Sprite::draw(Renderer& renderer, const AffineTransform& transform, uint32_t flags) {
  uint8_t alpha = getDisplayedOpacity();
  if (!texture_ || alpha == 0) return;
  Size size = getContentSize();
  float tw = float(texture_->width()), th = float(texture_->height());
  // Also keeps the divisions below from dividing by zero.
  if (size.width <= 0 || size.height <= 0 || tw <= 0 || th <= 0) return;

  // For example, a 32 x 16 rectangle at (64, 0) of a 128 x 64 texture gives u 0.5 to 0.75 and v 0
  // to 0.25.
  float u0 = rect_.minX() / tw, u1 = rect_.maxX() / tw;
  float vTop = rect_.minY() / th, vBottom = rect_.maxY() / th;
  // Swapping coordinates mirrors the image inside the same quad, so position and size stay put.
  if (flipX_) std::swap(u0, u1);
  if (flipY_) std::swap(vTop, vBottom);
  Color3B c = getDisplayedColor();
  Color4B color{c.r, c.g, c.b, alpha};
  // The corner order is the one drawQuad()'s indices expect. Node y points up and texel y down, so
  // the lower corners take vBottom.
  Vertex quad[4] = {
      {transform.apply(Vec2(0, 0)), u0, vBottom, color},
      {transform.apply(Vec2(size.width, 0)), u1, vBottom, color},
      {transform.apply(Vec2(0, size.height)), u0, vTop, color},
      {transform.apply(Vec2(size.width, size.height)), u1, vTop, color},
  };
  renderer.drawQuad(texture_.get(), blend_, quad);
}

void Sprite::dumpFields(DumpFields& out) const {
  Node::dumpFields(out);
  out.str("image", getImageFile());
}

} // namespace eng

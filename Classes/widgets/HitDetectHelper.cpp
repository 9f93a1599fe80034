#include "Classes/widgets/HitDetectHelper.h"

#include "engine/core/Log.h"
#include "engine/nodes/RenderTarget.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

eng::RenderTarget* HitDetectHelper::_sharedRenderTexture = nullptr;
HitDetectHelper::HitDetectHelperNode* HitDetectHelper::_helperNode = nullptr;

// --- HitDetectHelperNode ------------------------------------------------------------------------

HitDetectHelper::HitDetectHelperNode*
HitDetectHelper::HitDetectHelperNode::create(const eng::Vec2& point) {
  return eng::makeAutoreleased<HitDetectHelperNode>(point);
}

bool HitDetectHelper::HitDetectHelperNode::init(const eng::Vec2& point) {
  _pixelPoint = point;
  reset();
  return Node::init();
}

void HitDetectHelper::HitDetectHelperNode::reset() {
  _pixelRead = false;
  for (uint8_t& byte : _pixelBuffer)
    byte = 0;
}

HitDetectHelper::HitDetectHelperNode::~HitDetectHelperNode() = default;

void HitDetectHelper::HitDetectHelperNode::draw(eng::Renderer& renderer,
                                                const eng::AffineTransform& transform,
                                                uint32_t flags) {
  // NOTE: the engine draws in tree order and has no global z-order to give the command; the read
  // simply runs where it sits in the queue, right behind the sprite.
  renderer_ = &renderer;
  _customCommand = [this] { readPixel(); };
  renderer.addCustomCommand(_customCommand);
}

void HitDetectHelper::HitDetectHelperNode::readPixel() {
  _pixelRead = true;
  eng::Color4B px;
  px.r = px.g = px.b = px.a = 0;
  if (renderer_) px = renderer_->readPixel(int(_pixelPoint.x), int(_pixelPoint.y));
  _pixelBuffer[0] = px.r;
  _pixelBuffer[1] = px.g;
  _pixelBuffer[2] = px.b;
  _pixelBuffer[3] = px.a;
}

uint8_t HitDetectHelper::HitDetectHelperNode::getPixelValue(unsigned index) {
  if (!_pixelRead) eng::assertionFailed(__FILE__, "getPixelValue", __LINE__, "Pixel not read yet.");
  if (index > 3) {
    eng::assertionFailed(__FILE__, "getPixelValue", __LINE__, "Out of bounds.");
    return 0;
  }
  return _pixelBuffer[index];
}

// --- hitTest ------------------------------------------------------------------------------------

namespace {

enum class Answer { Hit, Miss, Draw };

// The texel alpha the renderer samples at (tx, ty), in texels from the top-left corner: the
// nearest texel, or the four around it weighted when the texture is filtered. Edges clamp.
int sampledAlpha(eng::Texture& texture, float tx, float ty, bool filtered) {
  if (!filtered) return texture.alphaAt(int(std::floor(tx)), int(std::floor(ty)));
  float fx = tx - 0.5f, fy = ty - 0.5f;
  int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
  float wx = fx - float(x0), wy = fy - float(y0);
  float top = float(texture.alphaAt(x0, y0)) * (1 - wx) + float(texture.alphaAt(x0 + 1, y0)) * wx;
  float bottom =
      float(texture.alphaAt(x0, y0 + 1)) * (1 - wx) + float(texture.alphaAt(x0 + 1, y0 + 1)) * wx;
  return int(std::lround(top * (1 - wy) + bottom * wy));
}

// The drawn test's answer worked out from the texture's alpha mask, or Draw when more than the
// sprite's texels decide the pixel.
Answer answerFromMask(eng::Sprite& sprite, const eng::Vec2& point, eng::Renderer& renderer) {
  if (!sprite.isVisible()) return Answer::Miss;
  eng::Texture* texture = sprite.getTexture();
  const uint8_t opacity = sprite.getDisplayedOpacity();
  if (!texture || opacity == 0) return Answer::Miss;
  // A subclass may draw differently, children draw over it, and other opacities and blends
  // change the alpha that reaches the target.
  if (typeid(sprite) != typeid(eng::Sprite) || !sprite.getChildren().empty() || opacity != 255 ||
      sprite.getBlendMode() != eng::BlendMode::Normal || !texture->hasAlphaMask())
    return Answer::Draw;
  const eng::Size size = sprite.getContentSize();
  const eng::Rect& rect = sprite.getTextureRect();
  const float sx = sprite.getScaleX(), sy = sprite.getScaleY();
  if (size.width <= 0 || size.height <= 0 || sx == 0 || sy == 0 || texture->width() <= 0 ||
      texture->height() <= 0)
    return Answer::Miss;

  // The drawing puts the sprite's corner at -point, scaled; the target's one pixel samples at its
  // centre, which is half a pixel into the design space from the origin.
  const eng::Size win = eng::Director::instance().getWinSize();
  const float cx = 0.5f * win.width / float(renderer.viewWidth());
  const float cy = 0.5f * win.height / float(renderer.viewHeight());
  const float qx = (cx + point.x) / sx, qy = (cy + point.y) / sy;
  if (qx < 0 || qx >= size.width || qy < 0 || qy >= size.height) return Answer::Miss;

  // Local point -> texel: x runs right across the rect, local y up while texel rows run down.
  float u = qx / size.width, v = qy / size.height;
  if (sprite.isFlippedX()) u = 1 - u;
  if (sprite.isFlippedY()) v = 1 - v;
  const float tx = rect.minX() + u * rect.size.width;
  const float ty = rect.maxY() - v * rect.size.height;
  // Texels to pixels: the sprite's scale, the rect's stretch over the content, the projection.
  const float px =
      std::fabs(sx) * size.width / rect.size.width * float(renderer.viewWidth()) / win.width;
  const float py =
      std::fabs(sy) * size.height / rect.size.height * float(renderer.viewHeight()) / win.height;
  const bool scaled = std::fabs(px - 1) > 1e-4f || std::fabs(py - 1) > 1e-4f;
  const bool filtered = texture->isSmooth() && renderer.filtersTextures(scaled);
  const int alpha = sampledAlpha(*texture, tx, ty, filtered);
  return renderer.blendedAlpha()[size_t(std::clamp(alpha, 0, 255))] != 0 ? Answer::Hit
                                                                         : Answer::Miss;
}

} // namespace

bool HitDetectHelper::hitTest(eng::Sprite* sprite, const eng::Vec2& point) {
  eng::Renderer* renderer = eng::Director::instance().getRenderer();
  if (!sprite || !renderer) return false;
  switch (answerFromMask(*sprite, point, *renderer)) {
  case Answer::Hit: return true;
  case Answer::Miss: return false;
  case Answer::Draw: break;
  }
  return hitTestByDrawing(sprite, point);
}

bool HitDetectHelper::hitTestByDrawing(eng::Sprite* sprite, const eng::Vec2& point) {
  auto& director = eng::Director::instance();
  eng::Renderer* renderer = director.getRenderer();
  if (!sprite || !renderer) return false;

  // 1. The shared target, made once: its single pixel stands for the window pixel at the design
  //    origin. The viewport is fixed from the window size at this first test.
  if (!_sharedRenderTexture) {
    _sharedRenderTexture = eng::RenderTarget::create(1, 1);
    if (!_sharedRenderTexture) return false;
    _sharedRenderTexture->retain();
    _sharedRenderTexture->markPermanent();
    if (eng::Texture* pixel = _sharedRenderTexture->getTexture()) pixel->markPermanent();
    _sharedRenderTexture->setKeepProjection(true);
    eng::Size win = director.getWinSize();
    _sharedRenderTexture->setVirtualViewport(
        eng::Rect(0, 0, win.width, win.height),
        eng::Rect(0, 0, float(renderer->viewWidth()), float(renderer->viewHeight())));
    _sharedRenderTexture->setAutoDraw(false);
  }

  // 2. One helper node, reused.
  if (_helperNode) {
    _helperNode->reset();
  } else {
    _helperNode = HitDetectHelperNode::create(eng::Vec2(0, 0));
    if (!_helperNode) return false;
    _helperNode->retain();
    _helperNode->markPermanent();
  }

  // 3. Every test starts from a cleared, fully transparent pixel.
  const eng::Color4B kClear{0, 0, 0, 0};
  _sharedRenderTexture->begin(*renderer, &kClear);

  // 4. The engine has no batch nodes: every sprite draws by itself, so it is drawn as it is.
  eng::Sprite* drawn = sprite;

  // 5. What step 6 changes, to put back afterwards.
  const eng::Vec2 position = drawn->getPosition();
  const eng::Vec2 anchor = drawn->getAnchorPoint();
  const float rotationX = drawn->getRotationX(), rotationY = drawn->getRotationY();
  const float skewX = drawn->getSkewX(), skewY = drawn->getSkewY();

  // 6. Unrotated and unskewed, corner at -point: drawn as a root, the local point lies on the
  //    design origin. Scale, colour and opacity stay as they are.
  drawn->setAnchorPoint(eng::Vec2(0, 0));
  drawn->setPosition(-point.x, -point.y);
  drawn->setRotationX(0);
  drawn->setRotationY(0);
  drawn->setSkewX(0);
  drawn->setSkewY(0);

  // 7. The sprite, then the read queued behind it.
  const eng::AffineTransform root = eng::AffineTransform::identity();
  drawn->visit(*renderer, root, 0);
  _helperNode->visit(*renderer, root, 0);

  // 8. Put the sprite back.
  drawn->setAnchorPoint(anchor);
  drawn->setPosition(position);
  drawn->setRotationX(rotationX);
  drawn->setRotationY(rotationY);
  drawn->setSkewX(skewX);
  drawn->setSkewY(skewY);

  // 9, 10. Close the target and execute the queue now, in the middle of the touch handler.
  _sharedRenderTexture->end();
  renderer->render();

  // 11. Anything drawn at all counts.
  for (unsigned i = 0; i < 4; ++i)
    if (_helperNode->getPixelValue(i) != 0) return true;
  return false;
}

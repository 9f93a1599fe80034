#include "Classes/widgets/HitDetectHelper.h"

#include "engine/core/Log.h"
#include "engine/nodes/RenderTarget.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"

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

bool HitDetectHelper::hitTest(eng::Sprite* sprite, const eng::Vec2& point) {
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

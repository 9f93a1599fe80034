/*
 * Puts an animated skeleton into the engine's scene graph. Setting up a node with loaded data
 * creates the pose and the animation state together, so a null test on either one tells whether
 * the node is empty. Each update advances the animation, then the skeleton's clock, and then
 * writes the pose and its world transforms. Drawing turns the current pose into triangles, applies
 * the node's transform, tint and opacity, and hands them to the renderer item by item. Without
 * data, updating and drawing do nothing, and the queries return empty values or the base node's.
 */
#include "skeleton/node/SkeletonNode.h"

#include "engine/render/Renderer.h"
#include "engine/scene/SceneDump.h"
#include "skeleton/SkeletonBounds.h"

#include <algorithm>
#include <cmath>

namespace skel {

SkeletonNode* SkeletonNode::create(const std::string& jsonFile, const std::string& atlasFile,
                                   float scale) {
  return eng::makeAutoreleased<SkeletonNode>(SkeletonAsset::load(jsonFile, atlasFile, scale),
                                             jsonFile);
}

SkeletonNode* SkeletonNode::createWithAsset(std::shared_ptr<const SkeletonAsset> asset) {
  return eng::makeAutoreleased<SkeletonNode>(std::move(asset));
}

SkeletonNode* SkeletonNode::createWithAsset(std::shared_ptr<const SkeletonAsset> asset,
                                            const std::string& jsonFile) {
  return eng::makeAutoreleased<SkeletonNode>(std::move(asset), jsonFile);
}

bool SkeletonNode::init() { return init(nullptr, std::string()); }

bool SkeletonNode::init(std::shared_ptr<const SkeletonAsset> asset) {
  // The name is copied out first because the move below leaves `asset` null.
  std::string file = asset ? asset->jsonFile() : std::string();
  return init(std::move(asset), file);
}

bool SkeletonNode::init(std::shared_ptr<const SkeletonAsset> asset, const std::string& jsonFile) {
  if (!Node::init()) return false;
  jsonFile_ = jsonFile;
  asset_ = std::move(asset);
  if (asset_ && asset_->data()) {
    skeleton_ = std::make_unique<Skeleton>(asset_->data());
    state_ = std::make_unique<AnimationState>(asset_->data());
    // World transforms are computed here so that bounds or a draw requested before the first
    // update have a pose to work on.
    skeleton_->updateWorldTransform();
  }
  scheduleUpdate();
  return true;
}

bool SkeletonNode::setAnimation(int track, const std::string& name, bool loop) {
  return state_ && state_->setAnimation(track, name, loop);
}

bool SkeletonNode::addAnimation(int track, const std::string& name, bool loop, float delay) {
  return state_ && state_->addAnimation(track, name, loop, delay);
}

void SkeletonNode::clearTracks() {
  if (state_) state_->clearTracks();
}

std::string SkeletonNode::currentAnimation(int track) const {
  return state_ ? std::string(state_->currentName(track)) : std::string();
}

size_t SkeletonNode::queuedAnimations(int track) const {
  return state_ ? state_->queued(track) : 0;
}

Slot* SkeletonNode::findSlot(const std::string& name) {
  return skeleton_ ? skeleton_->findSlot(name) : nullptr;
}

bool SkeletonNode::setSlotAlpha(const std::string& name, float alpha) {
  Slot* slot = findSlot(name);
  if (!slot) return false;
  // An animation that keys this slot's alpha can write over the value the next time the pose is
  // applied.
  slot->color.a = std::clamp(alpha, 0.f, 1.f);
  return true;
}

// Does not check for an empty node: the caller must have made sure that the skeleton and state
// exist.
void SkeletonNode::pose() {
  state_->apply(*skeleton_);
  // Physics steps by the skeleton's clock, so posing twice in a frame does not step twice.
  skeleton_->updateWorldTransform(Physics::Update);
}

void SkeletonNode::update(float dt) {
  if (!skeleton_) return;
  state_->update(dt);
  skeleton_->update(dt);
  pose();
}

namespace {
eng::BlendMode engineBlend(BlendMode mode) {
  switch (mode) {
  case BlendMode::Additive: return eng::BlendMode::Additive;
  case BlendMode::Multiply: return eng::BlendMode::Multiply;
  // NOTE: the engine has no screen blend; additive is the nearest look (both only lighten).
  case BlendMode::Screen: return eng::BlendMode::Additive;
  case BlendMode::Normal: break;
  }
  return eng::BlendMode::Normal;
}

// Clamps before scaling, so values outside 0..1 cannot wrap around in the byte; 0.5 gives 127.5,
// which rounds to 128.
uint8_t toByte(float v) { return uint8_t(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }
} // namespace

void SkeletonNode::draw(eng::Renderer& renderer, const eng::AffineTransform& transform,
                        uint32_t flags) {
  if (!skeleton_) return;
  const float opacity = float(getDisplayedOpacity()) / 255.f;
  if (opacity <= 0) return;
  const eng::Color3B tint = getDisplayedColor();
  // Rebuilt from the skeleton on every draw, while the buffers stay members so their storage can
  // be reused.
  drawData_.build(*skeleton_);
  for (const DrawItem& item : drawData_.items) {
    vertices_.resize(item.vertexCount);
    for (uint32_t i = 0; i < item.vertexCount; ++i) {
      const DrawVertex& v = drawData_.vertices[item.firstVertex + i];
      Color c = v.color;
      // The renderer blends straight alpha: undo the premultiplication done for pma pages.
      if (item.pma && c.a > 0) c = {c.r / c.a, c.g / c.a, c.b / c.a, c.a};
      eng::Vertex& out = vertices_[i];
      out.pos = transform.apply(eng::Vec2(v.x, v.y));
      out.u = v.u;
      out.v = v.v;
      // Tint scales the colour channels and opacity scales alpha alone, as straight alpha needs.
      // With red 1 and a tint of 128 the byte is 128.
      out.color = {toByte(c.r * float(tint.r) / 255.f), toByte(c.g * float(tint.g) / 255.f),
                   toByte(c.b * float(tint.b) / 255.f), toByte(c.a * opacity)};
    }
    // The vertices passed here start at the item's own first one, so the item's indices must count
    // from there and not from the start of the shared array.
    renderer.drawTriangles(asset_->pageTexture(item.page), engineBlend(item.blend),
                           vertices_.data(), int(item.vertexCount),
                           drawData_.indices.data() + item.firstIndex, int(item.indexCount));
  }
}

eng::Rect SkeletonNode::getLocalBounds() const {
  if (!skeleton_) return Node::getLocalBounds();
  Bounds b = computeBounds(*skeleton_);
  // A pose with nothing to measure has no usable minimum or maximum, so the base node's box stands
  // in.
  if (b.empty) return Node::getLocalBounds();
  return eng::Rect(b.minX, b.minY, b.width(), b.height());
}

void SkeletonNode::dumpFields(eng::DumpFields& out) const {
  Node::dumpFields(out);
  out.str("skeleton", jsonFile_);
  std::string anim = currentAnimation(0);
  // An empty name covers both an empty node and an idle track 0; either is dumped as null.
  if (anim.empty())
    out.null("anim");
  else
    out.str("anim", anim);
  out.num("queued", double(queuedAnimations(0)));
}

} // namespace skel

// skel node: the engine node that shows a skeleton. Read this header first for skeleton/node.
//
// A SkeletonNode owns one pose (Skeleton) and one AnimationState on shared, immutable data
// (SkeletonAsset, held by shared_ptr: the node never owns the data exclusively). It advances the
// state in its per-frame update, draws regions and meshes as triangles with slot colours and
// blend modes, and reports its bounding box from the current pose in its parent's space, like a
// sprite. Depends on skel core and the engine (scene, render). Engine thread only.
#pragma once

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "skeleton/AnimationState.h"
#include "skeleton/DrawData.h"
#include "skeleton/Skeleton.h"
#include "skeleton/node/SkeletonAsset.h"

#include <memory>
#include <string>
#include <vector>

namespace skel {

class SkeletonNode : public eng::Node {
public:
  // Loads the files (see SkeletonAsset::load). When they cannot be loaded the node is empty:
  // no slots, no animations, nothing drawn (the error has been reported once).
  static SkeletonNode* create(const std::string& jsonFile, const std::string& atlasFile,
                              float scale = 1);
  // A node on already loaded data; null data makes an empty node.
  static SkeletonNode* createWithAsset(std::shared_ptr<const SkeletonAsset> asset);
  // The same, naming the JSON file for the scene dump even when `asset` is null (failed load).
  static SkeletonNode* createWithAsset(std::shared_ptr<const SkeletonAsset> asset,
                                       const std::string& jsonFile);

  bool init() override;
  bool init(std::shared_ptr<const SkeletonAsset> asset);
  bool init(std::shared_ptr<const SkeletonAsset> asset, const std::string& jsonFile);

  // --- animation ---------------------------------------------------------------------------------
  // As AnimationState; false when the node is empty or has no animation of that name.
  bool setAnimation(int track, const std::string& name, bool loop);
  bool addAnimation(int track, const std::string& name, bool loop, float delay);
  void clearTracks();
  // Current animation on the track, "" when none.
  std::string currentAnimation(int track = 0) const;
  size_t queuedAnimations(int track = 0) const;
  bool isEmpty() const { return skeleton_ == nullptr; }

  // --- pose --------------------------------------------------------------------------------------
  Skeleton* skeleton() { return skeleton_.get(); }
  AnimationState* state() { return state_.get(); }
  const std::shared_ptr<const SkeletonAsset>& asset() const { return asset_; }
  Slot* findSlot(const std::string& name);
  // Sets the alpha of the slot's colour (0 hides its attachment); false when there is no such slot.
  bool setSlotAlpha(const std::string& name, float alpha);

  // --- node --------------------------------------------------------------------------------------
  void update(float dt) override;
  void draw(eng::Renderer& renderer, const eng::AffineTransform& transform,
            uint32_t flags) override;
  // The box of the visible attachments in the current pose, in the parent's space.
  eng::Rect getLocalBounds() const override;
  void dumpFields(eng::DumpFields& out) const override;

private:
  void pose();

  std::string jsonFile_; // kept for the dump even when loading failed
  std::shared_ptr<const SkeletonAsset> asset_;
  std::unique_ptr<Skeleton> skeleton_;
  std::unique_ptr<AnimationState> state_;
  DrawData drawData_;
  std::vector<eng::Vertex> vertices_; // scratch for the renderer
};

} // namespace skel

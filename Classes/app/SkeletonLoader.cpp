// mHelper's skeleton half (the host-bridge half is mHelper.cpp): the process-wide skeleton cache,
// the animation list and the slot switches.
#include "Classes/app/mHelper.h"

#include "engine/core/Log.h"
#include "skeleton/Animation.h"
#include "skeleton/node/SkeletonNode.h"

#include <map>
#include <memory>
#include <string>

namespace {
// Keyed by the JSON file name exactly as asked for; neither the atlas nor the scale is part of
// the key. The value owns the loaded data and atlas pages; every node made from it shares them.
// A file that could not be loaded is remembered as null, so its error is reported once.
using SkeletonCache = std::map<std::string, std::shared_ptr<const skel::SkeletonAsset>>;

SkeletonCache& skeleRendererCache() {
  // NOTE: never destroyed. The cache lives as long as the process, and its textures must not be
  // released after the engine that made them has gone at exit.
  static SkeletonCache* cache = new SkeletonCache();
  return *cache;
}
} // namespace

skel::SkeletonNode* mHelper::createAnimation(const std::string& jsonFile,
                                             const std::string& atlasFile, float scale) {
  SkeletonCache& cache = skeleRendererCache();
  auto it = cache.find(jsonFile);
  if (it == cache.end()) {
    it = cache.emplace(jsonFile, skel::SkeletonAsset::load(jsonFile, atlasFile, scale)).first;
    // The cache keeps its atlas pages until the process ends.
    if (const auto& asset = it->second)
      for (int page = 0; eng::Texture* texture = asset->pageTexture(page); ++page)
        texture->markPermanent();
    ENG_LOGD("mHelper", "From File");
  }
  // A null asset makes an empty node (nothing drawn, no animations): the screen still places it,
  // and the scene dump still names the file it asked for.
  return skel::SkeletonNode::createWithAsset(it->second, jsonFile);
}

void mHelper::printAllAnimation(skel::SkeletonNode* node) {
  if (!node || !node->asset() || !node->asset()->data()) return;
  for (const auto& animation : node->asset()->data()->animations)
    ENG_LOGD("mHelper", "%s %0.2f", animation->name().c_str(), double(animation->duration()));
}

void mHelper::showSlot(skel::SkeletonNode* node, const std::string& slotName) {
  if (node) node->setSlotAlpha(slotName, 1.0f);
}

void mHelper::hideSlot(skel::SkeletonNode* node, const std::string& slotName) {
  if (node) node->setSlotAlpha(slotName, 0.0f);
}

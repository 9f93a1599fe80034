#include "skeleton/SkeletonData.h"

namespace skel {

int SkeletonData::findBone(std::string_view name) const {
  for (const BoneData& b : bones)
    if (b.name == name) return b.index;
  return -1;
}

int SkeletonData::findSlot(std::string_view name) const {
  for (const SlotData& s : slots)
    if (s.name == name) return s.index;
  return -1;
}

const Skin* SkeletonData::findSkin(std::string_view name) const {
  for (const auto& s : skins)
    if (s->name() == name) return s.get();
  return nullptr;
}

const Animation* SkeletonData::findAnimation(std::string_view name) const {
  for (const auto& a : animations)
    if (a->name() == name) return a.get();
  return nullptr;
}

} // namespace skel

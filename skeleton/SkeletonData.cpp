/*
 * Looks up parts of a loaded skeleton by name with linear scans that stop at the first match.
 * Bones, slots and constraints give their stored index, or -1 when absent; skins and animations
 * give a pointer that the data still owns, or null.
 */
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

namespace {
// Needs just name and index members. It returns the stored index, not the position, so whoever
// fills the list must keep the two equal.
template <typename List> int findNamed(const List& list, std::string_view name) {
  for (const auto& c : list)
    if (c.name == name) return c.index;
  return -1;
}
} // namespace

int SkeletonData::findTransformConstraint(std::string_view name) const {
  return findNamed(transformConstraints, name);
}

int SkeletonData::findPathConstraint(std::string_view name) const {
  return findNamed(pathConstraints, name);
}

int SkeletonData::findPhysicsConstraint(std::string_view name) const {
  return findNamed(physicsConstraints, name);
}

} // namespace skel

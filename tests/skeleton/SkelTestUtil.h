// Helpers shared by the runtime's tests: fixture paths, loading, posing at a time.
#pragma once

#include "skeleton/Skel.h"

#include <gtest/gtest.h>

#include <string>

namespace skeltest {

inline std::string fixture(const std::string& name) {
  return std::string(PIPIT_SOURCE_DIR) + "/tests/skeleton/fixtures/" + name;
}

inline std::shared_ptr<const skel::SkeletonData> loadFixture(const std::string& json,
                                                             const std::string& atlas) {
  skel::LoadResult r = skel::loadSkeletonFiles(fixture(json), fixture(atlas));
  EXPECT_TRUE(r) << r.error;
  return r.data;
}

// Loads JSON text without an atlas (attachments use their whole image).
inline skel::LoadResult loadText(const std::string& json) {
  return skel::loadSkeletonData(json, nullptr);
}

// World corners v0..v3 of the region shown by `slot`.
inline std::vector<float> regionCorners(const skel::Skeleton& sk, const char* slot) {
  int i = sk.data().findSlot(slot);
  const auto* a = static_cast<const skel::RegionAttachment*>(sk.slots()[size_t(i)].attachment());
  std::vector<float> out(8);
  a->computeWorldVertices(sk.bones()[size_t(sk.slots()[size_t(i)].boneIndex())], out.data());
  return out;
}

// Poses a fresh skeleton with `anim` at animation time t (through AnimationState, 1/60 s steps
// would blur exact key times, so the state is advanced by t in one step).
inline void poseAt(skel::Skeleton& sk, const char* anim, bool loop, float t) {
  skel::AnimationState state(sk.sharedData());
  state.setAnimation(0, anim, loop);
  state.update(t);
  state.apply(sk);
  sk.updateWorldTransform();
}

constexpr float kFrame = 1.f / 60.f;

} // namespace skeltest

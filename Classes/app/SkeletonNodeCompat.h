// TEMPORARY: lets the game build before the skeleton node lands. Remove once
// skeleton/node/SkeletonNode.h exists (then it is only an include of it).
#pragma once

#if __has_include("skeleton/node/SkeletonNode.h")
#include "skeleton/node/SkeletonNode.h"
#define PIPIT_HAVE_SKELETON_NODE 1
#else
#include "engine/scene/Node.h"
#include <string>
namespace skel {
class SkeletonNode : public eng::Node {
public:
  void addAnimation(int, const std::string&, bool, float) {}
  void clearTracks() {}
};
} // namespace skel
#endif

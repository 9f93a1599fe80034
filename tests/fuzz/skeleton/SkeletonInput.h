// One input through the skeleton loaders, shared by the libFuzzer target and the corpus replay
// test. The input is split at the first NUL byte: before it an atlas, after it a skeleton JSON
// (no NUL: the whole input is tried as both). A loaded skeleton is also posed and animated
// (constraints, physics in every mode, crossfades, an additive layer, events), so bad data that
// loads is exercised too. Faults show as crashes or sanitizer reports; the loaders' warnings are
// the caller's to silence.
//
// Depends on the skeleton runtime only.
#pragma once

#include "skeleton/Skel.h"

#include <memory>
#include <string>
#include <string_view>

namespace fuzz {

inline void exerciseSkeleton(std::string_view in) {
  size_t nul = in.find('\0');
  std::string_view atlasText = nul == std::string_view::npos ? in : in.substr(0, nul);
  std::string_view jsonText = nul == std::string_view::npos ? in : in.substr(nul + 1);

  std::string error;
  std::shared_ptr<skel::Atlas> atlas = skel::Atlas::parse(atlasText, &error);
  skel::LoadOptions options;
  options.maxBytes = 1 << 20;
  skel::LoadResult r = skel::loadSkeletonData(jsonText, atlas, options);
  if (!r) r = skel::loadSkeletonData(jsonText, nullptr, options);
  if (!r) return;

  skel::Skeleton skeleton(r.data);
  skel::AnimationState state(r.data);
  skel::DrawData draw;
  int events = 0;
  state.eventListener = [&](const skel::TrackEntry&, const skel::Event&) { ++events; };
  state.defaultMix = 0.3f;
  for (const auto& skin : r.data->skins)
    skeleton.setSkin(skin->name());
  const skel::Physics modes[] = {skel::Physics::Update, skel::Physics::Pose, skel::Physics::Reset,
                                 skel::Physics::None};
  int frame = 0;
  for (const auto& anim : r.data->animations) {
    state.setAnimation(0, anim->name(), true);
    state.addAnimation(0, anim->name(), false, 0);
    if (skel::TrackEntry* layer = state.setAnimation(1, anim->name(), false)) {
      layer->mixBlend = frame % 2 ? skel::MixBlend::Add : skel::MixBlend::Replace;
      layer->alpha = 0.5f;
      layer->eventThreshold = 1;
    }
    for (int i = 0; i < 4; ++i, ++frame) {
      state.update(0.37f);
      skeleton.update(0.37f);
      state.apply(skeleton);
      skeleton.updateWorldTransform(modes[frame % 4]);
    }
    skel::computeBounds(skeleton);
    skel::computeBounds(skeleton, skel::BoundsRule::All);
    draw.build(skeleton);
  }
  state.setEmptyAnimation(0, 0.2f);
  state.update(0.1f);
  state.apply(skeleton);
  skeleton.physicsTranslate(5, -3);
  skeleton.physicsRotate(1, 1, 30);
  skeleton.updateWorldTransform(skel::Physics::Update);
  state.clearTracks();
  return;
}

} // namespace fuzz

// libFuzzer target for the skeleton JSON and atlas loaders. The input is split at the first
// NUL byte: before it an atlas, after it a skeleton JSON (no NUL: the whole input is tried as
// both). A loaded skeleton is also posed and animated, so bad data that loads is exercised too.
#include "skeleton/Skel.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  static bool quiet = (skel::setWarningHandler([](const std::string&) {}), true);
  (void)quiet;
  std::string_view in(reinterpret_cast<const char*>(bytes), size);
  size_t nul = in.find('\0');
  std::string_view atlasText = nul == std::string_view::npos ? in : in.substr(0, nul);
  std::string_view jsonText = nul == std::string_view::npos ? in : in.substr(nul + 1);

  std::string error;
  std::shared_ptr<skel::Atlas> atlas = skel::Atlas::parse(atlasText, &error);
  skel::LoadOptions options;
  options.maxBytes = 1 << 20;
  skel::LoadResult r = skel::loadSkeletonData(jsonText, atlas, options);
  if (!r) r = skel::loadSkeletonData(jsonText, nullptr, options);
  if (!r) return 0;

  skel::Skeleton skeleton(r.data);
  skel::AnimationState state(r.data);
  skel::DrawData draw;
  for (const auto& skin : r.data->skins)
    skeleton.setSkin(skin->name());
  for (const auto& anim : r.data->animations) {
    state.setAnimation(0, anim->name(), true);
    state.addAnimation(0, anim->name(), false, 0);
    for (int i = 0; i < 4; ++i) {
      state.update(0.37f);
      state.apply(skeleton);
      skeleton.updateWorldTransform();
    }
    skel::computeBounds(skeleton);
    draw.build(skeleton);
  }
  state.clearTracks();
  return 0;
}

// A loaded skeleton ready for the engine: its shared SkeletonData plus the textures of its atlas
// pages. Shared (shared_ptr) by every SkeletonNode made from it; loaded once by whoever caches it.
#pragma once

#include "engine/core/Ref.h"
#include "engine/render/Texture.h"
#include "skeleton/SkeletonData.h"

#include <memory>
#include <string>
#include <vector>

namespace skel {

class SkeletonAsset {
public:
  // Reads `jsonFile` and `atlasFile` through eng::files, loads the page images through the
  // engine's texture cache. A file that cannot be read or parsed gives one eng::assetError
  // naming it and null; a missing page image gives the cache's placeholder (and its error).
  static std::shared_ptr<const SkeletonAsset> load(const std::string& jsonFile,
                                                   const std::string& atlasFile, float scale = 1);

  const std::string& jsonFile() const { return jsonFile_; }
  const std::shared_ptr<const SkeletonData>& data() const { return data_; }
  // Texture of atlas page `page`, null when out of range.
  eng::Texture* pageTexture(int page) const;

private:
  std::string jsonFile_;
  std::shared_ptr<const SkeletonData> data_;
  std::vector<eng::RefPtr<eng::Texture>> pages_;
};

} // namespace skel

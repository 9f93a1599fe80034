#include "skeleton/node/SkeletonAsset.h"

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/render/TextureCache.h"
#include "skeleton/Diagnostics.h"
#include "skeleton/SkeletonJson.h"

namespace skel {

std::shared_ptr<const SkeletonAsset>
SkeletonAsset::load(const std::string& jsonFile, const std::string& atlasFile, float scale) {
  static bool routed =
      (setWarningHandler([](const std::string& text) { ENG_LOGW("skel", "%s", text.c_str()); }),
       true);
  (void)routed;

  auto atlasText = eng::files::readText(atlasFile, Atlas::kMaxBytes);
  if (!atlasText) {
    eng::assetError(atlasFile, "cannot read atlas");
    return nullptr;
  }
  std::string error;
  std::shared_ptr<Atlas> atlas = Atlas::parse(*atlasText, &error);
  if (!atlas) {
    eng::assetError(atlasFile, error);
    return nullptr;
  }
  auto asset = std::make_shared<SkeletonAsset>();
  asset->jsonFile_ = jsonFile;
  // Page names are relative to the atlas file's folder.
  std::string dir = eng::files::dirName(atlasFile);
  for (size_t i = 0; i < atlas->pages().size(); ++i) {
    const AtlasPage& page = atlas->pages()[i];
    eng::Texture* tex = eng::TextureCache::instance().addImage(eng::files::join(dir, page.name));
    asset->pages_.emplace_back(tex);
    // UVs need the page size; an atlas without `size:` takes it from the image.
    if ((page.width <= 0 || page.height <= 0) && tex)
      atlas->setPageSize(int(i), tex->width(), tex->height());
  }

  LoadOptions options;
  options.scale = scale;
  auto jsonText = eng::files::readText(jsonFile, options.maxBytes);
  if (!jsonText) {
    eng::assetError(jsonFile, "cannot read skeleton");
    return nullptr;
  }
  LoadResult r = loadSkeletonData(*jsonText, atlas, options);
  if (!r) {
    eng::assetError(jsonFile, r.error);
    return nullptr;
  }
  asset->data_ = r.data;
  return asset;
}

eng::Texture* SkeletonAsset::pageTexture(int page) const {
  if (page < 0 || size_t(page) >= pages_.size()) return nullptr;
  return pages_[size_t(page)].get();
}

} // namespace skel

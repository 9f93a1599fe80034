#include "skeleton/node/SkeletonAsset.h"

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/render/TextureCache.h"
#include "skeleton/Diagnostics.h"
#include "skeleton/SkeletonJson.h"

namespace skel {
namespace {
// Why a parsed atlas is no atlas after all ("" when it looks like one). The parser is lenient
// — any first line is a page name — so a picture, a sound or a stray text file given as an atlas
// parses; these checks tell them apart, and a cut-off atlas, by what every real atlas has.
std::string notAnAtlas(std::string_view text, const Atlas& atlas) {
  for (unsigned char c : text)
    if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7f)
      return "not an atlas (binary data)";
  if (atlas.regions().empty()) return "not an atlas (no regions)";
  for (const AtlasRegion& r : atlas.regions())
    if (r.width <= 0 || r.height <= 0)
      return "atlas region '" + r.name + "' has no size (a cut-off file?)";
  return {};
}
} // namespace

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
  if (atlas) error = notAnAtlas(*atlasText, *atlas);
  if (!atlas || !error.empty()) {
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
  // Regions the skeleton needs and the atlas lacks (a cut-off atlas, or one of another
  // skeleton): the skeleton draws without them, and the atlas is the file at fault.
  size_t missing = 0;
  std::string first;
  for (const std::string& w : r.warnings)
    if (w.rfind("region '", 0) == 0 && w.find("missing from the atlas") != std::string::npos)
      if (missing++ == 0) first = w.substr(8, w.find('\'', 8) - 8);
  if (missing)
    eng::assetError(atlasFile, eng::format("lacks %zu region%s the skeleton %s uses ('%s'%s)",
                                           missing, missing == 1 ? "" : "s", jsonFile.c_str(),
                                           first.c_str(), missing > 1 ? " and more" : ""));
  asset->data_ = r.data;
  return asset;
}

eng::Texture* SkeletonAsset::pageTexture(int page) const {
  if (page < 0 || size_t(page) >= pages_.size()) return nullptr;
  return pages_[size_t(page)].get();
}

} // namespace skel

// Loading skeleton JSON (versions 3.8 and 4.x) with its atlas into SkeletonData.
//
// The loader never throws out and never crashes on bad input: a truncated or malformed file,
// unknown names, out-of-range numbers or indices give a result with an error string; a region
// missing from the atlas leaves that attachment out with a warning. Input is size-capped
// before parsing. Transform, path and physics constraints are counted and reported, not applied.
#pragma once

#include "skeleton/Atlas.h"
#include "skeleton/SkeletonData.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace skel {

struct LoadOptions {
  // Multiplies every length (bone positions, translations, attachment geometry, deforms).
  float scale = 1;
  // Larger input is refused before parsing.
  size_t maxBytes = 16u << 20;
};

struct LoadResult {
  std::shared_ptr<const SkeletonData> data;
  std::string error; // empty on success
  // What was parsed but left out or ignored (also sent to skel::warn, once per load).
  std::vector<std::string> warnings;
  explicit operator bool() const { return data != nullptr; }
};

// `atlas` may be null: attachments then use their whole image (UVs 0..1, no stripping).
LoadResult loadSkeletonData(std::string_view json, std::shared_ptr<const Atlas> atlas,
                            const LoadOptions& options = {});

// Reads both files from disk (size-capped). Errors name the file.
LoadResult loadSkeletonFiles(const std::string& jsonPath, const std::string& atlasPath,
                             const LoadOptions& options = {});

// Reads a whole file if it is no larger than `maxBytes`; false with `error` otherwise.
bool readFileCapped(const std::string& path, size_t maxBytes, std::string& out, std::string& error);

} // namespace skel

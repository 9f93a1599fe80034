#include "engine/render/ImageLimits.h"

#include "engine/core/Log.h"
#include "engine/render/ImageDecoder.h"

namespace eng {

bool checkImageHeader(const std::vector<uint8_t>& bytes, int& width, int& height,
                      std::string& why) {
  if (bytes.empty()) {
    why = "empty file";
    return false;
  }
  // NOTE: only PNG is decoded: other formats keep their size where it cannot be checked first.
  int w = 0, h = 0;
  if (!pngSize(bytes, w, h)) {
    why = "not a PNG image, or its header is damaged or declares a size over 16384";
    return false;
  }
  if (w > ImageLimits::kMaxSide || h > ImageLimits::kMaxSide) {
    why = format("image of %d x %d is over the largest side of %d", w, h, ImageLimits::kMaxSide);
    return false;
  }
  if (int64_t(w) * int64_t(h) > ImageLimits::kMaxPixels) {
    why = format("image of %d x %d is over the budget of %lld pixels", w, h,
                 static_cast<long long>(ImageLimits::kMaxPixels));
    return false;
  }
  width = w;
  height = h;
  return true;
}

} // namespace eng

// The largest images the engine decodes. Every image is checked against these from its PNG
// header (IHDR) before any decoder sees its bytes, so a file that claims a huge size costs
// nothing but its one asset_error and the checker stand-in, never an allocation of that size.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

struct ImageLimits {
  // Either side of one image, in texels.
  static constexpr int kMaxSide = 4096;
  // Texels of one image: 4 Mpx, 16 MiB of RGBA (the pack's largest image is 1366 x 1024).
  static constexpr int64_t kMaxPixels = int64_t(4) << 20;
  // Texels of every image the texture cache holds at once, which is what one screen uses (the
  // cache drops unused images at every scene change): 64 Mpx, 256 MiB of RGBA. The whole pack
  // is 46 Mpx.
  static constexpr int64_t kScreenPixels = int64_t(64) << 20;
};

// The width and height a PNG's header (IHDR) declares, whatever they are; false for anything
// that is not a PNG with its header first.
bool pngHeaderSize(const std::vector<uint8_t>& bytes, uint32_t& width, uint32_t& height);
// The size a PNG's header declares, within the limits of one image. False with the reason in
// `why` for anything that is not a PNG or declares a size over them.
bool checkImageHeader(const std::vector<uint8_t>& bytes, int& width, int& height, std::string& why);

} // namespace eng

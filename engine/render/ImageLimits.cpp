/*
 * Reads the size a PNG declares from its first 24 bytes and refuses, with a reason, one that is
 * zero or over the limits.
 */
#include "engine/render/ImageLimits.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cstring>

namespace eng {

bool pngHeaderSize(const std::vector<uint8_t>& bytes, uint32_t& width, uint32_t& height) {
  // The signature, then the IHDR chunk: length 13, type, width, height (big-endian).
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // Each byte is widened before its shift, since 128 or more shifted by 24 would overflow a signed
  // int.
  auto word = [&bytes](size_t at) {
    return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 |
           uint32_t(bytes[at + 2]) << 8 | uint32_t(bytes[at + 3]);
  };
  // The length test comes first because the reads after it are unchecked: word(20) ends at byte
  // 23.
  if (bytes.size() < 24 || !std::equal(kSignature, kSignature + 8, bytes.begin()) ||
      word(8) != 13 || std::memcmp(&bytes[12], "IHDR", 4) != 0)
    return false;
  width = word(16);
  height = word(20);
  return true;
}

bool checkImageHeader(const std::vector<uint8_t>& bytes, int& width, int& height,
                      std::string& why) {
  if (bytes.empty()) {
    why = "empty file";
    return false;
  }
  // NOTE: only PNG is decoded: other formats keep their size where it cannot be checked first.
  uint32_t w = 0, h = 0;
  if (!pngHeaderSize(bytes, w, h)) {
    why = "not a PNG image, or its header is damaged";
    return false;
  }
  if (w == 0 || h == 0) {
    why = format("image of %u x %u has no pixels", w, h);
    return false;
  }
  // Compared unsigned, so a declared 0x80000000 is refused instead of turning negative as an int.
  if (w > uint32_t(ImageLimits::kMaxSide) || h > uint32_t(ImageLimits::kMaxSide)) {
    why = format("image of %u x %u is over the largest side of %d", w, h, ImageLimits::kMaxSide);
    return false;
  }
  // Both sides can pass and the product still fail: 4096 x 1024 just fits, 4096 x 1025 does not.
  if (int64_t(w) * int64_t(h) > ImageLimits::kMaxPixels) {
    why = format("image of %u x %u is over the budget of %lld pixels", w, h,
                 static_cast<long long>(ImageLimits::kMaxPixels));
    return false;
  }
  // Set only on success; a refusal leaves the caller's values untouched.
  width = int(w);
  height = int(h);
  return true;
}

} // namespace eng

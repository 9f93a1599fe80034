// A real PNG whose header is rewritten to claim another size, with the header's checksum made
// right again, so a decoder believes it: the shape of an image that lies about its size.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>

namespace pipit::test {

inline std::string pngClaiming(std::string png, uint32_t width, uint32_t height) {
  // Signature (8), IHDR length (4), "IHDR" (4), width (4), height (4), 5 more bytes, CRC (4).
  if (png.size() < 33) return png;
  auto put = [&png](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
      png[at + size_t(i)] = char(uint8_t(v >> (24 - 8 * i)));
  };
  put(16, width);
  put(20, height);
  put(29, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(png.data() + 12), 17)));
  return png;
}

} // namespace pipit::test

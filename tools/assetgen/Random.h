// The generator's one source of pseudo-random numbers: a xorshift32 stream per file, seeded by a
// hash of the file's name that is written out here (FNV-1a, 32 bits) rather than left to the
// standard library, so the pack's bytes depend on the manifest alone, not on which library built
// the generator nor on which worker thread made the file.
// Internal to tools/assetgen.
#pragma once

#include <cstdint>
#include <string_view>

namespace assetgen {

class Random {
public:
  explicit Random(uint32_t seed) : s_(seed ? seed : 1) {}

  // FNV-1a (32 bits) of the bytes of `name`: the seed of that file's stream.
  static constexpr uint32_t seedOf(std::string_view name) {
    uint32_t h = 2166136261u;
    for (char c : name)
      h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    return h;
  }

  uint32_t next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return s_;
  }
  // Uniform in [0, 1].
  double unit() { return next() / 4294967295.0; }
  // Uniform in [-1, 1].
  double signedUnit() { return unit() * 2 - 1; }

private:
  uint32_t s_;
};

} // namespace assetgen

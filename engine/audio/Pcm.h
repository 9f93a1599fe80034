// A sound decoded whole into the mixer's format (48 kHz, stereo, interleaved float). Immutable
// once made; the effect cache and every voice that plays it share it through shared_ptr, so an
// evicted sound stays alive until its last voice is freed. Internal to engine/audio.
#pragma once

#include "engine/audio/Decoder.h"

#include <memory>
#include <string>
#include <vector>

namespace eng::audio {

class Pcm {
public:
  // Decodes all of `bytes`. `error` is set when the data is damaged or cannot be decoded; the
  // result then holds what could be decoded (possibly nothing) and decodable() tells which.
  static std::shared_ptr<const Pcm> decode(Bytes bytes, std::string& error);

  const float* data() const { return samples_.data(); }
  size_t frames() const { return samples_.size() / 2; }
  size_t bytes() const { return samples_.capacity() * sizeof(float) + sizeof(Pcm); }
  double seconds() const;
  // False when not even the header could be read (durationOf reports -1 then).
  bool decodable() const { return decodable_; }

private:
  std::vector<float> samples_;
  bool decodable_ = false;
};

} // namespace eng::audio

// RIFF/WAVE reader: PCM 8/16/24/32-bit integer and 32/64-bit float (plain or extensible header),
// any channel count. Internal to engine/audio.
#pragma once

#include "engine/audio/Decoder.h"

namespace eng::audio {

class WavDecoder : public Decoder {
public:
  // True when `bytes` start like a WAVE file (whether or not the rest is sound).
  static bool looksLikeWav(const std::vector<uint8_t>& bytes);
  // Parses the header; null with `error` when there is no usable fmt and data chunk.
  static std::unique_ptr<WavDecoder> open(Bytes bytes, std::string& error);

  int rate() const override { return rate_; }
  int channels() const override { return channels_; }
  size_t read(float* out, size_t maxFrames) override;
  bool rewind() override;
  int64_t lengthFrames() override { return int64_t(frames_); }

private:
  enum class Sample { U8, S16, S24, S32, F32, F64 };

  WavDecoder() = default;
  float sampleAt(const uint8_t* p) const;

  Bytes bytes_;
  Sample sample_ = Sample::S16;
  int rate_ = 0;
  int channels_ = 0;
  size_t bytesPerSample_ = 0;
  size_t dataOffset_ = 0;
  size_t frames_ = 0;
  size_t position_ = 0;
};

} // namespace eng::audio

// A source of PCM frames read from a file held in memory: WAV or MP3, told apart by content.
// Internal to engine/audio. Decoders run on the engine thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng::audio {

using Bytes = std::shared_ptr<const std::vector<uint8_t>>;

class Decoder {
public:
  virtual ~Decoder() = default;

  // A decoder for `bytes` (WAV when it starts with a RIFF/WAVE header, otherwise MP3), or null
  // with `error` saying why when the data cannot be decoded at all.
  static std::unique_ptr<Decoder> open(Bytes bytes, std::string& error);

  // The file's own format: frames per second and interleaved channels (1 or more).
  virtual int rate() const = 0;
  virtual int channels() const = 0;
  // Reads up to `maxFrames` frames as interleaved floats in -1..1; 0 at the end of the stream
  // (or when it breaks: see error()).
  virtual size_t read(float* out, size_t maxFrames) = 0;
  // Back to the first frame; false when the stream cannot seek.
  virtual bool rewind() = 0;
  // Frames in the whole stream at its own rate, or -1 when it cannot be known.
  virtual int64_t lengthFrames() = 0;

  // Non-empty once the data turned out damaged (truncated, corrupt frames). What was decoded
  // before that point is still good.
  const std::string& error() const { return error_; }

protected:
  void fail(const std::string& what) {
    if (error_.empty()) error_ = what;
  }

private:
  std::string error_;
};

} // namespace eng::audio

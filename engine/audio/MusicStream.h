// The engine-thread side of the music: a decoder and a resampler that turn the file into 48 kHz
// stereo a chunk at a time, looping by rewinding the decoder behind the same resampler (so the
// seam is as continuous as the file). Never decodes the whole file. Internal to engine/audio.
#pragma once

#include "engine/audio/Decoder.h"
#include "engine/audio/Resampler.h"

#include <memory>
#include <string>
#include <vector>

namespace eng::audio {

class MusicStream {
public:
  // Null with `error` when the file cannot be decoded at all.
  static std::unique_ptr<MusicStream> open(Bytes bytes, bool loop, std::string& error);

  // Writes up to `maxFrames` stereo frames; fewer only once the stream has ended.
  size_t produce(float* out, size_t maxFrames);
  bool ended() const { return ended_; }
  // Non-empty when the file turned out damaged while streaming (it then ends there).
  const std::string& error() const { return error_; }

private:
  MusicStream() = default;

  std::unique_ptr<Decoder> decoder_;
  Resampler resampler_;
  bool loop_ = false;
  bool flushed_ = false;
  bool ended_ = false;
  size_t passFrames_ = 0; // decoded since the last rewind; a pass of 0 frames must not loop
  std::string error_;
  std::vector<float> input_;
};

} // namespace eng::audio

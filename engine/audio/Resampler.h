// Converts a decoder's frames (any rate, any channel count) to the mixer's 48 kHz stereo float.
// Channels are folded to stereo here; the rate is changed by an SDL audio stream (skipped when
// the file is already at 48 kHz, so such files pass through bit for bit). Internal to
// engine/audio; engine thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct _SDL_AudioStream;

namespace eng::audio {

class Resampler {
public:
  Resampler() = default;
  ~Resampler();
  Resampler(const Resampler&) = delete;
  Resampler& operator=(const Resampler&) = delete;

  // False with `error` when SDL refuses the conversion.
  bool open(int rate, int channels, std::string& error);
  // Takes `frames` interleaved frames of the source's channel count.
  void put(const float* in, size_t frames);
  // Marks the end of the input so the last frames held back by the filter come out. Afterwards
  // exactly round(input frames x 48000 / rate) frames come out in all.
  void flush();
  // Up to `maxFrames` stereo frames converted so far; returns how many were written.
  size_t get(float* out, size_t maxFrames);

private:
  void foldToStereo(const float* in, size_t frames);

  _SDL_AudioStream* stream_ = nullptr;
  int rate_ = 0;
  int channels_ = 0;
  uint64_t framesIn_ = 0;
  uint64_t framesOut_ = 0;
  uint64_t outLimit_ = UINT64_MAX; // set by flush()
  std::vector<float> stereo_;      // the last put() folded to stereo
  std::vector<float> pending_;     // pass-through frames not yet taken (48 kHz sources)
  size_t pendingRead_ = 0;         // samples of pending_ already taken
};

} // namespace eng::audio

#include "engine/audio/Resampler.h"

#include "engine/audio/Format.h"
#include "engine/core/Log.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace eng::audio {
namespace {
constexpr float kMinus3dB = 0.70710678f;
constexpr size_t kPadFrames = 1024;
constexpr int kMaxPadChunks = 64; // far more than any filter holds back
} // namespace

Resampler::~Resampler() {
  if (stream_) SDL_FreeAudioStream(stream_);
}

bool Resampler::open(int rate, int channels, std::string& error) {
  channels_ = channels;
  rate_ = rate;
  if (rate == kRate) return true;
  stream_ = SDL_NewAudioStream(AUDIO_F32SYS, kChannels, rate, AUDIO_F32SYS, kChannels, kRate);
  if (!stream_) {
    error = eng::format("cannot resample from %d Hz: %s", rate, SDL_GetError());
    return false;
  }
  return true;
}

void Resampler::foldToStereo(const float* in, size_t frames) {
  stereo_.resize(frames * 2);
  float* out = stereo_.data();
  const size_t n = size_t(channels_);
  if (n == 1) {
    for (size_t i = 0; i < frames; ++i)
      out[2 * i] = out[2 * i + 1] = in[i];
    return;
  }
  if (n == 2) {
    std::memcpy(out, in, frames * 2 * sizeof(float));
    return;
  }
  // Surround layouts start front left, front right, centre, LFE; the centre goes to both sides,
  // the LFE is left out and further channels alternate sides, all 3 dB down.
  for (size_t i = 0; i < frames; ++i) {
    const float* f = in + i * n;
    float l = f[0], r = f[1];
    l += f[2] * kMinus3dB;
    r += f[2] * kMinus3dB;
    for (size_t c = 4; c < n; ++c)
      (c % 2 == 0 ? l : r) += f[c] * kMinus3dB;
    out[2 * i] = l;
    out[2 * i + 1] = r;
  }
}

void Resampler::put(const float* in, size_t frames) {
  if (frames == 0) return;
  foldToStereo(in, frames);
  framesIn_ += frames;
  if (stream_) {
    SDL_AudioStreamPut(stream_, stereo_.data(), int(stereo_.size() * sizeof(float)));
    return;
  }
  if (pendingRead_ > 0 && pendingRead_ == pending_.size()) {
    pending_.clear();
    pendingRead_ = 0;
  }
  pending_.insert(pending_.end(), stereo_.begin(), stereo_.end());
}

void Resampler::flush() {
  if (!stream_) return;
  // NOTE: SDL 2.26's SDL_AudioStreamFlush leaves the frames its filter holds back inside the
  // stream when no format conversion stage is involved. Feeding silence pushes them out; the
  // output is then cut at the exact converted length, so the padding is never heard.
  outLimit_ = uint64_t(std::llround(double(framesIn_) * kRate / rate_));
  const std::vector<float> silence(kPadFrames * kChannels, 0.0f);
  for (int i = 0; i < kMaxPadChunks; ++i) {
    uint64_t ready =
        framesOut_ + uint64_t(SDL_AudioStreamAvailable(stream_)) / (kChannels * sizeof(float));
    if (ready >= outLimit_) break;
    SDL_AudioStreamPut(stream_, silence.data(), int(silence.size() * sizeof(float)));
  }
  SDL_AudioStreamFlush(stream_);
}

size_t Resampler::get(float* out, size_t maxFrames) {
  if (stream_) {
    maxFrames = size_t(std::min<uint64_t>(maxFrames, outLimit_ - framesOut_));
    if (maxFrames == 0) return 0;
    int got = SDL_AudioStreamGet(stream_, out, int(maxFrames * kChannels * sizeof(float)));
    size_t frames = got > 0 ? size_t(got) / (kChannels * sizeof(float)) : 0;
    framesOut_ += frames;
    return frames;
  }
  size_t frames = std::min(maxFrames, (pending_.size() - pendingRead_) / kChannels);
  if (frames == 0) return 0;
  std::memcpy(out, pending_.data() + pendingRead_, frames * kChannels * sizeof(float));
  pendingRead_ += frames * kChannels;
  if (pendingRead_ == pending_.size()) {
    pending_.clear();
    pendingRead_ = 0;
  }
  return frames;
}

} // namespace eng::audio

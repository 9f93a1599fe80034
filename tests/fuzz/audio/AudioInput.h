// One input through a sound decoder, shared by the MP3 and WAV libFuzzer targets and the corpus
// replay test: opened, read to its end (or a cap), rewound and read again. Returns "" when every
// promise held, otherwise which one broke.
//
// Depends on eng_audio (its internal decoders).
#pragma once

#include "engine/audio/Mp3Decoder.h"
#include "engine/audio/WavDecoder.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

enum class AudioKind { Mp3, Wav };

// Frames read from one input at most: a few seconds, so a long stream cannot stall the fuzzer.
constexpr size_t kMaxAudioFrames = size_t(1) << 18;

inline std::string checkAudio(std::string_view bytes, AudioKind kind) {
  auto file = std::make_shared<const std::vector<uint8_t>>(bytes.begin(), bytes.end());
  std::string error;
  std::unique_ptr<eng::audio::Decoder> d;
  if (kind == AudioKind::Mp3)
    d = eng::audio::Mp3Decoder::open(file, error);
  else
    d = eng::audio::WavDecoder::open(file, error);
  if (!d) return error.empty() ? "a refused file gives no reason" : "";
  if (d->rate() <= 0 || d->channels() < 1) return "an opened stream has no rate or channels";
  // Any channel count is read; the reads stay a few thousand samples.
  const size_t channels = size_t(d->channels());
  const size_t chunk = std::max<size_t>(1, 4096 / channels);
  std::vector<float> first, buffer(chunk * channels);
  size_t total = 0;
  while (total < kMaxAudioFrames) {
    size_t got = d->read(buffer.data(), chunk);
    if (got == 0) break;
    if (got > chunk) return "read gave more frames than asked for";
    // The decoders hand the mixer finite samples only.
    for (size_t i = 0; i < got * channels; ++i)
      if (!std::isfinite(buffer[i])) return "a sample is not a finite number";
    if (first.empty()) first.assign(buffer.begin(), buffer.begin() + long(got * channels));
    total += got;
  }
  int64_t length = d->lengthFrames();
  if (length < -1) return "a length below -1";
  // A WAV's length is its data chunk's; an MP3's is a scan of frame headers, which a damaged
  // frame may make differ from what decodes.
  if (kind == AudioKind::Wav && d->error().empty() && total < kMaxAudioFrames && length >= 0 &&
      size_t(length) != total)
    return "an undamaged stream read " + std::to_string(total) + " frames, not its length " +
           std::to_string(length);
  if (d->rewind() && !first.empty()) {
    // The same samples again, however the reads fall.
    std::vector<float> again;
    while (again.size() < first.size()) {
      size_t got = d->read(buffer.data(), (first.size() - again.size()) / channels);
      if (got == 0) break;
      again.insert(again.end(), buffer.begin(), buffer.begin() + long(got * channels));
    }
    // NOTE: mpg123 neither clears its filter state nor finds its sync the same way after a
    // seek, so an MP3 read again only has to decode; a WAV gives the same bytes again.
    if (kind == AudioKind::Wav &&
        (again.size() != first.size() || !std::equal(first.begin(), first.end(), again.begin())))
      return "a rewound stream starts differently";
  }
  return "";
}

} // namespace fuzz

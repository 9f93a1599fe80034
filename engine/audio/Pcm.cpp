/*
 * Decodes a whole sound in one go, passing chunks from the decoder through the resampler into one
 * growing sample array.
 */
#include "engine/audio/Pcm.h"

#include "engine/audio/Format.h"
#include "engine/audio/Resampler.h"

namespace eng::audio {
namespace {
constexpr size_t kChunkFrames = 4096;
} // namespace

double Pcm::seconds() const { return double(frames()) / kRate; }

std::shared_ptr<const Pcm> Pcm::decode(Bytes bytes, std::string& error) {
  auto pcm = std::make_shared<Pcm>();
  std::unique_ptr<Decoder> decoder = Decoder::open(std::move(bytes), error);
  if (!decoder) return pcm;
  Resampler resampler;
  if (!resampler.open(decoder->rate(), decoder->channels(), error)) return pcm;
  // Set before any audio is read, so a file damaged further on still counts as decodable and keeps
  // the samples gained so far.
  pcm->decodable_ = true;

  // Reserve from the announced length so a long effect is not copied on every doubling.
  int64_t length = decoder->lengthFrames();
  // One second at 44100 Hz reserves 48000 + 64 frames; an unknown length just skips this.
  if (length > 0)
    pcm->samples_.reserve(size_t(double(length) * kRate / decoder->rate() + 64) * kChannels);

  std::vector<float> in(kChunkFrames * size_t(decoder->channels()));
  std::vector<float> out(kChunkFrames * kChannels);
  auto drain = [&] {
    size_t n;
    while ((n = resampler.get(out.data(), kChunkFrames)) > 0)
      pcm->samples_.insert(pcm->samples_.end(), out.begin(), out.begin() + long(n * kChannels));
  };
  size_t n;
  while ((n = decoder->read(in.data(), kChunkFrames)) > 0) {
    resampler.put(in.data(), n);
    drain();
  }
  // The resampler may hold back its last frames until flushed, so a second drain is needed.
  resampler.flush();
  drain();
  if (!decoder->error().empty())
    error = decoder->error();
  else if (pcm->samples_.empty())
    error = "no audio in the file";
  // bytes() reports capacity, so spare room would count towards the sound's size.
  pcm->samples_.shrink_to_fit();
  return pcm;
}

} // namespace eng::audio

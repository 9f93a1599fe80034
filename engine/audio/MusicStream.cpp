/*
 * Pulls converted music on demand: produce() empties the resampler first and decodes another chunk
 * only when that falls short. At the end of the file it either rewinds or flushes the resampler.
 */
#include "engine/audio/MusicStream.h"

#include "engine/audio/Format.h"

namespace eng::audio {
namespace {
constexpr size_t kChunkFrames = 2048;
} // namespace

std::unique_ptr<MusicStream> MusicStream::open(Bytes bytes, bool loop, std::string& error) {
  std::unique_ptr<MusicStream> s(new MusicStream());
  s->decoder_ = Decoder::open(std::move(bytes), error);
  if (!s->decoder_) return nullptr;
  if (!s->resampler_.open(s->decoder_->rate(), s->decoder_->channels(), error)) return nullptr;
  s->loop_ = loop;
  s->input_.resize(kChunkFrames * size_t(s->decoder_->channels()));
  return s;
}

size_t MusicStream::produce(float* out, size_t maxFrames) {
  size_t got = 0;
  while (got < maxFrames && !ended_) {
    got += resampler_.get(out + got * kChannels, maxFrames - got);
    if (got == maxFrames) break;
    if (flushed_) {
      ended_ = true;
      break;
    }
    size_t n = decoder_->read(input_.data(), kChunkFrames);
    if (n > 0) {
      resampler_.put(input_.data(), n);
      passFrames_ += n;
      continue;
    }
    if (!decoder_->error().empty()) error_ = decoder_->error();
    // A damaged file is not looped, and a pass that decoded nothing is not retried, which would
    // otherwise spin here without producing a frame.
    if (loop_ && error_.empty() && passFrames_ > 0 && decoder_->rewind()) {
      passFrames_ = 0;
      continue;
    }
    resampler_.flush();
    // ended_ waits for another turn of the loop, so the flushed frames are handed out first.
    flushed_ = true;
  }
  return got;
}

} // namespace eng::audio

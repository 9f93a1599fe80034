/*
 * Copies stereo frames in and out of a circular buffer, splitting a copy in two where it crosses
 * the end of the storage. Reading is a peek followed by moving the head.
 */
#include "engine/audio/StreamRing.h"

#include <algorithm>
#include <cstring>

namespace eng::audio {

size_t StreamRing::write(const float* in, size_t frames) {
  frames = std::min(frames, space());
  // With capacity 8, head 6 and size 1, the tail is 7: writing 3 frames puts one at index 7 and
  // two at the start.
  size_t tail = (head_ + size_) % capacity_;
  size_t first = std::min(frames, capacity_ - tail);
  std::memcpy(data_.data() + tail * 2, in, first * 2 * sizeof(float));
  std::memcpy(data_.data(), in + first * 2, (frames - first) * 2 * sizeof(float));
  size_ += frames;
  return frames;
}

size_t StreamRing::peek(float* out, size_t frames) const {
  frames = std::min(frames, size_);
  size_t first = std::min(frames, capacity_ - head_);
  std::memcpy(out, data_.data() + head_ * 2, first * 2 * sizeof(float));
  std::memcpy(out + first * 2, data_.data(), (frames - first) * 2 * sizeof(float));
  return frames;
}

size_t StreamRing::read(float* out, size_t frames) {
  frames = peek(out, frames);
  head_ = (head_ + frames) % capacity_;
  size_ -= frames;
  return frames;
}

} // namespace eng::audio

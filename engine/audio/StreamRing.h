// A fixed-size ring of stereo frames between the music decoder (engine thread) and the mixer.
// Not synchronised itself: the mixer's lock guards it, and only copies happen under that lock.
// Internal to engine/audio.
#pragma once

#include <cstddef>
#include <vector>

namespace eng::audio {

class StreamRing {
public:
  explicit StreamRing(size_t capacityFrames)
      : data_(capacityFrames * 2), capacity_(capacityFrames) {}

  size_t size() const { return size_; }
  size_t space() const { return capacity_ - size_; }
  size_t capacity() const { return capacity_; }

  // Each returns the frames actually copied.
  size_t write(const float* in, size_t frames);
  size_t read(float* out, size_t frames);
  size_t peek(float* out, size_t frames) const; // like read, without consuming
  void clear() { head_ = size_ = 0; }

private:
  std::vector<float> data_;
  size_t capacity_;
  size_t head_ = 0; // first frame to read
  size_t size_ = 0;
};

} // namespace eng::audio

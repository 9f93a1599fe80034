// Image decoding off the engine thread: PNG bytes in memory to an RGBA32 surface and its alpha
// mask, on a small pool of worker threads. Every decode checks the header against ImageLimits
// before the decoder sees the bytes. Engine internals.
#pragma once

#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <vector>

struct SDL_Surface;

namespace eng {

using ImageBytes = std::shared_ptr<const std::vector<uint8_t>>;

struct DecodedImage {
  SDL_Surface* surface = nullptr; // RGBA32, owned by whoever takes it; null on failure
  std::vector<uint8_t> alpha;     // its alpha channel, rows top first
  std::string why;                // the reason when `surface` is null
};

// The alpha channel of an RGBA32 surface, one byte a texel, rows top first.
std::vector<uint8_t> alphaOf(const SDL_Surface* surface);
// Decodes `bytes` on the calling thread.
DecodedImage decodeImage(const std::vector<uint8_t>& bytes);
// A decode handed to the worker threads. take() gives the result, waiting for a worker that has
// started it, or decoding on the calling thread when none has yet: an image needed now does not
// queue behind images that are not. The surface must be freed by its taker.
class PendingImage {
public:
  PendingImage() = default;
  explicit PendingImage(ImageBytes bytes);
  bool valid() const { return job_ != nullptr; }
  DecodedImage take();
  // Drops the decode: skipped when no worker has started it, its result freed otherwise.
  void cancel();
  // Moves the decode ahead of every other waiting one: its image is about to be needed.
  void hurry();

private:
  struct Job;
  std::shared_ptr<Job> job_;
};
// The width and height a PNG file declares in its header; false for anything else.
bool pngSize(const std::vector<uint8_t>& bytes, int& width, int& height);

} // namespace eng

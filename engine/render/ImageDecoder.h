// Image decoding off the engine thread: PNG (or anything SDL_image reads) bytes in memory to an
// RGBA32 surface and its alpha mask, on a small pool of worker threads. Engine internals.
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
  std::string why;                // the reason when `surface` is null
};

// Decodes `bytes` on the calling thread.
DecodedImage decodeImage(const std::vector<uint8_t>& bytes);
// Decodes `bytes` on a worker thread. The future's surface must be freed by its taker.
std::future<DecodedImage> decodeImageAsync(ImageBytes bytes);
// The width and height a PNG file declares in its header; false for anything else.
bool pngSize(const std::vector<uint8_t>& bytes, int& width, int& height);

} // namespace eng

#include "engine/render/ImageDecoder.h"

#include "engine/core/Log.h"
#include "engine/core/WorkQueue.h"
#include "engine/render/ImageLimits.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#if !defined(__EMSCRIPTEN__)
#include <png.h>
#endif

#include <algorithm>
#include <atomic>
#include <cstring>

namespace eng {

namespace {

// What a decode makes without touching SDL, so workers share no SDL state (its pixel formats are
// process-wide objects): RGBA pixels, rows top first, and their alpha channel.
struct RawImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba, alpha;
  std::string why; // the reason when `rgba` is empty
};

RawImage decodeRaw(const std::vector<uint8_t>& bytes) {
  RawImage out;
  // The header is checked before the decoder allocates what it declares.
  if (!checkImageHeader(bytes, out.width, out.height, out.why)) return out;
  const size_t texels = size_t(out.width) * size_t(out.height);
#if defined(__EMSCRIPTEN__)
  // NOTE: the browser build has no workers (see decodeQueue): SDL_image decodes on the thread that
  // needs the image, and its pixels are copied out.
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
  SDL_Surface* loaded = rw ? IMG_LoadTyped_RW(rw, 1, "PNG") : nullptr;
  SDL_Surface* surface =
      loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
  if (loaded) SDL_FreeSurface(loaded);
  if (!surface || surface->w != out.width || surface->h != out.height) {
    out.why = format("cannot decode image: %s",
                     surface ? "size differs from its header" : IMG_GetError());
    if (surface) SDL_FreeSurface(surface);
    return out;
  }
  out.rgba.resize(texels * 4);
  for (int y = 0; y < out.height; ++y)
    std::memcpy(out.rgba.data() + size_t(y) * size_t(out.width) * 4,
                static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch,
                size_t(out.width) * 4);
  SDL_FreeSurface(surface);
#else
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    out.why = format("cannot decode image: %s", image.message);
    return out;
  }
  image.format = PNG_FORMAT_RGBA;
  out.rgba.resize(texels * 4);
  if (image.width != uint32_t(out.width) || image.height != uint32_t(out.height) ||
      !png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
    out.why = format("cannot decode image: %s", image.message);
    out.rgba = {};
    png_image_free(&image);
    return out;
  }
#endif
  out.alpha.resize(texels);
  for (size_t i = 0; i < texels; ++i)
    out.alpha[i] = out.rgba[i * 4 + 3];
  return out;
}

// The decoded pixels as an SDL surface, made on the calling thread (the engine's).
DecodedImage toSurface(RawImage raw) {
  DecodedImage out;
  if (raw.rgba.empty()) {
    out.why = raw.why;
    return out;
  }
  out.surface =
      SDL_CreateRGBSurfaceWithFormat(0, raw.width, raw.height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!out.surface) {
    out.why = format("cannot make a %d x %d image: %s", raw.width, raw.height, SDL_GetError());
    return out;
  }
  for (int y = 0; y < raw.height; ++y)
    std::memcpy(static_cast<uint8_t*>(out.surface->pixels) + y * out.surface->pitch,
                raw.rgba.data() + size_t(y) * size_t(raw.width) * 4, size_t(raw.width) * 4);
  out.alpha = std::move(raw.alpha);
  return out;
}

// The image decoders: a few threads, leaving a core for the engine. NOTE: the browser build has
// none: it decodes through SDL_image, whose surfaces share SDL's pixel formats, so every image is
// decoded by the thread that takes it, when it is first needed.
WorkQueue& decodeQueue() {
#if defined(__EMSCRIPTEN__)
  static auto* queue = new WorkQueue(0);
#else
  static auto* queue = new WorkQueue(std::min(4u, std::max(2u, usableCores()) - 1));
#endif
  return *queue;
}

} // namespace

std::vector<uint8_t> alphaOf(const SDL_Surface* surface) {
  std::vector<uint8_t> alpha(size_t(surface->w) * size_t(surface->h));
  for (int y = 0; y < surface->h; ++y) {
    const auto* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
    uint8_t* out = alpha.data() + size_t(y) * size_t(surface->w);
    for (int x = 0; x < surface->w; ++x)
      out[x] = row[x * 4 + 3];
  }
  return alpha;
}

DecodedImage decodeImage(const std::vector<uint8_t>& bytes) { return toSurface(decodeRaw(bytes)); }

struct PendingImage::Job {
  ImageBytes bytes;
  std::atomic<bool> claimed{false};
  std::promise<RawImage> result;
  std::future<RawImage> future = result.get_future();
  // Decodes unless someone else already has.
  void run() {
    if (claimed.exchange(true)) return;
    result.set_value(decodeRaw(*bytes));
    bytes.reset();
  }
};

PendingImage::PendingImage(ImageBytes bytes) : job_(std::make_shared<Job>()) {
  job_->bytes = std::move(bytes);
  decodeQueue().post([job = job_] { job->run(); });
}

void PendingImage::cancel() {
  if (!job_) return;
  // A worker that has started it finishes into a job no one holds any more.
  job_->claimed.exchange(true);
  job_.reset();
}

void PendingImage::hurry() {
  // Queued once more, in front; whichever copy runs first decodes, the other finds it claimed.
  if (job_ && !job_->claimed.load()) decodeQueue().post([job = job_] { job->run(); }, true);
}

DecodedImage PendingImage::take() {
  if (!job_) return {};
  job_->run();
  DecodedImage decoded = toSurface(job_->future.get());
  job_.reset();
  return decoded;
}

bool pngSize(const std::vector<uint8_t>& bytes, int& width, int& height) {
  uint32_t w = 0, h = 0;
  constexpr uint32_t kMax = 16384;
  if (!pngHeaderSize(bytes, w, h) || w == 0 || h == 0 || w > kMax || h > kMax) return false;
  width = int(w);
  height = int(h);
  return true;
}

} // namespace eng

#include "engine/render/ImageDecoder.h"

#include "engine/core/Log.h"
#include "engine/render/ImageLimits.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace eng {

namespace {

SDL_Surface* toRgba(SDL_Surface* surface) {
  if (!surface || surface->format->format == SDL_PIXELFORMAT_RGBA32) return surface;
  SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(surface);
  return converted;
}

// A few threads taking jobs in order. Made on first use and never destroyed: workers may still
// be waiting for work when the process exits.
class DecodePool {
public:
  static DecodePool& instance() {
    static auto* pool = new DecodePool();
    return *pool;
  }
  void post(std::function<void()> job, bool first = false) {
    if (workers_ == 0) return; // the taker decodes it
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (first)
        jobs_.push_front(std::move(job));
      else
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
  }

private:
  DecodePool() {
    // SDL_image loads its PNG library on first use; do that here, on one thread, before any
    // worker can race for it.
    IMG_Init(IMG_INIT_PNG);
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // NOTE: a browser build without threads has no workers: every image is decoded by the
    // thread that takes it, when it is first needed.
    unsigned count = 0;
#else
    unsigned cores = std::max(2u, std::thread::hardware_concurrency());
    unsigned count = std::min(4u, cores - 1);
#endif
    workers_ = count;
    for (unsigned i = 0; i < count; ++i)
      std::thread([this] { work(); }).detach();
  }
  void work() {
    for (;;) {
      std::function<void()> job;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [this] { return !jobs_.empty(); });
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      job();
    }
  }
  unsigned workers_ = 0;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
};

uint32_t bigEndian32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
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

DecodedImage decodeImage(const std::vector<uint8_t>& bytes) {
  DecodedImage out;
  // The header is checked before the decoder allocates what it declares.
  int width = 0, height = 0;
  if (!checkImageHeader(bytes, width, height, out.why)) return out;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
  SDL_Surface* surface = rw ? IMG_LoadTyped_RW(rw, 1, "PNG") : nullptr;
  if (!surface) {
    out.why = format("cannot decode image: %s", IMG_GetError());
    return out;
  }
  out.surface = toRgba(surface);
  if (out.surface)
    out.alpha = alphaOf(out.surface);
  else
    out.why = "cannot convert image";
  return out;
}

struct PendingImage::Job {
  ImageBytes bytes;
  std::atomic<bool> claimed{false};
  std::promise<DecodedImage> result;
  std::future<DecodedImage> future = result.get_future();
  // Decodes unless someone else already has.
  void run() {
    if (claimed.exchange(true)) return;
    result.set_value(decodeImage(*bytes));
    bytes.reset();
  }
};

PendingImage::PendingImage(ImageBytes bytes) : job_(std::make_shared<Job>()) {
  job_->bytes = std::move(bytes);
  DecodePool::instance().post([job = job_] { job->run(); });
}

void PendingImage::cancel() {
  if (!job_) return;
  if (job_->claimed.exchange(true)) {
    DecodedImage decoded = job_->future.get();
    if (decoded.surface) SDL_FreeSurface(decoded.surface);
  }
  job_.reset();
}

void PendingImage::hurry() {
  // Queued once more, in front; whichever copy runs first decodes, the other finds it claimed.
  if (job_ && !job_->claimed.load())
    DecodePool::instance().post([job = job_] { job->run(); }, true);
}

DecodedImage PendingImage::take() {
  if (!job_) return {};
  job_->run();
  DecodedImage decoded = job_->future.get();
  job_.reset();
  return decoded;
}

bool pngSize(const std::vector<uint8_t>& bytes, int& width, int& height) {
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // Signature, then the IHDR chunk: length, type, width, height (big-endian).
  if (bytes.size() < 24 || !std::equal(kSignature, kSignature + 8, bytes.begin())) return false;
  if (bigEndian32(&bytes[8]) != 13 || std::string(bytes.begin() + 12, bytes.begin() + 16) != "IHDR")
    return false;
  uint32_t w = bigEndian32(&bytes[16]), h = bigEndian32(&bytes[20]);
  constexpr uint32_t kMax = 16384;
  if (w == 0 || h == 0 || w > kMax || h > kMax) return false;
  width = int(w);
  height = int(h);
  return true;
}

} // namespace eng

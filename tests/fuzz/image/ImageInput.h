// One input through the image path, shared by the libFuzzer target and the corpus replay test:
// the bytes decoded at once and on a worker (as a texture's file is), and handed to the texture
// cache as an embedded image. Returns "" when every promise held, otherwise which one broke.
//
// Depends on eng_graphics.
#pragma once

#include "engine/render/ImageDecoder.h"
#include "engine/render/ImageLimits.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"

#include <SDL2/SDL.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

// An image decodes within the limits, with a mask of its size, or not at all with a reason.
inline std::string checkDecoded(const eng::DecodedImage& d) {
  if (!d.surface) return d.why.empty() ? "a failed decode gives no reason" : "";
  const SDL_Surface* s = d.surface;
  if (s->w <= 0 || s->h <= 0 || s->w > eng::ImageLimits::kMaxSide ||
      s->h > eng::ImageLimits::kMaxSide ||
      int64_t(s->w) * int64_t(s->h) > eng::ImageLimits::kMaxPixels)
    return "an image over the limits was decoded";
  if (s->format->format != SDL_PIXELFORMAT_RGBA32) return "a decoded image is not RGBA32";
  if (d.alpha.size() != size_t(s->w) * size_t(s->h))
    return "the alpha mask is not the image's size";
  return "";
}

inline std::string checkImage(std::string_view bytes) {
  auto file = std::make_shared<const std::vector<uint8_t>>(bytes.begin(), bytes.end());
  eng::DecodedImage now = eng::decodeImage(*file);
  std::string problem = checkDecoded(now);
  eng::DecodedImage later = eng::PendingImage(file).take();
  if (problem.empty()) problem = checkDecoded(later);
  if (problem.empty() && (now.surface == nullptr) != (later.surface == nullptr))
    problem = "a worker's decode differs from the engine thread's";
  if (problem.empty() && now.surface &&
      (now.surface->w != later.surface->w || now.surface->h != later.surface->h ||
       now.alpha != later.alpha))
    problem = "a worker's decode differs from the engine thread's";
  int w = 0, h = 0;
  std::string why;
  if (problem.empty() && now.surface &&
      (!eng::checkImageHeader(*file, w, h, why) || w != now.surface->w || h != now.surface->h))
    problem = "the image is not the size its header declares";
  if (now.surface) SDL_FreeSurface(now.surface);
  if (later.surface) SDL_FreeSurface(later.surface);
  if (!problem.empty()) return problem;

  // Through the cache, as a particle file's embedded image: never null, the checker on failure.
  auto& cache = eng::TextureCache::instance();
  eng::Texture* t = cache.addImageData("fuzz#image", *file);
  if (!t) return "the cache gave no texture";
  if (t->isPlaceholder() != (w == 0)) return "the cache disagrees with the decoder";
  cache.clear();
  return "";
}

} // namespace fuzz

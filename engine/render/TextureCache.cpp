#include "engine/render/TextureCache.h"

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/render/ImageDecoder.h"
#include "engine/render/ImageLimits.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace eng {

namespace {

// Decodes an image file in memory; null with the reason in `why`.
SDL_Surface* decode(const std::vector<uint8_t>& bytes, std::string& why) {
  DecodedImage decoded = decodeImage(bytes);
  why = decoded.why;
  return decoded.surface;
}

// Uploaded images let their pixels go, many of them decoded (so allocated) on the decoding
// threads, whose allocator arenas keep freed pages. Once a screenful has gone, the pages go back
// to the system: at a scene change, where a frame is long anyway, never inside a present.
void trimFreedPixels() {
#if defined(__GLIBC__)
  constexpr size_t kTrimBytes = size_t(8) << 20;
  static size_t freed = 0;
  freed += Texture::takeDroppedBytes();
  if (freed < kTrimBytes) return;
  malloc_trim(0);
  freed = 0;
#endif
}

} // namespace

TextureCache& TextureCache::instance() {
  // Never destroyed: textures may be released during process exit.
  static TextureCache* cache = [] {
    auto* c = new TextureCache();
    Director::instance().addSceneChangeHook([c] {
      c->purgeUnused();
      trimFreedPixels();
    });
    return c;
  }();
  return *cache;
}

Texture* TextureCache::get(const std::string& file) const {
  std::string path = files::fullPath(file);
  auto it = textures_.find(path.empty() ? file : path);
  return it == textures_.end() ? nullptr : it->second;
}

// The key must not be in the map yet, which both callers check first: assigning over an entry
// would lose the reference held on the old texture.
Texture* TextureCache::insert(const std::string& key, Texture* texture) {
  if (!texture) return nullptr;
  texture->retain();
  textures_[key] = texture;
  return texture;
}

Texture* TextureCache::addImage(const std::string& file) {
  std::string path = files::fullPath(file);
  const std::string& key = path.empty() ? file : path;
  if (auto it = textures_.find(key); it != textures_.end()) return it->second;

  std::string why;
  SDL_Surface* surface = nullptr;
  if (path.empty()) {
    why = "file not found";
  } else if (auto bytes = files::readAll(file)) {
    // A PNG's size is in its header: within the limits, the sprite can be laid out now and the
    // pixels decoded on a worker until the image is first drawn.
    int w = 0, h = 0;
    if (admit(*bytes, w, h, why)) {
      auto shared = std::make_shared<const std::vector<uint8_t>>(std::move(*bytes));
      if (Texture* texture = Texture::createDecoding(shared, w, h, file))
        return insert(key, texture);
      surface = decode(*shared, why);
    }
  } else {
    why = "cannot read file";
  }
  Texture* texture = surface ? Texture::createWithSurface(surface, file) : nullptr;
  if (!texture) {
    if (surface && why.empty()) why = "cannot convert image";
    assetError(file, why);
    texture = Texture::createPlaceholder(file);
  }
  return insert(key, texture);
}

void TextureCache::preload(const std::vector<std::string>& files) {
  for (const std::string& file : files)
    addImage(file);
}

Texture* TextureCache::addImageData(const std::string& key, const std::vector<uint8_t>& bytes) {
  if (auto it = textures_.find(key); it != textures_.end()) return it->second;
  std::string why;
  int w = 0, h = 0;
  SDL_Surface* surface = admit(bytes, w, h, why) ? decode(bytes, why) : nullptr;
  Texture* texture = surface ? Texture::createWithSurface(surface, key) : nullptr;
  if (!texture) {
    assetError(key, why.empty() ? "cannot convert image" : why);
    texture = Texture::createPlaceholder(key);
  }
  return insert(key, texture);
}

bool TextureCache::admit(const std::vector<uint8_t>& bytes, int& width, int& height,
                         std::string& why) const {
  if (!checkImageHeader(bytes, width, height, why)) return false;
  int64_t held = 0;
  for (const auto& [key, texture] : textures_)
    held += int64_t(texture->width()) * int64_t(texture->height());
  if (held + int64_t(width) * int64_t(height) > ImageLimits::kScreenPixels) {
    why = format("image of %d x %d would take the images held over the budget of %lld pixels",
                 width, height, static_cast<long long>(ImageLimits::kScreenPixels));
    return false;
  }
  return true;
}

size_t TextureCache::purgeUnused() {
  size_t dropped = 0;
  for (auto it = textures_.begin(); it != textures_.end();) {
    // A count of 1 is the cache's own reference, so no sprite or other holder remains.
    if (it->second->referenceCount() == 1) {
      it->second->release();
      it = textures_.erase(it);
      ++dropped;
    } else {
      ++it;
    }
  }
  return dropped;
}

void TextureCache::clear() {
  for (auto& [key, texture] : textures_)
    texture->release();
  textures_.clear();
}

} // namespace eng

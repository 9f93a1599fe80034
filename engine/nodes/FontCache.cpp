#include "engine/nodes/FontCache.h"

#include "engine/core/Files.h"
#include "engine/core/Log.h"

#include <SDL2/SDL_ttf.h>

namespace eng {

FontCache& FontCache::instance() {
  static FontCache* cache = new FontCache(); // never destroyed: labels may outlive main
  return *cache;
}

TTF_Font* FontCache::get(const std::string& file, int pointSize, int outline) {
  if (pointSize <= 0) pointSize = 1;
  std::string path = files::fullPath(file);
  const std::string& id = path.empty() ? file : path;
  Key key{id, pointSize, outline};
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  if (failed_.count(id)) return nullptr;

  auto fail = [&](const std::string& why) -> TTF_Font* {
    failed_.insert(id);
    assetError(file, why);
    return nullptr;
  };
  if (!TTF_WasInit() && TTF_Init() != 0) return fail(format("font engine: %s", TTF_GetError()));
  auto& bytes = bytes_[id];
  if (!bytes) {
    auto data = path.empty() ? std::nullopt : files::readAll(file);
    if (!data) {
      bytes_.erase(id);
      return fail(path.empty() ? "file not found" : "cannot read file");
    }
    bytes = std::make_shared<std::vector<uint8_t>>(std::move(*data));
  }
  // The font reads glyphs from these bytes for as long as it is open; the cache keeps them.
  SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), int(bytes->size()));
  TTF_Font* font = rw ? TTF_OpenFontRW(rw, 1, pointSize) : nullptr;
  if (!font) {
    // NOTE: the bytes stay: fonts of this file at other sizes may be reading them.
    return fail(format("not a font: %s", TTF_GetError()));
  }
  if (outline > 0) TTF_SetFontOutline(font, outline);
  fonts_[key] = font;
  return font;
}

int FontCache::textWidth(TTF_Font* font, const std::string& text) {
  if (!font || text.empty()) return 0;
  // Bounded, for a game that shows ever new text (a counter): forgetting costs only a remeasure.
  constexpr size_t kMaxWidths = 4096;
  auto key = std::make_pair(font, text);
  if (auto it = widths_.find(key); it != widths_.end()) return it->second;
  if (widths_.size() >= kMaxWidths) widths_.clear();
  int w = 0, h = 0;
  if (TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) w = 0;
  widths_.emplace(std::move(key), w);
  return w;
}

void FontCache::clear() {
  for (auto& [key, font] : fonts_)
    TTF_CloseFont(font);
  fonts_.clear();
  widths_.clear();
  bytes_.clear();
  failed_.clear();
}

} // namespace eng

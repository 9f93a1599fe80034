// One input through the font loader, shared by the libFuzzer target and the corpus replay test:
// the bytes as a font file in the search path, opened by the font cache at two sizes, with and
// without an outline, and a short text measured and drawn with each. Returns "" when every
// promise held, otherwise which one broke.
//
// Depends on eng_graphics.
#pragma once

#include "engine/core/Files.h"
#include "engine/nodes/FontCache.h"

#include <SDL2/SDL_ttf.h>

#include <cstdio>
#include <string>
#include <string_view>

namespace fuzz {

// `dir` is a scratch folder of the caller's, the only search path while the input is read.
inline std::string checkFont(std::string_view bytes, const std::string& dir) {
  const std::string file = "fuzz.ttf";
  if (std::FILE* f = std::fopen((dir + "/" + file).c_str(), "wb")) {
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (std::fclose(f) != 0 || !written) return "cannot write the font";
  } else {
    return "cannot write the font";
  }
  eng::files::setSearchPaths({dir});
  auto& cache = eng::FontCache::instance();
  std::string problem;
  for (auto [points, outline] : {std::pair{24, 0}, {60, 3}}) {
    TTF_Font* font = cache.get(file, points, outline);
    if (!font) continue; // not a font: one asset_error, no crash
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, "Pipit 123 \xc3\xa9", &w, &h) == 0 && (w < 0 || h < 0))
      problem = "a text measures below zero";
    if (SDL_Surface* s = TTF_RenderUTF8_Blended(font, "Pipit 123 \xc3\xa9", {255, 255, 255, 255}))
      SDL_FreeSurface(s);
  }
  cache.clear();
  eng::files::setSearchPaths({});
  return problem;
}

} // namespace fuzz

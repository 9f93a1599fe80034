// Open fonts shared by labels: one TTF_Font per file, point size and outline width, opened from
// the file's bytes (read once through eng::files). Engine thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace eng {

class FontCache {
public:
  static FontCache& instance();
  // The font, or null when the file cannot be read or is not a font (one asset_error per file).
  TTF_Font* get(const std::string& file, int pointSize, int outline = 0);
  // The width in pixels of `text` set in `font` (one of this cache's), 0 when it is empty or
  // cannot be measured. Remembered: shaping a line costs far more than finding it again, and
  // labels measure the same lines whenever a screen is built.
  int textWidth(TTF_Font* font, const std::string& text);
  // Closes every font (tests).
  void clear();

private:
  FontCache() = default;
  using Key = std::tuple<std::string, int, int>;
  std::map<std::string, std::shared_ptr<std::vector<uint8_t>>> bytes_; // by resolved path
  std::map<Key, TTF_Font*> fonts_;
  std::set<std::string> failed_;
  std::map<std::pair<TTF_Font*, std::string>, int> widths_;
};

} // namespace eng

// A libGDX-style texture atlas: pages (image files) and named regions on them.
//
// Reads both layouts (the legacy one with xy/size/orig/offset and the 4.0 one with
// bounds/offsets) with one key-based parser. Parsing never throws; a bad file gives an error.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace skel {

struct AtlasPage {
  std::string name; // image file, relative to the atlas file's folder
  int width = 0, height = 0;
  bool pma = false; // premultiplied alpha
};

struct AtlasRegion {
  std::string name;
  int page = 0;                 // index into Atlas::pages()
  int x = 0, y = 0;             // top-left on the page, pixels
  int width = 0, height = 0;    // packed size, in the image's own orientation
  int offsetX = 0, offsetY = 0; // whitespace stripped at the left and bottom
  int originalWidth = 0, originalHeight = 0;
  int degrees = 0; // stored turned this many degrees counter-clockwise (0, 90, 180, 270)
  int index = -1;
};

class Atlas {
public:
  // Parses atlas text. On failure returns null and sets `error`.
  static std::shared_ptr<Atlas> parse(std::string_view text, std::string* error);

  const std::vector<AtlasPage>& pages() const { return pages_; }
  const std::vector<AtlasRegion>& regions() const { return regions_; }
  // First region of that name, or null.
  const AtlasRegion* findRegion(std::string_view name) const;
  // Page sizes missing from the file are taken from the decoded image (the node does this).
  void setPageSize(int page, int width, int height);

  // Limit on accepted atlas text; larger input is refused before parsing.
  static constexpr size_t kMaxBytes = 4u << 20;

private:
  std::vector<AtlasPage> pages_;
  std::vector<AtlasRegion> regions_;
};

} // namespace skel

/*
 * Turns atlas text into pages and regions in one pass over its lines, and answers name lookups on
 * the result. A line without a colon opens a page or a region; a line with one fills in the latest
 * page or region, as the state says. The helpers split, trim and range-check the values, and the
 * first bad field abandons the whole atlas. Original sizes left out are filled in after the last
 * line.
 */
#include "skeleton/Atlas.h"

#include <algorithm>
#include <charconv>

namespace skel {
namespace {

// Carriage returns count as blank, so CRLF files parse alike. The result is a view into `s`, empty
// when all of it is blank.
std::string_view trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r' || s[b] == '\f' || s[b] == '\v'))
    ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\f' ||
                   s[e - 1] == '\v'))
    --e;
  return s.substr(b, e - b);
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Comma-separated values of a `key: value` line, trimmed.
std::vector<std::string_view> splitValues(std::string_view value) {
  // Holds at least one element, so callers may read values[0] unchecked: an empty value gives one
  // empty view, "a,,b" gives three.
  std::vector<std::string_view> out;
  while (true) {
    size_t comma = value.find(',');
    out.push_back(trim(value.substr(0, comma)));
    if (comma == std::string_view::npos) break;
    value.remove_prefix(comma + 1);
  }
  return out;
}

// Atlas numbers are pixel integers; anything unparsable or absurd is an error, not a wrap-around.
constexpr int kMaxPixels = 1 << 20;

bool toInt(std::string_view s, int& out) {
  int v = 0;
  // Overflow sets ec; the end check rejects trailing text, as in "12px". `out` is written only on
  // success.
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size() || v < -kMaxPixels || v > kMaxPixels)
    return false;
  out = v;
  return true;
}

// Values beyond `count` are ignored. On failure, leading items of `out` may already be written.
bool ints(const std::vector<std::string_view>& values, size_t count, int* out) {
  if (values.size() < count) return false;
  for (size_t i = 0; i < count; ++i)
    if (!toInt(values[i], out[i])) return false;
  return true;
}

} // namespace

std::shared_ptr<Atlas> Atlas::parse(std::string_view text, std::string* error) {
  auto fail = [&](size_t line, const char* what) -> std::shared_ptr<Atlas> {
    if (error) *error = "atlas line " + std::to_string(line) + ": " + what;
    return nullptr;
  };
  if (text.size() > kMaxBytes) return fail(0, "file too large");

  auto atlas = std::make_shared<Atlas>();
  enum class State { Start, PageFields, RegionFields } state = State::Start;
  bool expectPage = true;
  size_t lineNo = 0;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t nl = text.find('\n', pos);
    // A last line without a newline runs to the end of the text; pos then passes text.size() and
    // the loop stops.
    if (nl == std::string_view::npos) nl = text.size();
    std::string_view line = trim(text.substr(pos, nl - pos));
    pos = nl + 1;
    ++lineNo;

    if (line.empty()) {
      // Blank lines before the first page change nothing. Later ones make the next name a page,
      // and leaving RegionFields keeps a field that follows from landing on the last region.
      if (state != State::Start) expectPage = true;
      state = state == State::Start ? State::Start : State::PageFields;
      continue;
    }
    size_t colon = line.find(':');
    if (colon == std::string_view::npos) {
      // A name line: a page after a blank line (or at the start), otherwise a region.
      if (expectPage) {
        AtlasPage page;
        page.name = std::string(line);
        atlas->pages_.push_back(std::move(page));
        state = State::PageFields;
        expectPage = false;
      } else {
        AtlasRegion region;
        region.name = std::string(line);
        // Never -1: expectPage starts true, so the first name line has already made a page.
        region.page = int(atlas->pages_.size()) - 1;
        atlas->regions_.push_back(std::move(region));
        state = State::RegionFields;
      }
      continue;
    }
    std::string_view key = trim(line.substr(0, colon));
    auto values = splitValues(line.substr(colon + 1));
    if (state == State::Start) continue; // header lines before the first page
    int v[4] = {0, 0, 0, 0};

    if (state == State::PageFields) {
      AtlasPage& page = atlas->pages_.back();
      if (key == "size") {
        if (!ints(values, 2, v) || v[0] < 0 || v[1] < 0) return fail(lineNo, "bad page size");
        page.width = v[0];
        page.height = v[1];
      } else if (key == "pma") {
        page.pma = equalsIgnoreCase(values[0], "true");
      }
      continue; // format, filter, repeat, scale and anything newer: not needed here
    }

    AtlasRegion& region = atlas->regions_.back();
    bool ok = true;
    if (key == "xy") {
      ok = ints(values, 2, v);
      region.x = v[0], region.y = v[1];
    } else if (key == "size") {
      ok = ints(values, 2, v) && v[0] >= 0 && v[1] >= 0;
      region.width = v[0], region.height = v[1];
    } else if (key == "bounds") {
      ok = ints(values, 4, v) && v[2] >= 0 && v[3] >= 0;
      region.x = v[0], region.y = v[1], region.width = v[2], region.height = v[3];
    } else if (key == "offset") {
      ok = ints(values, 2, v);
      region.offsetX = v[0], region.offsetY = v[1];
    } else if (key == "orig") {
      ok = ints(values, 2, v) && v[0] >= 0 && v[1] >= 0;
      region.originalWidth = v[0], region.originalHeight = v[1];
    } else if (key == "offsets") {
      ok = ints(values, 4, v) && v[2] >= 0 && v[3] >= 0;
      region.offsetX = v[0], region.offsetY = v[1];
      region.originalWidth = v[2], region.originalHeight = v[3];
    } else if (key == "rotate") {
      if (equalsIgnoreCase(values[0], "true"))
        region.degrees = 90;
      else if (equalsIgnoreCase(values[0], "false"))
        region.degrees = 0;
      else if ((ok = ints(values, 1, v)))
        region.degrees = ((v[0] % 360) + 360) % 360;
    } else if (key == "index") {
      ok = ints(values, 1, v);
      region.index = v[0];
    }
    // The region may hold rejected values by now, but the atlas is dropped with it.
    if (!ok) return fail(lineNo, "bad region field");
    if (pos > text.size()) break;
  }
  // Waits until all lines are read, since fields may come in any order. A region with bounds
  // 2,2,64,32 and no original size gets 64 by 32.
  for (AtlasRegion& r : atlas->regions_)
    if (r.originalWidth == 0 && r.originalHeight == 0) {
      r.originalWidth = r.width;
      r.originalHeight = r.height;
    }
  if (atlas->pages_.empty()) return fail(lineNo, "no page");
  return atlas;
}

const AtlasRegion* Atlas::findRegion(std::string_view name) const {
  for (const AtlasRegion& r : regions_)
    if (r.name == name) return &r;
  return nullptr;
}

void Atlas::setPageSize(int page, int width, int height) {
  // An index outside the page list is ignored.
  if (page < 0 || page >= int(pages_.size())) return;
  pages_[page].width = width;
  pages_[page].height = height;
}

} // namespace skel

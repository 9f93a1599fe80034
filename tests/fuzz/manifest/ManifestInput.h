// One input through the asset generator's manifest reader, shared by the libFuzzer target and
// the corpus replay test. The bytes before the first NUL become sizes.txt, the rest entries.txt
// (without a NUL, a one-row sizes.txt and the whole input as entries.txt); the folder is loaded.
// Returns "" when every promise held, otherwise which one broke.
//
// Depends on assetmanifest.
#pragma once

#include "tools/assetgen/Manifest.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace fuzz {

inline bool writeWhole(const std::string& path, std::string_view bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && written;
}

// `dir` is a scratch folder of the caller's.
inline std::string checkManifest(std::string_view bytes, const std::string& dir) {
  size_t nul = bytes.find('\0');
  std::string_view sizes = nul == std::string_view::npos ? "bg 1366 768\n" : bytes.substr(0, nul);
  std::string_view entries = nul == std::string_view::npos ? bytes : bytes.substr(nul + 1);
  if (!writeWhole(dir + "/sizes.txt", sizes) || !writeWhole(dir + "/entries.txt", entries))
    return "cannot write the manifest";
  assetgen::Manifest m;
  bool ok = m.load(dir);
  if (ok != m.errors.empty()) return "load() disagrees with its errors";
  for (const assetgen::Item& item : m.items) {
    if (item.file.empty()) return "an item without a file name";
    if (item.where.empty()) return "an item that does not say where it came from";
    (void)m.sizeOf(item);
    (void)item.number("scale", 1.0);
  }
  return "";
}

} // namespace fuzz

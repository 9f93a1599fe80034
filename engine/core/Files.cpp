/*
 * Resolves names to regular files through process-wide directory settings and reads them whole.
 * exists(), readAll() and readText() all go through fullPath(), which tries the directories from
 * searchPaths() in order until one holds the file. Nothing is cached: a lookup uses the
 * directories set at that moment, so the setters have to run first.
 */
#include "engine/core/Files.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace eng::files {
namespace {
std::string gWritable;
std::string gAssets;
std::vector<std::string> gSearch;

// Compares whole path components: "a..b/c" passes, while "a/../b" is refused even though it would
// stay inside.
bool climbsOut(const std::string& name) {
  std::filesystem::path p(name);
  for (const auto& part : p)
    if (part == "..") return true;
  return false;
}

bool isFile(const std::string& path) {
  std::error_code ec;
  // With an error_code a failed query yields false instead of throwing.
  return std::filesystem::is_regular_file(path, ec);
}
} // namespace

void setWritableDir(const std::string& dir) { gWritable = dir; }
const std::string& writableDir() { return gWritable; }
void setAssetDir(const std::string& dir) { gAssets = dir; }
const std::string& assetDir() { return gAssets; }

void setSearchPaths(const std::vector<std::string>& dirs) { gSearch = dirs; }

std::vector<std::string> searchPaths() {
  std::vector<std::string> all = gSearch;
  // The writable directory is only a default: once setSearchPaths() gives a non-empty list, it is
  // searched only if listed there.
  if (gSearch.empty() && !gWritable.empty()) all.push_back(gWritable);
  if (!gAssets.empty()) all.push_back(gAssets);
  return all;
}

std::string join(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

std::string dirName(const std::string& path) {
  auto slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string fullPath(const std::string& name) {
  if (name.empty()) return {};
  if (name.front() == '/') return isFile(name) ? name : std::string();
  if (climbsOut(name)) return {};
  for (const auto& dir : searchPaths()) {
    std::string candidate = join(dir, name);
    if (isFile(candidate)) return candidate;
  }
  return {};
}

bool exists(const std::string& name) { return !fullPath(name).empty(); }

std::optional<std::vector<uint8_t>> readAll(const std::string& name, size_t maxBytes) {
  std::string path = fullPath(name);
  if (path.empty()) return std::nullopt;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return std::nullopt;
  std::vector<uint8_t> data;
  uint8_t buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
    // Checked before appending, so data never exceeds maxBytes. A file of exactly maxBytes is
    // accepted; a larger one gives nullopt, not a truncated prefix.
    if (data.size() + n > maxBytes) {
      std::fclose(f);
      return std::nullopt;
    }
    data.insert(data.end(), buf, buf + n);
  }
  // fread returns 0 at the end and on an error alike; ferror tells them apart and has to be asked
  // before fclose.
  bool bad = std::ferror(f) != 0;
  std::fclose(f);
  if (bad) return std::nullopt;
  return data;
}

std::optional<std::string> readText(const std::string& name, size_t maxBytes) {
  auto data = readAll(name, maxBytes);
  if (!data) return std::nullopt;
  return std::string(data->begin(), data->end());
}

bool makeDirs(const std::string& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  // create_directories also returns false when the directory was already there, so the answer
  // comes from a separate check.
  return std::filesystem::is_directory(dir, ec);
}

} // namespace eng::files

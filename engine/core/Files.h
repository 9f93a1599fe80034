// Finding and reading files.
//
// A name is looked up in the search paths in order (by default: the writable directory, then
// the asset pack); absolute paths are used as they are. Names are not allowed to climb out of a
// search path ("..") — a name from a data file can only name a file inside the pack.
// Engine thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace eng::files {

void setWritableDir(const std::string& dir);
const std::string& writableDir();
void setAssetDir(const std::string& dir);
const std::string& assetDir();
// Directories searched before the asset pack; the asset pack is always searched last.
void setSearchPaths(const std::vector<std::string>& dirs);
std::vector<std::string> searchPaths();

// Full path of the first match, or empty when no search path has the file.
std::string fullPath(const std::string& name);
bool exists(const std::string& name);
// The whole file, or nullopt when it cannot be found or read. `maxBytes` caps what is read.
std::optional<std::vector<uint8_t>> readAll(const std::string& name, size_t maxBytes = size_t(256)
                                                                                       << 20);
std::optional<std::string> readText(const std::string& name, size_t maxBytes = size_t(64) << 20);
// Directory part of a path ("a/b/c.png" -> "a/b"), "" for a bare name.
std::string dirName(const std::string& path);
// Joins a directory and a relative name.
std::string join(const std::string& dir, const std::string& name);
// Creates a directory and its parents; true when it exists afterwards.
bool makeDirs(const std::string& dir);

} // namespace eng::files

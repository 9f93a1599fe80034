// A scratch folder of one fuzzing process ("pipit-fuzz-NAME-PID" in the temporary directory), so
// parallel jobs keep their own files; it is removed when the process exits.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace fuzz {

inline std::string scratchDir(const char* name) {
  static std::string dir;
  dir = (std::filesystem::temp_directory_path() /
         ("pipit-fuzz-" + std::string(name) + "-" + std::to_string(getpid())))
            .string();
  std::filesystem::create_directories(dir);
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  });
  return dir;
}

} // namespace fuzz

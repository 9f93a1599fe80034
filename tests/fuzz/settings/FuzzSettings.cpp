// libFuzzer target: the settings store reading the input as its file, then a flush and a reload.
#include "fuzz/settings/SettingsInput.h"

#include "engine/core/Log.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // One folder per fuzzing process, so parallel jobs keep their own store.
  static const std::string dir = [] {
    eng::setStderrLevel(eng::LogLevel::Error);
    std::string d = (std::filesystem::temp_directory_path() /
                     ("pipit-fuzz-settings-" + std::to_string(getpid())))
                        .string();
    std::filesystem::create_directories(d);
    return d;
  }();
  std::string problem = fuzz::checkSettings({reinterpret_cast<const char*>(data), size}, dir);
  if (!problem.empty()) {
    std::fprintf(stderr, "settings: %s\n", problem.c_str());
    std::abort();
  }
  return 0;
}

// libFuzzer target: the settings store reading the input as its file, then a flush and a reload.
#include "fuzz/ScratchDir.h"
#include "fuzz/settings/SettingsInput.h"

#include "engine/core/Log.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dir = [] {
    eng::setStderrLevel(eng::LogLevel::Error);
    return fuzz::scratchDir("settings");
  }();
  std::string problem = fuzz::checkSettings({reinterpret_cast<const char*>(data), size}, dir);
  if (!problem.empty()) {
    std::fprintf(stderr, "settings: %s\n", problem.c_str());
    std::abort();
  }
  return 0;
}

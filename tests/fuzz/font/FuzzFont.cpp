// libFuzzer target: the font loader on a file holding the input, measured and drawn at two sizes.
#include "fuzz/ScratchDir.h"
#include "fuzz/font/FontInput.h"

#include "engine/core/Log.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dir = [] {
    eng::setStderrLevel(eng::LogLevel::Error);
    eng::setLogSink([](eng::LogLevel, const char*, const std::string&) {});
    return fuzz::scratchDir("font");
  }();
  std::string problem = fuzz::checkFont({reinterpret_cast<const char*>(data), size}, dir);
  if (!problem.empty()) {
    std::fprintf(stderr, "font: %s\n", problem.c_str());
    std::abort();
  }
  return 0;
}

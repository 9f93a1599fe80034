// libFuzzer target: the image path (PNG headers and data) on the engine thread, on a worker and
// through the texture cache.
#include "fuzz/image/ImageInput.h"

#include "engine/core/Log.h"
#include "engine/core/Ref.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    eng::setStderrLevel(eng::LogLevel::Error);
    eng::setLogSink([](eng::LogLevel, const char*, const std::string&) {});
    return true;
  }();
  (void)quiet;
  std::string problem = fuzz::checkImage({reinterpret_cast<const char*>(data), size});
  eng::ReleasePool::instance().drain();
  if (!problem.empty()) {
    std::fprintf(stderr, "image: %s\n", problem.c_str());
    std::abort();
  }
  return 0;
}

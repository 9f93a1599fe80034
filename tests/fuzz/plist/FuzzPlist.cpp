// libFuzzer target: the property-list reader and the base64/inflate decoders on raw bytes.
#include "fuzz/plist/PlistInput.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (eng::setStderrLevel(eng::LogLevel::Error), true);
  (void)quiet;
  std::string problem = fuzz::checkPlist({reinterpret_cast<const char*>(data), size});
  if (!problem.empty()) {
    std::fprintf(stderr, "plist: %s\n", problem.c_str());
    std::abort();
  }
  return 0;
}

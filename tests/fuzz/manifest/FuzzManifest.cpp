// libFuzzer target: the asset generator's manifest reader on a folder made from the input.
#include "fuzz/ScratchDir.h"
#include "fuzz/manifest/ManifestInput.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dir = fuzz::scratchDir("manifest");
  std::string problem = fuzz::checkManifest({reinterpret_cast<const char*>(data), size}, dir);
  if (!problem.empty()) {
    std::fprintf(stderr, "manifest: %s\n", problem.c_str());
    std::abort();
  }
  return 0;
}

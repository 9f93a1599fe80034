// libFuzzer target: the skeleton JSON and atlas loaders, and posing what loads.
#include "fuzz/skeleton/SkeletonInput.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  static bool quiet = (skel::setWarningHandler([](const std::string&) {}), true);
  (void)quiet;
  fuzz::exerciseSkeleton({reinterpret_cast<const char*>(bytes), size});
  return 0;
}

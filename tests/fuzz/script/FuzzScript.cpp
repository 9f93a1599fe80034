// libFuzzer target: the driver's script parser.
#include "fuzz/script/ScriptInput.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Passes the raw bytes to the script check and aborts on a reported problem, so libFuzzer keeps
// that input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string problem = fuzz::checkScript({reinterpret_cast<const char*>(data), size});
  if (!problem.empty()) {
    std::fprintf(stderr, "script: %s\n", problem.c_str());
    std::abort();
  }
  return 0;
}

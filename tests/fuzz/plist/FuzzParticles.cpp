// libFuzzer target: the particle loader on a file holding the input, then a short run and a
// draw of the system it makes.
#include "fuzz/ScratchDir.h"
#include "fuzz/plist/PlistInput.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = [] {
    eng::setStderrLevel(eng::LogLevel::Error);
    return fuzz::scratchDir("particles") + "/effect.plist";
  }();
  static std::unique_ptr<eng::Renderer> renderer = [] {
    auto r = eng::createRenderer({eng::RenderBackendKind::Software, nullptr, 32, 32, false});
    if (r) r->setDesignSize(32, 32);
    return r;
  }();
  std::string problem =
      fuzz::checkParticles({reinterpret_cast<const char*>(data), size}, path, renderer.get());
  if (!problem.empty()) {
    std::fprintf(stderr, "particles: %s\n", problem.c_str());
    std::abort();
  }
  return 0;
}

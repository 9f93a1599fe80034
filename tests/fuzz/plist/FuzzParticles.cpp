// libFuzzer target: the particle loader on a file holding the input, then a short run and a
// draw of the system it makes.
#include "fuzz/plist/PlistInput.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // One file per fuzzing process, so parallel jobs do not overwrite each other's input.
  static const std::string path = [] {
    eng::setStderrLevel(eng::LogLevel::Error);
    std::string dir = (std::filesystem::temp_directory_path() /
                       ("pipit-fuzz-particles-" + std::to_string(getpid())))
                          .string();
    std::filesystem::create_directories(dir);
    return dir + "/effect.plist";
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

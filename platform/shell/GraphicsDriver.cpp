#include "platform/shell/GraphicsDriver.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <link.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define PIPIT_PIN_DRIVER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define PIPIT_PIN_DRIVER 1
#endif
#endif

namespace pipit::shell {
namespace {
#ifdef PIPIT_PIN_DRIVER
// The libraries of a GL stack: the dispatch layers, the vendor library, the DRI/gallium driver
// and the compiler it loads.
constexpr const char* kDriverParts[] = {"libEGL",        "libGLES",  "libGLX",  "libGL.",
                                        "libGLdispatch", "libglapi", "_dri.so", "libgallium",
                                        "libLLVM",       "libgbm"};

int pin(dl_phdr_info* info, size_t, void*) {
  const char* name = info->dlpi_name;
  if (!name || !*name) return 0;
  for (const char* part : kDriverParts)
    if (std::strstr(name, part)) {
      // NOLOAD finds the library already mapped; NODELETE keeps it so after the last dlclose.
      if (void* handle = dlopen(name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE)) (void)handle;
      break;
    }
  return 0;
}

// Loaded ahead and never unloaded: the vendor library and the DRI driver, which Mesa opens and
// closes with each display, so SDL's first try at a display would unload them before pin() runs.
void preload() {
  for (const char* soname : {"libEGL.so.1", "libEGL_mesa.so.0", "libGLESv2.so.2"})
    dlopen(soname, RTLD_LAZY | RTLD_NODELETE);
  std::vector<std::string> dirs;
  if (const char* env = std::getenv("LIBGL_DRIVERS_PATH")) dirs.push_back(env);
  for (const char* d : {"/usr/lib/x86_64-linux-gnu/dri", "/usr/lib/aarch64-linux-gnu/dri",
                        "/usr/lib64/dri", "/usr/lib/dri"})
    dirs.push_back(d);
  for (const std::string& dir : dirs)
    if (dlopen((dir + "/swrast_dri.so").c_str(), RTLD_LAZY | RTLD_NODELETE)) break;
}
#endif
} // namespace

void keepGraphicsDriverLoaded() {
#ifdef PIPIT_PIN_DRIVER
  static bool preloaded = (preload(), true);
  (void)preloaded;
  dl_iterate_phdr(pin, nullptr);
#endif
}

} // namespace pipit::shell

// The browser's pack parts (engine/core/PackParts.h): before the start the page names the parts
// it is still fetching; it reports each as it arrives. While the game waits for one (a play mode
// opened early), the page shows its wait.
#include "engine/core/PackParts.h"

#include <emscripten.h>

extern "C" {

EMSCRIPTEN_KEEPALIVE void pipit_web_part_pending(const char* part) {
  eng::pack::setWaitHook([](bool waiting) {
    EM_ASM(
        {
          if (Module.pipitWaiting) Module.pipitWaiting($0);
        },
        waiting ? 1 : 0);
  });
  eng::pack::setPending(part ? part : "");
}

EMSCRIPTEN_KEEPALIVE void pipit_web_part_arrived(const char* part) {
  eng::pack::arrived(part ? part : "");
}

} // extern "C"

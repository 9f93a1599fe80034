// The real game behind the shells' hooks.
#include "platform/main/GameHooks.h"

#include "Classes/app/GameApp.h"
#include "Classes/app/Globals.h"
#include "Classes/app/Screen.h"
#include "platform/headless/Tour.h"

namespace pipit::shell {

// makeHost stays unset, so the headless driver installs the host that --host names.
GameHooks gameHooks() {
  GameHooks h;
  h.nativeInit = [](void* env) { pipit_native_init(env); };
  h.resetForLaunch = [] { resetGlobalsForLaunch(); };
  // Read when called, not when the hooks are built, which main() does before the game starts.
  h.isTall = [] { return isIphone5; };
  h.tourScript = [] { return headless::tourScript(); };
  h.subScreen = [] { return runningSubScreen(); };
  return h;
}

} // namespace pipit::shell

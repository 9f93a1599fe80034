// What the shells need of the game: its native entry and a few launch-time answers.
// Kept as plain hooks so the shells can also run a stand-in (tests of the driver itself).
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace eng::host {
class Host;
}

namespace pipit::shell {

struct GameHooks {
  // The native initialisation entry: creates the application object (once per process).
  std::function<void(void* nativeEnv)> nativeInit;
  // Puts the game's process-wide state back to what a fresh launch has (in-process test runs).
  std::function<void()> resetForLaunch;
  // Whether the game decided the screen is tall (read after start-up, for the `start` event).
  std::function<bool()> isTall;
  // The built-in tour: a script that visits every screen and takes screenshots.
  std::function<std::string()> tourScript;
  // When set, the host the headless driver installs at each start instead of the one --host
  // names (a Java host's, when the game runs inside a virtual machine). Called on the engine
  // thread.
  std::function<std::unique_ptr<eng::host::Host>()> makeHost;
  // The part of the running screen that is shown (a board, a scene, an instrument); "" when the
  // screen has no parts. --profile files frames under "Screen/part".
  std::function<std::string()> subScreen;
};

} // namespace pipit::shell

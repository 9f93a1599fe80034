// The pipit executable: the desktop window, or the headless script driver.
#include "engine/core/Log.h"
#include "platform/app/Launch.h"
#include "platform/app/Options.h"
#include "platform/app/Shell.h"

#include <cstdio>
#include <cstdlib>

// Returns 2 with the usage on stderr when the arguments do not parse, 0 with the usage on stdout
// for help, and otherwise what the shell returns. Defaults are applied after parsing, just before
// the run.
int main(int argc, char** argv) {
  pipit::shell::Options options;
  std::string error;
  if (!pipit::shell::parseOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "pipit: %s\n%s", error.c_str(), pipit::shell::usage());
    return 2;
  }
  if (options.help) {
    std::fputs(pipit::shell::usage(), stdout);
    return 0;
  }
  pipit::shell::applyDefaults(options, PIPIT_DEFAULT_ASSETS);
  return pipit::shell::runShell(options, pipit::shell::gameHooks());
}

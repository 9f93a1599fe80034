// The pipit executable: the desktop window, or the headless script driver.
#include "platform/main/GameHooks.h"
#include "platform/main/Shell.h"
#include "platform/shell/CommandLine.h"

int main(int argc, char** argv) {
  pipit::shell::Options options;
  int rc = pipit::shell::readCommandLine(argc, argv, PIPIT_DEFAULT_ASSETS, options);
  if (rc >= 0) return rc;
  return pipit::shell::runShell(options, pipit::shell::gameHooks());
}

/*
 * Parses argv, then answers --help, then fills in defaults, so a run that stops here never
 * consults the environment.
 */
#include "platform/shell/CommandLine.h"

#include <cstdio>

namespace pipit::shell {

int readCommandLine(int argc, char** argv, const std::string& builtAssets, Options& options) {
  std::string error;
  if (!parseOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "pipit: %s\n%s", error.c_str(), usage());
    return 2;
  }
  // Tested after parsing, so a bad option beside --help still exits 2.
  if (options.help) {
    std::fputs(usage(), stdout);
    return 0;
  }
  applyDefaults(options, builtAssets);
  return -1;
}

} // namespace pipit::shell

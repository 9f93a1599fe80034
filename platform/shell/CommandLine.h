// The command line as the pipit executable and the library's Java entry both take it: options
// parsed, the usage printed where it belongs, the environment's defaults filled in.
#pragma once

#include "platform/shell/Options.h"

#include <string>

namespace pipit::shell {

// Returns -1 when the run may go on with `options`; otherwise the exit status: 2 for a bad
// command line (the message and the usage on stderr), 0 for --help (the usage on stdout).
int readCommandLine(int argc, char** argv, const std::string& builtAssets, Options& options);

} // namespace pipit::shell

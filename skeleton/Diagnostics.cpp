/*
 * Routes each warning to one function-local handler, created on first use, or to stderr while that
 * handler is empty.
 */
#include "skeleton/Diagnostics.h"

#include <cstdio>

namespace skel {
namespace {
WarningHandler& handler() {
  static WarningHandler h;
  return h;
}
} // namespace

void setWarningHandler(WarningHandler h) { handler() = std::move(h); }

void warn(const std::string& text) {
  if (handler())
    handler()(text);
  else
    std::fprintf(stderr, "skel: %s\n", text.c_str());
}

} // namespace skel

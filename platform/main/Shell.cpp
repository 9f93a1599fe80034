#include "platform/main/Shell.h"

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "platform/desktop/DesktopShell.h"
#include "platform/headless/Driver.h"
#include "platform/headless/Script.h"
#include "platform/shell/TraceOutput.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace pipit::shell {
namespace {
bool hasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

int runHeadless(const Options& options, const GameHooks& hooks) {
  headless::Driver driver(options, hooks);
  if (options.monkey) {
    int rc = driver.runMonkey(options.monkey, options.seed);
    if (rc != 0) std::fprintf(stderr, "pipit: monkey: %s\n", driver.error().c_str());
    return rc;
  }
  if (options.script.empty()) {
    int rc = driver.runTour();
    if (rc != 0) std::fprintf(stderr, "pipit: tour: %s\n", driver.error().c_str());
    return rc;
  }
  std::string text, why;
  if (!headless::readScriptText(options.script, text, why)) {
    std::fprintf(stderr, "pipit: cannot read script %s: %s\n", options.script.c_str(), why.c_str());
    return 1;
  }
  int rc = driver.run(text);
  if (rc != 0)
    std::fprintf(stderr, "pipit: %s: %s\n", options.script.c_str(), driver.error().c_str());
  return rc;
}
} // namespace

int runShell(const Options& options, const GameHooks& hooks) {
  TraceOutput trace(options.trace);
  if (!trace.ok()) {
    // NOTE: a run whose trace cannot be written fails at once rather than run without it, so a
    // caller that reads the trace never mistakes a missing file for a quiet run.
    std::fprintf(stderr, "pipit: cannot write the trace to %s: %s\n", options.trace.c_str(),
                 trace.why().c_str());
    return 1;
  }
  int rc = 0;
  if (options.headless) {
    rc = runHeadless(options, hooks);
  } else if (!hasDisplay()) {
    std::fprintf(stderr, "pipit: no display; running %s headless instead\n",
                 options.script.empty() ? "the tour" : options.script.c_str());
    Options o = options;
    o.headless = true;
    if (!o.hostGiven) o.host = HostKind::Recording;
    if (o.out == ".") o.out = "tour";
    if (!o.recordSession.empty())
      std::fprintf(stderr, "pipit: --record-session is written only in a window; %s is not\n",
                   o.recordSession.c_str());
    rc = runHeadless(o, hooks);
  } else {
    rc = runDesktop(options, hooks);
  }
  // NOTE: a trace that lost lines on the way (a full disk) fails the run as one that could not
  // be opened does: its reader would take the missing lines for events that never happened.
  if (!trace.close()) {
    std::fprintf(stderr, "pipit: cannot write the trace to %s: %s\n",
                 options.trace == "-" ? "standard output" : options.trace.c_str(),
                 trace.why().c_str());
    return 1;
  }
  return rc;
}

} // namespace pipit::shell

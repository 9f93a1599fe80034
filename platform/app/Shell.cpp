#include "platform/app/Shell.h"

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "platform/app/DesktopShell.h"
#include "platform/headless/Driver.h"
#include "platform/headless/Script.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace pipit::shell {
namespace {
// Installs the --trace sink for the lifetime of a run.
class TraceOutput {
public:
  explicit TraceOutput(const std::string& where) : where_(where) {
    if (where.empty()) return;
    if (where == "-") {
      out_ = stdout;
    } else {
      file_ = std::fopen(where.c_str(), "wb");
      out_ = file_;
      if (!file_) why_ = std::strerror(errno);
    }
    if (out_)
      id_ = eng::trace::addSink([out = out_](const std::string& line) {
        std::fwrite(line.data(), 1, line.size(), out);
        std::fputc('\n', out);
      });
  }
  // False when a trace was asked for and its file cannot be written; why() says why.
  bool ok() const { return where_.empty() || out_; }
  const std::string& why() const { return why_; }
  ~TraceOutput() {
    if (id_) eng::trace::removeSink(id_);
    if (out_) std::fflush(out_);
    if (file_) std::fclose(file_);
  }

private:
  std::string where_, why_;
  std::FILE* file_ = nullptr;
  std::FILE* out_ = nullptr;
  int id_ = 0;
};

bool hasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

int runHeadless(const Options& options, const GameHooks& hooks) {
  headless::Driver driver(options, hooks);
  if (options.script.empty()) return driver.runTour();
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
  if (options.headless) return runHeadless(options, hooks);
  if (!hasDisplay()) {
    std::fprintf(stderr, "pipit: no display; running %s headless instead\n",
                 options.script.empty() ? "the tour" : options.script.c_str());
    Options o = options;
    o.headless = true;
    if (!o.hostGiven) o.host = HostKind::Recording;
    if (o.out == ".") o.out = "tour";
    return runHeadless(o, hooks);
  }
  return runDesktop(options, hooks);
}

} // namespace pipit::shell

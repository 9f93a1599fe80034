#include "platform/app/Shell.h"

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "platform/app/DesktopShell.h"
#include "platform/headless/Driver.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>

namespace pipit::shell {
namespace {
// Installs the --trace sink for the lifetime of a run.
class TraceOutput {
public:
  explicit TraceOutput(const std::string& where) {
    if (where.empty()) return;
    if (where == "-") {
      out_ = stdout;
    } else {
      file_ = std::fopen(where.c_str(), "wb");
      out_ = file_;
      if (!file_) ENG_LOGE("shell", "cannot write the trace to %s", where.c_str());
    }
    if (out_)
      id_ = eng::trace::addSink([out = out_](const std::string& line) {
        std::fwrite(line.data(), 1, line.size(), out);
        std::fputc('\n', out);
      });
  }
  ~TraceOutput() {
    if (id_) eng::trace::removeSink(id_);
    if (out_) std::fflush(out_);
    if (file_) std::fclose(file_);
  }

private:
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
  std::string text;
  if (options.script == "-") {
    text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  } else {
    std::ifstream in(options.script, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "pipit: cannot read script %s\n", options.script.c_str());
      return 1;
    }
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  int rc = driver.run(text);
  if (rc != 0) std::fprintf(stderr, "pipit: %s: %s\n", options.script.c_str(), driver.error().c_str());
  return rc;
}
} // namespace

int runShell(const Options& options, const GameHooks& hooks) {
  TraceOutput trace(options.trace);
  if (options.headless) return runHeadless(options, hooks);
  if (!hasDisplay()) {
    std::fprintf(stderr, "pipit: no display; running the tour headless instead\n");
    Options o = options;
    o.headless = true;
    if (!o.hostGiven) o.host = HostKind::Recording;
    if (o.out == ".") o.out = "tour";
    return runHeadless(o, hooks);
  }
  return runDesktop(options, hooks);
}

} // namespace pipit::shell

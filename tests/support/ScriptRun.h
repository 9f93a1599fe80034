// Runs a driver script in-process and keeps what it produced: the trace lines and the dumps.
// Used by the game's behaviour tests and the driver's own tests (link `platform` and simdjson).
#pragma once

#include "engine/core/Trace.h"
#include "platform/headless/Driver.h"
#include "platform/main/GameHooks.h"
#include "platform/shell/Options.h"

#include <simdjson.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace pipit::test {

struct ScriptResult {
  int rc = 0;
  std::string error;
  std::vector<std::string> trace;
  std::map<std::string, std::string> dumps;
  std::string outDir;

  // Trace lines of one event kind, in order.
  std::vector<std::string> events(const std::string& ev) const {
    std::vector<std::string> out;
    std::string needle = "\"ev\":\"" + ev + "\"";
    for (const auto& line : trace)
      if (line.find(needle) != std::string::npos) out.push_back(line);
    return out;
  }
  // Trace lines of one event kind that also contain `text`.
  std::vector<std::string> events(const std::string& ev, const std::string& text) const {
    std::vector<std::string> out;
    for (const auto& line : events(ev))
      if (line.find(text) != std::string::npos) out.push_back(line);
    return out;
  }
  size_t count(const std::string& ev, const std::string& text = "") const {
    return events(ev, text).size();
  }
};

// A fresh temporary directory per call.
inline std::string freshTempDir(const char* what) {
  static std::atomic<int> counter{0};
  std::string dir = std::filesystem::temp_directory_path().string() + "/pipit-test-" +
                    std::to_string(::getpid()) + "-" + what + "-" + std::to_string(counter++);
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

inline shell::Options testOptions() {
  shell::Options o;
  o.headless = true;
  o.renderer = shell::RendererKind::Software;
  o.host = shell::HostKind::Recording;
  o.hostGiven = true;
  o.assets = PIPIT_ASSET_DIR;
  o.data = freshTempDir("data");
  o.out = freshTempDir("out");
  return o;
}

inline ScriptResult runScript(const std::string& script, shell::Options options = testOptions(),
                              shell::GameHooks hooks = shell::gameHooks()) {
  ScriptResult r;
  r.outDir = options.out;
  int sink = eng::trace::addSink([&r](const std::string& line) { r.trace.push_back(line); });
  {
    headless::Driver driver(options, hooks);
    r.rc = driver.run(script);
    r.error = driver.error();
    r.dumps = driver.dumps();
  }
  eng::trace::removeSink(sink);
  return r;
}

// Parses one JSON document (a trace line or a dump); the parser must outlive the element.
inline simdjson::dom::element parseJson(simdjson::dom::parser& parser, const std::string& text) {
  return parser.parse(text);
}

} // namespace pipit::test

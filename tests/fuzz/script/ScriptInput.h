// One input through the driver's script parser, shared by the libFuzzer target and the corpus
// replay test. Returns "" when the parser kept its promises: a script is refused with an error
// naming its line, or accepted with every command inside the limits the driver relies on.
//
// Depends on the platform library (the parser only). Inputs above kMaxScript are skipped.
#pragma once

#include "platform/headless/Script.h"

#include <cmath>
#include <string>
#include <string_view>

namespace fuzz {

constexpr size_t kMaxScript = size_t(1) << 20;

namespace detail {

inline bool wholeIn(double v, double lo, double hi) {
  return std::isfinite(v) && v == std::floor(v) && v >= lo && v <= hi;
}

// The file names shot and dump write to stay inside the output folder.
inline bool staysInside(const std::string& name) {
  if (name.empty() || name[0] == '/') return false;
  size_t start = 0;
  while (start <= name.size()) {
    size_t slash = name.find('/', start);
    if (slash == std::string::npos) slash = name.size();
    if (name.compare(start, slash - start, "..") == 0 && slash - start == 2) return false;
    start = slash + 1;
  }
  for (unsigned char c : name)
    if (c < 0x20) return false;
  return true;
}

inline std::string checkCommand(const pipit::headless::Command& c) {
  using K = pipit::headless::Command;
  switch (c.kind) {
  case K::Size:
    if (!wholeIn(c.x, 1, 16384) || !wholeIn(c.y, 1, 16384)) return "size outside 1..16384";
    break;
  case K::Wait:
    if (!std::isfinite(c.x) || c.x < 0 || c.x > 86400) return "wait outside 0..86400 s";
    break;
  case K::Frames:
    if (c.n > 10000000) return "frames above ten million";
    break;
  case K::Key:
    if (c.n > 100000) return "key code above 100000";
    break;
  case K::Down:
  case K::Move:
  case K::Up:
  case K::Tap:
    if (!std::isfinite(c.x) || !std::isfinite(c.y)) return "a touch at a non-finite point";
    break;
  case K::Shot:
  case K::Dump:
    if (!staysInside(c.file)) return "an output file name that leaves the output folder";
    break;
  default: break;
  }
  if (c.kind != K::Shot && c.kind != K::Dump && !c.file.empty())
    return "a command other than shot/dump carries a file name";
  return {};
}

} // namespace detail

inline std::string checkScript(std::string_view bytes) {
  if (bytes.size() > kMaxScript) return {};
  pipit::headless::Script script;
  std::string error;
  bool ok = pipit::headless::parseScript(std::string(bytes), script, error);
  if (!ok) {
    if (error.rfind("line ", 0) != 0) return "an error that names no line: " + error;
    return {};
  }
  int lines = 1;
  for (char ch : bytes)
    lines += ch == '\n';
  int last = 0;
  for (const auto& c : script.commands) {
    if (c.line < 1 || c.line > lines || c.line <= last) return "commands out of line order";
    last = c.line;
    if (auto problem = detail::checkCommand(c); !problem.empty())
      return "line " + std::to_string(c.line) + ": " + problem;
  }
  return {};
}

} // namespace fuzz

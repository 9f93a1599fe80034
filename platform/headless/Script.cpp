#include "platform/headless/Script.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace pipit::headless {
namespace {
bool toNumber(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return *end == '\0' && std::isfinite(out);
}

bool toCount(const std::string& s, unsigned long long& out) {
  if (s.empty() || s[0] == '-' || s[0] == '+') return false;
  char* end = nullptr;
  out = std::strtoull(s.c_str(), &end, 10);
  return *end == '\0';
}

// A file name for shot/dump: relative, no "..", no control characters.
bool safeName(const std::string& s) {
  if (s.empty() || s[0] == '/') return false;
  std::istringstream parts(s);
  std::string part;
  while (std::getline(parts, part, '/'))
    if (part == "..") return false;
  for (unsigned char c : s)
    if (c < 0x20) return false;
  return true;
}
} // namespace

bool parseScript(const std::string& text, Script& script, std::string& error) {
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  while (std::getline(in, raw)) {
    ++lineNo;
    if (auto hash = raw.find('#'); hash != std::string::npos) raw.resize(hash);
    std::istringstream words(raw);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    if (w.empty()) continue;
    auto fail = [&](const std::string& msg) {
      error = "line " + std::to_string(lineNo) + ": " + msg;
      return false;
    };
    const std::string& name = w[0];
    size_t args = w.size() - 1;
    Command c;
    c.kind = Command::Quit;
    c.line = lineNo;
    auto needArgs = [&](size_t n) { return args == n; };
    if (name == "size") {
      if (!needArgs(2) || !toNumber(w[1], c.x) || !toNumber(w[2], c.y) || c.x < 1 || c.y < 1 ||
          c.x > 16384 || c.y > 16384 || c.x != std::floor(c.x) || c.y != std::floor(c.y))
        return fail("size needs two whole numbers W H");
      c.kind = Command::Size;
    } else if (name == "seed") {
      if (!needArgs(1) || !toCount(w[1], c.n)) return fail("seed needs a whole number");
      c.kind = Command::Seed;
    } else if (name == "start" || name == "background" || name == "foreground" ||
               name == "quit") {
      if (!needArgs(0)) return fail(name + " takes no arguments");
      c.kind = name == "start"        ? Command::Start
               : name == "background" ? Command::Background
               : name == "foreground" ? Command::Foreground
                                      : Command::Quit;
    } else if (name == "wait") {
      if (!needArgs(1) || !toNumber(w[1], c.x) || c.x < 0 || c.x > 86400)
        return fail("wait needs seconds (0 or more)");
      c.kind = Command::Wait;
    } else if (name == "frames") {
      if (!needArgs(1) || !toCount(w[1], c.n) || c.n > 10000000)
        return fail("frames needs a whole number");
      c.kind = Command::Frames;
    } else if (name == "down" || name == "move" || name == "up" || name == "tap") {
      if (!needArgs(2) || !toNumber(w[1], c.x) || !toNumber(w[2], c.y))
        return fail(name + " needs X Y in design points");
      c.kind = name == "down" ? Command::Down
               : name == "move" ? Command::Move
               : name == "up"   ? Command::Up
                                : Command::Tap;
    } else if (name == "key") {
      if (!needArgs(1)) return fail("key needs 'back' or a key code");
      c.kind = Command::Key;
      if (w[1] == "back") {
        c.n = 6;
      } else if (!toCount(w[1], c.n) || c.n > 100000) {
        return fail("key needs 'back' or a key code");
      }
    } else if (name == "shot" || name == "dump") {
      if (!needArgs(1) || !safeName(w[1])) return fail(name + " needs a relative file name");
      c.kind = name == "shot" ? Command::Shot : Command::Dump;
      c.file = w[1];
    } else {
      return fail("unknown command '" + name + "'");
    }
    script.commands.push_back(c);
  }
  return true;
}

} // namespace pipit::headless

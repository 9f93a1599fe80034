/*
 * Turns the command line into Options in two steps: parseOptions records what was given, then
 * applyDefaults fills the gaps. The second must follow the first, because it reads empty strings
 * and the hostGiven flag as signs that nothing was chosen. Parsers report failure by returning
 * false, and parseOptions adds a message in error.
 */
#include "platform/app/Options.h"

#include <cstdlib>
#include <cstring>

namespace pipit::shell {

const char* usage() {
  return "usage: pipit [--headless] [--script FILE|-] [--size WxH] [--seed N] [--assets DIR]\n"
         "             [--data DIR] [--host desktop|recording|none] [--renderer gl|software]\n"
         "             [--trace FILE|-] [--out DIR] [--wav FILE] [--profile]\n";
}

// "1280x720" stops the first number at the x and reads 720 after it; "x720" and "1280x720p" fail.
// The outputs are written only on success.
bool parseSize(const std::string& text, int& width, int& height) {
  char* end = nullptr;
  long w = std::strtol(text.c_str(), &end, 10);
  if (end == text.c_str() || (*end != 'x' && *end != 'X')) return false;
  const char* hs = end + 1;
  long h = std::strtol(hs, &end, 10);
  if (end == hs || *end) return false;
  // Checked while still long, so an oversized number is refused before narrowing to int.
  if (w < 1 || h < 1 || w > 16384 || h > 16384) return false;
  width = int(w);
  height = int(h);
  return true;
}

namespace {
bool parseSeed(const char* text, uint64_t& seed) {
  char* end = nullptr;
  // strtoull accepts a minus sign and wraps, so "-1" would become 18446744073709551615. Empty text
  // would otherwise pass as 0.
  if (!*text || *text == '-') return false;
  unsigned long long v = std::strtoull(text, &end, 10);
  if (*end) return false;
  seed = v;
  return true;
}
} // namespace

// Options before a bad one have already been stored in o when this returns false. A repeated
// option overwrites its earlier value.
bool parseOptions(int argc, char** argv, Options& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        error = "option " + arg + " needs a value";
        return false;
      }
      // Advancing i keeps the loop from reading the value as an option. The value is taken as it
      // stands, even if it begins with dashes, which lets "-" through for --script and --trace.
      out = argv[++i];
      return true;
    };
    std::string v;
    if (arg == "--headless") {
      o.headless = true;
    } else if (arg == "--profile") {
      o.profile = true;
    } else if (arg == "--script") {
      if (!value(o.script)) return false;
    } else if (arg == "--size") {
      if (!value(v)) return false;
      if (!parseSize(v, o.width, o.height)) {
        error = "bad --size '" + v + "' (expected WxH)";
        return false;
      }
      o.sizeGiven = true;
    } else if (arg == "--seed") {
      if (!value(v)) return false;
      if (!parseSeed(v.c_str(), o.seed)) {
        error = "bad --seed '" + v + "'";
        return false;
      }
    } else if (arg == "--assets") {
      if (!value(o.assets)) return false;
    } else if (arg == "--data") {
      if (!value(o.data)) return false;
    } else if (arg == "--host") {
      if (!value(v)) return false;
      if (v == "desktop") o.host = HostKind::Desktop;
      else if (v == "recording") o.host = HostKind::Recording;
      else if (v == "none") o.host = HostKind::None;
      else {
        error = "bad --host '" + v + "'";
        return false;
      }
      // Keeps applyDefaults, and the headless fallback in runShell, from replacing an explicit
      // choice.
      o.hostGiven = true;
    } else if (arg == "--renderer") {
      if (!value(v)) return false;
      if (v == "gl") o.renderer = RendererKind::Gl;
      else if (v == "software") o.renderer = RendererKind::Software;
      else {
        error = "bad --renderer '" + v + "'";
        return false;
      }
    } else if (arg == "--trace") {
      if (!value(o.trace)) return false;
    } else if (arg == "--out") {
      if (!value(o.out)) return false;
    } else if (arg == "--wav") {
      if (!value(o.wav)) return false;
    } else {
      error = "unknown option '" + arg + "'";
      return false;
    }
  }
  return true;
}

void applyDefaults(Options& o, const std::string& builtAssets) {
  if (o.assets.empty()) o.assets = builtAssets;
  if (o.data.empty()) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // Variables set to an empty string count as unset. With only HOME=/home/me, the result is
    // /home/me/.local/share/pipit.
    if (xdg && *xdg)
      o.data = std::string(xdg) + "/pipit";
    else if (home && *home)
      o.data = std::string(home) + "/.local/share/pipit";
    else
      o.data = "/tmp/pipit";
  }
  // Decided from the --headless flag alone; runShell changes the host itself if it later finds no
  // display.
  if (!o.hostGiven) o.host = o.headless ? HostKind::Recording : HostKind::Desktop;
}

} // namespace pipit::shell

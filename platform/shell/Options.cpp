/*
 * Reads the command line into an Options and fills in what depends on the environment.
 * parseOptions() walks argv once, checks each value as it meets it and tests combinations of
 * options only after the last one. It writes straight into the caller's Options, so fields set
 * before an error keep their new values when it returns false. applyDefaults() has to come
 * afterwards, because it takes empty strings and hostGiven as the signs of what the user left out.
 */
#include "platform/shell/Options.h"

#include <cstdlib>

namespace pipit::shell {

const char* usage() {
  return "usage: pipit [--headless] [--script FILE|-] [--size WxH] [--seed N] [--assets DIR]\n"
         "             [--data DIR] [--host desktop|recording|none] [--renderer gl|software]\n"
         "             [--trace FILE|-] [--out DIR] [--wav FILE] [--profile] [--monkey N]\n"
         "             [--verbose] [--record-session FILE]\n";
}

namespace {
// A run of decimal digits and nothing else (no sign, no spaces), within `max`.
bool parseDigits(const std::string& text, unsigned long long max, unsigned long long& out) {
  // The largest 64-bit value has 20 digits, so longer text is refused even when it is only padded
  // with zeros.
  if (text.empty() || text.size() > 20) return false;
  unsigned long long v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    unsigned d = unsigned(c - '0');
    // Tested before multiplying, so v never passes max or wraps. With max 8192 and v = 819, the
    // digit 2 gives 8190 / 10 = 819 and passes, while 3 gives 8189 / 10 = 818 and fails. max must
    // be at least 9, or max - d could wrap.
    if (v > (max - d) / 10) return false;
    v = v * 10 + d;
  }
  out = v;
  return true;
}

template <class Kind> struct Named {
  const char* name;
  Kind kind;
};
// choose() and hostName() share this table, so the word --host accepts is the word hostName()
// gives back.
constexpr Named<HostKind> kHostNames[] = {
    {"desktop", HostKind::Desktop}, {"recording", HostKind::Recording}, {"none", HostKind::None}};
constexpr Named<RendererKind> kRendererNames[] = {{"gl", RendererKind::Gl},
                                                  {"software", RendererKind::Software}};

} // namespace

const char* hostName(HostKind kind) {
  for (const auto& n : kHostNames)
    if (n.kind == kind) return n.name;
  return "desktop";
}

namespace {

// The kind the option's value names; false (and "bad OPTION 'VALUE'") for any other word.
template <class Kind, size_t N>
bool choose(const std::string& option, const std::string& value, const Named<Kind> (&names)[N],
            Kind& out, std::string& error) {
  for (const Named<Kind>& n : names)
    if (value == n.name) {
      out = n.kind;
      return true;
    }
  error = "bad " + option + " '" + value + "'";
  return false;
}
} // namespace

bool parseSize(const std::string& text, int& width, int& height) {
  // The first x splits the text; a second one, as in 800x600x2, stays in the height and fails
  // parseDigits().
  size_t x = text.find_first_of("xX");
  if (x == std::string::npos) return false;
  unsigned long long w = 0, h = 0;
  if (!parseDigits(text.substr(0, x), kMaxScreenSide, w) ||
      !parseDigits(text.substr(x + 1), kMaxScreenSide, h))
    return false;
  if (w < 1 || h < 1) return false;
  width = int(w);
  height = int(h);
  return true;
}

bool parseOptions(int argc, char** argv, Options& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Moves i past the value so the loop does not read it as an option. The next word is taken
    // whatever it looks like: in --out --profile, the directory is "--profile".
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        error = "option " + arg + " needs a value";
        return false;
      }
      out = argv[++i];
      // NOTE: an empty value would silently mean the default (an empty --script is the tour).
      if (out.empty()) {
        error = "option " + arg + " needs a value";
        return false;
      }
      return true;
    };
    std::string v;
    if (arg == "--help" || arg == "-h") {
      o.help = true;
    } else if (arg == "--headless") {
      o.headless = true;
    } else if (arg == "--profile") {
      o.profile = true;
    } else if (arg == "--verbose") {
      o.verbose = true;
    } else if (arg == "--script") {
      if (!value(o.script)) return false;
    } else if (arg == "--size") {
      if (!value(v)) return false;
      if (!parseSize(v, o.width, o.height)) {
        error = "bad --size '" + v + "' (expected WxH, each 1 to " +
                std::to_string(kMaxScreenSide) + ")";
        return false;
      }
      o.sizeGiven = true;
    } else if (arg == "--seed") {
      if (!value(v)) return false;
      unsigned long long seed = 0;
      if (!parseDigits(v, ~0ull, seed)) {
        error = "bad --seed '" + v + "' (expected a whole number 0 or more)";
        return false;
      }
      o.seed = seed;
    } else if (arg == "--assets") {
      if (!value(o.assets)) return false;
    } else if (arg == "--data") {
      if (!value(o.data)) return false;
    } else if (arg == "--host") {
      if (!value(v) || !choose(arg, v, kHostNames, o.host, error)) return false;
      o.hostGiven = true;
    } else if (arg == "--renderer") {
      if (!value(v) || !choose(arg, v, kRendererNames, o.renderer, error)) return false;
    } else if (arg == "--trace") {
      if (!value(o.trace)) return false;
    } else if (arg == "--out") {
      if (!value(o.out)) return false;
    } else if (arg == "--wav") {
      if (!value(o.wav)) return false;
    } else if (arg == "--record-session") {
      if (!value(o.recordSession)) return false;
    } else if (arg == "--monkey") {
      if (!value(v)) return false;
      unsigned long long n = 0;
      // 0 is refused because a zero o.monkey means no monkey run, both below and in runHeadless().
      if (!parseDigits(v, ~0ull, n) || n == 0) {
        error = "bad --monkey '" + v + "' (expected a number of events, 1 or more)";
        return false;
      }
      o.monkey = n;
    } else {
      error = "unknown option '" + arg + "'";
      return false;
    }
  }
  // Combinations wait until the loop ends so that options may come in any order; --help skips them
  // and still prints the usage.
  if (!o.recordSession.empty() && !o.help && o.headless) {
    error = "--record-session records a session in the window, not with --headless";
    return false;
  }
  if (o.monkey && !o.help && (!o.headless || !o.script.empty())) {
    error = "--monkey plays instead of a script and needs --headless";
    return false;
  }
  return true;
}

void applyDefaults(Options& o, const std::string& builtAssets) {
  if (o.assets.empty()) o.assets = builtAssets;
  if (o.data.empty()) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // A variable that is set but empty counts as unset, or the path would begin at the root, as
    // "/pipit".
    if (xdg && *xdg)
      o.data = std::string(xdg) + "/pipit";
    else if (home && *home)
      o.data = std::string(home) + "/.local/share/pipit";
    else
      o.data = "/tmp/pipit";
  }
  // The flag decides, not the value, since host starts as Recording, which the user may also name.
  // runShell() tests it again when a window run falls back to headless, having been given Desktop
  // here.
  if (!o.hostGiven) o.host = o.headless ? HostKind::Recording : HostKind::Desktop;
}

} // namespace pipit::shell

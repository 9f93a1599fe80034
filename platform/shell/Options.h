// The command line of the pipit executable.
//
//   pipit [--headless] [--script FILE|-] [--size WxH] [--seed N] [--assets DIR] [--data DIR]
//         [--host desktop|recording|none] [--renderer gl|software] [--trace FILE|-] [--out DIR]
//         [--wav FILE] [--profile] [--monkey N] [--verbose] [--record-session FILE]
#pragma once

#include <cstdint>
#include <string>

namespace pipit::shell {

enum class HostKind { Desktop, Recording, None };
enum class RendererKind { Gl, Software };

struct Options {
  bool help = false; // --help or -h: print the usage and exit 0
  bool headless = false;
  std::string script; // "" = the built-in tour; "-" = standard input
  int width = 1024, height = 768;
  bool sizeGiven = false;
  uint64_t seed = 1;
  std::string assets; // "" = the built pack
  std::string data;   // "" = $XDG_DATA_HOME/pipit
  HostKind host = HostKind::Recording;
  bool hostGiven = false;
  RendererKind renderer = RendererKind::Gl;
  std::string trace; // "" = none; "-" = standard output
  std::string out = ".";
  std::string wav;
  bool profile = false;
  bool verbose = false;      // debug lines on stderr too (the trace has them either way)
  uint64_t monkey = 0;       // --monkey N (headless): N random events instead of a script
  std::string recordSession; // --record-session FILE (window): what it received, as a script
};

const char* usage();
// Parses argv; false (and a message in `error`) on an unknown option or a bad value.
bool parseOptions(int argc, char** argv, Options& options, std::string& error);
// Fills the defaults that depend on the environment (asset pack, writable directory, host).
void applyDefaults(Options& options, const std::string& builtAssets);
// The largest screen either shell makes (`--size`, the script's `size`), per side: 8192 pixels,
// a 256 MiB frame.
constexpr int kMaxScreenSide = 8192;
// "WxH" -> width, height (both 1..kMaxScreenSide, digits only).
bool parseSize(const std::string& text, int& width, int& height);
// The word `--host` takes for `kind` ("desktop", "recording", "none").
const char* hostName(HostKind kind);

} // namespace pipit::shell

// The driver's script language: one command a line, `#` starts a comment.
//
//   size W H | seed N | start | wait S | frames N | down X Y [F] | move X Y [F] | up X Y [F] |
//   tap X Y [F] | tap @NAME [X Y [F]] | key back | key N | background | foreground |
//   shot FILE | dump FILE | quit
//
// F is the finger, 0..9 (0 when left out); the touches of one frame are delivered in the order
// of the script. `tap @NAME` taps the node of that name in the running scene (Aim.h); a NAME with
// spaces is quoted, `@"Baa Baa Black Sheep"`.
//
// Parsing checks every line before anything runs; an error names its line. A line holding a
// control byte (other than tab, or the CR of a CRLF line) or longer than kMaxScriptLine is an
// error.
#pragma once

#include <string>
#include <vector>

namespace pipit::headless {

struct Command {
  enum Kind {
    Size,
    Seed,
    Start,
    Wait,
    Frames,
    Down,
    Move,
    Up,
    Tap,
    Key,
    Background,
    Foreground,
    Shot,
    Dump,
    Quit
  } kind = Quit;
  int line = 0;
  double x = 0, y = 0; // Wait: seconds in x; Size: W, H; Frames/Seed/Key: x
  unsigned long long n = 0;
  int finger = 0; // Down, Move, Up, Tap
  std::string file;
  std::string target;   // Tap: the name of the node aimed at ("" for a tap at X Y)
  bool hasPoint = true; // Tap at a target: X Y were given
};

struct Script {
  std::vector<Command> commands;
};

// False with "line N: message" in `error` on the first bad line.
bool parseScript(const std::string& text, Script& script, std::string& error);

// The longest line; a longer one is an error before it is split into words.
constexpr size_t kMaxScriptLine = 4096;

// The largest script read, so a wrong path (a device, a huge file) fails instead of filling memory.
constexpr size_t kMaxScriptBytes = size_t(64) << 20;

// Reads a script file, or standard input for "-". False with the reason in `error` when it cannot
// be read (missing, a directory, a read error) or is larger than kMaxScriptBytes.
bool readScriptText(const std::string& path, std::string& text, std::string& error);

} // namespace pipit::headless

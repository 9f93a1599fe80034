// The headless driver: runs a script against the game with no window and no audio device.
//
// Time moves only frame by frame (1/60 s); touches are given in design points, with their finger,
// and sent through the same path as the window's mouse and fingers; the trace, the scene dumps, the
// screenshots and the mixed audio are the same bit for bit for the same script and seed. Engine
// thread only (it is the engine thread).
#pragma once

#include "platform/headless/Script.h"
#include "platform/shell/FrameProfile.h"
#include "platform/shell/Launch.h"
#include "platform/shell/Options.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace eng {
class Renderer;
namespace host {
class Host;
}
} // namespace eng

namespace pipit::headless {

class Driver {
public:
  Driver(shell::Options options, shell::GameHooks hooks);
  ~Driver();

  // Runs a whole script; returns the exit status (0 ok, 1 on a script or run error).
  int run(const std::string& scriptText);
  // Runs script lines and leaves the game running for more (a host that steps the game itself);
  // `quit`, or an error (0 / 1 as run()), ends the run. end() ends it too.
  int step(const std::string& scriptText);
  bool end() { return finish(); }
  // The built-in tour of every screen, screenshots into --out.
  int runTour();

  // What a monkey run did.
  struct MonkeyReport {
    uint64_t events = 0, frames = 0;
    std::map<std::string, uint64_t> screens; // times each screen became the running one
    uint64_t errors = 0;                     // error lines logged
    long startRssKiB = 0, endRssKiB = 0, peakRssKiB = 0;
    double worstFrameMs = 0;
    std::string worstFrameScreen;
    double seconds = 0; // wall-clock time of the whole run
  };
  // Starts the game and plays `events` seeded random events on it (see Monkey.h), then prints
  // the report on stderr. Returns the exit status, like run().
  int runMonkey(uint64_t events, uint64_t seed);
  const MonkeyReport& monkeyReport() const { return monkey_; }
  // Why the last run failed ("" when it did not).
  const std::string& error() const { return error_; }
  // Every `dump` of the last run, by file name (also written into --out).
  const std::map<std::string, std::string>& dumps() const { return dumps_; }
  // Frames run so far, and the simulated time in seconds.
  uint64_t frames() const { return frames_; }
  double now() const;

private:
  bool execute(const Command& c);
  bool start();
  void frame();
  void touch(int phase, double x, double y, int finger);
  bool shot(const std::string& file);
  // Ends a started run; false (and error()) when its recording could not be written whole.
  bool finish();

  shell::Options options_;
  shell::GameHooks hooks_;
  std::unique_ptr<eng::Renderer> renderer_;
  std::unique_ptr<eng::host::Host> host_;
  bool started_ = false;
  bool left_ = false; // the host's exit dialog ended the run
  uint64_t frames_ = 0;
  std::string error_;
  std::map<std::string, std::string> dumps_;
  std::unique_ptr<shell::FrameProfile> profile_;
  bool timing_ = false; // time every frame into monkey_
  std::string screen_;  // the running screen, from the trace
  MonkeyReport monkey_;
};

} // namespace pipit::headless

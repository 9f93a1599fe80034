// Plays a driver script in a shell that owns its frame loop (the browser's animation frame): each
// call to step() runs exactly one game frame, with the script's commands between frames applied
// as the headless driver applies them, so frame N of a script shows what frame N shows headless.
//
// The game is launched by the shell before the first step; the script's `start` stands for that
// launch and its first frame, so `size` and `seed` before it are read at load (launchSize,
// launchSeed) and applied by the shell to the launch. `dump` writes like `shot`, through the shell.
// Engine thread only.
#pragma once

#include "platform/headless/Script.h"

#include <functional>
#include <string>

namespace pipit::web {

class ScriptPlayer {
public:
  // Runs one game frame (the shell's frame: input, update, draw, audio).
  using FrameFn = std::function<void()>;
  // Saves the current frame (`shot`) or the scene (`dump`) as `file`; false when it cannot be
  // written.
  using ShotFn = std::function<bool(const std::string& file)>;

  // False (and `error`) when the script does not parse, or sets the size or seed after `start`.
  bool load(const std::string& text, std::string& error);
  // What the script sets before `start`: the view size (both 0: not set) and the seed.
  int launchWidth() const { return width_; }
  int launchHeight() const { return height_; }
  bool hasLaunchSeed() const { return hasSeed_; }
  unsigned long long launchSeed() const { return seed_; }
  // Applies the commands up to the next frame and runs that frame. False once the script is over
  // (its end, `quit`, or an error; see error()).
  bool step(const FrameFn& frame, const ShotFn& shot, const ShotFn& dump);
  bool done() const { return done_; }
  const std::string& error() const { return error_; }
  // Frames run so far.
  unsigned long long frames() const { return frames_; }

private:
  headless::Script script_;
  size_t next_ = 0;
  unsigned long long pending_ = 0; // frames still to run for the current command
  bool liftAfter_ = false;         // a tap's lift, due after its one frame
  double liftX_ = 0, liftY_ = 0;
  int liftFinger_ = 0;
  bool started_ = false;
  bool done_ = false;
  unsigned long long frames_ = 0;
  std::string error_;
  int width_ = 0, height_ = 0;
  bool hasSeed_ = false;
  unsigned long long seed_ = 0;
};

} // namespace pipit::web

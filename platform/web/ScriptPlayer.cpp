/*
 * Plays a parsed script as a resumable sequence, because the caller owns the frame loop and a wait
 * has to span many calls. load() resets the progress and picks out the launch size and seed. Each
 * step() resumes at next_ and applies commands until one leaves frames in pending_, then runs one
 * of those frames and returns true. Once the script ends or fails, done_ stays set and further
 * steps run nothing until the next load().
 */
#include "platform/web/ScriptPlayer.h"

#include "engine/scene/Application.h"
#include "engine/scene/Director.h"
#include "platform/headless/Aim.h"

#include <cmath>

namespace pipit::web {

using headless::touchAtDesignPoint;

bool ScriptPlayer::load(const std::string& text, std::string& error) {
  script_ = {};
  next_ = 0;
  pending_ = 0;
  liftAfter_ = false;
  started_ = false;
  done_ = false;
  frames_ = 0;
  error_.clear();
  width_ = height_ = 0;
  hasSeed_ = false;
  if (!headless::parseScript(text, script_, error)) return false;
  bool started = false;
  for (const headless::Command& c : script_.commands) {
    // Playback stops at quit too, so a size or seed after it is neither applied nor reported as
    // misplaced.
    if (c.kind == headless::Command::Quit) break;
    if (c.kind == headless::Command::Start) started = true;
    if (c.kind != headless::Command::Size && c.kind != headless::Command::Seed) continue;
    if (started) {
      error = "line " + std::to_string(c.line) + ": " +
              (c.kind == headless::Command::Size ? "size" : "seed") + " must come before start";
      return false;
    }
    if (c.kind == headless::Command::Size) {
      width_ = int(c.x);
      height_ = int(c.y);
    } else {
      hasSeed_ = true;
      seed_ = c.n;
    }
  }
  return true;
}

bool ScriptPlayer::step(const FrameFn& frame, const ShotFn& shot, const ShotFn& dump) {
  using headless::Command;
  auto runFrame = [&] {
    frame();
    ++frames_;
    return true;
  };
  while (!done_) {
    if (pending_ > 0) {
      --pending_;
      return runFrame();
    }
    // Checked before the end of the script, so a tap that is the last command still gets its lift.
    if (liftAfter_) {
      liftAfter_ = false;
      touchAtDesignPoint(2, liftX_, liftY_, liftFinger_);
    }
    if (next_ >= script_.commands.size()) break;
    const Command& c = script_.commands[next_++];
    if (c.kind == Command::Quit) break;
    if (c.kind == Command::Size || c.kind == Command::Seed) continue; // applied at launch
    if (c.kind == Command::Start) {
      if (started_) {
        error_ = "line " + std::to_string(c.line) + ": start given twice";
        break;
      }
      started_ = true;
      pending_ = 1;
      continue;
    }
    if (!started_) {
      error_ = "line " + std::to_string(c.line) + ": the game has not started (use start first)";
      break;
    }
    switch (c.kind) {
    // Seconds become the nearest whole number of 60 Hz frames: 0.5 gives 30, while 0.004 gives 0
    // and the loop goes straight on to the next command.
    case Command::Wait: pending_ = static_cast<unsigned long long>(std::llround(c.x * 60.0)); break;
    case Command::Frames: pending_ = c.n; break;
    case Command::Down: touchAtDesignPoint(0, c.x, c.y, c.finger); break;
    case Command::Move: touchAtDesignPoint(1, c.x, c.y, c.finger); break;
    case Command::Up: touchAtDesignPoint(2, c.x, c.y, c.finger); break;
    case Command::Tap:
      if (!headless::aimTap(c, liftX_, liftY_, error_)) {
        error_ = "line " + std::to_string(c.line) + ": " + error_;
        // Leaves only the switch; the error_ check below it ends the script, before any touch is
        // queued for this tap.
        break;
      }
      touchAtDesignPoint(0, liftX_, liftY_, c.finger);
      pending_ = 1;
      liftAfter_ = true;
      liftFinger_ = c.finger;
      break;
    case Command::Key: eng::Director::instance().queueKeyRelease(int(c.n)); break;
    case Command::Background:
      if (auto* app = eng::Application::getInstance()) app->applicationDidEnterBackground();
      break;
    case Command::Foreground:
      if (auto* app = eng::Application::getInstance()) app->applicationWillEnterForeground();
      break;
    case Command::Shot:
    case Command::Dump:
      if (!(c.kind == Command::Shot ? shot : dump)(c.file))
        error_ = "line " + std::to_string(c.line) + ": cannot write " + c.file;
      break;
    default: break;
    }
    if (!error_.empty()) break;
  }
  done_ = true;
  return false;
}

} // namespace pipit::web

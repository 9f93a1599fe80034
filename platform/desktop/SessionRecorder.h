// The window's session recorder (--record-session FILE): what the window received, written as a
// script the headless driver plays back to the same screens, effects and music at the same
// frames.
//
// The file holds the size and the seed, `start`, then every input as it was queued for the
// director — touches in design points with their finger, key releases, trips to the background
// and back — each after a `frames` line bringing the script to the frame the window delivered it
// in, and `quit` at the end. The window runs every frame on the director's own time step, which
// the game sets and the driver follows alike, so no time step is written. Lines are written as
// they happen and flushed every second of play, so a run that crashes leaves its session up to
// then. Main thread only.
#pragma once

#include "engine/scene/Director.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace pipit::shell {

class SessionRecorder {
public:
  SessionRecorder() = default;
  SessionRecorder(const SessionRecorder&) = delete;
  SessionRecorder& operator=(const SessionRecorder&) = delete;
  ~SessionRecorder() { close(); }

  // Creates (or truncates) `path`; false with the reason in why() when it cannot be written.
  bool open(const std::string& path);
  // The header, up to and including `start` (the game's launch and its first frame).
  void begin(int width, int height, uint64_t seed, const std::string& host);
  // An input as the director queued it (design points from its view pixels).
  void input(const eng::Director::InputEvent& e);
  void background() { event("background"); }
  void foreground() { event("foreground"); }
  // One frame ran.
  void frameDone();
  // Writes the last frames and `quit` and closes the file; false when any of it was lost.
  bool close();
  const std::string& why() const { return why_; }
  bool isOpen() const { return file_ != nullptr; }

private:
  void event(const std::string& text); // at the current frame
  void line(const std::string& text);
  void catchUp(); // the `frames` that bring the script to the current frame
  void fail();

  std::FILE* file_ = nullptr;
  std::string why_;
  bool failed_ = false;
  uint64_t frames_ = 0;  // frames the window ran
  uint64_t written_ = 0; // frames the script runs so far
};

} // namespace pipit::shell

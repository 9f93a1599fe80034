// Frame timings per screen for --profile, in either shell: each frame's update and draw time,
// filed under the screen that ran it, reported at exit as `profile` trace events and a table on
// stderr. Wall-clock time, so it is measured, never asserted. Engine thread only.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace pipit::shell {

class FrameProfile {
public:
  // `subScreen` names the part of the screen shown; frames of a part are filed under
  // "Screen/part".
  explicit FrameProfile(std::function<std::string()> subScreen = {})
      : subScreen_(std::move(subScreen)) {}
  // Runs one frame of the director (update, then draw) and files its timings under the screen
  // that was running at the end of it. A stopped frame loop runs nothing and files nothing.
  void frame();
  // Emits one `profile` event per screen, in the order they first ran, prints the table on
  // stderr, and starts over.
  void report();

private:
  struct Series {
    std::vector<double> update, draw, frame; // frame = update + draw
  };
  std::map<std::string, Series> screens_;
  std::vector<std::string> order_;
  std::function<std::string()> subScreen_;
};

// The name the trace gives the running screen: the class of its layer (of the scene when it has
// no children); "" with no running scene.
std::string runningScreenName();

} // namespace pipit::shell

// Where mixed audio goes: SDL's device (its thread pulls the mixer) or nowhere in particular
// (headless: the engine thread pulls a frame's share, optionally into a WAV file). Internal to
// engine/audio; the methods are engine-thread only.
#pragma once

#include <functional>
#include <string>

namespace eng::audio {

class Sink {
public:
  virtual ~Sink() = default;
  // Once a frame. `refill` tops up the music ring; a sink that mixes here calls it before each
  // block so the music never runs dry inside a long advance.
  virtual void advance(double seconds, const std::function<void()>& refill) = 0;
  // Only a headless sink can write a WAV (a device sink would have to write from the audio
  // thread).
  virtual bool startWav(const std::string& path) { return false; }
  virtual bool finishWav() { return true; }
  virtual bool isDevice() const = 0;
};

} // namespace eng::audio

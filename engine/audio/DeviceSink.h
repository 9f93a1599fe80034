// The device sink: SDL's audio device at 48 kHz stereo float in buffers of 256 frames, its
// callback pulling the mixer on SDL's audio thread (SDL converts if the hardware wants another
// format). The callback only mixes and times itself: it never logs, traces, allocates or
// decodes. On closing, one log line tells how the buffer held: the callbacks, the longest mix
// against the buffer's period, and the callbacks that came over two periods after the one
// before (the device ran dry). Internal to engine/audio.
#pragma once

#include "engine/audio/Mixer.h"
#include "engine/audio/Sink.h"

#include <cstdint>
#include <string>

namespace eng::audio {

class DeviceSink : public Sink {
public:
  explicit DeviceSink(Mixer& mixer) : mixer_(mixer) {}
  ~DeviceSink() override;

  // Opens and starts the device; false with `error` when there is none.
  bool open(std::string& error);
  // Nothing to mix here: the device's thread pulls the mixer. Refills the music ring.
  void advance(double seconds, const std::function<void()>& refill) override;
  bool isDevice() const override { return true; }

private:
  static void callback(void* self, uint8_t* stream, int bytes);

  Mixer& mixer_;
  uint32_t device_ = 0;
  bool subsystem_ = false;
  uint16_t frames_ = 0; // the buffer SDL gave
  // Written by the audio thread only, read after the device is closed.
  uint64_t callbacks_ = 0, late_ = 0, lastStart_ = 0, longestMix_ = 0;
};

} // namespace eng::audio

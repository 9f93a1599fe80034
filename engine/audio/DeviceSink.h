// The device sink: SDL's audio device at 48 kHz stereo float in buffers of 512 frames, its
// callback pulling the mixer on SDL's audio thread (SDL converts if the hardware wants another
// format). The callback only mixes: it never logs, traces, allocates or decodes. Internal to
// engine/audio.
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
};

} // namespace eng::audio

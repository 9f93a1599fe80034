// The headless sink: advance() mixes exactly the frames the running total of simulated time
// rounds to, on the calling thread, and writes them to a WAV file when one is open. Internal to
// engine/audio.
#pragma once

#include "engine/audio/Mixer.h"
#include "engine/audio/Sink.h"
#include "engine/audio/WavWriter.h"

#include <vector>

namespace eng::audio {

class HeadlessSink : public Sink {
public:
  explicit HeadlessSink(Mixer& mixer);

  void advance(double seconds, const std::function<void()>& refill) override;
  bool startWav(const std::string& path) override;
  bool finishWav() override { return wav_.finish(); }
  bool isDevice() const override { return false; }

  uint64_t framesMixed() const { return mixed_; }

private:
  Mixer& mixer_;
  WavWriter wav_;
  double seconds_ = 0.0; // simulated time so far
  uint64_t mixed_ = 0;   // frames mixed so far
  std::vector<float> block_;
};

} // namespace eng::audio

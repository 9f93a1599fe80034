#include "engine/audio/DeviceSink.h"

#include "engine/audio/Format.h"

#include <SDL.h>

namespace eng::audio {
namespace {
// 256 frames at 48 kHz: a voice started in a touch handler is heard within 5.3 ms.
constexpr uint16_t kDeviceFrames = 256;
} // namespace

bool DeviceSink::open(std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return false;
  }
  subsystem_ = true;
  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_F32SYS;
  want.channels = kChannels;
  want.samples = kDeviceFrames;
  want.callback = &DeviceSink::callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // No allowed changes: SDL converts to whatever the hardware takes, and the callback always
  // sees the mixer's own format.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    error = SDL_GetError();
    return false;
  }
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

DeviceSink::~DeviceSink() {
  // Closing waits for a callback in progress, so the mixer is untouched after this.
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void DeviceSink::callback(void* self, uint8_t* stream, int bytes) {
  auto* sink = static_cast<DeviceSink*>(self);
  sink->mixer_.mix(reinterpret_cast<float*>(stream), size_t(bytes) / (kChannels * sizeof(float)));
}

void DeviceSink::advance(double seconds, const std::function<void()>& refill) {
  if (refill) refill();
}

} // namespace eng::audio

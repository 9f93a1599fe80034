// The engine-thread half of audio behind the free functions of Audio.h: effect ids, the effect
// cache, the music decoder, error reporting (once per file), the trace, and the chosen sink.
// The free functions use one process-wide instance; tests and benchmarks may make their own.
// Internal to engine/audio; engine thread only.
#pragma once

#include "engine/audio/Audio.h"
#include "engine/audio/EffectCache.h"
#include "engine/audio/EffectDecoder.h"
#include "engine/audio/Format.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/MusicStream.h"
#include "engine/audio/Sink.h"

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace eng::audio {

struct AudioConfig {
  size_t effectCacheBytes = size_t(64) << 20; // decoded effects kept (float: ~384 KB a second)
  size_t musicAheadFrames = kRate;            // decoded music waiting for the mixer (1 s)
};

class AudioSystem {
public:
  static AudioSystem& instance();
  explicit AudioSystem(const AudioConfig& config = {});
  ~AudioSystem();
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  bool init(Output output);
  void shutdown();
  void advance(double seconds);
  bool startWav(const std::string& path);
  bool finishWav();

  void playMusic(const std::string& file, bool loop);
  void stopMusic();
  void pauseMusic();
  void resumeMusic();
  void setMusicVolume(float volume);
  float musicVolume() const { return musicVolume_; }
  bool isMusicPlaying();

  uint32_t playEffect(const std::string& file, const VoiceParams& params);
  // Reads the file now and decodes it on the effects' worker; the sound joins the cache at a
  // frame's end (advance), or at its first play, whichever comes first. With headless output
  // every decode asked for in a frame is waited for at that frame's end, so what happens does
  // not depend on the worker's timing.
  void preloadEffect(const std::string& file);
  void stopEffect(uint32_t id);
  void stopAllEffects();
  void pauseAllEffects();
  void resumeAllEffects();
  void setEffectsVolume(float volume);
  float effectsVolume() const { return effectsVolume_; }
  void setLoudnessControl(bool on) { mixer_.setLoudnessControl(on); }
  bool isEffectPlaying(uint32_t id);
  double durationOf(const std::string& file);

  // For tests and benchmarks.
  EffectCache& effectCache() { return cache_; }
  Mixer& mixer() { return mixer_; }
  // Cached, or decoded and cached; a silent stand-in when the file cannot be read or decoded.
  std::shared_ptr<const Pcm> effect(const std::string& file);

private:
  // The file's bytes, or null after reporting that it cannot be read.
  Bytes load(const std::string& file);
  void reportOnce(const std::string& file, const std::string& what);
  void refillMusic();
  void freeFinished();
  // Moves finished decodes into the cache in the order they were asked for; `wait` finishes
  // them all first.
  void collectDecodes(bool wait);
  bool isDecoding(const std::string& file) const;
  std::shared_ptr<const Pcm> cacheDecoded(const std::string& file, DecodedEffect decoded);

  AudioConfig config_;
  Mixer mixer_;
  EffectCache cache_;
  std::unique_ptr<Sink> sink_;
  std::unique_ptr<MusicStream> music_;
  std::string musicFile_;
  std::unordered_set<std::string> reported_;
  std::vector<std::pair<std::string, PendingEffect>> decoding_; // in the order asked for
  uint32_t nextId_ = 1;
  float effectsVolume_ = 1.0f;
  float musicVolume_ = 1.0f;
  std::vector<Voice> finished_;
  std::vector<float> musicChunk_;
};

} // namespace eng::audio

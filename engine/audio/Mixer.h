// The mixer: sums the effect voices and the music at 48 kHz stereo with the two category volumes
// (ramped), then passes the sum through the master bus: the loudness control (see Leveller.h),
// which brings busy play down slowly towards the loudness of a single sound, and the limiter (see
// Limiter.h), which turns loud peaks down a few milliseconds ahead instead of clipping. The
// output lags the voices by the limiter's look-ahead.
//
// Threads: mix() runs on SDL's audio thread (device) or the engine thread (headless); every other
// method is engine-thread only. One mutex guards everything, held for a mix() call (at most a few
// hundred frames) or for a short copy or flag change from the engine side. Nothing is allocated
// or freed under it on the audio thread: ended voices are handed back to the engine thread by
// collectFinished(). Internal to engine/audio.
#pragma once

#include "engine/audio/Leveller.h"
#include "engine/audio/Limiter.h"
#include "engine/audio/MusicChannel.h"
#include "engine/audio/Ramp.h"
#include "engine/audio/Voice.h"

#include <mutex>
#include <vector>

namespace eng::audio {

class Mixer {
public:
  // `musicAheadFrames`: how much decoded music the ring holds ahead of the mix.
  explicit Mixer(size_t musicAheadFrames = kRate);

  // Writes `frames` stereo frames into `out` (interleaved float in -1..1).
  void mix(float* out, size_t frames);

  // --- effects ---
  void add(Voice voice);
  void stop(uint32_t id);
  void stopAll();
  void pauseAll();
  void resumeAll();
  bool live(uint32_t id);
  void setEffectsVolume(float volume);
  // The loudness control on the master bus (on until clear()).
  void setLoudnessControl(bool on);
  // Moves ended voices into `out`; the caller frees them (and maybe their sounds) unlocked.
  void collectFinished(std::vector<Voice>& out);
  size_t voiceCount();

  // --- music ---
  void startMusic();
  void stopMusic();
  void pauseMusic();
  void resumeMusic();
  void setMusicVolume(float volume);
  size_t musicSpace();
  void pushMusic(const float* frames, size_t count);
  void endMusicInput();
  bool musicLive();

  // The master bus's record since the last resetLimiterStats() (for tests and benchmarks): the
  // smallest gain of the limiter and of the loudness control.
  float limiterMinGain();
  float levellerMinGain();
  uint64_t limiterCeilingHits();
  void resetLimiterStats();

  // Drops every voice and the music at once and resets both volumes to 1 (shutdown).
  void clear(std::vector<Voice>& freed);

private:
  std::mutex mutex_;
  std::vector<Voice> voices_;
  MusicChannel music_;
  Ramp effectsVolume_{1.0f};
  Ramp musicVolume_{1.0f};
  Leveller leveller_;
  bool levelling_ = true;
  Limiter limiter_;
};

} // namespace eng::audio

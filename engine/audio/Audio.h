// Audio: background music and sound effects, mixed at 48 kHz stereo.
//
// Depends on engine/core (files, log, trace), SDL2 (device, resampling streams) and mpg123.
// Promises: every function here is engine-thread only and never blocks on decoding in the audio
// thread; headless output is the same bit for bit for the same sequence of calls; a file that
// cannot be decoded plays silence after one `asset_error`. Effect ids are never reused in a run.
//
// Works before init() too (ids, trace and decoding behave the same; nothing is mixed until a
// sink is attached), so game code never has to check whether audio is up.
#pragma once

#include <cstdint>
#include <string>

namespace eng::audio {

enum class Output { Device, Headless };

// Device: opens SDL's audio device (48 kHz stereo, buffers of 256 frames) pulled by SDL's
// audio thread. If no device can be opened it logs one line, runs headless and returns false.
// Headless: no device; the caller advances the mixer with advance(). Calling init() again
// replaces the previous output.
bool init(Output output);
// Stops output, finishes a WAV being written, frees voices, music and caches.
void shutdown();
// Call once a frame with the frame's time in both modes. Headless: mixes exactly as many frames
// as the running total of seconds × 48000 rounds to (60 × 1/60 s = 48000 frames). Device: only
// the engine-thread share of the work (decoding music ahead, freeing finished voices).
void advance(double seconds);
// Headless only: everything mixed from now on is written as a 16-bit stereo 48 kHz WAV; the
// header is fixed up by finishWav() (or shutdown()). False when the file cannot be created.
bool startWav(const std::string& path);
// False when some of the recording could not be written (a full disk, a write error): the file
// is not the whole recording. True when none was being made.
bool finishWav();

// Music is streamed: decoded ahead on the engine thread, never whole.
void playMusic(const std::string& file, bool loop); // replaces music that plays
void stopMusic();
void pauseMusic();
void resumeMusic();
void setMusicVolume(float volume); // clamped 0..1
float musicVolume();
bool isMusicPlaying(); // true while music plays (also while paused)

// Effects are decoded once and cached. pitch is a rate factor (1 = as recorded), pan -1 (left)
// .. 1 (right) with equal power, gain a linear factor.
uint32_t playEffect(const std::string& file, bool loop = false, float pitch = 1.0f,
                    float pan = 0.0f, float gain = 1.0f); // id counts up from 1, never reused
// Decodes an effect into the cache now, so that its first play does not (a screen calls it for
// the effects it names when it starts, not in a touch handler). Plays and traces nothing but
// the asset_error of a file that cannot be decoded, once.
void preloadEffect(const std::string& file);
void stopEffect(uint32_t id); // unknown or ended id: nothing
void stopAllEffects();
void pauseAllEffects();
void resumeAllEffects();
void setEffectsVolume(float volume); // clamped 0..1
float effectsVolume();
// The master bus's loudness control (on by default, and again after shutdown()): off, the mix
// reaches the limiter at exactly the levels the voices and volumes give (tests that measure them).
void setLoudnessControl(bool on);
bool isEffectPlaying(uint32_t id);          // playing or paused, not ended
double durationOf(const std::string& file); // decoded length in seconds; -1 if it cannot decode

} // namespace eng::audio

/*
 * Adds the voices and the music into one buffer, then runs the master bus over the sum. Every
 * method takes the same mutex, and mix() keeps it until its buffer is finished, so a change from
 * the engine thread lands between two mix() calls and not inside one. Ended voices stay in the
 * list until collectFinished() or clear() moves them to the caller.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace eng::audio {
namespace {

// Bounds each slice of a mix() call and sizes its two gain arrays, which therefore live on the
// stack.
constexpr size_t kBlock = MusicChannel::kMaxBlock;

} // namespace

// Room for 64 voices up front: up to that count add() does not reallocate while holding the lock
// the audio thread may be waiting for.
Mixer::Mixer(size_t musicAheadFrames) : music_(musicAheadFrames) { voices_.reserve(64); }

void Mixer::mix(float* out, size_t frames) {
  // The sources add to what is in the buffer, so it has to start silent. It belongs to the caller
  // and needs no lock.
  std::memset(out, 0, frames * kChannels * sizeof(float));
  std::lock_guard<std::mutex> lock(mutex_);
  float effects[kBlock];
  float music[kBlock];
  for (size_t done = 0; done < frames;) {
    size_t n = std::min(kBlock, frames - done);
    // Each volume ramp advances once per frame here and the values are shared by all voices.
    // Calling next() per voice would make the ramp run faster the more voices play.
    for (size_t i = 0; i < n; ++i) {
      effects[i] = effectsVolume_.next();
      music[i] = musicVolume_.next();
    }
    float* block = out + done * kChannels;
    for (Voice& v : voices_)
      v.mix(block, effects, n);
    music_.mix(block, music, n);
    done += n;
  }
  // The limiter comes last because it enforces the final peak level on whatever gain the leveller
  // has applied.
  if (levelling_) leveller_.process(out, frames);
  limiter_.process(out, frames);
}

void Mixer::add(Voice voice) {
  std::lock_guard<std::mutex> lock(mutex_);
  voices_.push_back(std::move(voice));
}

void Mixer::stop(uint32_t id) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (Voice& v : voices_)
    if (v.id() == id) v.stop();
}

void Mixer::stopAll() {
  std::lock_guard<std::mutex> lock(mutex_);
  for (Voice& v : voices_)
    v.stop();
}

void Mixer::pauseAll() {
  std::lock_guard<std::mutex> lock(mutex_);
  for (Voice& v : voices_)
    v.pause();
}

void Mixer::resumeAll() {
  std::lock_guard<std::mutex> lock(mutex_);
  for (Voice& v : voices_)
    v.resume();
}

bool Mixer::live(uint32_t id) {
  std::lock_guard<std::mutex> lock(mutex_);
  // An id that was never added, or whose voice has already been collected, falls through to false.
  for (const Voice& v : voices_)
    if (v.id() == id) return v.live();
  return false;
}

void Mixer::setEffectsVolume(float volume) {
  std::lock_guard<std::mutex> lock(mutex_);
  effectsVolume_.moveTo(volume);
}

void Mixer::setLoudnessControl(bool on) {
  std::lock_guard<std::mutex> lock(mutex_);
  // While switched off the leveller hears nothing, so its state is stale when it returns.
  // Repeating `true` while it is on must not reset it, or the gain would jump back to full.
  if (on && !levelling_) leveller_.reset();
  levelling_ = on;
}

void Mixer::collectFinished(std::vector<Voice>& out) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Stable, so the voices that go on keep their order.
  auto ended = std::stable_partition(voices_.begin(), voices_.end(),
                                     [](const Voice& v) { return !v.finished(); });
  std::move(ended, voices_.end(), std::back_inserter(out));
  voices_.erase(ended, voices_.end());
}

size_t Mixer::voiceCount() {
  std::lock_guard<std::mutex> lock(mutex_);
  return voices_.size();
}

void Mixer::startMusic() {
  std::lock_guard<std::mutex> lock(mutex_);
  music_.start();
}

void Mixer::stopMusic() {
  std::lock_guard<std::mutex> lock(mutex_);
  music_.stop();
}

void Mixer::pauseMusic() {
  std::lock_guard<std::mutex> lock(mutex_);
  music_.pause();
}

void Mixer::resumeMusic() {
  std::lock_guard<std::mutex> lock(mutex_);
  music_.resume();
}

void Mixer::setMusicVolume(float volume) {
  std::lock_guard<std::mutex> lock(mutex_);
  musicVolume_.moveTo(volume);
}

// The lock is released again before pushMusic() is called, but pushes come only from the engine
// thread, so no other push can take the reported room.
size_t Mixer::musicSpace() {
  std::lock_guard<std::mutex> lock(mutex_);
  return music_.space();
}

void Mixer::pushMusic(const float* frames, size_t count) {
  std::lock_guard<std::mutex> lock(mutex_);
  music_.push(frames, count);
}

void Mixer::endMusicInput() {
  std::lock_guard<std::mutex> lock(mutex_);
  music_.endInput();
}

bool Mixer::musicLive() {
  std::lock_guard<std::mutex> lock(mutex_);
  return music_.live();
}

float Mixer::limiterMinGain() {
  std::lock_guard<std::mutex> lock(mutex_);
  return limiter_.minGain();
}

float Mixer::levellerMinGain() {
  std::lock_guard<std::mutex> lock(mutex_);
  return leveller_.minGain();
}

uint64_t Mixer::limiterCeilingHits() {
  std::lock_guard<std::mutex> lock(mutex_);
  return limiter_.ceilingHits();
}

void Mixer::resetLimiterStats() {
  std::lock_guard<std::mutex> lock(mutex_);
  // The limiter's minimum restarts at 1, the leveller's at its current gain, so a reduction still
  // in force is counted in the new record.
  limiter_.resetStats();
  leveller_.resetStats();
}

void Mixer::clear(std::vector<Voice>& freed) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Handed over rather than destroyed here, so the caller can free them after the lock is
  // released.
  std::move(voices_.begin(), voices_.end(), std::back_inserter(freed));
  voices_.clear();
  music_.reset();
  // Jumps instead of ramping, so the next mix starts at full volume with no trace of the old
  // setting.
  effectsVolume_.jumpTo(1.0f);
  musicVolume_.jumpTo(1.0f);
  leveller_.reset();
  levelling_ = true;
  limiter_.reset();
}

} // namespace eng::audio
